#include "app/main_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>

#include "app/form_widgets.h"
#include "app/keys.h"
#include "app/twips.h"
#include "document/geometry.h"
#include "document/grid_view.h"
#include "document/preview_view.h"
#include "platform/app_paths.h"
#include "shell/skin_panel.h"
#include "tools/text_dialog.h"
#include "shell/language.h"
#include "shell/settings_keys.h"
#include "shell/translator.h"

namespace quillet::ui {

namespace {

constexpr int kClientWidth = 562;
constexpr int kClientHeight = 480;
constexpr const char* kProgramTitle = "Quillet";

// The classic 16-colour palette, swatch by swatch.
constexpr ColorRef kPalette[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                   0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                   0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

QString fromStd(const std::string& s) { return QString::fromStdString(s); }

// A plain coloured box: swatches, panels and frames.
QFrame* makeBox(QWidget* parent, const QString& name, const QRect& rect, ColorRef color) {
  auto* box = new QFrame(parent);
  box->setObjectName(name);
  box->setGeometry(rect);
  box->setAutoFillBackground(true);
  setBoxColor(box, color);
  return box;
}

QLabel* makeLabel(QWidget* parent, const QString& name, const QRect& rect, const QString& caption) {
  auto* label = new QLabel(caption, parent);
  label->setObjectName(name);
  label->setGeometry(rect);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  return label;
}

QPushButton* makeButton(QWidget* parent, const QString& name, const QRect& rect, const QString& caption,
                        bool visible = true) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(name);
  button->setGeometry(rect);
  button->setVisible(visible);
  return button;
}

QLineEdit* makeReadout(QWidget* parent, const QString& name, const QRect& rect) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  edit->setGeometry(rect);
  edit->setReadOnly(true);
  edit->setFocusPolicy(Qt::NoFocus);
  edit->setFrame(false);
  QFont small = edit->font();
  small.setPixelSize(10);  // the readouts' boxes are narrow
  edit->setFont(small);
  return edit;
}

}  // namespace

MainWindow::MainWindow(platform::Services services, QString dataDir, QWidget* parent)
    : QMainWindow(parent), services_(services), dataDir_(std::move(dataDir)) {
  setObjectName("Form1");
  setWindowTitle("Vexa Quillet");
  buildControls();
  buildMenus();
  setFixedSize(sizeHint());
  setWindowFlag(Qt::WindowMaximizeButtonHint, false);
  qApp->installEventFilter(this);  // key preview
}

MainWindow::~MainWindow() = default;

