#include "ui/document/picture_raster.h"

namespace quillet::ui {

ImageRaster rasterFromPicture(const QImage& picture, ColorRef transparent) {
  const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
  ImageRaster raster(argb.width(), argb.height(), transparent);
  for (int y = 0; y < argb.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
    for (int x = 0; x < argb.width(); ++x)
      if (qAlpha(row[x]) >= 128) raster.pset(x, y, fromDisplayRgb(row[x]));
  }
  return raster;
}

QImage pictureFromRaster(const ImageRaster& raster) {
  QImage picture(raster.width(), raster.height(), QImage::Format_RGB32);
  const auto& pixels = raster.pixels();
  for (int y = 0; y < raster.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
    for (int x = 0; x < raster.width(); ++x) row[x] = toDisplayRgb(pixels[static_cast<size_t>(y) * raster.width() + x]);
  }
  return picture;
}

}  // namespace quillet::ui
