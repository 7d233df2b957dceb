/*
 * Checks the import scaling code. importTargetSize picks the icon size. fillPreview stretches a
 * picture area to that size, and aspectPreview keeps the area's shape, drawing into the top-left
 * corner and leaving the rest in the transparent colour. scaleArea does the area averaging; in the
 * tests, both previews' output matches it. Small helpers turn rows of colours into rasters and
 * back, or into a coverage string of '#' and '.'. Later tests check that a PixelView over padded
 * rows scales like the raster, and how soft, partly transparent pixels mix.
 */
#include "core/import/import_scaling.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace quillet;

namespace {

constexpr ColorRef kHole = rgb(197, 197, 197);  // the transparent colour

// A raster from rows of colours.
ImageRaster rasterOf(const std::vector<std::vector<ColorRef>>& rows) {
  // The first row sets the width, so every row must be at least that long; the raster starts
  // filled with 0 and every pixel is then set.
  ImageRaster r(static_cast<int>(rows.front().size()), static_cast<int>(rows.size()), 0);
  for (int y = 0; y < r.height(); ++y)
    for (int x = 0; x < r.width(); ++x) r.pset(x, y, rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]);
  return r;
}

std::vector<std::vector<ColorRef>> rowsOf(const ImageRaster& r) {
  std::vector<std::vector<ColorRef>> rows;
  for (int y = 0; y < r.height(); ++y) {
    rows.emplace_back();
    for (int x = 0; x < r.width(); ++x) rows.back().push_back(static_cast<ColorRef>(r.point(x, y)));
  }
  return rows;
}

ColorRef grey(int v) { return rgb(v, v, v); }

PictureArea whole(const ImageRaster& r) { return {0, 0, r.width(), r.height()}; }

// Which pixels are not transparent: '#', and '.' for the transparent ones.
std::string coverage(const ImageRaster& r) {
  std::string s;
  for (int y = 0; y < r.height(); ++y) {
    for (int x = 0; x < r.width(); ++x) s += static_cast<ColorRef>(r.point(x, y)) == kHole ? '.' : '#';
    // '/' ends each row, so a result of the wrong shape gives a different string even when it has
    // as many drawn pixels.
    s += '/';
  }
  return s;
}

// The coverage of a w x h result whose top-left dw x dh is drawn.
std::string drawnCorner(int w, int h, int dw, int dh) {
  std::string s;
  for (int y = 0; y < h; ++y) {
    // For w=4, h=2, dw=3, dh=1 this gives ###./..../ as the expected coverage.
    for (int x = 0; x < w; ++x) s += x < dw && y < dh ? '#' : '.';
    s += '/';
  }
  return s;
}

}  // namespace

// Each axis is capped separately, so a 40x300 area with a 64x64 image keeps the width 40 and the
// height 64, and a zero area gives 0x0.
TEST(ImportTargetSize, TheDocumentSizeButNeverLargerThanTheArea) {
  struct Case {
    int areaW, areaH, imageW, imageH;
    IconSize expected;
  };
  const Case cases[] = {
      {640, 480, 64, 64, {64, 64}},    // larger both ways
      {1920, 1080, 32, 32, {32, 32}},  // a screen to a small icon
      {40, 300, 64, 64, {40, 64}},     // narrower: the width is kept
      {300, 40, 64, 64, {64, 40}},     // lower: the height is kept
      {20, 10, 64, 48, {20, 10}},      // smaller: nothing is enlarged
      {64, 64, 64, 64, {64, 64}},      // the same size
      {65, 63, 64, 64, {64, 63}},      // one pixel either side
      {0, 0, 32, 32, {0, 0}},          // no area
  };
  for (const Case& c : cases)
    EXPECT_EQ(importTargetSize(c.areaW, c.areaH, c.imageW, c.imageH), c.expected)
        << c.areaW << "x" << c.areaH << " into " << c.imageW << "x" << c.imageH;
}

