#pragma once
#include <QWidget>

#include "core/document/document.h"

namespace quillet::ui {

// The document at 1:1 (picReal).
class PreviewView : public QWidget {
  Q_OBJECT
 public:
  PreviewView(const Document& document, QWidget* parent = nullptr);
  // Follows the document's size.
  void syncSize();

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  const Document& document_;
};

// The raster as a toolkit image, one pixel for one pixel.
QImage toImage(const ImageRaster& raster);

}  // namespace quillet::ui
