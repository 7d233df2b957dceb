#pragma once
#include <QObject>

#include "ui/app/ui_context.h"

class QMouseEvent;

namespace quillet::ui {

// The palette corner: the 16 swatches, the two paint colours, "More Colors",
// the transparent colour with "Change", and the colour readout over them.
class PalettePanel : public QObject {
  Q_OBJECT
 public:
  explicit PalettePanel(UiContext& ui);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void swatchMouse(QWidget* swatch, QMouseEvent* event);
  void moreColors(int button);
  void changeTransparentColor();
  void showPaintColors();
  void showTransparentColor();
  void showTransparentText();

  UiContext& ui_;
};

}  // namespace quillet::ui