// Both previews are sized to the clipped area capped by the target on each axis, and the aspect
// preview scales by one factor to fit. For 40x300 into 64x64 that is 40x64, drawn 40*64/300 =
// 8.53, so 9 wide. For 128x5 the 2.5 rows round to an even 2, and for 1000x2 the 0.128 rows still
// draw one row.
TEST(ImportPreviews, SizesAndWhatTheyCover) {
  struct Case {
    const char* name;
    int pictureW, pictureH;
    PictureArea area;
    IconSize target;
    IconSize size;   // both previews
    IconSize drawn;  // the aspect preview's covered corner
  };
  const Case cases[] = {
      {"landscape into a square", 640, 480, {0, 0, 640, 480}, {64, 64}, {64, 64}, {64, 48}},
      {"portrait into a square", 200, 400, {0, 0, 200, 400}, {64, 64}, {64, 64}, {32, 64}},
      {"narrower than the target", 40, 300, {0, 0, 40, 300}, {64, 64}, {40, 64}, {9, 64}},
      {"same shape as a wide target", 200, 100, {0, 0, 200, 100}, {64, 32}, {64, 32}, {64, 32}},
      {"square into a wide target", 100, 100, {0, 0, 100, 100}, {64, 32}, {64, 32}, {32, 32}},
      {"smaller than the target", 30, 20, {0, 0, 30, 20}, {64, 64}, {30, 20}, {30, 20}},
      {"2.5 rounds to 2", 128, 5, {0, 0, 128, 5}, {64, 64}, {64, 5}, {64, 2}},
      {"3.5 rounds to 4", 128, 7, {0, 0, 128, 7}, {64, 64}, {64, 7}, {64, 4}},
      {"at least one row", 1000, 2, {0, 0, 1000, 2}, {64, 64}, {64, 2}, {64, 1}},
      {"clipped to the picture", 100, 100, {80, 70, 50, 50}, {64, 64}, {20, 30}, {20, 30}},
      {"an inner area", 300, 300, {50, 100, 200, 100}, {32, 32}, {32, 32}, {32, 16}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One flat colour, so coverage shows only which pixels were drawn and which stayed
    // transparent.
    const ImageRaster picture(c.pictureW, c.pictureH, rgb(200, 30, 40));
    const ImageRaster fill = fillPreview(picture, c.area, c.target, kHole);
    const ImageRaster aspect = aspectPreview(picture, c.area, c.target, kHole);
    EXPECT_EQ((IconSize{fill.width(), fill.height()}), c.size);
    EXPECT_EQ((IconSize{aspect.width(), aspect.height()}), c.size);
    EXPECT_EQ(coverage(fill), drawnCorner(c.size.width, c.size.height, c.size.width, c.size.height));
    EXPECT_EQ(coverage(aspect), drawnCorner(c.size.width, c.size.height, c.drawn.width, c.drawn.height));
  }
}

// 60x30 into 16x16 scales by 16/60 to 16x8: the top eight rows must match scaleArea to 16x8, the
// lower eight stay transparent, and the fill preview is the full 16x16 stretch.
TEST(ImportPreviews, AspectDrawsTheAreaScaledIntoItsCorner) {
  ImageRaster picture(60, 30, 0);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 60; ++x) picture.pset(x, y, rgb(x * 4, y * 8, (x + y) % 256));
  const PictureArea area{0, 0, 60, 30};
  const ImageRaster aspect = aspectPreview(picture, area, {16, 16}, kHole);
  const ImageRaster drawn = scaleArea(picture, area, 16, 8, kHole);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) EXPECT_EQ(aspect.point(x, y), y < 8 ? drawn.point(x, y) : kHole) << x << "," << y;
  EXPECT_EQ(fillPreview(picture, area, {16, 16}, kHole), scaleArea(picture, area, 16, 16, kHole));
}