void MainWindow::buildControls() {
  surface_ = new QWidget(this);
  surface_->setObjectName("formSurface");
  surface_->setFixedSize(kClientWidth, kClientHeight);
  surface_->setMouseTracking(true);
  surface_->installEventFilter(this);
  // Small print, as the layout's sizes were drawn for.
  QFont font = surface_->font();
  font.setPixelSize(11);
  surface_->setFont(font);
  setCentralWidget(surface_);

  txtTitle_ = makeLabel(surface_, "txtTitle", twipsRect(0, 30, 8445, 225), "Untitled");
  // Left-aligned, where the tool bar does not cover the title line.
  txtTitle_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  txtTitle_->setIndent(6);
  txtTitle_->setWordWrap(false);

  toolBar_ = new SkinPanel("picToolBar", surface_);
  toolBar_->setGeometry(twipsRect(1560, 150, 5055, 645));
  toolBox_ = new SkinPanel("picToolBox", surface_);
  toolBox_->setGeometry(twipsRect(0, 960, 1275, 6105));
  for (SkinPanel* panel : {toolBar_, toolBox_}) {
    connect(panel, &SkinPanel::buttonClicked, this, &MainWindow::routeSkinClick);
    connect(panel, &SkinPanel::pointerOverButton, this, [this, panel](const QString& name) { skinToolTip(panel, name); });
  }

  // Tool marker bars: one on the window, one inside the tool box.
  shSelx1_ = makeLabel(surface_, "shSelx_1", QRect(0, 0, 3, px(495)), "");
  shSelx2_ = makeLabel(toolBox_, "shSelx_2", QRect(0, 0, 3, px(495)), "");
  for (QLabel* bar : {shSelx1_, shSelx2_}) {
    bar->setAutoFillBackground(true);
    setBoxColor(bar, rgb(255, 0, 0));
  }

  // Pointer carriers and the tool buttons whose places the marker bars follow.
  const char* cursorCaptions[] = {"Pencil", "Eraser", "Cross", "Pointer", "Text"};
  for (int i = 0; i < 5; ++i)
    makeButton(surface_, fromStd(controlKey("cmdCursors", i)), QRect(0, 0, 20, 20), cursorCaptions[i], false);

  frameBW_ = new QGroupBox(surface_);
  frameBW_->setObjectName("frameBW");
  frameBW_->setGeometry(twipsRect(1380, 1410, 1635, 555));
  makeLabel(frameBW_, "Label1", QRect(4, 12, 66, 18), "Brush Width:")->setWordWrap(false);
  cmbBW_ = new QComboBox(frameBW_);
  cmbBW_->setObjectName("cmbBW");
  cmbBW_->setGeometry(QRect(70, 8, 36, 24));
  cmbBW_->addItems({"1", "2", "3", "4", "5"});
  connect(cmbBW_, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (index >= 0) doc_.brushRadius = cmbBW_->itemText(index).toInt() - 1;
  });

  lblD_ = makeReadout(surface_, "lblD", twipsRect(1410, 1050, 1875, 255));
  lblMsePos_ = makeReadout(surface_, "lblMsePos", twipsRect(5010, 1020, 1545, 255));

  // The red frame lies behind the preview, so it is made first.
  shape3_ = makeBox(surface_, "Shape3", QRect(), rgb(255, 0, 0));
  preview_ = new PreviewView(doc_.raster, surface_);
  preview_->move(px(3600), px(990));

  makeBox(surface_, "shpGridBorder", twipsRect(1620, 2130, 4875, 4890), 0x00C47E7B);
  gridView_ = new GridView(grid_, surface_);
  gridView_->move(px(1650), px(2190));
  gridView_->setRubberBand(&band_);
  connect(gridView_, &GridView::gridMousePress, this,
          [this](double x, double y, Qt::MouseButton b) { gridDown(x, y, mouseButtonNumber(b)); });
  connect(gridView_, &GridView::gridMouseMove, this,
          [this](double x, double y, Qt::MouseButtons b) { gridMove(x, y, mouseButtonsNumber(b)); });
  connect(gridView_, &GridView::gridMouseRelease, this,
          [this](double x, double y, Qt::MouseButton b) { gridUp(x, y, mouseButtonNumber(b)); });

  label5_ = makeLabel(surface_, "Label5", twipsRect(6870, 1170, 1350, 780), "Transparent Color -  RGB (197, 197, 197)");
  picTransparent_ = makeBox(surface_, "picTransparent", twipsRect(6930, 2010, 420, 300), doc_.transparentColor);
  auto* changeTC = makeButton(surface_, "cmdChangeTC", twipsRect(7470, 2010, 720, 330), "Change");
  changeTC->setToolTip("Change Transparent Color");
  connect(changeTC, &QPushButton::clicked, this, &MainWindow::changeTransparentColor);
  makeLabel(surface_, "Label6", twipsRect(6900, 2610, 945, 720), "Current      Paint           Colors");
  picMseColor_ = makeBox(surface_, "PicMseColor", twipsRect(7560, 2760, 375, 330), rgb(255, 0, 0));
  picMseColorR_ = makeBox(surface_, "PicMseColorR", twipsRect(7770, 2850, 375, 330), rgb(255, 255, 0));
  makeLabel(surface_, fromStd(controlKey("Label4", 2)), twipsRect(6930, 3450, 1275, 435), "Click to select a paint color");

  auto* palette = makeBox(surface_, "pic16Color", twipsRect(6900, 3930, 1320, 1065), 0x00C0C0C0);
  pic16Color_ = palette;
  // Swatches tile the panel 4 x 4; sizes are worked out in twips, then placed in pixels.
  const int swatchW = 1320 / 4;
  const int swatchH = 1065 / 4;
  for (int i = 0; i < 16; ++i) {
    const int left = swatchW * (i % 4);
    const int top = swatchH * (i / 4);
    const QRect r(px(left), top / kTwipsPerPixel, px(left + swatchW) - px(left),
                  (top + swatchH) / kTwipsPerPixel - top / kTwipsPerPixel);
    makeBox(palette, fromStd(controlKey("picColor", i)), r, kPalette[i])->setFrameShape(QFrame::Box);
  }
  cmdMore_ = makeButton(surface_, "cmdMore", twipsRect(7050, 5070, 1110, 300), "More Colors");
  QFont buttonFont = cmdMore_->font();
  buttonFont.setPixelSize(10);  // longer captions of other languages still fit
  cmdMore_->setFont(buttonFont);
  // A click made with the keyboard lands in the right colour; a mouse press is handled as it happens.
  connect(cmdMore_, &QPushButton::clicked, this, [this] { moreColors(2); });
  cmdMore_->installEventFilter(this);
  // Every swatch reports presses and moves to the palette handler.
  for (QWidget* w : {picTransparent_, picMseColor_, picMseColorR_, pic16Color_}) {
    w->setMouseTracking(true);
    w->installEventFilter(this);
  }
  for (QWidget* w : pic16Color_->findChildren<QWidget*>()) {
    w->setMouseTracking(true);
    w->installEventFilter(this);
  }

  lblRGB_ = new QPlainTextEdit(surface_);
  lblRGB_->setObjectName("lblRGB");
  lblRGB_->setGeometry(twipsRect(6930, 5490, 1320, 810));
  lblRGB_->setReadOnly(true);
  lblRGB_->setFocusPolicy(Qt::NoFocus);
  lblRGB_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  lblRGB_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  lblRGB_->setLineWrapMode(QPlainTextEdit::NoWrap);  // the number stays on its line
  lblRGB_->document()->setDocumentMargin(2);
  QFont readoutFont = lblRGB_->font();
  readoutFont.setPixelSize(10);
  lblRGB_->setFont(readoutFont);
  lblRGB_->setStyleSheet("QPlainTextEdit { background: black; color: white; border: none; }");

  makeLabel(surface_, "lbllang", twipsRect(6900, 6420, 1425, 255), "Language:");
  lstLang_ = new QComboBox(surface_);
  lstLang_->setObjectName("LstLang");
  lstLang_->setGeometry(twipsRect(6900, 6690, 1455, 330));
  lstLang_->setIconSize(QSize(20, 14));

  txtTitle_->raise();
  txtTitle_->setAttribute(Qt::WA_TransparentForMouseEvents);  // clicks reach the tool bar under it
  lblPath_ = makeLabel(surface_, "lblPath", QRect(0, 0, 10, 10), "Untitled");
  lblPath_->hide();

  // Hidden tool and command buttons; the tool box the user sees lies over them.
  struct Hidden { const char* name; const char* caption; int left, top; };
  const Hidden hidden[] = {
      {"cmdInverse", "Inverse", 0, 0},          {"cmdMoveR", "Move Right", 0, 0},
      {"cmdMoveL", "Move Left", 0, 0},          {"cmdMoveU", "Move Up", 0, 0},
      {"cmdMoveD", "Move Down", 0, 0},          {"cmdChanger", "Color Changer", 105, 3750},
      {"cmdPicker", "Color Picker", 675, 3750}, {"cmdRegion", "Select Region", 675, 3225},
      {"cmdText", "Text", 105, 3225},           {"cmdCircleDraw", "Ellipse", 675, 2700},
      {"cmdFillCircleDraw", "Filled Ellipse", 105, 2700}, {"cmdFillBox", "Filled Rectangle", 105, 2175},
      {"cmdRect", "Rectangle", 675, 2175},      {"cmdLine", "Line", 105, 1635},
      {"cmdErase", "Eraser", 675, 1110},        {"cmdFlood", "Flood Fill", 675, 1635},
      {"cmdPencil", "Pencil", 105, 1110},       {"cmdGray", "Gray Level", 0, 0},
      {"cmdBlur", "Blur", 0, 0},                {"cmdSharp", "Sharp", 0, 0},
      {"cmdRedo", "Redo", 0, 0},                {"cmdUndo", "Undo", 0, 0},
  };
  for (const auto& h : hidden) makeButton(surface_, h.name, QRect(px(h.left), px(h.top), px(450), px(450)), h.caption, false);
  // Their visibility is the history's availability; they lie beyond the client area.
  cmdUndo_ = surface_->findChild<QPushButton*>("cmdUndo");
  cmdRedo_ = surface_->findChild<QPushButton*>("cmdRedo");
  cmdUndo_->move(kClientWidth + 10, 0);
  cmdRedo_->move(kClientWidth + 10, 40);
  connect(cmdUndo_, &QPushButton::clicked, this, [this] { UndoStep(); gridView_->setFocus(); });
  connect(cmdRedo_, &QPushButton::clicked, this, [this] { RedoStep(); gridView_->setFocus(); });
}

