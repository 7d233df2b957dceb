#include "core/import/import_scaling.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace quillet {

namespace {

// One source column (or row) and how much of it a target pixel covers.
struct Share {
  int source;
  std::int64_t weight;
};

// For each of `targetCount` target pixels along one axis, the source pixels
// of [first, first + sourceCount) it covers. Positions are measured in units
// where a source pixel is `targetCount` long and a target pixel
// `sourceCount` long, so every overlap is a whole number and a target
// pixel's shares add up to `sourceCount`.
std::vector<std::vector<Share>> sharesAlong(int first, int sourceCount, int targetCount) {
  std::vector<std::vector<Share>> shares(static_cast<std::size_t>(targetCount));
  const std::int64_t n = sourceCount;
  const std::int64_t m = targetCount;
  for (std::int64_t t = 0; t < m; ++t) {
    const std::int64_t start = t * n;
    const std::int64_t end = start + n;
    for (std::int64_t s = start / m; s * m < end; ++s) {
      const std::int64_t weight = std::min(end, (s + 1) * m) - std::max(start, s * m);
      if (weight > 0) shares[static_cast<std::size_t>(t)].push_back({first + static_cast<int>(s), weight});
    }
  }
  return shares;
}

// Nearest whole number to num / den (both positive), ties to even.
int divideRoundHalfEven(std::int64_t num, std::int64_t den) {
  const std::int64_t q = num / den;
  const std::int64_t r2 = (num % den) * 2;
  if (r2 > den || (r2 == den && q % 2 != 0)) return static_cast<int>(q + 1);
  return static_cast<int>(q);
}

PictureArea clipped(const PixelView& picture, PictureArea area) {
  const int left = std::max(area.left, 0);
  const int top = std::max(area.top, 0);
  // In 64 bits: an area far off the picture must not overflow its far edge.
  const auto right = std::min<std::int64_t>(std::int64_t{area.left} + area.width, picture.width);
  const auto bottom = std::min<std::int64_t>(std::int64_t{area.top} + area.height, picture.height);
  if (right <= left || bottom <= top) return {left, top, 0, 0};
  return {left, top, static_cast<int>(right - left), static_cast<int>(bottom - top)};
}

}  // namespace

IconSize importTargetSize(int areaWidth, int areaHeight, int imageWidth, int imageHeight) {
  return {imageWidth < areaWidth ? imageWidth : areaWidth, imageHeight < areaHeight ? imageHeight : areaHeight};
}

namespace {

// What one target pixel covers: its alpha-weighted colour sums.
struct Sums {
  std::int64_t alpha = 0, red = 0, green = 0, blue = 0;
};

// A viewed pixel's alpha: 255 opaque, 0 a hole, else partly transparent.
template <TopByte kTop>
inline int alphaAt(ColorRef pixel, ColorRef transparent) {
  if constexpr (kTop == TopByte::Alpha) {
    return pixel == (transparent | 0xFF000000u) ? 0 : static_cast<int>(pixel >> 24);
  } else {
    return pixel == transparent ? 0 : 255 - static_cast<int>(pixel >> 24);
  }
}

// Whether a viewed pixel is opaque, tested first as most pixels are.
template <TopByte kTop>
inline bool opaqueAt(ColorRef pixel, ColorRef transparent) {
  if constexpr (kTop == TopByte::Alpha) {
    return pixel >= 0xFF000000u && pixel != (transparent | 0xFF000000u);
  } else {
    return pixel < 0x01000000u && pixel != transparent;
  }
}

// Fills `sums` (one per target pixel, row by row) and tells whether any
// covered pixel was partly transparent.
template <TopByte kTop>
bool sumUp(const PixelView& picture, const std::vector<std::vector<Share>>& columns,
           const std::vector<std::vector<Share>>& rows, ColorRef transparent, std::vector<Sums>& sums) {
  const ColorRef* const pixels = picture.pixels;
  const std::size_t stride = picture.stride;
  bool partial = false;
  Sums* out = sums.data();
  for (const auto& targetRow : rows) {
    for (const auto& targetColumn : columns) {
      // Opaque pixels, by far the most, are summed as before alpha, and the
      // row's weight applied once to their sums; partly transparent ones
      // are added apart, weighted by their alpha, so an opaque picture
      // costs what it did.
      Sums s;
      for (const Share& row : targetRow) {
        const ColorRef* line = pixels + static_cast<std::size_t>(row.source) * stride;
        Sums opaque;
        for (const Share& column : targetColumn) {
          const ColorRef c = line[column.source];
          if (opaqueAt<kTop>(c, transparent)) [[likely]] {
            opaque.alpha += column.weight;
            opaque.red += column.weight * redOf(c);
            opaque.green += column.weight * greenOf(c);
            opaque.blue += column.weight * blueOf(c);
          } else if (const int a = alphaAt<kTop>(c, transparent); a != 0) {
            partial = true;
            const std::int64_t weight = row.weight * column.weight * a;
            s.alpha += weight;
            s.red += weight * redOf(c);
            s.green += weight * greenOf(c);
            s.blue += weight * blueOf(c);
          }
        }
        const std::int64_t weight = row.weight * 255;
        s.alpha += weight * opaque.alpha;
        s.red += weight * opaque.red;
        s.green += weight * opaque.green;
        s.blue += weight * opaque.blue;
      }
      *out++ = s;
    }
  }
  return partial;
}

}  // namespace

