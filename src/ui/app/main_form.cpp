#include "ui/app/main_form.h"

#include <QAction>
#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyleOptionComboBox>
#include <algorithm>

#include "core/session/editor_session.h"
#include "core/shell/language.h"
#include "ui/app/form_widgets.h"
#include "ui/app/twips.h"
#include "ui/document/grid_view.h"
#include "ui/document/preview_view.h"
#include "ui/tools/palette_accessibility.h"
#include "ui/shell/localization.h"
#include "ui/shell/shown_children_accessible.h"
#include "ui/shell/skin_panel.h"

namespace quillet::ui {

namespace {

constexpr int kClientWidth = 562;
constexpr int kClientHeight = 480;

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
  // A button kept hidden only carries a caption or a place: it takes no
  // focus, not even when asked directly, and cannot be pressed.
  if (!visible) {
    button->setFocusPolicy(Qt::NoFocus);
    button->setEnabled(false);
  }
  return button;
}

// The type size of the form's narrow places (readouts, the brush width's and
// paint colours' captions, More Colors), below its 11 px small print. One size
// for all of them: each further size costs the toolkit a font match at start.
constexpr int kNarrowPixels = 9;

// A control's own type size, below the form's small print where its words need the room.
void setPixelSize(QWidget* w, int pixels) {
  QFont f = w->font();
  f.setPixelSize(pixels);
  w->setFont(f);
}

// A read-only text box. Labels, not line edits: nothing is ever typed there,
// and the window then starts without the toolkit's text-input machinery.
QLabel* makeReadout(QWidget* parent, const QString& name, const QRect& rect, ColorRef background, ColorRef text) {
  auto* box = new QLabel(parent);
  box->setObjectName(name);
  box->setGeometry(rect);
  box->setTextFormat(Qt::PlainText);
  box->setWordWrap(false);
  box->setAutoFillBackground(true);
  QPalette pal = box->palette();
  pal.setColor(QPalette::Window, toQColor(background));
  pal.setColor(QPalette::WindowText, toQColor(text));
  box->setPalette(pal);
  setPixelSize(box, kNarrowPixels);  // the readouts' boxes are narrow
  return box;
}

QAction* addItem(QMenu* menu, const QString& name, const QString& caption, const QKeySequence& shortcut = {}) {
  auto* action = new QAction(caption, menu);
  action->setObjectName(name);
  if (!shortcut.isEmpty()) action->setShortcut(shortcut);
  menu->addAction(action);
  return action;
}

void addSeparator(QMenu* menu, const QString& name) { menu->addSeparator()->setObjectName(name); }

// A chooser whose entries the keys step through without taking them: the
// entry shown is taken on Enter, and Escape or leaving the box gives back
// the one taken before. A choice from the opened list is taken at once, as
// is the current index set by the program. Taking an entry is the signal
// currentIndexChanged; stepping sends none.
class CommitChooser : public QComboBox {
 public:
  explicit CommitChooser(QWidget* parent) : QComboBox(parent) {
    // Made first, so it runs before anyone who acts on a taken entry.
    connect(this, &QComboBox::currentIndexChanged, this, [this] { stepping_ = false; });
    // The list's choice of the entry already shown changes no index: taken here.
    connect(this, &QComboBox::activated, this, [this] { commit(); });
  }

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    switch (e->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
        if (!stepping_) break;
        commit();
        e->accept();
        return;
      case Qt::Key_Escape:
        if (!stepping_) break;
        giveBack();
        e->accept();
        return;
      default: break;
    }
    // Letters are the window's hot keys (tools): they search no entry here.
    if (!e->text().isEmpty() && e->text().front().isLetter()) {
      e->ignore();
      return;
    }
    // Every other key as the box knows it (arrows, Home, End, a digit
    // searched for, the keys that open the list), its signals held back:
    // what it selects is only shown.
    const int before = currentIndex();
    const int taken = stepping_ ? taken_ : before;
    {
      const QSignalBlocker quiet(this);
      QComboBox::keyPressEvent(e);
    }
    if (currentIndex() != before) {
      taken_ = taken;
      stepping_ = currentIndex() != taken_;
    }
  }

  void focusOutEvent(QFocusEvent* e) override {
    // Opening the list, or another window coming to the front, takes the
    // focus without leaving the box.
    if (e->reason() != Qt::PopupFocusReason && e->reason() != Qt::ActiveWindowFocusReason) giveBack();
    QComboBox::focusOutEvent(e);
  }

