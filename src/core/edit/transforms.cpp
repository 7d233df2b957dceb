#include "core/edit/transforms.h"

#include <cstddef>
#include <cstdint>

#include "core/document/geometry.h"

namespace quillet {

namespace {

// Builds a picture of the given size whose pixel (x, y) is the source pixel
// `from(x, y)` names. Every transform is one such mapping, so each new pixel
// is written exactly once and no colour is ever computed.
template <typename SourceOf>
ImageRaster remapped(const ImageRaster& image, int width, int height, SourceOf from) {
  ImageRaster out(width, height, 0);
  const auto& src = image.pixels();
  const auto w = static_cast<std::size_t>(image.width());
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const PixelPos p = from(x, y);
      out.pset(x, y, src[static_cast<std::size_t>(p.y) * w + static_cast<std::size_t>(p.x)]);
    }
  }
  return out;
}

// The remainder of `v` by `n` in 0..n-1, also for negative `v`; 64-bit so
// that no shift amount overflows.
int wrapped(std::int64_t v, int n) {
  const std::int64_t r = v % n;
  return static_cast<int>(r < 0 ? r + n : r);
}

}  // namespace

ImageRaster flippedHorizontally(const ImageRaster& image) {
  const int w = image.width();
  return remapped(image, w, image.height(), [w](int x, int y) { return PixelPos{w - 1 - x, y}; });
}

ImageRaster flippedVertically(const ImageRaster& image) {
  const int h = image.height();
  return remapped(image, image.width(), h, [h](int x, int y) { return PixelPos{x, h - 1 - y}; });
}

// old(x, y) lands at new(y, W - 1 - x); read backwards, new(x, y) comes from
// old(W - 1 - y, x).
ImageRaster turnedLeft(const ImageRaster& image) {
  const int w = image.width();
  return remapped(image, image.height(), w, [w](int x, int y) { return PixelPos{w - 1 - y, x}; });
}

// old(x, y) lands at new(H - 1 - y, x); read backwards, new(x, y) comes from
// old(y, H - 1 - x).
ImageRaster turnedRight(const ImageRaster& image) {
  const int h = image.height();
  return remapped(image, h, image.width(), [h](int x, int y) { return PixelPos{y, h - 1 - x}; });
}

ImageRaster shiftedCyclic(const ImageRaster& image, int dx, int dy) {
  const int w = image.width();
  const int h = image.height();
  if (w == 0 || h == 0) return image;
  // Reduce the shift once so the loop needs no modulo per pixel.
  const int sx = wrapped(dx, w);
  const int sy = wrapped(dy, h);
  return remapped(image, w, h, [=](int x, int y) {
    const int fromX = x - sx;
    const int fromY = y - sy;
    return PixelPos{fromX < 0 ? fromX + w : fromX, fromY < 0 ? fromY + h : fromY};
  });
}

}  // namespace quillet
