/*
 * Tests the in-place pixel filters (gray, inverse, blur, sharp) and the channel clamp colorInRange
 * on small ImageRaster grids built from rows of ColorRef. Results are compared as "(r,g,b)"
 * strings so a failure shows the channels. Blur and sharp work in 2 x 2 blocks laid from the
 * region's top-left corner, moving each pixel toward or away from its block mean.
 * blockFilterByCopy restates that rule on a separate copy, and a seeded test holds the in-place
 * filters against it. Other tests cover the transparent colour, blocks cut by the image edge,
 * clipped and empty regions, and partly transparent pixels.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "core/document/color.h"
#include "core/document/geometry.h"
#include "core/edit/filters.h"

using namespace quillet;

namespace {
using Rows = std::vector<std::vector<ColorRef>>;
using Filter = std::function<void(ImageRaster&, PixelRect)>;

// Inverse skips this colour, and sharp leaves any block holding it unchanged. Every filter except
// gray is given it.
constexpr ColorRef kTransparent = kStartTransparentColor;  // RGB(197, 197, 197)

// The width comes from the first row, so rows must be non-empty and of equal length. Every pixel
// is then set from the rows.
ImageRaster rasterOf(const Rows& rows) {
  ImageRaster r(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()), 0);
  for (int y = 0; y < r.height(); ++y)
    for (int x = 0; x < r.width(); ++x) r.pset(x, y, rows[y][x]);
  return r;
}
ColorRef red(int r) { return rgb(r, 0, 0); }
// Rows of "(r,g,b)" so a failure shows the channels.
std::vector<std::string> channels(const ImageRaster& r) {
  std::vector<std::string> rows;
  for (int y = 0; y < r.height(); ++y) {
    std::string row;
    for (int x = 0; x < r.width(); ++x) {
      const auto c = static_cast<ColorRef>(r.point(x, y));
      row.append("(").append(std::to_string(redOf(c))).append(",").append(std::to_string(greenOf(c)));
      row.append(",").append(std::to_string(blueOf(c))).append(")");
    }
    rows.push_back(row);
  }
  return rows;
}
// PixelRect corners are inclusive, so the whole image ends at width - 1 and height - 1.
PixelRect wholeOf(const ImageRaster& r) { return {0, 0, r.width() - 1, r.height() - 1}; }

// A linear congruential step per pixel, so the same seed always gives the same picture and a
// failure can be reproduced. The mask keeps 24 bits, leaving the byte above the three channels
// zero.
ImageRaster scrambled(int width, int height, std::uint32_t seed) {
  ImageRaster r(width, height, 0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      seed = seed * 1103515245u + 12345u;
      r.pset(x, y, (seed >> 8) & 0xFFFFFFu);
    }
  return r;
}

// Wrapping each filter in a lambda gives all four one signature, so a table can run them. Gray
// takes no transparent colour.
const Filter kGray = applyGray;
const Filter kInverse = [](ImageRaster& image, PixelRect region) { applyInverse(image, region, kTransparent); };
const Filter kBlur = [](ImageRaster& image, PixelRect region) { applyBlur(image, region, kTransparent); };
const Filter kSharp = [](ImageRaster& image, PixelRect region) { applySharp(image, region, kTransparent); };

// The blocks written out the plain way, on a separate copy, to hold the
// in-place filters against.
ImageRaster blockFilterByCopy(const ImageRaster& before, PixelRect region, bool sharp) {
  ImageRaster out = before;
  // The region is clipped to the image first, so the block grid starts at the clipped corner: {-2,
  // -3, ...} lays its blocks from (0, 0).
  const PixelRect area{std::max(region.left, 0), std::max(region.top, 0), std::min(region.right, before.width() - 1),
                       std::min(region.bottom, before.height() - 1)};
  for (int y = area.top; y <= area.bottom; y += 2)
    for (int x = area.left; x <= area.right; x += 2) {
      int sum[3] = {0, 0, 0}, count = 0;
      bool transparent = false;
      for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx) {
          const auto c = before.point(x + dx, y + dy);
          // A negative value from point marks a sample left out of the mean, as beyond the image
          // edge.
          if (c < 0) continue;
          ++count;
          sum[0] += redOf(c), sum[1] += greenOf(c), sum[2] += blueOf(c);
          // One transparent sample anywhere in the block is enough, even one outside the region
          // but inside the image.
          transparent = transparent || static_cast<ColorRef>(c) == kTransparent;
        }
      // Sharp skips the whole block. Blur goes on and counts the transparent colour's channels
      // like any other.
      if (sharp && transparent) continue;
      for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx) {
          const int px = x + dx, py = y + dy;
          // Samples beyond the region still entered the mean above, but only pixels inside both
          // the region and the image are written.
          if (px > area.right || py > area.bottom || !before.contains(px, py)) continue;
          const auto c = static_cast<ColorRef>(before.point(px, py));
          const int r = redOf(c), g = greenOf(c), b = blueOf(c);
          // Integer division truncates: a red sum of 255 over four samples gives a mean of 63.
          const int mr = sum[0] / count, mg = sum[1] / count, mb = sum[2] / count;
          // Sharp doubles the pixel's distance from the mean, e.g. 2 x 255 - 63 = 447, and
          // colorInRange brings the result back to 0..255.
          const ColorRef sharpened = colorInRange(2 * r - mr, 2 * g - mg, 2 * b - mb);
          // Blur goes half way to the mean, truncated: (0 + 63) / 2 = 31 and (255 + 63) / 2 = 159.
          out.pset(px, py, sharp ? sharpened : rgb((r + mr) / 2, (g + mg) / 2, (b + mb) / 2));
        }
    }
  return out;
}
}  // namespace

// Channels within 0..255 are kept. Channels only above 255 are scaled so the largest becomes 255,
// with halves rounding to even. When a channel is negative, all are first shifted up by it and
// then scaled the same way: (-10, 300, 0) becomes (0, 310, 10), then (0, 255, 8).
TEST(ColorInRange, KeepsOrShiftsAndScales) {
  // The int extremes check that the shift and scale do not overflow. The shifted middle value sits
  // at about half the range, so it comes out as 128.
  constexpr int kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
  struct Case {
    int r, g, b;
    ColorRef expected;
  };
  const Case cases[] = {
      {12, 34, 56, rgb(12, 34, 56)},  // in range: kept as it is
      {0, 0, 0, rgb(0, 0, 0)},
      {255, 255, 255, rgb(255, 255, 255)},
      {300, 100, 50, rgb(255, 85, 42)},  // 42.5 rounds to the even 42
      {256, 128, 0, rgb(255, 128, 0)},   // 127.5 rounds to the even 128
      {447, 0, 0, rgb(255, 0, 0)},
      {-63, 0, 0, rgb(0, 255, 255)},  // shifted up, then scaled so the largest is 255
      {-1, 0, 0, rgb(0, 255, 255)},
      {-10, 300, 0, rgb(0, 255, 8)},
      {-1, 256, 0, rgb(0, 255, 1)},
      {510, 510, -255, rgb(255, 255, 0)},
      {-5, -5, -5, rgb(0, 0, 0)},  // all equal below zero: nothing to scale by
      {kMax, 0, kMin, rgb(255, 128, 0)},
  };
  for (const auto& c : cases) {
    const ColorRef got = colorInRange(c.r, c.g, c.b);
    EXPECT_EQ(got, c.expected) << c.r << "," << c.g << "," << c.b << " gave " << redOf(got) << "," << greenOf(got)
                               << "," << blueOf(got);
  }
}

// Each pixel becomes the truncated mean of its channels: (10 + 20 + 31) / 3 = 20 and (255 + 255 +
// 254) / 3 = 254. The region covers columns 0 and 1 only, so column 2 keeps its colours.
TEST(Filters, GrayIsTheTruncatedMeanOfTheChannels) {
  ImageRaster image =
      rasterOf({{rgb(10, 20, 31), rgb(255, 255, 254), rgb(1, 2, 3)}, {rgb(0, 90, 240), rgb(0, 0, 2), rgb(9, 8, 7)}});
  applyGray(image, {0, 0, 1, 1});
  EXPECT_EQ(channels(image), channels(rasterOf({{rgb(20, 20, 20), rgb(254, 254, 254), rgb(1, 2, 3)},
                                                {rgb(110, 110, 110), rgb(0, 0, 0), rgb(9, 8, 7)}})));
}

// Inverse gives each channel 255 minus itself, in row 0 only.
TEST(Filters, InverseSkipsTheTransparentColourOnly) {
  ImageRaster image = rasterOf({{rgb(58, 58, 58), kTransparent, rgb(0, 10, 255)}, {rgb(1, 2, 3), red(9), red(8)}});
  applyInverse(image, {0, 0, 2, 0}, kTransparent);
  // RGB(58, 58, 58) becomes the transparent colour itself...
  EXPECT_EQ(channels(image),
            channels(rasterOf({{kTransparent, kTransparent, rgb(255, 245, 0)}, {rgb(1, 2, 3), red(9), red(8)}})));
  // ...and so is left alone by a second run.
  applyInverse(image, {0, 0, 2, 0}, kTransparent);
  EXPECT_EQ(channels(image),
            channels(rasterOf({{kTransparent, kTransparent, rgb(0, 10, 255)}, {rgb(1, 2, 3), red(9), red(8)}})));
}

// Sharp sends the zeros to -63, which colorInRange turns into cyan. 447 on red alone scales back
// to 255.
TEST(Filters, BlurAndSharpMoveEachPixelAgainstItsBlockMean) {
  // Red 0, 0, 0, 255: the mean is 63.
  const Rows block{{red(0), red(0)}, {red(0), red(255)}};
  ImageRaster blurred = rasterOf(block);
  applyBlur(blurred, wholeOf(blurred), kTransparent);
  EXPECT_EQ(channels(blurred), channels(rasterOf({{red(31), red(31)}, {red(31), red(159)}})));
  ImageRaster sharpened = rasterOf(block);
  applySharp(sharpened, wholeOf(sharpened), kTransparent);
  const ColorRef cyan = rgb(0, 255, 255);  // colorInRange(-63, 0, 0)
  EXPECT_EQ(channels(sharpened), channels(rasterOf({{cyan, cyan}, {cyan, red(255)}})));
}

// The red mean is (0 + 40 + 80 + 197) / 4 = 79 and the green and blue means are 197 / 4 = 49, so
// the top-left pixel blurs to ((0 + 79) / 2, 49 / 2) = (39, 24).
TEST(Filters, SharpLeavesABlockWithTheTransparentColourAloneButBlurDoesNot) {
  const Rows block{{red(0), red(40)}, {red(80), kTransparent}};
  ImageRaster sharpened = rasterOf(block);
  applySharp(sharpened, wholeOf(sharpened), kTransparent);
  EXPECT_EQ(sharpened, rasterOf(block));
  ImageRaster blurred = rasterOf(block);
  applyBlur(blurred, wholeOf(blurred), kTransparent);
  // Means (79, 49, 49): the transparent pixel counts like any other.
  EXPECT_EQ(channels(blurred),
            channels(rasterOf({{rgb(39, 24, 24), rgb(59, 24, 24)}, {rgb(79, 24, 24), rgb(138, 123, 123)}})));
}

TEST(Filters, BlocksAtTheImageEdgeLeaveMissingSamplesOutOfTheMean) {
  // 3 x 3: one full block, two of two samples, one of a single sample.
  // Red carries the values, blue stays 7 in every pixel.
  const auto px = [](int r) { return rgb(r, 0, 7); };
  const Rows before{{px(0), px(40), px(100)}, {px(80), px(120), px(50)}, {px(10), px(30), px(255)}};
  ImageRaster blurred = rasterOf(before);
  applyBlur(blurred, wholeOf(blurred), kTransparent);
  // Means 60 (four samples), 75 and 20 (two), 255 (one).
  EXPECT_EQ(channels(blurred),
            channels(rasterOf({{px(30), px(50), px(87)}, {px(70), px(90), px(62)}, {px(15), px(25), px(255)}})));
  ImageRaster sharpened = rasterOf(before);
  applySharp(sharpened, wholeOf(sharpened), kTransparent);
  // The top-left pixel sharpens to (-60, 0, 7), which shifts to (0, 60, 67) and scales to (0, 228,
  // 255). The lone corner sample is its own mean, so 2 x 255 - 255 leaves it unchanged.
  EXPECT_EQ(
      channels(sharpened),
      channels(rasterOf({{rgb(0, 228, 255), px(20), px(125)}, {px(100), px(180), px(25)}, {px(0), px(40), px(255)}})));
}

TEST(Filters, TheColumnBeyondAnOddSelectionCountsButIsNotWritten) {
  // Columns 0..2 selected in a 5-wide picture: the last block reaches column
  // 3, whose red 200 enters its mean; columns 3 and 4 stay as they were.
  const Rows before{{red(40), red(0), red(0), red(200), red(100)}, {red(40), red(0), red(0), red(200), red(100)}};
  const PixelRect threeColumns{0, 0, 2, 1};
  ImageRaster blurred = rasterOf(before);
  applyBlur(blurred, threeColumns, kTransparent);
  // The block over columns 0-1 has mean 20, so blur gives 30 and 10. The block over columns 2-3
  // has mean 100, so blur writes 50 into column 2 only.
  const Rows blurredRow{{red(30), red(10), red(50), red(200), red(100)}};
  EXPECT_EQ(channels(blurred), channels(rasterOf({blurredRow[0], blurredRow[0]})));

  ImageRaster sharpened = rasterOf(before);
  applySharp(sharpened, threeColumns, kTransparent);
  const ColorRef cyan = rgb(0, 255, 255);
  // Column 0 sharpens to 2 x 40 - 20 = 60. Columns 1 and 2 go below zero, and colorInRange turns
  // the red-only negatives into cyan.
  const Rows sharpRow{{red(60), cyan, cyan, red(200), red(100)}};
  EXPECT_EQ(channels(sharpened), channels(rasterOf({sharpRow[0], sharpRow[0]})));

  // A transparent pixel just beyond the selection still holds its block back.
  Rows withTransparent = before;
  // This pixel lies in the block over columns 2-3, so sharp keeps column 2 at red 0 in both rows,
  // while the block over columns 0-1 still sharpens.
  withTransparent[1][3] = kTransparent;
  ImageRaster held = rasterOf(withTransparent);
  applySharp(held, threeColumns, kTransparent);
  EXPECT_EQ(channels(held), channels(rasterOf({{red(60), cyan, red(0), red(200), red(100)},
                                               {red(60), cyan, red(0), kTransparent, red(100)}})));
}

TEST(Filters, InPlaceBlocksMatchAFilterWorkingOnACopy) {
  // The regions include ones starting on odd rows and columns, a single pixel, a single row, one
  // reaching past the top-left, and one reaching past the bottom-right.
  const PixelRect regions[] = {{0, 0, 8, 6}, {1, 2, 5, 5}, {2, 1, 4, 1}, {3, 3, 3, 3}, {-2, -3, 8, 3}, {4, 0, 20, 20}};
  std::uint32_t seed = 7;
  for (const PixelRect& region : regions) {
    for (const bool sharp : {false, true}) {
      ImageRaster before = scrambled(9, 7, ++seed);
      // Both transparent pixels lie inside the image, so some blocks in most regions hold one.
      before.pset(2, 2, kTransparent);
      before.pset(6, 5, kTransparent);
      ImageRaster image = before;
      if (sharp)
        applySharp(image, region, kTransparent);
      else
        applyBlur(image, region, kTransparent);
      EXPECT_EQ(channels(image), channels(blockFilterByCopy(before, region, sharp)))
          << (sharp ? "sharp " : "blur ") << region.left << "," << region.top << "-" << region.right << ","
          << region.bottom;
    }
  }
}

// A region partly outside the image must act like its clipped part. The NE check makes sure that
// part really changed pixels, so the equality cannot pass on an image left alone.
TEST(Filters, ARegionPartlyOutsideIsClippedAndAnEmptyOneChangesNothing) {
  struct Case {
    const char* name;
    Filter filter;
  };
  const Case cases[] = {{"gray", kGray}, {"inverse", kInverse}, {"blur", kBlur}, {"sharp", kSharp}};
  const ImageRaster before = scrambled(4, 4, 99);
  for (const auto& c : cases) {
    // Beyond the top-left and beyond the bottom-right corner.
    for (const auto& [outside, inside] : {std::pair{PixelRect{-3, -2, 1, 2}, PixelRect{0, 0, 1, 2}},
                                          std::pair{PixelRect{1, 2, 10, 30}, PixelRect{1, 2, 3, 3}}}) {
      ImageRaster clipped = before, direct = before;
      c.filter(clipped, outside);
      c.filter(direct, inside);
      EXPECT_EQ(channels(clipped), channels(direct)) << c.name;
      EXPECT_NE(clipped, before) << c.name;
    }
    // Each of these must change nothing: a default PixelRect, right before left, bottom above top,
    // a start beyond the width, and a region wholly above and left of the image.
    for (const PixelRect empty : {PixelRect{}, PixelRect{2, 2, 1, 3}, PixelRect{0, 3, 3, 2}, PixelRect{4, 0, 9, 3},
                                  PixelRect{-5, -5, -1, -1}}) {
      ImageRaster image = before;
      c.filter(image, empty);
      EXPECT_EQ(image, before) << c.name << " " << empty.left << "," << empty.top;
    }
  }
}

namespace {
// A pixel of colour c at the given alpha, built with the same transparent colour the filters are
// given.
ColorRef withAlpha(ColorRef c, int alpha) { return pixelWithAlpha(c, alpha, kTransparent); }
}  // namespace

// Partly transparent pixels: Gray and Inverse keep each one's alpha; Blur and
// Sharp work premultiplied in blocks holding one (the transparent colour as
// alpha 0), and as before in the other blocks of the same image.
TEST(Filters, PartlyTransparentPixelsKeepOrBlendTheirAlpha) {
  struct Case {
    const char* name;
    Filter filter;
    Rows before;
    Rows after;
  };
  // Alpha 100 of red 200: the soft pixel the blend cases start from.
  const ColorRef softRed = withAlpha(rgb(200, 0, 0), 100);
  const std::vector<Case> cases = {
      {"gray keeps alpha", kGray, {{withAlpha(rgb(10, 20, 60), 100), kTransparent}},
       {{withAlpha(rgb(30, 30, 30), 100), rgb(197, 197, 197)}}},
      {"inverse keeps alpha, skips the transparent colour", kInverse,
       {{withAlpha(rgb(10, 20, 60), 1), kTransparent, withAlpha(kTransparent, 254)}},
       {{withAlpha(rgb(245, 235, 195), 1), kTransparent, withAlpha(rgb(58, 58, 58), 254)}}},
      // Mean alpha 50: half way gives 75 and 25; the colour is all red's.
      {"blur spreads alpha into the transparent colour", kBlur, {{softRed, kTransparent}},
       {{withAlpha(rgb(200, 0, 0), 75), withAlpha(rgb(200, 0, 0), 25)}}},
      // Premultiplied: (255, 0, 0) x 255 and (0, 0, 255) x 51.
      {"blur weighs colours by alpha", kBlur, {{rgb(255, 0, 0), withAlpha(rgb(0, 0, 255), 51)}},
       {{withAlpha(rgb(239, 0, 16), 204), withAlpha(rgb(159, 0, 96), 102)}}},
      // 2 x 100 - 50 = 150; 2 x 0 - 50 is below 0: transparent.
      {"sharp pushes alpha away from the mean", kSharp, {{softRed, kTransparent}},
       {{withAlpha(rgb(200, 0, 0), 150), kTransparent}}},
      {"sharp brings premultiplied colours back into range", kSharp,
       {{withAlpha(rgb(250, 10, 0), 200), withAlpha(rgb(10, 250, 0), 100)}},
       // Alpha 2 x 200 - 150 = 250 and 2 x 100 - 150 = 50. Premultiplied means
       // (25500, 13500, 0): red (2 x 50000 - 25500) / 250 = 298, green
       // (2 x 2000 - 13500) / 250 = -38; (2 x 1000 - 25500) / 50 = -470,
       // (2 x 25000 - 13500) / 50 = 730.
       {{withAlpha(colorInRange(298, -38, 0), 250), withAlpha(colorInRange(-470, 730, 0), 50)}}},
      // The right block holds no partly transparent pixel: worked as before.
      {"blur: a plain block beside a soft one", kBlur, {{softRed, kTransparent, red(100), red(50)}},
       {{withAlpha(rgb(200, 0, 0), 75), withAlpha(rgb(200, 0, 0), 25), red(87), red(62)}}},
      {"sharp: a plain block beside a soft one", kSharp, {{softRed, kTransparent, red(100), red(50)}},
       {{withAlpha(rgb(200, 0, 0), 150), kTransparent, red(125), red(25)}}},
  };
  // Blur and sharp pick their way per block, as the last two cases show: red 100 and 50 have mean
  // 75, so blur gives 87 and 62 and sharp gives 125 and 25 beside the soft block.
  for (const Case& c : cases) {
    ImageRaster image = rasterOf(c.before);
    c.filter(image, wholeOf(image));
    const ImageRaster expected = rasterOf(c.after);
    // The channel strings show which colour is off but not alpha.
    EXPECT_EQ(channels(image), channels(expected)) << c.name;
    // Comparing the whole rasters also fails on a pixel whose alpha alone differs.
    EXPECT_EQ(image, expected) << c.name;
  }
}
