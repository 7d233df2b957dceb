#include "core/edit/filters.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace quillet {

namespace {

// What of `region` lies inside the image; empty when they do not meet.
PixelRect clippedTo(const ImageRaster& image, PixelRect region) {
  if (region.empty()) return PixelRect{};
  return PixelRect{std::max(region.left, 0), std::max(region.top, 0), std::min(region.right, image.width() - 1),
                   std::min(region.bottom, image.height() - 1)};
}

bool holds(PixelRect r, int x, int y) { return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom; }

template <typename Change>
void forEachPixel(ImageRaster& image, PixelRect region, Change change) {
  const PixelRect area = clippedTo(image, region);
  for (int y = area.top; y <= area.bottom; ++y)
    for (int x = area.left; x <= area.right; ++x) image.pset(x, y, change(static_cast<ColorRef>(image.point(x, y))));
}

struct Channels {
  int red = 0, green = 0, blue = 0;
};

// One 2 x 2 block: its samples that lie inside the image, in the order
// (x, y), (x, y + 1), (x + 1, y), (x + 1, y + 1).
struct Block {
  std::array<PixelPos, 4> at{};
  std::array<ColorRef, 4> color{};
  int count = 0;

  Channels mean() const {
    Channels sum;
    for (int i = 0; i < count; ++i) {
      sum.red += redOf(color[i]);
      sum.green += greenOf(color[i]);
      sum.blue += blueOf(color[i]);
    }
    return {sum.red / count, sum.green / count, sum.blue / count};
  }
};

// Visits the 2 x 2 blocks laid from the area's top-left pixel. A block at the
// area's right or bottom edge may reach one pixel beyond it: that sample is
// read when the image has it, but the visitor writes only inside the area.
// Blocks do not overlap and nothing outside the area is written, so every
// block reads the picture as it was before the filter, without a copy.
template <typename Visit>
void forEachBlock(const ImageRaster& image, PixelRect area, Visit visit) {
  for (int y = area.top; y <= area.bottom; y += 2) {
    for (int x = area.left; x <= area.right; x += 2) {
      Block block;
      for (const PixelPos p : {PixelPos{x, y}, PixelPos{x, y + 1}, PixelPos{x + 1, y}, PixelPos{x + 1, y + 1}}) {
        if (!image.contains(p.x, p.y)) continue;
        block.at[block.count] = p;
        block.color[block.count] = static_cast<ColorRef>(image.point(p.x, p.y));
        ++block.count;
      }
      visit(block);
    }
  }
}

bool holdsPartlyTransparent(const Block& block) {
  return std::any_of(block.color.begin(), block.color.begin() + block.count, isPartlyTransparent);
}

// num / den rounded half away from zero; den > 0.
std::int64_t dividedRounded(std::int64_t num, std::int64_t den) {
  return num >= 0 ? (num + den / 2) / den : -((-num + den / 2) / den);
}

// A block's sums with alpha: its alpha and its colours premultiplied by it.
struct PremultipliedSums {
  std::int64_t alpha = 0;
  std::array<std::int64_t, 3> channels{};
};

std::array<int, 3> channelsOf(ColorRef c) { return {redOf(c), greenOf(c), blueOf(c)}; }

PremultipliedSums premultipliedSums(const Block& block, ColorRef transparent) {
  PremultipliedSums sums;
  for (int i = 0; i < block.count; ++i) {
    const int alpha = alphaOf(block.color[i], transparent);
    const std::array<int, 3> channels = channelsOf(block.color[i]);
    sums.alpha += alpha;
    for (std::size_t k = 0; k < 3; ++k) sums.channels[k] += static_cast<std::int64_t>(channels[k]) * alpha;
  }
  return sums;
}

// Blur and Sharp with alpha. Each sample's new premultiplied value is
// `own` times its own value plus `ofSums` times the block's sum, over the
// block's `count` samples: the ratio of colour to alpha un-premultiplies
// it whatever the common scale, so everything stays in whole numbers.
// Sharp's colours may leave 0..255 and are brought back by colorInRange.
void workBlockWithAlpha(ImageRaster& image, PixelRect area, const Block& block, ColorRef transparent, int own,
                        int ofSums, std::int64_t scale) {
  const PremultipliedSums sums = premultipliedSums(block, transparent);
  const std::int64_t count = block.count;
  for (int i = 0; i < block.count; ++i) {
    const PixelPos p = block.at[i];
    if (!holds(area, p.x, p.y)) continue;
    const int alpha = alphaOf(block.color[i], transparent);
    const std::array<int, 3> channels = channelsOf(block.color[i]);
    const std::int64_t scaledAlpha = own * alpha * count + ofSums * sums.alpha;
    const auto newAlpha =
        static_cast<int>(std::clamp<std::int64_t>(dividedRounded(scaledAlpha, scale * count), 0, 255));
    if (newAlpha == 0 || scaledAlpha <= 0) {
      image.pset(p.x, p.y, transparent);
      continue;
    }
    std::array<int, 3> color{};
    for (std::size_t k = 0; k < 3; ++k) {
      const std::int64_t premultiplied =
          own * static_cast<std::int64_t>(channels[k]) * alpha * count + ofSums * sums.channels[k];
      color[k] = static_cast<int>(dividedRounded(premultiplied, scaledAlpha));
    }
    image.pset(p.x, p.y, pixelWithAlpha(colorInRange(color[0], color[1], color[2]), newAlpha, transparent));
  }
}

}  // namespace