QAction* MainWindow::addItem(QMenu* menu, const char* name, const QString& caption, const QKeySequence& shortcut) {
  auto* action = new QAction(caption, menu);
  action->setObjectName(name);
  if (!shortcut.isEmpty()) action->setShortcut(shortcut);
  menu->addAction(action);
  return action;
}

void MainWindow::addSeparator(QMenu* menu, const char* name) {
  QAction* sep = menu->addSeparator();
  sep->setObjectName(name);
}

void MainWindow::buildMenus() {
  // Commands that arrive with later work are present and disabled until then.
  auto later = [](QAction* a) { a->setEnabled(false); };

  auto* file = menuBar()->addMenu("&File");
  file->setObjectName("mnuFile");
  later(addItem(file, "mnuNew", "&New", QKeySequence("Ctrl+N")));
  later(addItem(file, "mnuOpen", "&Open", QKeySequence("Ctrl+O")));
  addSeparator(file, "sep7");
  later(addItem(file, "mnuExtract", "&Extract Icon from a file", QKeySequence("Ctrl+E")));
  addSeparator(file, "sep1");
  later(addItem(file, "mnuNormalSave", "Save", QKeySequence("Ctrl+S")));
  later(addItem(file, "mnuSave", "&Save As", QKeySequence("Ctrl+U")));
  later(addItem(file, "mnuSize", "Icon Size", QKeySequence("Ctrl+I")));
  addSeparator(file, "sep2");
  later(addItem(file, fromStd(controlKey("mnuRecentFiles", 0)).toLatin1().constData(), "Recent Files"));
  addSeparator(file, "sep");
  later(addItem(file, "mnuAssoc", "A&ssociate program with ico files"));
  addSeparator(file, "sep5");
  connect(addItem(file, "mnuExit", "E&xit", QKeySequence("Ctrl+Q")), &QAction::triggered, this, &QWidget::close);

  auto* edit = menuBar()->addMenu("E&dit");
  edit->setObjectName("MnuEdit");
  editMenu_ = edit;
  connect(edit, &QMenu::aboutToShow, this, &MainWindow::editMenuOpened);
  const struct { const char* caption; const char* shortcut; } editItems[] = {
      {"&Undo", "Ctrl+Z"},  {"&Redo", "Ctrl+Y"},  {nullptr, nullptr},       {"Cu&t", "Ctrl+X"},
      {"&Copy", "Ctrl+C"},  {"&Paste", "Ctrl+V"}, {nullptr, nullptr},       {"&Delete", "Del"},
      {"C&lear Clipboard", "Shift+Del"},          {"C&ancel Select", "Alt+Backspace"},
  };
  for (int i = 0; i < 10; ++i) {
    const QByteArray name = QByteArray::fromStdString(controlKey("MnuEditOpts", i));
    if (!editItems[i].caption)
      addSeparator(edit, name.constData());
    else
      later(addItem(edit, name.constData(), editItems[i].caption, QKeySequence(editItems[i].shortcut)));
  }
  later(addItem(edit, "mnuSelectAll", "Select All", QKeySequence("Ctrl+A")));
  undoItem_ = edit->findChild<QAction*>("MnuEditOpts_0");
  redoItem_ = edit->findChild<QAction*>("MnuEditOpts_1");
  connect(undoItem_, &QAction::triggered, this, &MainWindow::UndoStep);
  connect(redoItem_, &QAction::triggered, this, &MainWindow::RedoStep);

  auto* effects = menuBar()->addMenu("&Effects");
  effects->setObjectName("nmuEffects");
  later(addItem(effects, "mnuHorz", "Flip &Horizonally", QKeySequence("F5")));
  later(addItem(effects, "mnuVert", "Flip &Vertically", QKeySequence("F6")));
  later(addItem(effects, "mnuRotateLeft", "Rotate +90", QKeySequence("F7")));
  later(addItem(effects, "mnuRotateRight", "Rotate -90", QKeySequence("F8")));

  auto* animated = menuBar()->addMenu("&Animated Cursur");
  animated->setObjectName("mnuOther");
  later(addItem(animated, "mnuAni", "&Create", QKeySequence("Ctrl+R")));
  later(addItem(animated, "nmuAni", "&View", QKeySequence("Ctrl+W")));

  auto* help = menuBar()->addMenu("&Help");
  help->setObjectName("mnuHelp");
  later(addItem(help, "mnuHelpContent", "&Contents", QKeySequence("F1")));
  later(addItem(help, "mnuHelpAbout", "&About"));

  // The selection's pop-up menu is not on the menu bar.
  auto* popup = new QMenu("Selection", this);
  popup->setObjectName("mnuPopUp");
  later(addItem(popup, "mnuPopCut", "Cu&t"));
  later(addItem(popup, "mnuPopCopy", "&Copy"));
  later(addItem(popup, "mnuPopPaste", "&Paste"));
  addSeparator(popup, "sep6");
  later(addItem(popup, "mnuPopDelete", "&Delete"));
  later(addItem(popup, "mnuPopCancel", "C&ancel Select"));
}

