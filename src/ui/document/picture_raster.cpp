#include "ui/document/picture_raster.h"

#include <utility>
#include <vector>

namespace quillet::ui {

ImageRaster rasterFromPicture(const QImage& picture, ColorRef transparent) {
  // ARGB32 (what the loader gives) and RGB32 (alpha always 255) are read as
  // they are; anything else is converted first.
  const bool direct = picture.format() == QImage::Format_ARGB32 || picture.format() == QImage::Format_RGB32;
  const QImage argb = direct ? picture : picture.convertToFormat(QImage::Format_ARGB32);
  const int width = argb.width();
  const int height = argb.height();
  std::vector<ColorRef> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
    ColorRef* out = pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    for (int x = 0; x < width; ++x) out[x] = qAlpha(row[x]) >= 128 ? fromDisplayRgb(row[x]) : transparent;
  }
  return ImageRaster(width, height, std::move(pixels));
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