void applyGray(ImageRaster& image, PixelRect region) {
  forEachPixel(image, region, [](ColorRef c) {
    const int gray = (redOf(c) + greenOf(c) + blueOf(c)) / 3;
    return rgb(gray, gray, gray) | (c & 0xFF000000u);
  });
}

void applyInverse(ImageRaster& image, PixelRect region, ColorRef transparent) {
  forEachPixel(image, region, [transparent](ColorRef c) {
    if (c == transparent) return c;
    return rgb(255 - redOf(c), 255 - greenOf(c), 255 - blueOf(c)) | (c & 0xFF000000u);
  });
}

void applyBlur(ImageRaster& image, PixelRect region, ColorRef transparent) {
  const PixelRect area = clippedTo(image, region);
  forEachBlock(image, area, [&](const Block& block) {
    // Half way to the mean: (own + sum / count) / 2.
    if (holdsPartlyTransparent(block)) return workBlockWithAlpha(image, area, block, transparent, 1, 1, 2);
    const Channels mean = block.mean();
    for (int i = 0; i < block.count; ++i) {
      const PixelPos p = block.at[i];
      if (!holds(area, p.x, p.y)) continue;
      const ColorRef c = block.color[i];
      image.pset(p.x, p.y, rgb((redOf(c) + mean.red) / 2, (greenOf(c) + mean.green) / 2, (blueOf(c) + mean.blue) / 2));
    }
  });
}

void applySharp(ImageRaster& image, PixelRect region, ColorRef transparent) {
  const PixelRect area = clippedTo(image, region);
  forEachBlock(image, area, [&](const Block& block) {
    // Away from the mean: 2 * own - sum / count.
    if (holdsPartlyTransparent(block)) return workBlockWithAlpha(image, area, block, transparent, 2, -1, 1);
    // The transparent colour is no real colour: a block holding it, even just
    // beyond the area, is left alone rather than pushed away from it.
    if (std::find(block.color.begin(), block.color.begin() + block.count, transparent) !=
        block.color.begin() + block.count)
      return;
    const Channels mean = block.mean();
    for (int i = 0; i < block.count; ++i) {
      const PixelPos p = block.at[i];
      if (!holds(area, p.x, p.y)) continue;
      const ColorRef c = block.color[i];
      image.pset(p.x, p.y,
                 colorInRange(2 * redOf(c) - mean.red, 2 * greenOf(c) - mean.green, 2 * blueOf(c) - mean.blue));
    }
  });
}

ColorRef colorInRange(int red, int green, int blue) {
  const auto inRange = [](int v) { return v >= 0 && v <= 255; };
  if (inRange(red) && inRange(green) && inRange(blue)) return rgb(red, green, blue);
  // 64-bit: the shift below must not overflow for any int input.
  std::array<std::int64_t, 3> v{red, green, blue};
  std::int64_t mx = std::max({v[0], v[1], v[2]});
  const std::int64_t mn = std::min({v[0], v[1], v[2]});
  if (mn < 0) {
    for (auto& channel : v) channel -= mn;
    mx -= mn;
  }
  if (mx == 0) mx = 1;
  const double scale = 255.0 / static_cast<double>(mx);
  // The clamp only guards against a floating-point result a hair past 255.
  const auto scaled = [scale](std::int64_t channel) {
    return std::clamp(static_cast<int>(roundHalfEven(scale * static_cast<double>(channel))), 0, 255);
  };
  return rgb(scaled(v[0]), scaled(v[1]), scaled(v[2]));
}

}  // namespace quillet