// Each target pixel takes the area-weighted mean of the source it covers, cut pixels included. In
// 3x1 to 2x1 a target covers 1.5 pixels, so red is 30*2/3 + 60/3 = 40. In 3x3 to 2x2 a target
// covers 2.25 pixels, so the middle pixel's quarter gives 90*0.25/2.25 = 10 and a whole corner
// gives 90/2.25 = 40.
TEST(ScaleArea, AveragesWhatEachTargetPixelCovers) {
  struct Case {
    const char* name;
    std::vector<std::vector<ColorRef>> source;
    int width, height;
    std::vector<std::vector<ColorRef>> expected;
  };
  const Case cases[] = {
      {"4x4 halves to the means of its 2x2 blocks",
       {{grey(0), grey(10), rgb(100, 0, 0), rgb(0, 100, 0)},
        {grey(20), grey(30), rgb(0, 0, 100), rgb(0, 0, 0)},
        {grey(255), grey(255), grey(40), grey(40)},
        {grey(255), grey(251), grey(40), grey(44)}},
       2,
       2,
       {{grey(15), rgb(25, 25, 25)}, {grey(254), grey(41)}}},
      {"3x1 to 2x1 weighs two thirds and one third",
       {{rgb(30, 0, 255), rgb(60, 90, 0), rgb(90, 30, 3)}},
       2,
       1,
       {{rgb(40, 30, 170), rgb(80, 50, 2)}}},
      {"3x3 to 2x2: the middle pixel is a ninth of each",
       {{grey(0), grey(0), grey(0)}, {grey(0), grey(90), grey(0)}, {grey(0), grey(0), grey(0)}},
       2,
       2,
       {{grey(10), grey(10)}, {grey(10), grey(10)}}},
      {"3x3 to 2x2: a corner is four ninths of its own",
       {{grey(90), grey(0), grey(0)}, {grey(0), grey(0), grey(0)}, {grey(0), grey(0), grey(0)}},
       2,
       2,
       {{grey(40), grey(0)}, {grey(0), grey(0)}}},
      {"halves round to even", {{grey(10), grey(11), grey(11), grey(12)}}, 2, 1, {{grey(10), grey(12)}}},
      {"the same size copies",
       {{grey(1), grey(2)}, {grey(3), grey(4)}},
       2,
       2,
       {{grey(1), grey(2)}, {grey(3), grey(4)}}},
  };
  for (const Case& c : cases) {
    const ImageRaster source = rasterOf(c.source);
    EXPECT_EQ(rowsOf(scaleArea(source, whole(source), c.width, c.height, kHole)), c.expected) << c.name;
  }
}

// Each of the 64 outputs averages four columns, and the single output row covers all three equal
// rows.
TEST(ScaleArea, AGradientKeepsItsSteps) {
  ImageRaster ramp(256, 3, 0);
  for (int x = 0; x < 256; ++x) ramp.fillBox(x, 0, x, 2, rgb(x, 255 - x, 7));
  const ImageRaster out = scaleArea(ramp, whole(ramp), 64, 1, kHole);
  for (int x = 0; x < 64; ++x) {
    // 4x .. 4x+3 average to 4x+1.5, which rounds to the even 4x+2; the
    // falling green's 253.5-4x rounds to the even 254-4x.
    EXPECT_EQ(out.point(x, 0), static_cast<std::int32_t>(rgb(4 * x + 2, 254 - 4 * x, 7))) << x;
  }
}

// With only opaque pixels and holes, a hole share above half gives the transparent colour;
// otherwise the opaque mean is used. A 3x2 to 2x1 target covering column 0 and half of column 1 is
// two thirds hole. The other target gives (60*0.5 + 90) / 1.5 = 80.
TEST(ScaleArea, TransparentPixelsStayOutOfTheAverage) {
  const ColorRef a = grey(30), b = grey(60), c = grey(90);
  struct Case {
    const char* name;
    std::vector<std::vector<ColorRef>> source;
    int width;
    std::vector<ColorRef> expected;
  };
  const Case cases[] = {
      {"three quarters transparent", {{kHole, kHole}, {kHole, a}}, 1, {kHole}},
      {"all transparent", {{kHole, kHole}, {kHole, kHole}}, 1, {kHole}},
      {"exactly half keeps the opaque mean", {{kHole, a}, {c, kHole}}, 1, {b}},
      {"one quarter: mean of the other three", {{kHole, a}, {b, c}}, 1, {b}},
      {"two thirds of a pixel transparent", {{kHole, b, c}, {kHole, b, c}}, 2, {kHole, rgb(80, 80, 80)}},
      {"one third of a pixel transparent", {{a, kHole, c}, {a, kHole, c}}, 2, {a, c}},
  };
  for (const Case& k : cases) {
    const ImageRaster source = rasterOf(k.source);
    const ImageRaster out = scaleArea(source, whole(source), k.width, 1, kHole);
    EXPECT_EQ(rowsOf(out), (std::vector<std::vector<ColorRef>>{k.expected})) << k.name;
  }
}

