#include "ui/tools/palette_panel.h"

#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

#include "ui/app/form_widgets.h"
#include "ui/app/keys.h"
#include "ui/app/main_form.h"
#include "ui/app/session_signals.h"
#include "ui/document/readouts.h"
#include "core/session/editor_session.h"

namespace quillet::ui {

PalettePanel::PalettePanel(UiContext& ui) : ui_(ui) {
  MainForm& f = ui.form;
  // Every swatch reports presses and moves here.
  QList<QWidget*> watched{f.transparentSwatch, f.leftColorSwatch, f.rightColorSwatch, f.paletteBox};
  for (QFrame* swatch : f.swatches) watched.append(swatch);
  for (QWidget* w : watched) {
    w->setMouseTracking(true);
    w->installEventFilter(this);
  }
  // A click made with the keyboard lands in the right colour; a mouse press
  // is handled as it happens.
  connect(f.moreColorsButton, &QPushButton::clicked, this, [this] { moreColors(kRightButton); });
  f.moreColorsButton->installEventFilter(this);
  connect(f.changeTransparentButton, &QPushButton::clicked, this, &PalettePanel::changeTransparentColor);

  connect(&ui.events, &SessionSignals::paintColorsChanged, this, &PalettePanel::showPaintColors);
  connect(&ui.events, &SessionSignals::transparentColorChanged, this, &PalettePanel::showTransparentColor);
  connect(&ui.texts, &Localization::changed, this, &PalettePanel::showTransparentText);
  showPaintColors();
  setBoxColor(f.transparentSwatch, ui.session.document().transparentColor());
}

void PalettePanel::showPaintColors() {
  setBoxColor(ui_.form.leftColorSwatch, ui_.session.paintColors().left);
  setBoxColor(ui_.form.rightColorSwatch, ui_.session.paintColors().right);
}

void PalettePanel::showTransparentColor() {
  setBoxColor(ui_.form.transparentSwatch, ui_.session.document().transparentColor());
  showTransparentText();
}

void PalettePanel::showTransparentText() {
  ui_.form.transparentCaption->setText(ui_.texts.transparentColorText(ui_.session.document().transparentColor()));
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
  ui_.session.setPaintColor(mouseButtonNumber(event->button()), c);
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
    if (type != QEvent::MouseButtonPress) return false;
    // The press opens the chooser itself; swallowing it keeps the button
    // from also producing a click, so the chooser opens once.
    moreColors(mouseButtonNumber(static_cast<QMouseEvent*>(event)->button()));
    return true;
  }
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove) return false;
  swatchMouse(static_cast<QWidget*>(watched), static_cast<QMouseEvent*>(event));
  return true;  // handled here; the bare window behind must not clear the readout
}

}  // namespace quillet::ui