ImageRaster scaleArea(PixelView picture, PictureArea area, int width, int height, ColorRef transparent) {
  if (width <= 0 || height <= 0) return {};
  ImageRaster out(width, height, transparent);
  const PictureArea a = clipped(picture, area);
  if (a.width == 0 || a.height == 0) return out;

  const auto columns = sharesAlong(a.left, a.width, width);
  const auto rows = sharesAlong(a.top, a.height, height);
  std::vector<Sums> sums(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  const bool soft = picture.topByte == TopByte::Alpha
                        ? sumUp<TopByte::Alpha>(picture, columns, rows, transparent, sums)
                        : sumUp<TopByte::Document>(picture, columns, rows, transparent, sums);
  // Every target pixel's shares add up to this.
  const std::int64_t whole = std::int64_t{a.width} * a.height;

  const Sums* s = sums.data();
  for (int ty = 0; ty < height; ++ty) {
    for (int tx = 0; tx < width; ++tx, ++s) {
      int alpha = 255;
      if (soft) {
        alpha = s->alpha == 0 ? 0 : divideRoundHalfEven(s->alpha, whole);
        if (alpha == 0) continue;
      } else if (s->alpha * 2 < whole * 255) {
        continue;  // more than half holes stays a hole
      }
      ColorRef c = rgb(divideRoundHalfEven(s->red, s->alpha), divideRoundHalfEven(s->green, s->alpha),
                       divideRoundHalfEven(s->blue, s->alpha));
      // A mix of other colours is not a hole in the picture.
      if (alpha == 255 && c == transparent) c ^= 1u;
      out.pset(tx, ty, pixelWithAlpha(c, alpha, transparent));
    }
  }
  return out;
}

ImageRaster fillPreview(PixelView picture, PictureArea area, IconSize target, ColorRef transparent) {
  const PictureArea a = clipped(picture, area);
  const IconSize size = importTargetSize(a.width, a.height, target.width, target.height);
  return scaleArea(picture, a, size.width, size.height, transparent);
}

ImageRaster aspectPreview(PixelView picture, PictureArea area, IconSize target, ColorRef transparent) {
  const PictureArea a = clipped(picture, area);
  const IconSize size = importTargetSize(a.width, a.height, target.width, target.height);
  if (size.width <= 0 || size.height <= 0 || a.width == 0 || a.height == 0) return {};
  // The smaller of the two scales, compared without rounding:
  // width / areaWidth <= height / areaHeight.
  int drawnWidth = size.width;
  int drawnHeight = size.height;
  if (std::int64_t{size.width} * a.height <= std::int64_t{size.height} * a.width)
    drawnHeight = divideRoundHalfEven(std::int64_t{a.height} * size.width, a.width);
  else
    drawnWidth = divideRoundHalfEven(std::int64_t{a.width} * size.height, a.height);
  drawnWidth = std::clamp(drawnWidth, 1, size.width);
  drawnHeight = std::clamp(drawnHeight, 1, size.height);

  const ImageRaster drawn = scaleArea(picture, a, drawnWidth, drawnHeight, transparent);
  ImageRaster out(size.width, size.height, transparent);
  const std::vector<ColorRef>& pixels = drawn.pixels();
  for (int y = 0; y < drawnHeight; ++y)
    for (int x = 0; x < drawnWidth; ++x)
      out.pset(
          x, y,
          pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(drawnWidth) + static_cast<std::size_t>(x)]);
  return out;
}

}  // namespace quillet
