#include "core/document/image_raster.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace quillet {

ImageRaster::ImageRaster(int width, int height, ColorRef fill)
    : width_(std::max(0, width)), height_(std::max(0, height)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), fill) {}

ImageRaster::ImageRaster(int width, int height, std::vector<ColorRef> pixels)
    : width_(std::max(0, width)), height_(std::max(0, height)), pixels_(std::move(pixels)) {
  pixels_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_));
}

std::int64_t ImageRaster::point(int x, int y) const {
  if (!contains(x, y)) return -1;
  return pixels_[static_cast<std::size_t>(y) * width_ + x];
}

void ImageRaster::pset(int x, int y, ColorRef c) {
  // A top byte of 255 would be a pixel of alpha 0 in a colour other than
  // the transparent one, which no pixel is (see color.h): it counts as opaque.
  if (contains(x, y)) pixels_[static_cast<std::size_t>(y) * width_ + x] = (c >> 24) == 0xFF ? colorPart(c) : c;
}

void ImageRaster::line(int x1, int y1, int x2, int y2, ColorRef c) {
  // Bresenham; the end point is left out, as the platform line primitive does.
  const int dx = std::abs(x2 - x1);
  const int dy = -std::abs(y2 - y1);
  const int sx = x1 < x2 ? 1 : -1;
  const int sy = y1 < y2 ? 1 : -1;
  int err = dx + dy;
  int x = x1;
  int y = y1;
  while (x != x2 || y != y2) {
    pset(x, y, c);
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
}

void ImageRaster::box(int x1, int y1, int x2, int y2, ColorRef c) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  for (int x = x1; x <= x2; ++x) {
    pset(x, y1, c);
    pset(x, y2, c);
  }
  for (int y = y1; y <= y2; ++y) {
    pset(x1, y, c);
    pset(x2, y, c);
  }
}

void ImageRaster::fillBox(int x1, int y1, int x2, int y2, ColorRef c) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  x1 = std::max(x1, 0);
  y1 = std::max(y1, 0);
  x2 = std::min(x2, width_ - 1);
  y2 = std::min(y2, height_ - 1);
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) pixels_[static_cast<std::size_t>(y) * width_ + x] = c & 0x00FFFFFFu;
}

void ImageRaster::circle(double cx, double cy, double r, ColorRef c, double aspect,
                         std::optional<ColorRef> fill) {
  if (!(aspect > 0.0) || !std::isfinite(aspect)) return;
  if (aspect < 1.0)
    ellipse(cx, cy, r, r * aspect, c, fill);
  else
    ellipse(cx, cy, r / aspect, r, c, fill);
}

void ImageRaster::ellipse(double cx, double cy, double semiX, double semiY, ColorRef c,
                          std::optional<ColorRef> fill) {
  if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(semiX) || !std::isfinite(semiY)) return;
  semiX = std::fabs(semiX);
  semiY = std::fabs(semiY);
  // A pixel belongs to the ellipse when its centre lies inside the ellipse
  // grown by half a pixel; the outline is every such pixel with a 4-neighbour
  // outside. That gives a closed, one-pixel, symmetric ring for any size.
  const double ax = semiX + 0.5;
  const double ay = semiY + 0.5;
  const int x0 = static_cast<int>(std::floor(cx - ax));
  const int x1 = static_cast<int>(std::ceil(cx + ax));
  const int y0 = static_cast<int>(std::floor(cy - ay));
  const int y1 = static_cast<int>(std::ceil(cy + ay));
  if (x1 - x0 > 4096 || y1 - y0 > 4096) return;  // far beyond any document
  auto inside = [&](int x, int y) {
    const double u = (x - cx) / ax;
    const double v = (y - cy) / ay;
    return u * u + v * v < 1.0 - 1e-9;
  };
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      if (!inside(x, y)) continue;
      const bool edge = !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
      if (edge)
        pset(x, y, c);
      else if (fill)
        pset(x, y, *fill);
    }
  }
}

void ImageRaster::floodFill(int x, int y, ColorRef surface, ColorRef fill) {
  // The surface is matched with its alpha: a partly transparent area is its
  // own surface. The fill is an opaque colour.
  fill &= 0x00FFFFFFu;
  if (!contains(x, y) || surface == fill) return;
  if (pixels_[static_cast<std::size_t>(y) * width_ + x] != surface) return;
  // Span fill with an explicit stack: no recursion depth to worry about.
  std::vector<std::pair<int, int>> stack{{x, y}};
  while (!stack.empty()) {
    auto [sx, sy] = stack.back();
    stack.pop_back();
    auto at = [&](int px, int py) -> ColorRef& { return pixels_[static_cast<std::size_t>(py) * width_ + px]; };
    if (at(sx, sy) != surface) continue;
    int left = sx;
    while (left > 0 && at(left - 1, sy) == surface) --left;
    int right = sx;
    while (right + 1 < width_ && at(right + 1, sy) == surface) ++right;
    for (int px = left; px <= right; ++px) at(px, sy) = fill;
    for (int ny : {sy - 1, sy + 1}) {
      if (ny < 0 || ny >= height_) continue;
      bool inRun = false;
      for (int px = left; px <= right; ++px) {
        const bool match = at(px, ny) == surface;
        if (match && !inRun) stack.emplace_back(px, ny);
        inRun = match;
      }
    }
  }
}

void ImageRaster::clear(ColorRef background) {
  std::fill(pixels_.begin(), pixels_.end(), background & 0x00FFFFFFu);
}

void ImageRaster::paintStretched(const ImageRaster& src, int dx, int dy, int dw, int dh) {
  if (dw <= 0 || dh <= 0 || src.width_ <= 0 || src.height_ <= 0) return;
  for (int y = 0; y < dh; ++y) {
    const int ty = dy + y;
    if (ty < 0 || ty >= height_) continue;
    // Sample the source at the centre of the target pixel.
    const int sy = static_cast<int>((static_cast<std::int64_t>(2 * y + 1) * src.height_) / (2 * dh));
    for (int x = 0; x < dw; ++x) {
      const int tx = dx + x;
      if (tx < 0 || tx >= width_) continue;
      const int sx = static_cast<int>((static_cast<std::int64_t>(2 * x + 1) * src.width_) / (2 * dw));
      pixels_[static_cast<std::size_t>(ty) * width_ + tx] = src.pixels_[static_cast<std::size_t>(sy) * src.width_ + sx];
    }
  }
}

ImageRaster ImageRaster::scaled(int newWidth, int newHeight) const {
  ImageRaster out(newWidth, newHeight, 0);
  out.paintStretched(*this, 0, 0, newWidth, newHeight);
  return out;
}

}  // namespace quillet