QString MainWindow::message(int n) const { return fromStd(messageTable_.text(n)); }

bool MainWindow::startUp() {
  saveBitDepth_ = 8;

  // Language: from the settings, with the chooser filled but not acted on.
  currentLanguage_ = services_.settings->get(settings::kDialogSection, settings::kLang, kDefaultLanguage);
  fillLanguageChooser();
  applyLanguage();

  loadSkin();
  for (const char* name : {"Cut", "Copy", "Paste", "Delete"}) EnableSkinButt(name, false);

  doc_ = Document{};
  doc_.requestSize(kStartImageSize, kStartImageSize, state_);
  cmbBW_->setCurrentIndex(0);
  doc_.brushRadius = 0;
  doc_.transparentColor = kStartTransparentColor;

  if (!checkDisplay()) return false;
  move(QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry().center() -
                                              rect().center()
                                        : QPoint());
  show();

  setBoxColor(picTransparent_, doc_.transparentColor);
  doc_.gridBackground = doc_.transparentColor;
  doc_.raster.clear(doc_.transparentColor);
  MyPaint();
  RecordState();

  selectTool(Command::Pencil);
  doc_.documentModified = false;
  return true;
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

void MainWindow::fillLanguageChooser() {
  const QSignalBlocker block(lstLang_);  // filling is not a user's choice
  lstLang_->clear();
  const auto languages = listLanguages((dataDir_ + "/Languages").toStdString());
  for (const auto& lang : languages) {
    QIcon flag;
    if (lang.flagPath) flag = QIcon(QPixmap::fromImage(QImageReader(QString::fromStdString(lang.flagPath->string())).read()));
    lstLang_->addItem(flag, fromStd(lang.name));
  }
  lstLang_->setCurrentIndex(chooserIndexFor(languages, currentLanguage_.toStdString()));
  connect(lstLang_, &QComboBox::currentIndexChanged, this, &MainWindow::chooseLanguage, Qt::UniqueConnection);
}

void MainWindow::applyLanguage() {
  languageFile_ = QString::fromStdString(languageFilePath(dataDir_.toStdString(), currentLanguage_.toStdString()).string());
  languageProfile_ = ProfileFile::load(languageFile_.toStdString());
  translateWindow(this, languageProfile_, "Form1");
  messageTable_ = MessageTable::load(languageProfile_);
  refreshDocumentTexts();
}

void MainWindow::chooseLanguage(int index) {
  if (index < 0 || index >= lstLang_->count()) return;
  currentLanguage_ = lstLang_->itemText(index);
  applyLanguage();
  services_.settings->save(settings::kDialogSection, settings::kLang, currentLanguage_);
  lstLang_->update();
}

// Texts that show the document itself: a translation must not overwrite them
// with the language file's sample values.
void MainWindow::refreshDocumentTexts() {
  const QString untitled = message(msg::Untitled);
  const QString name = fromStd(displayNameFor(doc_.path, untitled.toStdString()));
  setWindowTitle(fromStd(windowCaptionFor(name.toStdString())));
  txtTitle_->setText(name);
  lblPath_->setText(doc_.path.empty() ? untitled : fromStd(doc_.path));
  showSizeText();
  if (transparentColorChanged_) showTransparentText();
}

void MainWindow::showSizeText() {
  lblD_->setText(fromStd(sizeText(doc_.imageWidth, doc_.imageHeight, messageTable_.text(msg::WidthWord),
                                  messageTable_.text(msg::HeightWord))));
  lblD_->setCursorPosition(0);
}

void MainWindow::placePreviewFrame() {
  const QRect r = preview_->geometry();
  shape3_->setGeometry(r.adjusted(-2, -2, 2, 2));
}

void MainWindow::MyPaint() {
  quillet::MyPaint(doc_, state_, grid_);
  if (preview_->size() != QSize(doc_.raster.width(), doc_.raster.height())) {
    showSizeText();
    preview_->syncSize();
  }
  placePreviewFrame();
  gridView_->update();
  preview_->update();
}

void MainWindow::updateReadouts(double gridX, double gridY) {
  lblMsePos_->setText(fromStd(positionReadoutText(gridX, gridY, doc_.cellWidth, doc_.cellHeight,
                                                  messageTable_.text(msg::PositionWords))));
  lblMsePos_->setCursorPosition(0);
  showColorReadout(grid_.colorAt(gridX, gridY));
}

void MainWindow::clearReadouts() {
  lblRGB_->clear();
  lblMsePos_->clear();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  const auto type = event->type();
  if (type == QEvent::KeyRelease) lastKeyEvent_ = nullptr;
  if (type == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    auto* target = qobject_cast<QWidget*>(watched);
    // Key preview: the window sees each key once, before the focused control.
    // An ignored key travels on to the control's parents; those deliveries
    // of the same event are not new keys.
    const bool propagated = key == lastKeyEvent_ && lastKeyTarget_ && target && target != lastKeyTarget_ &&
                            target->isAncestorOf(lastKeyTarget_);
    if (target && target->window() == this && !propagated) {
      lastKeyEvent_ = key;
      lastKeyTarget_ = target;
      if (!menuClaims(key->key(), key->modifiers()))
        HotKeys(virtualKeyCode(key->key(), key->modifiers()), shiftState(key->modifiers()));
    }
    return false;
  }
  if (watched == surface_ && type == QEvent::MouseMove) {
    clearReadouts();
    EnableSkinButt("Paste", services_.clipboard->hasImage());
  }
  if (watched == cmdMore_ && type == QEvent::MouseButtonPress) {
    // The press opens the chooser itself; swallowing it keeps the button
    // from also producing a click, so the chooser opens once.
    moreColors(mouseButtonNumber(static_cast<QMouseEvent*>(event)->button()));
    return true;
  }
  if ((type == QEvent::MouseButtonPress || type == QEvent::MouseMove) && watched->isWidgetType()) {
    auto* w = static_cast<QWidget*>(watched);
    if (w == picTransparent_ || w == picMseColor_ || w == picMseColorR_ || w == pic16Color_ ||
        w->parentWidget() == pic16Color_) {
      paletteMouse(w, static_cast<QMouseEvent*>(event));
      return true;  // handled here; the bare window behind must not clear the readout
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  bool cancelled = false;
  if (doc_.documentModified) {
    const auto answer = services_.messages->show(this, message(msg::SaveBeforeClose), message(msg::SaveBeforeCloseTitle),
                                                 platform::Buttons::YesNoCancel, platform::Icon::Question);
    // Save As arrives with the file commands; until then Yes keeps the
    // window open rather than drop the edits.
    cancelled = answer != platform::Answer::No;
  }
  // The cursor writer's scratch icon never outlives a close request.
  QFile::remove(platform::scratchDir() + "/temp.ico");
  // Dialogs kept hidden between uses start afresh after a close request.
  if (textDialog_) {
    textDialog_->close();
    delete textDialog_;
  }
  if (cancelled)
    event->ignore();
  else
    event->accept();
}

}  // namespace quillet::ui
