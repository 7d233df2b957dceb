#pragma once
#include <QWidget>

#include "document/image_raster.h"

namespace quillet::ui {

// The document at 1:1 (picReal).
class PreviewView : public QWidget {
  Q_OBJECT
 public:
  PreviewView(const ImageRaster& raster, QWidget* parent = nullptr);
  // Follows the raster's size.
  void syncSize();

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  const ImageRaster& raster_;
};

// The raster as a toolkit image, one pixel for one pixel.
QImage toImage(const ImageRaster& raster);

}  // namespace quillet::ui
