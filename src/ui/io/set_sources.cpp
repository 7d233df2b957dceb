/*
 * Keeps a picture for icon sets only up to a pixel limit, and turns a chosen area of it into a
 * SourcePicture of straight-alpha RGBA bytes. When a drawing's file is at hand, a renderer that
 * draws the same area afresh at any size is attached.
 */
#include "ui/io/set_sources.h"

#include <cstring>

#include "platform/svg_drawing.h"

namespace quillet::ui {

QImage keptForSets(const QImage& picture) {
  // The pixels are counted in 64 bits, because 50000 x 50000 would overflow an int. A picture of
  // exactly 4096 x 4096 is still kept.
  if (qint64{picture.width()} * picture.height() > kMaxKeptPixels) return {};
  return picture;
}

RgbaImage rgbaOf(const QImage& image) {
  const QImage straight = image.convertToFormat(QImage::Format_RGBA8888);
  RgbaImage out{straight.width(), straight.height(), {}};
  if (straight.isNull()) return {};
  // Rows are copied one by one into a packed buffer of width * 4 bytes each; a null image has
  // already given an empty RgbaImage.
  const auto rowBytes = static_cast<std::size_t>(straight.width()) * 4;
  out.rgba.resize(rowBytes * static_cast<std::size_t>(straight.height()));
  for (int y = 0; y < straight.height(); ++y)
    std::memcpy(out.rgba.data() + rowBytes * static_cast<std::size_t>(y), straight.constScanLine(y), rowBytes);
  return out;
}

std::optional<SourcePicture> sourcePictureOf(const QImage& kept, QRect area, const QByteArray& svg, QSize openedSize) {
  // The area is clipped to the picture first: (-10, -10, 50, 50) on a 32 x 32 picture becomes the
  // whole 32 x 32.
  area = area.intersected(kept.rect());
  if (kept.isNull() || area.isEmpty()) return std::nullopt;
  SourcePicture source{rgbaOf(kept.copy(area)), {}};
  if (source.picture.rgba.empty()) return std::nullopt;
  if (!svg.isEmpty()) {
    // The file, the size and the area are captured by value, so the renderer still works after
    // this call returns.
    source.drawing = [svg, openedSize, area](int width, int height) -> std::optional<RgbaImage> {
      const QImage drawn = platform::renderSvgArea(svg, openedSize, area, QSize(width, height));
      if (drawn.isNull()) return std::nullopt;
      return rgbaOf(drawn);
    };
  }
  return source;
}

}  // namespace quillet::ui
