#include "ui/tools/palette_panel.h"

#include <QAccessible>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

#include "ui/app/form_widgets.h"
#include "ui/app/keys.h"
#include "ui/app/main_form.h"
#include "ui/app/session_signals.h"
#include "ui/document/readouts.h"
#include "ui/tools/palette_accessibility.h"
#include "ui/tools/swatch_focus_mark.h"
#include "core/session/editor_session.h"
#include "core/tools/paint_colors.h"

namespace quillet::ui {

namespace {

// A swatch's description is read from its colour when asked; a screen
// reader that is listening is told it changed.
void showColorOf(QWidget* swatch, ColorRef c) {
  setBoxColor(swatch, c);
  if (QAccessible::isActive()) {
    QAccessibleEvent changed(swatch, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&changed);
  }
}

// Space and Enter act; Shift makes them act for the right button. Other
// modifiers leave the key to the window's hot keys.
int buttonOfKey(const QKeyEvent* key) {
  const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
  if (mods == Qt::NoModifier) return kLeftButton;
  if (mods == Qt::ShiftModifier) return kRightButton;
  return 0;
}

// "More Colors" by keyboard: its plain click has always set the right paint
// colour, so it still does; Shift gives the left one.
int moreColorsButtonOfKey(const QKeyEvent* key) {
  const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
  if (mods == Qt::NoModifier) return kRightButton;
  if (mods == Qt::ShiftModifier) return kLeftButton;
  return 0;
}

bool isEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

}  // namespace

PalettePanel::PalettePanel(UiContext& ui) : ui_(ui) {
  MainForm& f = ui.form;
  // Every swatch reports presses and moves here.
  QList<QWidget*> watched{f.transparentSwatch, f.leftColorSwatch, f.rightColorSwatch, f.paletteBox};
  for (QFrame* swatch : f.swatches) watched.append(swatch);
  for (QWidget* w : watched) {
    w->setMouseTracking(true);
    w->installEventFilter(this);
  }
  // The palette is reached with Tab; a click on a colour leaves the focus
  // where it was, so the grid keeps its keys while colours are picked.
  f.paletteBox->setFocusPolicy(Qt::TabFocus);
  mark_ = new SwatchFocusMark(f.paletteBox, f.swatches);

  f.paletteBox->setAccessibleName("Palette");
  for (int i = 0; i < SwatchFocusMark::kCount; ++i) {
    QFrame* swatch = f.swatches[static_cast<std::size_t>(i)];
    swatch->setAccessibleName(kPaletteColorNames[static_cast<std::size_t>(i)]);
  }
  f.leftColorSwatch->setAccessibleName("Left paint color");
  f.rightColorSwatch->setAccessibleName("Right paint color");
  f.transparentSwatch->setAccessibleName("Transparent color");

  // A click that comes neither from a mouse press nor from Space or Enter
  // (click() from code) chooses the right colour, as a plain Space does.
  connect(f.moreColorsButton, &QPushButton::clicked, this, [this] { moreColors(kRightButton); });
  f.moreColorsButton->installEventFilter(this);
  connect(f.changeTransparentButton, &QPushButton::clicked, this, &PalettePanel::changeTransparentColor);

  connect(&ui.events, &SessionSignals::paintColorsChanged, this, &PalettePanel::showPaintColors);
  connect(&ui.events, &SessionSignals::transparentColorChanged, this, &PalettePanel::showTransparentColor);
  connect(&ui.texts, &Localization::changed, this, &PalettePanel::showLanguage);
  showPaintColors();
  showColorOf(f.transparentSwatch, ui.session.document().transparentColor());
  showLanguage();
}

void PalettePanel::showPaintColors() {
  showColorOf(ui_.form.leftColorSwatch, ui_.session.paintColors().left);
  showColorOf(ui_.form.rightColorSwatch, ui_.session.paintColors().right);
}

void PalettePanel::showTransparentColor() {
  showColorOf(ui_.form.transparentSwatch, ui_.session.document().transparentColor());
  showTransparentText();
}

void PalettePanel::showTransparentText() {
  ui_.form.transparentCaption->setText(ui_.texts.transparentColorText(ui_.session.document().transparentColor()));
}

void PalettePanel::showLanguage() {
  showTransparentText();
  const QString rightAction = ui_.texts.text("Form1", "pic16Color.RightAction", "Set right paint color");
  ui_.form.paletteBox->setProperty(kRightColorActionText, rightAction);
  ui_.form.moreColorsButton->setProperty(kRightColorActionText, rightAction);
}

void PalettePanel::swatchMouse(QWidget* swatch, QMouseEvent* event) {
  // Every swatch shows one colour: its background.
  const ColorRef c =
      swatch == ui_.form.transparentSwatch ? ui_.session.document().transparentColor() : boxColor(swatch);
  if (event->type() == QEvent::MouseMove) {
    showColorReadout(ui_.form.colorReadout, c, ui_.texts);
    return;
  }
  if (swatch == ui_.form.leftColorSwatch || swatch == ui_.form.rightColorSwatch) return;
  // The keyboard goes on from the colour last clicked.
  if (const int i = mark_->indexOf(swatch); i >= 0) mark_->setCurrent(i);
  ui_.session.setPaintColor(mouseButtonNumber(event->button()), c);
}

bool PalettePanel::paletteKey(QKeyEvent* key) {
  const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
  if (key->key() == Qt::Key_Space || isEnter(key->key())) {
    const int button = buttonOfKey(key);
    if (!button) return false;
    // A held key takes the colour once.
    if (!key->isAutoRepeat()) ui_.session.setPaintColor(button, boxColor(mark_->swatch(mark_->current())));
    return true;
  }
  // Ctrl+arrows and the like stay the window's (they shift the image).
  if (mods != Qt::NoModifier) return false;
  int to = -1;
  switch (key->key()) {
    case Qt::Key_Left: to = mark_->stepped(-1, 0); break;
    case Qt::Key_Right: to = mark_->stepped(1, 0); break;
    case Qt::Key_Up: to = mark_->stepped(0, -1); break;
    case Qt::Key_Down: to = mark_->stepped(0, 1); break;
    case Qt::Key_Home: to = 0; break;
    case Qt::Key_End: to = SwatchFocusMark::kCount - 1; break;
    default: return false;
  }
  mark_->setCurrent(to);
  showColorReadout(ui_.form.colorReadout, boxColor(mark_->swatch(to)), ui_.texts);
  return true;
}

bool PalettePanel::moreColorsKey(QKeyEvent* key) {
  const bool press = key->type() == QEvent::KeyPress;
  if (isEnter(key->key())) {
    if (!press) return false;
    const int button = moreColorsButtonOfKey(key);
    if (!button) return false;
    if (!key->isAutoRepeat()) moreColors(button);
    return true;
  }
  if (key->key() != Qt::Key_Space) return false;
  // As a button does: Space acts when it is let go, with the Shift state it
  // was pressed with.
  if (press) {
    const int button = moreColorsButtonOfKey(key);
    if (!button) return false;
    if (!key->isAutoRepeat()) moreColorsSpaceButton_ = button;
    return true;
  }
  if (key->isAutoRepeat()) return true;
  const int button = moreColorsSpaceButton_;
  moreColorsSpaceButton_ = 0;
  if (button) moreColors(button);
  return true;
}

void PalettePanel::moreColors(int button) {
  const auto chosen = ui_.services.colors->chooseColor(ui_.form.surface->window());
  if (!chosen) return;
  ui_.session.chooseMoreColor(button, fromQColor(*chosen));
}

void PalettePanel::changeTransparentColor() {
  const auto chosen = ui_.services.colors->chooseColor(ui_.form.surface->window());
  if (chosen) ui_.session.setTransparentColor(fromQColor(*chosen));
}

bool PalettePanel::eventFilter(QObject* watched, QEvent* event) {
  const auto type = event->type();
  if (watched == ui_.form.moreColorsButton) {
    if (type == QEvent::KeyPress || type == QEvent::KeyRelease) return moreColorsKey(static_cast<QKeyEvent*>(event));
    if (type == QEvent::FocusOut) moreColorsSpaceButton_ = 0;
    if (type != QEvent::MouseButtonPress) return false;
    // The press opens the chooser itself; swallowing it keeps the button
    // from also producing a click, so the chooser opens once.
    moreColors(mouseButtonNumber(static_cast<QMouseEvent*>(event)->button()));
    return true;
  }
  if (watched == ui_.form.paletteBox) {
    if (type == QEvent::KeyPress) return paletteKey(static_cast<QKeyEvent*>(event));
    if (type == QEvent::FocusIn || type == QEvent::FocusOut) mark_->followFocus();
  }
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove) return false;
  swatchMouse(static_cast<QWidget*>(watched), static_cast<QMouseEvent*>(event));
  return true;  // handled here; the bare window behind must not clear the readout
}

}  // namespace quillet::ui
