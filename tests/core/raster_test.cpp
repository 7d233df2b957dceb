/*
 * Tests the colour packing helpers and ImageRaster's drawing primitives by comparing rasters with
 * character art. fromArt and toArt map '.', '#' and '+' to the raw values 0, 1 and 2, not real RGB
 * colours. toArt shows any other value as '?', so a stray colour appears in the failure output.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/document/color.h"
#include "core/document/image_raster.h"

using namespace quillet;

namespace {
// Rows of characters: '.' is the background (0), '#' is colour 1, '+' colour 2.
ImageRaster fromArt(const std::vector<std::string>& rows) {
  ImageRaster r(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()), 0);
  for (int y = 0; y < r.height(); ++y)
    for (int x = 0; x < r.width(); ++x) {
      const char ch = rows[y][x];
      r.pset(x, y, ch == '#' ? 1 : ch == '+' ? 2 : 0);
    }
  return r;
}
std::vector<std::string> toArt(const ImageRaster& r) {
  std::vector<std::string> rows;
  for (int y = 0; y < r.height(); ++y) {
    std::string row;
    for (int x = 0; x < r.width(); ++x) {
      const auto c = r.point(x, y);
      row += c == 0 ? '.' : c == 1 ? '#' : c == 2 ? '+' : '?';
    }
    rows.push_back(row);
  }
  return rows;
}
}  // namespace

// rgb packs red in the low byte and blue in the third, so red 255 is 0xFF. toDisplayRgb turns 12,
// 34, 56 into 0xFF0C2238.
TEST(ColorRef, ComponentsAndDisplayConversion) {
  EXPECT_EQ(rgb(197, 197, 197), 0x00C5C5C5u);
  EXPECT_EQ(rgb(255, 0, 0), 0x000000FFu);
  EXPECT_EQ(rgb(0, 0, 255), 0x00FF0000u);
  const ColorRef c = rgb(12, 34, 56);
  EXPECT_EQ(redOf(c), 12);
  EXPECT_EQ(greenOf(c), 34);
  EXPECT_EQ(blueOf(c), 56);
  EXPECT_EQ(toDisplayRgb(c), 0xFF0C2238u);
  EXPECT_EQ(fromDisplayRgb(toDisplayRgb(c)), c);
}

TEST(ColorRef, ReadoutText) {
  EXPECT_EQ(colorReadoutText(16777215, "Color = "), "R=255\r\nG=255\r\nB=255\r\nColor = 16777215");
  // 16711680 is 0xFF0000, so only blue is 255.
  EXPECT_EQ(colorReadoutText(16711680, "C:"), "R=0\r\nG=0\r\nB=255\r\nC:16711680");
  // Negative values follow truncating division with the dividend's sign.
  EXPECT_EQ(colorReadoutText(-1, ""), "R=-1\r\nG=0\r\nB=0\r\n-1");
}

TEST(ImageRaster, PointOutsideIsMinusOneAndWritesOutsideAreIgnored) {
  ImageRaster r(4, 3, 7);
  EXPECT_EQ(r.point(0, 0), 7);
  EXPECT_EQ(r.point(3, 2), 7);
  // Every out-of-range point reads -1, and writing to it must leave the raster unchanged.
  for (auto [x, y] : std::vector<std::pair<int, int>>{{-1, 0}, {0, -1}, {4, 0}, {0, 3}, {100, 100}}) {
    EXPECT_EQ(r.point(x, y), -1);
    r.pset(x, y, 1);
  }
  EXPECT_EQ(r, ImageRaster(4, 3, 7));
}

// Pixels handed over row by row; a vector of another length is cut or filled with 0.
TEST(ImageRaster, TakesItsPixelsRowByRow) {
  struct Case {
    const char* name;
    std::vector<ColorRef> pixels;
    std::vector<std::int32_t> expected;  // (0,0) (1,0) (2,0) (0,1) (1,1) (2,1)
  };
  const std::vector<Case> cases = {
      {"exact", {1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6}},
      {"too few", {1, 2, 3, 4}, {1, 2, 3, 4, 0, 0}},
      {"too many", {1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4, 5, 6}},
  };
  for (const Case& c : cases) {
    // Pixel (x, y) comes from index y * width + x, so the sixth value lands at (2, 1).
    const ImageRaster raster(3, 2, c.pixels);
    EXPECT_EQ(raster.width(), 3) << c.name;
    EXPECT_EQ(raster.height(), 2) << c.name;
    EXPECT_EQ(raster.pixels().size(), 6u) << c.name;
    std::vector<std::int32_t> got;
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x) got.push_back(raster.point(x, y));
    EXPECT_EQ(got, c.expected) << c.name;
  }
}

// A line stops one pixel short of its end point in either direction. 0 to 4 marks 0 to 3, 4 to 0
// marks 4 down to 1, and a zero-length line marks nothing.
TEST(ImageRaster, LineLeavesOutItsEndPoint) {
  ImageRaster r(5, 5, 0);
  r.line(0, 0, 4, 0, 1);
  EXPECT_EQ(toArt(r), (std::vector<std::string>{"####.", ".....", ".....", ".....", "....."}));
  ImageRaster d(5, 5, 0);
  d.line(0, 0, 4, 4, 1);
  EXPECT_EQ(toArt(d), (std::vector<std::string>{"#....", ".#...", "..#..", "...#.", "....."}));
  ImageRaster same(3, 3, 0);
  same.line(1, 1, 1, 1, 1);
  EXPECT_EQ(same, ImageRaster(3, 3, 0));
  ImageRaster back(5, 1, 0);
  back.line(4, 0, 0, 0, 1);
  EXPECT_EQ(toArt(back), (std::vector<std::string>{".####"}));
}

// Corners (3, 2) and (1, 0) give columns 1 to 3 and rows 0 to 2 in either order. Coordinates
// outside the raster are clipped, so (-5, -5) to (1, 1) fills only the 2 x 2 corner.
TEST(ImageRaster, BoxAndFilledBoxIncludeBothCornersInAnyOrder) {
  ImageRaster b(5, 4, 0);
  b.box(3, 2, 1, 0, 1);
  EXPECT_EQ(toArt(b), (std::vector<std::string>{".###.", ".#.#.", ".###.", "....."}));
  ImageRaster f(5, 4, 0);
  f.fillBox(3, 2, 1, 0, 1);
  EXPECT_EQ(toArt(f), (std::vector<std::string>{".###.", ".###.", ".###.", "....."}));
  ImageRaster clipped(3, 3, 0);
  clipped.fillBox(-5, -5, 1, 1, 1);
  EXPECT_EQ(toArt(clipped), (std::vector<std::string>{"##.", "##.", "..."}));
}

TEST(ImageRaster, CircleOutlineAndFill) {
  ImageRaster r(7, 7, 0);
  // The arguments are centre, radius, outline colour and aspect; an optional last colour fills the
  // inside.
  r.circle(3, 3, 3, 1, 1.0);
  EXPECT_EQ(toArt(r), (std::vector<std::string>{"..###..", ".#...#.", "#.....#", "#.....#", "#.....#",
                                                ".#...#.", "..###.."}));
  ImageRaster f(7, 7, 0);
  f.circle(3, 3, 3, 1, 1.0, ColorRef{2});
  EXPECT_EQ(toArt(f), (std::vector<std::string>{"..###..", ".#+++#.", "#+++++#", "#+++++#", "#+++++#",
                                                ".#+++#.", "..###.."}));
}

TEST(ImageRaster, CircleAspectPicksTheLongerSemiAxis) {
  // aspect < 1: r is horizontal; aspect >= 1: r is vertical.
  ImageRaster wide(9, 5, 0);
  // Aspect 0.5 keeps radius 4 across and halves it to 2 down, matching ellipse with semi-axes 4
  // and 2.
  wide.circle(4, 2, 4, 1, 0.5, ColorRef{1});
  ImageRaster wideByAxes(9, 5, 0);
  wideByAxes.ellipse(4, 2, 4, 2, 1, ColorRef{1});
  EXPECT_EQ(wide, wideByAxes);
  EXPECT_EQ(wide.point(0, 2), 1);
  EXPECT_EQ(wide.point(4, 0), 1);
  ImageRaster tall(5, 9, 0);
  // Aspect 2.0 keeps 4 down and divides across by 2.
  tall.circle(2, 4, 4, 1, 2.0, ColorRef{1});
  ImageRaster tallByAxes(5, 9, 0);
  tallByAxes.ellipse(2, 4, 2, 4, 1, ColorRef{1});
  EXPECT_EQ(tall, tallByAxes);
  EXPECT_EQ(tall.point(2, 0), 1);
  EXPECT_EQ(tall.point(0, 4), 1);
  ImageRaster untouched(5, 5, 0);
  untouched.circle(2, 2, 2, 1, 0.0);
  EXPECT_EQ(untouched, ImageRaster(5, 5, 0));
}

TEST(ImageRaster, FloodFillIsFourConnectedAndExact) {
  // The diagonal gap does not leak; the '+' pixel is not the surface colour.
  auto r = fromArt({"..#..",
                    "..#..",
                    "###..",
                    "...#.",
                    "..+.."});
  // The arguments are start x and y, the surface colour to replace and the fill colour. The '#' at
  // (2, 2) and (3, 3) touch only diagonally, so only the top-left pocket fills.
  r.floodFill(0, 0, 0, 2);
  EXPECT_EQ(toArt(r), (std::vector<std::string>{"++#..", "++#..", "###..", "...#.", "..+.."}));
  auto r2 = fromArt({"..#..", "..#..", "###..", "...#.", "..+.."});
  // Filling from (4, 0) reaches the right-hand region but not the bottom-left one, which is closed
  // off by row 2, the '#' at (3, 3) and the '+'.
  r2.floodFill(4, 0, 0, 1);
  EXPECT_EQ(toArt(r2), (std::vector<std::string>{"..###", "..###", "#####", "...##", "..+##"}));
}

TEST(ImageRaster, FloodFillDoesNothingOnOtherColourOrSameColour) {
  auto r = fromArt({"#.", ".."});
  const auto before = r;
  r.floodFill(0, 0, 0, 2);  // start pixel is not the surface colour
  EXPECT_EQ(r, before);
  r.floodFill(1, 1, 0, 0);  // fill colour equals surface
  EXPECT_EQ(r, before);
  r.floodFill(-1, 0, 0, 2);
  EXPECT_EQ(r, before);
}

TEST(ImageRaster, FloodFillsAWholeLargeImageWithoutRecursion) {
  // All 4096 pixels of one connected colour must change.
  ImageRaster r(64, 64, 5);
  r.floodFill(10, 10, 5, 9);
  EXPECT_EQ(r, ImageRaster(64, 64, 9));
}

TEST(ImageRaster, ScalingIsNearestNeighbour) {
  auto small = fromArt({"#.", ".+"});
  // Each pixel becomes a 2 x 2 block, and scaling back down returns the original.
  EXPECT_EQ(toArt(small.scaled(4, 4)), (std::vector<std::string>{"##..", "##..", "..++", "..++"}));
  EXPECT_EQ(small.scaled(4, 4).scaled(2, 2), small);
  // 16 -> 32 doubles each pixel into a 2 x 2 block.
  ImageRaster sixteen(16, 16, 0);
  sixteen.pset(3, 5, 1);
  auto big = sixteen.scaled(32, 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) EXPECT_EQ(big.point(x, y), (x / 2 == 3 && y / 2 == 5) ? 1 : 0) << x << "," << y;
}

TEST(ImageRaster, ClearFillsWithBackground) {
  auto r = fromArt({"#+", "+#"});
  r.clear(rgb(197, 197, 197));
  EXPECT_EQ(r, ImageRaster(2, 2, rgb(197, 197, 197)));
}

// A partly transparent pixel's alpha joins the blue line; alpha 0 and 255
// leave the text as it always was.
TEST(ColorRef, ReadoutTextWithAlpha) {
  struct Case {
    int alpha;
    const char* text;
  };
  const Case cases[] = {
      {128, "R=1\r\nG=2\r\nB=3 A=128\r\nC:197121"},
      {1, "R=1\r\nG=2\r\nB=3 A=1\r\nC:197121"},
      {254, "R=1\r\nG=2\r\nB=3 A=254\r\nC:197121"},
      {255, "R=1\r\nG=2\r\nB=3\r\nC:197121"},
      {0, "R=1\r\nG=2\r\nB=3\r\nC:197121"},
  };
  for (const Case& c : cases) EXPECT_EQ(colorReadoutText(rgb(1, 2, 3), "C:", c.alpha), c.text) << c.alpha;
}
