#include "ui/document/preview_view.h"

#include <QImage>
#include <QPainter>

namespace quillet::ui {

QImage toImage(const ImageRaster& raster) {
  QImage image(raster.width(), raster.height(), QImage::Format_RGB32);
  for (int y = 0; y < raster.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < raster.width(); ++x) line[x] = toDisplayRgb(static_cast<ColorRef>(raster.point(x, y)));
  }
  return image;
}

PreviewView::PreviewView(const Document& document, QWidget* parent) : QWidget(parent), document_(document) {
  setObjectName("picReal");
  setAttribute(Qt::WA_OpaquePaintEvent);
  syncSize();
}

void PreviewView::syncSize() { setFixedSize(document_.width(), document_.height()); }

void PreviewView::paintEvent(QPaintEvent*) { QPainter(this).drawImage(0, 0, toImage(document_.raster())); }

}  // namespace quillet::ui