 private:
  void commit() {
    if (!stepping_) return;
    const int shown = currentIndex();
    {
      const QSignalBlocker quiet(this);
      setCurrentIndex(taken_);
    }
    setCurrentIndex(shown);  // reports the change: the entry is taken
  }
  void giveBack() {
    if (!stepping_) return;
    stepping_ = false;
    const QSignalBlocker quiet(this);
    setCurrentIndex(taken_);
  }

  bool stepping_ = false;
  int taken_ = -1;
};

// The language chooser, which shows its flags at their own size. Giving a
// combo box an icon size makes its drop-down list at once; this one draws
// its face at that size and hands the size to the list when it first opens,
// so the window starts without the list.
class FlagChooser : public CommitChooser {
 public:
  FlagChooser(const QSize& flagSize, QWidget* parent) : CommitChooser(parent), flagSize_(flagSize) {}

  void showPopup() override {
    if (iconSize() != flagSize_) setIconSize(flagSize_);
    QComboBox::showPopup();
  }

 protected:
  void initStyleOption(QStyleOptionComboBox* option) const override {
    QComboBox::initStyleOption(option);
    option->iconSize = flagSize_;
  }

 private:
  QSize flagSize_;
};

}  // namespace

MainForm::MainForm(QMainWindow* window, const EditorSession& session, ColorRef surfaceColor) {
  window->setObjectName("Form1");
  window->setWindowTitle("Vexa Quillet");
  buildControls(window, session, surfaceColor);
  buildMenus(window);
  window->setFixedSize(window->sizeHint());
  window->setWindowFlag(Qt::WindowMaximizeButtonHint, false);
}

QPushButton* MainForm::toolButton(const char* name) const {
  for (QPushButton* b : hiddenButtons_)
    if (b->objectName() == QLatin1String(name)) return b;
  return nullptr;
}

void MainForm::buildControls(QMainWindow* window, const EditorSession& session, ColorRef surfaceColor) {
  buildFrame(window, surfaceColor);
  buildDrawingArea(session);
  buildColors(session);
  buildLanguageChooser();
  // The title line over everything, letting clicks through to the tool bar under it.
  titleLine->raise();
  titleLine->setAttribute(Qt::WA_TransparentForMouseEvents);
  pathLabel = makeLabel(surface, "lblPath", QRect(0, 0, 10, 10), "Untitled");
  pathLabel->hide();
  buildHiddenButtons();
  showOnlyShownChildrenToScreenReaders(surface);
  setTabOrder();
}