TEST(ScaleArea, AMixThatLandsOnTheTransparentColourStaysOpaque) {
  // The reds 196 and 198 average to 197, exactly the transparent colour, and the expected pixel is
  // one red step lower, so an opaque mix never reads as a hole. The dark pair repeats this with
  // another transparent colour.
  const ImageRaster source = rasterOf({{rgb(196, 197, 197), rgb(198, 197, 197)}});
  const ImageRaster out = scaleArea(source, whole(source), 1, 1, kHole);
  EXPECT_EQ(out.point(0, 0), static_cast<std::int32_t>(rgb(196, 197, 197)));
  const ImageRaster dark = rasterOf({{rgb(0, 0, 5), rgb(2, 0, 5)}});
  EXPECT_EQ(scaleArea(dark, whole(dark), 1, 1, rgb(1, 0, 5)).point(0, 0), static_cast<std::int32_t>(rgb(0, 0, 5)));
}

TEST(ScaleArea, ACheckerboardBecomesGrey) {
  // Nearest neighbour would keep black and white; averaging gives grey.
  ImageRaster board(1920, 1080, 0);
  for (int y = 0; y < 1080; ++y)
    for (int x = 0; x < 1920; ++x) board.pset(x, y, (x + y) % 2 == 0 ? grey(0) : grey(255));
  // Only the top-left 8x8 is taken, so each output averages one 2x2 block of two black and two
  // white pixels.
  const ImageRaster halved = scaleArea(board, {0, 0, 8, 8}, 4, 4, kHole);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(halved.point(x, y), static_cast<std::int32_t>(grey(128)));  // 127.5 to even
  // Blocks of 30 by 16.875 pixels cut pixels unevenly, so the mean may drift from 128, but it must
  // stay within 2 and stay grey.
  const ImageRaster icon = scaleArea(board, whole(board), 64, 64, kHole);
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      const int r = redOf(static_cast<ColorRef>(icon.point(x, y)));
      EXPECT_NEAR(r, 128, 2) << x << "," << y;
      EXPECT_EQ(icon.point(x, y), static_cast<std::int32_t>(grey(r)));
    }
  }
}

// A zero or negative target gives an empty raster. An area with nothing on the picture gives a
// target-sized transparent raster from scaleArea, but an empty raster from both previews.
TEST(ScaleArea, EmptyAreasAndTargets) {
  const ImageRaster picture(10, 10, grey(50));
  EXPECT_EQ(scaleArea(picture, whole(picture), 0, 5, kHole), ImageRaster());
  EXPECT_EQ(scaleArea(picture, whole(picture), 5, -1, kHole), ImageRaster());
  // Nothing of the picture to take: the target is all transparent.
  EXPECT_EQ(scaleArea(picture, {20, 0, 5, 5}, 3, 2, kHole), ImageRaster(3, 2, kHole));
  EXPECT_EQ(scaleArea(picture, {2, 2, 0, 4}, 3, 2, kHole), ImageRaster(3, 2, kHole));
  EXPECT_EQ(fillPreview(picture, {2, 2, 0, 4}, {32, 32}, kHole), ImageRaster());
  EXPECT_EQ(aspectPreview(picture, {-30, 0, 10, 10}, {32, 32}, kHole), ImageRaster());
  // Clipping keeps what lies on the picture.
  EXPECT_EQ(scaleArea(picture, {-5, -5, 10, 10}, 5, 5, kHole), ImageRaster(5, 5, grey(50)));
}

