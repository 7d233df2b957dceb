#pragma once
#include <QObject>

#include "ui/app/ui_context.h"

class QKeyEvent;
class QMouseEvent;

namespace quillet::ui {

class SwatchFocusMark;

// The palette corner: the 16 swatches, the two paint colours, "More Colors",
// the transparent colour with "Change", and the colour readout over them.
// By keyboard the palette is one stop whose arrow keys walk the swatches,
// Space taking a colour for the left button and Shift+Space for the right.
class PalettePanel : public QObject {
  Q_OBJECT
 public:
  explicit PalettePanel(UiContext& ui);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void swatchMouse(QWidget* swatch, QMouseEvent* event);
  bool paletteKey(QKeyEvent* key);
  bool moreColorsKey(QKeyEvent* key);
  void moreColors(int button);
  void changeTransparentColor();
  void showPaintColors();
  void showTransparentColor();
  void showTransparentText();
  void showLanguage();

  UiContext& ui_;
  SwatchFocusMark* mark_ = nullptr;
  // The button a Space press on "More Colors" chose; its release opens the chooser.
  int moreColorsSpaceButton_ = 0;
};

}  // namespace quillet::ui