// Tab goes round the window from the top left: the tool bar, the tool box,
// the brush width, the grid, then the colours and the language.
void MainForm::setTabOrder() {
  QWidget* const order[] = {toolBar,   toolBox,          brushWidthBox,           grid,       paletteBox,
                            moreColorsButton, changeTransparentButton, languageBox};
  for (std::size_t i = 1; i < std::size(order); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

// The surface, the title line, the tool bar and tool box with the marker
// bars, and the pointer carriers.
void MainForm::buildFrame(QMainWindow* window, ColorRef surfaceColor) {
  surface = new QWidget(window);
  surface->setObjectName("formSurface");
  surface->setFixedSize(kClientWidth, kClientHeight);
  surface->setMouseTracking(true);
  // Coloured while it has no children, so the colour costs no pass over them.
  surface->setAutoFillBackground(true);
  setBoxColor(surface, surfaceColor);
  // Small print, as the layout's sizes were drawn for.
  QFont font = surface->font();
  font.setPixelSize(11);
  surface->setFont(font);
  window->setCentralWidget(surface);

  titleLine = makeLabel(surface, "txtTitle", twipsRect(0, 30, 8445, 225), "Untitled");
  // Left-aligned, where the tool bar does not cover the title line.
  titleLine->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  titleLine->setIndent(6);
  titleLine->setWordWrap(false);

  toolBar = new SkinPanel("picToolBar", surface);
  toolBar->setGeometry(twipsRect(1560, 150, 5055, 645));
  toolBar->setAccessibleName("Tool bar");
  toolBox = new SkinPanel("picToolBox", surface);
  toolBox->setGeometry(twipsRect(0, 960, 1275, 6105));
  toolBox->setAccessibleName("Tool box");

  // Tool marker bars: one on the window, one inside the tool box.
  markerOnWindow = makeLabel(surface, "shSelx_1", QRect(0, 0, 3, px(495)), "");
  markerInToolBox = makeLabel(toolBox, "shSelx_2", QRect(0, 0, 3, px(495)), "");
  for (QLabel* bar : {markerOnWindow, markerInToolBox}) {
    bar->setAutoFillBackground(true);
    setBoxColor(bar, rgb(255, 0, 0));
  }

  // Pointer carriers, hidden as the tool buttons are.
  const char* cursorCaptions[] = {"Pencil", "Eraser", "Cross", "Pointer", "Text"};
  for (int i = 0; i < 5; ++i)
    makeButton(surface, fromStd(controlKey("cmdCursors", i)), QRect(0, 0, 20, 20), cursorCaptions[i], false);
}

// The brush width, the readouts of size and position, the preview in its red
// frame and the grid.
void MainForm::buildDrawingArea(const EditorSession& session) {
  brushWidthFrame = new QGroupBox(surface);
  brushWidthFrame->setObjectName("frameBW");
  brushWidthFrame->setGeometry(twipsRect(1380, 1410, 1635, 555));
  // Set smaller, and a pixel wider, so that it ends clear of the box beside it.
  QLabel* brushCaption = makeLabel(brushWidthFrame, "Label1", QRect(4, 12, 65, 18), "Brush Width:");
  brushCaption->setWordWrap(false);
  setPixelSize(brushCaption, kNarrowPixels);
  brushWidthBox = new CommitChooser(brushWidthFrame);
  brushWidthBox->setObjectName("cmbBW");
  brushWidthBox->setGeometry(QRect(70, 8, 36, 24));
  brushWidthBox->addItems({"1", "2", "3", "4", "5"});
  brushCaption->setBuddy(brushWidthBox);  // its caption names it to screen readers

  // Wide enough for the largest size's two-digit numbers, short of the preview's frame.
  sizeReadout = makeReadout(surface, "lblD", twipsRect(1410, 1050, 2040, 255), rgb(255, 255, 255), rgb(0, 0, 0));
  positionReadout =
      makeReadout(surface, "lblMsePos", twipsRect(5010, 1020, 1545, 255), rgb(255, 255, 255), rgb(0, 0, 0));

  // The red frame lies behind the preview, so it is made first.
  previewFrame = makeBox(surface, "Shape3", QRect(), rgb(255, 0, 0));
  preview = new PreviewView(session.document(), surface);
  preview->move(px(3600), px(990));

  makeBox(surface, "shpGridBorder", twipsRect(1620, 2130, 4875, 4890), 0x00C47E7B);
  grid = new GridView(session.grid(), surface);
  grid->move(px(1650), px(2190));
  grid->setRubberBand(&session.rubberBand());
}

// The transparent colour, the paint colours, the palette, More Colors and the
// colour readout.
void MainForm::buildColors(const EditorSession& session) {
  // Before the controls exist: changing a control already makes Qt build and
  // keep its accessible interface.
  installPaletteAccessibility();
  transparentCaption = makeLabel(surface, "Label5", twipsRect(6870, 1170, 1350, 780), kStartTransparentWords);
  transparentSwatch = makeBox(surface, "picTransparent", twipsRect(6930, 2010, 420, 300), kStartTransparentColor);
  changeTransparentButton = makeButton(surface, "cmdChangeTC", twipsRect(7470, 2010, 720, 330), "Change");
  changeTransparentButton->setToolTip("Change Transparent Color");
  QLabel* paintCaption =
      makeLabel(surface, "Label6", twipsRect(6900, 2610, 945, 720), "Current      Paint           Colors");
  leftColorSwatch = makeBox(surface, "PicMseColor", twipsRect(7560, 2760, 375, 330), session.paintColors().left);
  rightColorSwatch = makeBox(surface, "PicMseColorR", twipsRect(7770, 2850, 375, 330), session.paintColors().right);
  // The paint colour swatches lie over the label's right part: its words
  // wrap in the strip left of them, set small and a little tight so that a
  // long word ("Malfarben") still fits there.
  const int swatchesLeft = std::min(leftColorSwatch->x(), rightColorSwatch->x());
  const int underSwatches = paintCaption->x() + paintCaption->width() - swatchesLeft;
  paintCaption->setContentsMargins(0, 0, underSwatches + 1, 0);  // and a pixel between
  QFont paintFont = paintCaption->font();
  paintFont.setPixelSize(kNarrowPixels);
  paintFont.setLetterSpacing(QFont::PercentageSpacing, 95);
  paintCaption->setFont(paintFont);
  makeLabel(surface, fromStd(controlKey("Label4", 2)), twipsRect(6930, 3450, 1275, 435), "Click to select a paint color");

  paletteBox = makeBox(surface, "pic16Color", twipsRect(6900, 3930, 1320, 1065), 0x00C0C0C0);
  // Swatches tile the panel 4 x 4; sizes are worked out in twips, then placed in pixels.
  const int swatchW = 1320 / 4;
  const int swatchH = 1065 / 4;
  for (int i = 0; i < 16; ++i) {
    const int left = swatchW * (i % 4);
    const int top = swatchH * (i / 4);
    const QRect r(px(left), top / kTwipsPerPixel, px(left + swatchW) - px(left),
                  (top + swatchH) / kTwipsPerPixel - top / kTwipsPerPixel);
    swatches[i] = makeBox(paletteBox, fromStd(controlKey("picColor", i)), r, kPaletteColors[i]);
    swatches[i]->setFrameShape(QFrame::Box);
  }
  // Widened about its centre, under the palette, for longer captions.
  // Named before it gets its caption: the caption's change asks Qt for its
  // accessible interface, which is chosen by the name and then kept.
  moreColorsButton = makeButton(surface, "cmdMore", twipsRect(6975, 5070, 1260, 300), QString());
  moreColorsButton->setText("More Colors");
  setPixelSize(moreColorsButton, kNarrowPixels);  // longer captions of other languages still fit

  // As wide as the language chooser: an eight-digit colour number fits beside
  // its words, on a line of its own.
  colorReadout = makeReadout(surface, "lblRGB", twipsRect(6930, 5490, 1455, 810), rgb(0, 0, 0), rgb(255, 255, 255));
  colorReadout->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  colorReadout->setContentsMargins(1, 2, 1, 2);
}

void MainForm::buildLanguageChooser() {
  QLabel* caption = makeLabel(surface, "lbllang", twipsRect(6900, 6420, 1425, 255), "Language:");
  languageBox = new FlagChooser(QSize(20, 14), surface);
  caption->setBuddy(languageBox);  // its caption names it to screen readers
  languageBox->setObjectName("LstLang");
  languageBox->setGeometry(twipsRect(6900, 6690, 1455, 330));
}

// Hidden tool and command buttons; the tool box the user sees lies over them.
void MainForm::buildHiddenButtons() {
  struct Hidden {
    const char* name;
    const char* caption;
    int left, top;
  };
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
  for (const auto& h : hidden)
    hiddenButtons_.append(
        makeButton(surface, h.name, QRect(px(h.left), px(h.top), px(450), px(450)), h.caption, false));
}

// Shortcuts are given as key codes: parsing their text, a start-up cost, gives the same keys.
void MainForm::buildMenus(QMainWindow* window) {
  auto command = [this](QAction* a, Command c) { commandActions.append({c, a}); };

  auto* file = window->menuBar()->addMenu("&File");
  file->setObjectName("mnuFile");
  command(addItem(file, "mnuNew", "&New", QKeySequence(Qt::CTRL | Qt::Key_N)), Command::New);
  command(addItem(file, "mnuOpen", "&Open", QKeySequence(Qt::CTRL | Qt::Key_O)), Command::Open);
  addSeparator(file, "sep7");
  command(addItem(file, "mnuExtract", "&Extract Icon from a file", QKeySequence(Qt::CTRL | Qt::Key_E)),
          Command::Extract);
  addSeparator(file, "sep1");
  command(addItem(file, "mnuNormalSave", "Save", QKeySequence(Qt::CTRL | Qt::Key_S)), Command::Save);
  command(addItem(file, "mnuSave", "&Save As", QKeySequence(Qt::CTRL | Qt::Key_U)), Command::SaveAs);
  command(addItem(file, "mnuSaveIconSet", "Save Icon Se&t..."), Command::SaveIconSet);
  command(addItem(file, "mnuSaveCursorSet", "Save Cursor Set..."), Command::SaveCursorSet);
  command(addItem(file, "mnuSize", "Icon Size", QKeySequence(Qt::CTRL | Qt::Key_I)), Command::IconSize);
  addSeparator(file, "sep2");
  addItem(file, fromStd(controlKey("mnuRecentFiles", 0)), "Recent Files")->setEnabled(false);
  addSeparator(file, "sep");
  command(addItem(file, "mnuAssoc", "A&ssociate program with ico files"), Command::Associate);
  addSeparator(file, "sep5");
  command(addItem(file, "mnuExit", "E&xit", QKeySequence(Qt::CTRL | Qt::Key_Q)), Command::Exit);

  editMenu = window->menuBar()->addMenu("E&dit");
  editMenu->setObjectName("MnuEdit");
  const struct {
    const char* caption;
    QKeyCombination shortcut;
    Command command;
  } editItems[] = {
      {"&Undo", Qt::CTRL | Qt::Key_Z, Command::Undo},
      {"&Redo", Qt::CTRL | Qt::Key_Y, Command::Redo},
      {nullptr, {}, Command::None},
      {"Cu&t", Qt::CTRL | Qt::Key_X, Command::Cut},
      {"&Copy", Qt::CTRL | Qt::Key_C, Command::Copy},
      {"&Paste", Qt::CTRL | Qt::Key_V, Command::Paste},
      {nullptr, {}, Command::None},
      {"&Delete", QKeyCombination(Qt::Key_Delete), Command::Delete},
      {"C&lear Clipboard", Qt::SHIFT | Qt::Key_Delete, Command::ClearClipboard},
      {"C&ancel Select", Qt::ALT | Qt::Key_Backspace, Command::CancelSelect},
  };
  for (int i = 0; i < 10; ++i) {
    const QString name = fromStd(controlKey("MnuEditOpts", i));
    if (!editItems[i].caption)
      addSeparator(editMenu, name);
    else
      command(addItem(editMenu, name, editItems[i].caption, QKeySequence(editItems[i].shortcut)), editItems[i].command);
  }
  command(addItem(editMenu, "mnuSelectAll", "Select All", QKeySequence(Qt::CTRL | Qt::Key_A)), Command::SelectAll);

  auto* effects = window->menuBar()->addMenu("&Effects");
  effects->setObjectName("nmuEffects");
  command(addItem(effects, "mnuHorz", "Flip &Horizonally", QKeySequence(Qt::Key_F5)), Command::FlipHorizontal);
  command(addItem(effects, "mnuVert", "Flip &Vertically", QKeySequence(Qt::Key_F6)), Command::FlipVertical);
  command(addItem(effects, "mnuRotateLeft", "Rotate +90", QKeySequence(Qt::Key_F7)), Command::RotateLeft);
  command(addItem(effects, "mnuRotateRight", "Rotate -90", QKeySequence(Qt::Key_F8)), Command::RotateRight);

  auto* animated = window->menuBar()->addMenu("&Animated Cursur");
  animated->setObjectName("mnuOther");
  command(addItem(animated, "mnuAni", "&Create", QKeySequence(Qt::CTRL | Qt::Key_R)), Command::CreateAnimatedCursor);
  command(addItem(animated, "nmuAni", "&View", QKeySequence(Qt::CTRL | Qt::Key_W)), Command::ViewAnimatedCursor);
  command(addItem(animated, "mnuExportXCursor", "E&xport as X Cursor..."), Command::ExportXCursor);

  auto* help = window->menuBar()->addMenu("&Help");
  help->setObjectName("mnuHelp");
  command(addItem(help, "mnuHelpContent", "&Contents", QKeySequence(Qt::Key_F1)), Command::Help);
  command(addItem(help, "mnuHelpAbout", "&About"), Command::About);

  // The selection's pop-up menu is not on the menu bar.
  popup = new QMenu("Selection", window);
  popup->setObjectName("mnuPopUp");
  command(addItem(popup, "mnuPopCut", "Cu&t"), Command::Cut);
  command(addItem(popup, "mnuPopCopy", "&Copy"), Command::Copy);
  command(addItem(popup, "mnuPopPaste", "&Paste"), Command::Paste);
  addSeparator(popup, "sep6");
  command(addItem(popup, "mnuPopDelete", "&Delete"), Command::Delete);
  // The pop-up's cancel starts the region tool afresh; the Edit menu's only hides.
  command(addItem(popup, "mnuPopCancel", "C&ancel Select"), Command::Region);
}

}  // namespace quillet::ui
