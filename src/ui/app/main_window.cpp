#include "ui/app/main_window.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QScreen>

#include "ui/app/form_widgets.h"
#include "ui/app/main_form.h"
#include "ui/app/program_title.h"
#include "ui/cursor/cursor_controller.h"
#include "ui/document/canvas_controller.h"
#include "ui/document/icon_size_controller.h"
#include "ui/document/title_controller.h"
#include "ui/edit/effects_controller.h"
#include "ui/edit/history_controller.h"
#include "ui/edit/selection_controller.h"
#include "ui/io/file_controller.h"
#include "ui/io/icon_set_controller.h"
#include "ui/io/xcursor_controller.h"
#include "ui/shell/language_controller.h"
#include "ui/shell/shell_controller.h"
#include "ui/shell/skin_panel.h"
#include "ui/tools/palette_panel.h"
#include "ui/tools/text_tool_controller.h"
#include "ui/tools/tool_controller.h"

namespace quillet::ui {

MainWindow::MainWindow(platform::Services services, QString dataDir, QWidget* parent)
    : QMainWindow(parent),
      services_(services),
      dataDir_(std::move(dataDir)),
      router_([this](Command c) { return session_.isAvailable(c); }) {
  session_.setObserver(events_.observer());
  // The skin is read before the form is built: its surface colour, set on the
  // empty surface, then reaches each control as it is made instead of being
  // pushed down to some sixty of them afterwards.
  skin_ = Skin::load((dataDir_ + "/qlet.skn").toStdString());
  form_ = std::make_unique<MainForm>(this, session_, skin_.color("window", 0xE4E4E4));
  ui_ = std::make_unique<UiContext>(UiContext{session_, events_, *form_, router_, texts_, skin_, services_});

  language_ = std::make_unique<LanguageController>(*ui_, this, dataDir_);
  title_ = std::make_unique<TitleController>(*ui_, this);
  canvas_ = std::make_unique<CanvasController>(*ui_);
  tools_ = std::make_unique<ToolController>(*ui_);
  text_ = std::make_unique<TextToolController>(*ui_, this);
  palette_ = std::make_unique<PalettePanel>(*ui_);
  history_ = std::make_unique<HistoryController>(*ui_);
  selection_ = std::make_unique<SelectionController>(*ui_, this);
  effects_ = std::make_unique<EffectsController>(*ui_);
  cursors_ = std::make_unique<CursorController>(*ui_, this);
  iconSize_ = std::make_unique<IconSizeController>(*ui_, this);
  files_ = std::make_unique<FileController>(*ui_, this);
  connect(files_.get(), &FileController::handOverDeferred, this, &MainWindow::handOverDeferred);
  iconSets_ = std::make_unique<IconSetController>(*ui_, this);
  xcursors_ = std::make_unique<XCursorController>(*ui_, this);
  shell_ = std::make_unique<ShellController>(*ui_, this, dataDir_);
  router_.add(Command::Exit, this, [this] { close(); });

  for (const auto& [command, action] : form_->commandActions) router_.bindAction(command, action);
  router_.attachToolBar(form_->toolBar);
  router_.attachToolBox(form_->toolBox);
  router_.installKeyPreview(this);
  // Menu items and tool-bar buttons show what can be done at every change,
  // so a shortcut works the moment its command can.
  connect(&events_, &SessionSignals::commandStatesChanged, &router_, &CommandRouter::refresh);
  connect(form_->editMenu, &QMenu::aboutToShow, &router_, &CommandRouter::refresh);
}

MainWindow::~MainWindow() {
  // Controllers first, then the views, while the session they show lives.
  shell_.reset();
  iconSets_.reset();
  files_.reset();
  iconSize_.reset();
  cursors_.reset();
  effects_.reset();
  selection_.reset();
  history_.reset();
  palette_.reset();
  text_.reset();
  tools_.reset();
  canvas_.reset();
  title_.reset();
  language_.reset();
  session_.setObserver(nullptr);
  delete takeCentralWidget();
}

TextDialog* MainWindow::textDialog() const { return text_->dialog(); }
SkinPanel* MainWindow::toolBar() const { return form_->toolBar; }
SkinPanel* MainWindow::toolBox() const { return form_->toolBox; }

bool MainWindow::startUp(const QStringList& commandLine) {
  language_->loadStoredLanguage();
  applySkin();
  form_->brushWidthBox->setCurrentIndex(0);
  session_.setBrushRadius(0);
  if (!checkDisplay()) return false;
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
  show();
  session_.start();
  files_->openCommandLine(commandLine);
  return true;
}

void MainWindow::openHandedOver(const QStringList& args) { files_->openHandedOver(args); }

void MainWindow::applySkin() {
  form_->toolBar->applySkin(skin_, skin_.element("ToolBar"));
  form_->toolBox->applySkin(skin_, skin_.element("ToolBox"));
  // The panels keep their own copies of the button pictures; from here on
  // the window and its dialogs only ask the skin for colours.
  std::vector<SkinElement>().swap(skin_.elements);
  setBoxColor(form_->markerOnWindow, skin_.color("marker", 0x2020D0));
  setBoxColor(form_->markerInToolBox, skin_.color("marker", 0x2020D0));
  QPalette titlePal = form_->titleLine->palette();
  titlePal.setColor(QPalette::WindowText, toQColor(skin_.color("title-text", 0x402020)));
  form_->titleLine->setPalette(titlePal);
  router_.refresh();
}

bool MainWindow::checkDisplay() {
  const platform::DisplayInfo screen = services_.display->primary();
  const QString title = QString(kProgramTitle) + " - Error";
  QString problem;
  if (screen.width < 640 || screen.height < 480)
    problem = QString(kProgramTitle) + " requires a screen resolution of at least 640 x 480 pixels." +
              "\r\n\r\nPlease adjust your screen resolution and try again.";
  else if (screen.bitsPerPixel <= 8)
    problem = QString(kProgramTitle) + " requires at least high color mode." +
              "\r\n\r\nPlease adjust your color mode and try again.";
  if (problem.isEmpty()) return true;
  services_.messages->show(this, problem, title, platform::Buttons::Ok, platform::Icon::Critical);
  return false;
}

void MainWindow::closeEvent(QCloseEvent* event) {
  const bool mayClose = files_->confirmClose();
  // Dialogs kept hidden between uses start afresh after a close request,
  // and the cursor writer's scratch icon goes, even when the close is
  // cancelled.
  files_->closeDialogs();
  text_->closeDialog();
  iconSize_->closeDialog();
  if (mayClose)
    event->accept();
  else
    event->ignore();
}

}  // namespace quillet::ui
