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
  QList<QWidget*> watched{f.picTransparent, f.picMseColor, f.picMseColorR, f.pic16Color};
  for (QFrame* swatch : f.swatches) watched.append(swatch);
  for (QWidget* w : watched) {
    w->setMouseTracking(true);
    w->installEventFilter(this);
  }
  QFont buttonFont = f.cmdMore->font();
  buttonFont.setPixelSize(10);  // longer captions of other languages still fit
  f.cmdMore->setFont(buttonFont);
  // A click made with the keyboard lands in the right colour; a mouse press
  // is handled as it happens.
  connect(f.cmdMore, &QPushButton::clicked, this, [this] { moreColors(kRightButton); });
  f.cmdMore->installEventFilter(this);
  connect(f.cmdChangeTC, &QPushButton::clicked, this, &PalettePanel::changeTransparentColor);

  connect(&ui.events, &SessionSignals::paintColorsChangedSignal, this, &PalettePanel::showPaintColors);
  connect(&ui.events, &SessionSignals::transparentColorChangedSignal, this, &PalettePanel::showTransparentColor);
  connect(&ui.texts, &Localization::changed, this, [this] {
    if (transparentChanged_) showTransparentText();
  });
  showPaintColors();
  setBoxColor(f.picTransparent, ui.session.document().transparentColor());
}

void PalettePanel::showPaintColors() {
  setBoxColor(ui_.form.picMseColor, ui_.session.paintColors().left);
  setBoxColor(ui_.form.picMseColorR, ui_.session.paintColors().right);
}

void PalettePanel::showTransparentColor() {
  setBoxColor(ui_.form.picTransparent, ui_.session.document().transparentColor());
  transparentChanged_ = true;
  showTransparentText();
}

void PalettePanel::showTransparentText() {
  const ColorRef c = ui_.session.document().transparentColor();
  ui_.form.label5->setText(ui_.texts.message(msg::TransparentWords) +
                           QString(" - RGB (%1, %2, %3)").arg(redOf(c)).arg(greenOf(c)).arg(blueOf(c)));
}

void PalettePanel::swatchMouse(QWidget* swatch, QMouseEvent* event) {
  // Every swatch shows one colour: its background.
  const ColorRef c = swatch == ui_.form.picTransparent ? ui_.session.document().transparentColor() : boxColor(swatch);
  if (event->type() == QEvent::MouseMove) {
    showColorReadout(ui_.form.lblRGB, c, ui_.texts);
    return;
  }
  if (swatch == ui_.form.picMseColor || swatch == ui_.form.picMseColorR) return;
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
  if (watched == ui_.form.cmdMore) {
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