TEST(ScaleArea, AViewWithItsOwnRowLengthAndTopBytesScalesAsTheRaster) {
  // Pixels held elsewhere, as a toolkit's picture holds them: rows longer
  // than the picture, filled past its edge, and the unused top byte set.
  ImageRaster picture(37, 23, 0);
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
      picture.pset(x, y, (x * 7 + y * 3) % 5 == 0 ? kHole : rgb(x * 6, y * 11, (x + y) * 4));
  // Three spare pixels per row hold a colour no picture pixel has, since their red is at most 216,
  // so ignoring the stride would show in the output.
  const std::size_t stride = static_cast<std::size_t>(picture.width()) + 3;
  std::vector<ColorRef> held(stride * static_cast<std::size_t>(picture.height()), rgb(255, 0, 255));
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
      held[static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x)] =
          static_cast<ColorRef>(picture.point(x, y)) | 0xFF000000u;
  const PixelView view(held.data(), picture.width(), picture.height(), stride);
  // The cases reach the right and bottom edges, an area past the picture, a single column and a
  // target larger than the area.
  const struct {
    const char* name;
    PictureArea area;
    IconSize target;
  } cases[] = {
      {"whole, to 16 x 16", whole(picture), {16, 16}},
      {"whole, to 64 x 64: never more than the area", whole(picture), {64, 64}},
      {"the right edge", {30, 0, 7, 23}, {4, 8}},
      {"past the bottom right", {20, 15, 40, 40}, {6, 5}},
      {"one column", {36, 2, 1, 20}, {1, 4}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fillPreview(view, c.area, c.target, kHole), fillPreview(picture, c.area, c.target, kHole)) << c.name;
    EXPECT_EQ(aspectPreview(view, c.area, c.target, kHole), aspectPreview(picture, c.area, c.target, kHole))
        << c.name;
  }
}

// Colour sums are weighted by alpha, and the result's alpha is the plain mean. A hole next to
// alpha 51 gives 25.5, rounded to an even 26, with the colour taken only from the soft pixel.
// Alpha 1 among three holes gives 0.25, which rounds to 0 and so to the transparent colour.
TEST(ScaleArea, SoftEdgesAverageColoursPremultipliedAndKeepTheMeanAlpha) {
  const auto soft = [](ColorRef c, int alpha) { return pixelWithAlpha(c, alpha, kHole); };
  struct Case {
    const char* name;
    std::vector<ColorRef> source;  // one row, scaled to one pixel
    ColorRef expected;
  };
  const Case cases[] = {
      // Alpha 355 / 2 = 177.5, to even 178; red 200 * 100 / 355, blue 200 * 255 / 355.
      {"a faint colour weighs by its alpha", {soft(rgb(200, 0, 0), 100), rgb(0, 0, 200)}, soft(rgb(56, 0, 144), 178)},
      {"a hole adds no colour, only its share of alpha", {kHole, soft(rgb(90, 60, 30), 51)}, soft(rgb(90, 60, 30), 26)},
      {"alpha rounding to 0 is a hole", {soft(rgb(9, 9, 9), 1), kHole, kHole, kHole}, kHole},
      {"the transparent colour's own value may be partly transparent",
       {soft(kHole, 200), soft(kHole, 200)},
       soft(kHole, 200)},
      // Soft edges anywhere in the area: a three-quarter hole is no longer cut.
      {"mean alpha instead of the cut at half", {kHole, kHole, kHole, soft(rgb(4, 8, 12), 254)}, soft(rgb(4, 8, 12), 64)},
  };
  for (const Case& c : cases) {
    const ImageRaster source = rasterOf({c.source});
    EXPECT_EQ(scaleArea(source, whole(source), 1, 1, kHole).point(0, 0), static_cast<std::int64_t>(c.expected))
        << c.name;
    // The same pixels as a picture holds them, straight alpha in the top byte.
    std::vector<ColorRef> straight;
    // Each pixel is rebuilt from its colour part with alphaOf's value shifted into the top byte.
    for (ColorRef p : c.source) straight.push_back(colorPart(p) | static_cast<ColorRef>(alphaOf(p, kHole)) << 24);
    const PixelView view(straight.data(), static_cast<int>(straight.size()), 1, straight.size());
    EXPECT_EQ(scaleArea(view, {0, 0, view.width, 1}, 1, 1, kHole).point(0, 0), static_cast<std::int64_t>(c.expected))
        << c.name << ", straight alpha";
  }
}
