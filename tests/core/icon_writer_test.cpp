/*
 * Checks the icon, cursor and 24-bit bitmap writers by encoding small synthetic rasters and
 * reading bytes back at fixed offsets, or by decoding the result with decodeIcon and comparing
 * pixels. The offsets follow one layout: a 6-byte directory, a 16-byte entry, a 40-byte header at
 * 22, any colour table at 62, then colour rows bottom row first and then 1-bit mask rows, each row
 * padded to 4 bytes. Helpers in the anonymous namespace work out expected sizes and the colour
 * each reduced depth should pick, and they read the colour table back out. cursorFromIcon is
 * checked by patching icon bytes, and encodeBmp24 by its 54-byte header.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/io/icon_file.h"
#include "core/tools/paint_colors.h"
#include "support/icon_bytes.h"

using namespace quillet;
using quillet::testing::getU16;
using quillet::testing::getU32;

namespace {

// Pixels whose low 24 bits equal this value are written as masked and decode as transparent; every
// test passes it as the transparent colour.
constexpr ColorRef kTransparent = rgb(197, 197, 197);
// Depths that go through the shared loops; 32 bits is checked on its own further down.
constexpr int kDepths[] = {1, 4, 8, 24};

// Bytes in the colour table: 4 per entry and 2^depth entries, so 8 at 1 bit, 64 at 4 bits and 1024
// at 8 bits; 24 bits has no table.
int tableBytes(int depth) { return depth == 24 ? 0 : 4 << depth; }
// Row length rounded up to whole 32-bit words; for example 12 pixels at 4 bits is 48 bits, (48 +
// 31) / 32 = 2 words = 8 bytes, and 33 pixels at 1 bit also gives 8 bytes.
std::size_t rowBytes(int width, int bits) { return ((static_cast<std::size_t>(width) * bits + 31) / 32) * 4; }

// What the 4-bit writer should pick: the nearest of the 16 colours, the first
// of equally near ones.
ColorRef nearestOfSixteen(ColorRef c) {
  ColorRef best = kPaletteColors[0];
  // Larger than any squared distance in RGB (at most 3 x 255^2 = 195075), so the first palette
  // entry always replaces it.
  int bestD = 1 << 30;
  for (ColorRef p : kPaletteColors) {
    const int dr = redOf(p) - redOf(c), dg = greenOf(p) - greenOf(c), db = blueOf(p) - blueOf(c);
    // Strict less-than keeps the earlier entry when two are equally near.
    if (dr * dr + dg * dg + db * db < bestD) {
      bestD = dr * dr + dg * dg + db * db;
      best = p;
    }
  }
  return best;
}

// What the 1-bit writer should pick: white from half luminance up.
ColorRef blackOrWhite(ColorRef c) {
  // Weighted luminance; rgb(128, 128, 128) gives 128 and goes white, while rgb(127, 127, 127)
  // gives 127 and goes black.
  const double y = 0.299 * redOf(c) + 0.587 * greenOf(c) + 0.114 * blueOf(c);
  return y >= 127.5 ? rgb(255, 255, 255) : rgb(0, 0, 0);
}

// A picture with about a sixth of its pixels transparent, colours from a set
// of `colors` (which includes one a unit off the transparent colour), placed
// by a fixed pseudo-random sequence.
ImageRaster sample(int w, int h, int colors, unsigned seed) {
  // A fixed seed makes every picture, and so every expected byte, the same from run to run.
  std::mt19937 gen(seed);
  // Black, white and a colour one unit off kTransparent are always present, so reduction and the
  // transparency test meet them at each size.
  std::vector<ColorRef> set{rgb(196, 197, 197), rgb(0, 0, 0), rgb(255, 255, 255)};
  while (static_cast<int>(set.size()) < colors) {
    set.push_back(rgb(static_cast<int>(gen() % 256), static_cast<int>(gen() % 256), static_cast<int>(gen() % 256)));
  }
  ImageRaster r(w, h, 0);
  for (int y = 0; y < h; ++y) {
    // gen() % 6 == 0 picks about one pixel in six as transparent; the rest draw from the colour
    // set.
    for (int x = 0; x < w; ++x) r.pset(x, y, gen() % 6 == 0 ? kTransparent : set[gen() % set.size()]);
  }
  return r;
}

// Reads a colour table back as ColorRefs, one for each entry tableBytes(depth) allows; at 24 bits
// it is empty.
std::vector<ColorRef> tableOf(const std::vector<std::uint8_t>& file, int depth) {
  std::vector<ColorRef> table;
  for (int i = 0; i < tableBytes(depth) / 4; ++i) {
    const std::size_t at = 62 + 4 * static_cast<std::size_t>(i);
    // Entries are stored blue, green, red, reserved, so the bytes are swapped back into rgb order.
    table.push_back(rgb(file[at + 2], file[at + 1], file[at]));
  }
  return table;
}

}  // namespace

TEST(IconWriter, LayoutAndHeaderFieldsBySizeAndDepth) {
  struct Row {
    int w, h, n, t, x, a, resource, fileLength;
  };
  // Fields per row: width, height, depth, table bytes, colour bytes, mask bytes, resource size and
  // file length. For 16 x 16 at 1 bit: 40 + 8 + 64 + 64 = 176, and the 22-byte directory makes
  // 198.
  const Row rows[] = {
      {16, 16, 1, 8, 64, 64, 176, 198},         {16, 16, 4, 64, 128, 64, 296, 318},
      {16, 16, 8, 1024, 256, 64, 1384, 1406},   {16, 16, 24, 0, 768, 64, 872, 894},
      {32, 32, 1, 8, 128, 128, 304, 326},       {32, 32, 4, 64, 512, 128, 744, 766},
      {32, 32, 8, 1024, 1024, 128, 2216, 2238}, {32, 32, 24, 0, 3072, 128, 3240, 3262},
      {48, 48, 1, 8, 384, 384, 816, 838},       {48, 48, 4, 64, 1152, 384, 1640, 1662},
      {64, 64, 8, 1024, 4096, 512, 5672, 5694}, {12, 20, 4, 64, 160, 80, 344, 366},
      {22, 22, 24, 0, 1496, 88, 1624, 1646},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.w) + "x" + std::to_string(r.h) + " at " + std::to_string(r.n));
    const auto f = encodeIcon(sample(r.w, r.h, 12, 7), kTransparent, r.n);
    ASSERT_EQ(f.size(), static_cast<std::size_t>(r.fileLength));
    EXPECT_EQ(tableBytes(r.n), r.t);
    EXPECT_EQ(rowBytes(r.w, r.n) * r.h, static_cast<std::size_t>(r.x));
    EXPECT_EQ(rowBytes(r.w, 1) * r.h, static_cast<std::size_t>(r.a));
    // The resource is the header, the table, the colour rows and the mask rows, with nothing
    // between them.
    EXPECT_EQ(40 + r.t + r.x + r.a, r.resource);
    // Directory and entry.
    EXPECT_EQ(getU16(f, 0), 0);
    EXPECT_EQ(getU16(f, 2), 1);
    EXPECT_EQ(getU16(f, 4), 1);
    // Width and height take one byte each in the entry.
    EXPECT_EQ(f[6], r.w);
    EXPECT_EQ(f[7], r.h);
    // The entry's colour count is 2 at 1 bit and 16 at 4 bits; at 8 and 24 bits it is 0.
    EXPECT_EQ(f[8], r.n == 1 ? 2 : r.n == 4 ? 16 : 0);
    EXPECT_EQ(f[9], 0);
    EXPECT_EQ(getU16(f, 10), 1) << "planes";
    EXPECT_EQ(getU16(f, 12), r.n) << "bits in the directory";
    EXPECT_EQ(getU32(f, 14), static_cast<std::uint32_t>(r.resource));
    // The image data starts at 22, straight after the single 16-byte entry.
    EXPECT_EQ(getU32(f, 18), 22u);
    // BITMAPINFOHEADER.
    EXPECT_EQ(getU32(f, 22), 40u);
    EXPECT_EQ(getU32(f, 26), static_cast<std::uint32_t>(r.w));
    // The header height counts both the colour rows and the mask rows, so it is twice the picture
    // height.
    EXPECT_EQ(getU32(f, 30), static_cast<std::uint32_t>(2 * r.h));
    EXPECT_EQ(getU16(f, 34), 1);
    EXPECT_EQ(getU16(f, 36), r.n);
    EXPECT_EQ(getU32(f, 38), 0u);
    // Image size covers the colour and mask bytes together but not the table.
    EXPECT_EQ(getU32(f, 42), static_cast<std::uint32_t>(r.x + r.a));
    EXPECT_EQ(getU32(f, 46), 0u);
    EXPECT_EQ(getU32(f, 50), 0u);
    // Only the 8-bit form fills in the colours-used field, with 256.
    EXPECT_EQ(getU32(f, 54), r.n == 8 ? 256u : 0u) << "colours used";
    EXPECT_EQ(getU32(f, 58), 0u);
  }
}

TEST(IconWriter, ColourTablesAtOneAndFourBits) {
  // The table at 1 bit is black then white, whatever the picture holds.
  const auto one = encodeIcon(sample(4, 4, 5, 1), kTransparent, 1);
  EXPECT_EQ(tableOf(one, 1), (std::vector<ColorRef>{rgb(0, 0, 0), rgb(255, 255, 255)}));
  const auto four = encodeIcon(sample(4, 4, 5, 1), kTransparent, 4);
  EXPECT_EQ(tableOf(four, 4), std::vector<ColorRef>(kPaletteColors.begin(), kPaletteColors.end()));
  // The reserved byte of every entry is 0.
  for (std::size_t at = 62 + 3; at < 62 + 64; at += 4) EXPECT_EQ(four[at], 0) << at;
}

TEST(IconWriter, OtherDepthsAndEmptyImagesGiveNothing) {
  const ImageRaster r(4, 4, rgb(1, 2, 3));
  // Only the depths the writer knows give bytes; anything else, including 0 and negatives, gives
  // an empty vector.
  for (int depth : {0, 2, 16, 64, -1}) EXPECT_TRUE(encodeIcon(r, kTransparent, depth).empty()) << depth;
  EXPECT_TRUE(encodeIcon(ImageRaster(), kTransparent, 24).empty());
  // Width 256 is the widest accepted and 257 is refused, even at 24 bits.
  EXPECT_TRUE(encodeIcon(ImageRaster(257, 1, 0), kTransparent, 24).empty());
  EXPECT_FALSE(encodeIcon(ImageRaster(256, 1, 0), kTransparent, 1).empty());
}

TEST(IconWriter, RoundTripsAtEveryDepthAndSize) {
  const std::pair<int, int> sizes[] = {{1, 1}, {12, 20}, {22, 22}, {16, 16}, {32, 32}, {48, 48}, {64, 64}, {33, 7}};
  for (const auto& [w, h] : sizes) {
    // The seed depends on the size, so each size gets a different picture; 40 colours stays under
    // 256, so 8 bits should lose nothing.
    const ImageRaster image = sample(w, h, 40, static_cast<unsigned>(w * 100 + h));
    for (int depth : kDepths) {
      SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + " at " + std::to_string(depth));
      const auto file = encodeIcon(image, kTransparent, depth);
      const IconDecodeResult result = decodeIcon(file);
      ASSERT_TRUE(result.icon) << result.error;
      const DecodedIcon& icon = *result.icon;
      ASSERT_EQ(icon.width, w);
      ASSERT_EQ(icon.height, h);
      EXPECT_EQ(icon.bitCount, depth);
      EXPECT_FALSE(icon.isCursor);
      ASSERT_EQ(icon.pixels.size(), static_cast<std::size_t>(w * h));
      int mismatches = 0;
      for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
          const std::size_t i = static_cast<std::size_t>(y * w + x);
          const ColorRef source = static_cast<ColorRef>(image.point(x, y));
          const bool transparent = source == kTransparent;
          // The expected colour per depth: black for masked pixels, then the two reference
          // reductions at 1 and 4 bits, and the source unchanged at 8 and 24 bits.
          const ColorRef expected = transparent  ? rgb(0, 0, 0)
                                    : depth == 1 ? blackOrWhite(source)
                                    : depth == 4 ? nearestOfSixteen(source)
                                                 : source;
          // Each bool adds 0 or 1, so one pixel can count twice, once for its mask and once for
          // its colour.
          mismatches += (icon.transparent[i] != transparent) + (icon.pixels[i] != expected);
        }
      }
      EXPECT_EQ(mismatches, 0);
    }
  }
}

TEST(IconWriter, EightBitsWithMoreThan256ColoursUsesAGoodTable) {
  // A smooth gradient and noise over the whole cube, each 64 x 64 with 4096
  // distinct colours and a transparent corner.
  ImageRaster gradient(64, 64, 0), noise(64, 64, 0);
  std::mt19937 gen(42);
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      // Red and green step by 4 with x and y, so all 4096 pixels differ; blue is (x + y) * 2,
      // which ranges from 0 to 252.
      gradient.pset(x, y, rgb(x * 4, y * 4, (x + y) * 2));
      noise.pset(x, y,
                 rgb(static_cast<int>(gen() % 256), static_cast<int>(gen() % 256), static_cast<int>(gen() % 256)));
    }
  }
  for (ImageRaster* image : {&gradient, &noise}) image->fillBox(0, 0, 3, 3, kTransparent);

  // The yardstick: the error of a fixed 6 x 7 x 6 grid of 252 colours, what a
  // writer without any analysis of the picture would reach. Median cut spends
  // its 256 entries where the pixels are, so it must do at least as well.
  const auto gridError = [](ColorRef c) {
    // Rounds a channel to the nearest of `steps` evenly spaced levels; with 6 steps the step is
    // 51, so 100 becomes round(1.96) x 51 = 102.
    const auto level = [](int v, int steps) {
      const double step = 255.0 / (steps - 1);
      return std::lround(std::round(v / step) * step);
    };
    // Green gets 7 levels and red and blue 6, which makes the 6 x 7 x 6 = 252 grid colours.
    const double dr = redOf(c) - level(redOf(c), 6), dg = greenOf(c) - level(greenOf(c), 7),
                 db = blueOf(c) - level(blueOf(c), 6);
    return std::sqrt(dr * dr + dg * dg + db * db);
  };
  struct Case {
    const char* name;
    const ImageRaster* image;
    double bound;
  };
  // Bounds: the best any 256 colours can do is about one cell each. The
  // gradient lies on a flat sheet about 1.22 x 252 levels square, so a cell is
  // about 17.6 levels wide and the mean distance to its centre about
  // 0.38 x 17.6 = 6.8; noise fills the cube, where a cell is about 40 levels
  // wide and the mean distance about 0.48 x 40 = 19.4. Each bound leaves a
  // fifth or so above that.
  const Case cases[] = {{"gradient", &gradient, 8.0}, {"noise", &noise, 24.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both pictures hold 4096 distinct colours, more than an 8-bit table can hold, so the writer
    // has to choose its 256 entries.
    const auto file = encodeIcon(*c.image, kTransparent, 8);
    const auto result = decodeIcon(file);
    ASSERT_TRUE(result.icon) << result.error;
    const std::vector<ColorRef> table = tableOf(file, 8);
    const std::set<ColorRef> entries(table.begin(), table.end());
    double error = 0, yardstick = 0;
    int opaque = 0;
    for (int y = 0; y < 64; ++y) {
      for (int x = 0; x < 64; ++x) {
        const std::size_t i = static_cast<std::size_t>(y * 64 + x);
        const ColorRef out = result.icon->pixels[i];
        // Every decoded pixel must be one of the table's entries.
        ASSERT_TRUE(entries.count(out)) << x << "," << y;
        const ColorRef in = static_cast<ColorRef>(c.image->point(x, y));
        ASSERT_EQ(result.icon->transparent[i], in == kTransparent) << x << "," << y;
        if (in == kTransparent) {
          EXPECT_EQ(out, rgb(0, 0, 0));  // black kept exactly for them
          continue;
        }
        const double dr = redOf(in) - redOf(out), dg = greenOf(in) - greenOf(out), db = blueOf(in) - blueOf(out);
        error += std::sqrt(dr * dr + dg * dg + db * db);
        yardstick += gridError(in);
        ++opaque;
      }
    }
    // Averaged over opaque pixels only; masked pixels are decoded as exact black and would pull
    // the mean down.
    error /= opaque;
    yardstick /= opaque;
    EXPECT_LT(error, c.bound);
    // The picture-driven table must beat the fixed grid on the same pixels as well as staying
    // under the absolute bound.
    EXPECT_LT(error, yardstick);
    std::printf("%s: mean error %.2f (fixed grid %.2f)\n", c.name, error, yardstick);
  }
}

TEST(IconWriter, EightBitsWithFewColoursIsLosslessWithExactlyThoseInTheTable) {
  // The set has 255 colours including black, and masked pixels need black too, so at most 256
  // table entries are needed.
  const ImageRaster image = sample(64, 64, 255, 3);  // 255 colours plus black for transparency
  std::set<ColorRef> colours;
  // Masked pixels count as black, since that is how they are written.
  for (ColorRef c : image.pixels()) colours.insert(c == kTransparent ? 0 : c);
  ASSERT_LE(colours.size(), 256u);
  const auto file = encodeIcon(image, kTransparent, 8);
  const std::vector<ColorRef> table = tableOf(file, 8);
  // The first entries hold exactly the colours used, in any order.
  EXPECT_EQ(std::set<ColorRef>(table.begin(), table.begin() + static_cast<std::ptrdiff_t>(colours.size())), colours);
  // Unused entries after them must be zero.
  EXPECT_TRUE(std::all_of(table.begin() + static_cast<std::ptrdiff_t>(colours.size()), table.end(),
                          [](ColorRef c) { return c == 0; }));
}

TEST(IconWriter, NoTransparentPixelGivesAnAllZeroMask) {
  for (int depth : kDepths) {
    ImageRaster image = sample(33, 7, 20, 9);
    // Replaces each masked pixel with a near-black colour so nothing is left masked.
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < 33; ++x)
        if (static_cast<ColorRef>(image.point(x, y)) == kTransparent) image.pset(x, y, rgb(1, 1, 1));
    const auto f = encodeIcon(image, kTransparent, depth);
    // Mask rows are the last bytes of the file: rowBytes(33, 1) = 8 per row, 56 in all.
    const std::size_t maskStart = f.size() - rowBytes(33, 1) * 7;
    EXPECT_TRUE(std::all_of(f.begin() + static_cast<std::ptrdiff_t>(maskStart), f.end(), [](auto b) { return b == 0; }))
        << depth;
  }
}

TEST(IconWriter, AllTransparentGivesBlackColoursAndMaskBitsOnlyForPixels) {
  struct Case {
    int w;
    std::vector<std::uint8_t> maskRow;
  };
  // Expected mask row per width: 12 set bits give 0xFF 0xF0 padded to 4 bytes; 33 give four 0xFF
  // and then 0x80, padded to 8. The padding bits stay clear.
  const Case cases[] = {{12, {0xFF, 0xF0, 0, 0}}, {33, {0xFF, 0xFF, 0xFF, 0xFF, 0x80, 0, 0, 0}}, {1, {0x80, 0, 0, 0}}};
  for (const Case& c : cases) {
    for (int depth : kDepths) {
      SCOPED_TRACE(std::to_string(c.w) + " wide at " + std::to_string(depth));
      const int h = 3;
      const auto f = encodeIcon(ImageRaster(c.w, h, kTransparent), kTransparent, depth);
      // The colour rows start after the header at 62 and the table.
      const std::size_t xorStart = 62 + static_cast<std::size_t>(tableBytes(depth));
      const std::size_t maskStart = xorStart + rowBytes(c.w, depth) * h;
      ASSERT_EQ(f.size(), maskStart + c.maskRow.size() * h);
      // Every colour index (or BGR triple) is black's, and black's index is 0
      // at each depth.
      EXPECT_EQ(tableOf(f, depth).empty() ? rgb(0, 0, 0) : tableOf(f, depth)[0], rgb(0, 0, 0));
      EXPECT_TRUE(std::all_of(f.begin() + static_cast<std::ptrdiff_t>(xorStart),
                              f.begin() + static_cast<std::ptrdiff_t>(maskStart), [](auto b) { return b == 0; }));
      for (int row = 0; row < h; ++row) {
        const auto begin = f.begin() + static_cast<std::ptrdiff_t>(maskStart + row * c.maskRow.size());
        EXPECT_EQ(std::vector<std::uint8_t>(begin, begin + static_cast<std::ptrdiff_t>(c.maskRow.size())), c.maskRow);
      }
    }
  }
}

TEST(IconWriter, OneUnitOffTheTransparentColourIsOpaque) {
  ImageRaster image(3, 1, kTransparent);
  image.pset(1, 0, rgb(197, 197, 196));
  image.pset(2, 0, rgb(198, 197, 197));
  const auto f = encodeIcon(image, kTransparent, 24);
  // 3 pixels at 24 bits is 9 bytes padded to 12, plus one 4-byte mask row.
  ASSERT_EQ(f.size(), 62u + 12 + 4);
  // Byte 74 is the first mask byte, just after the 12 colour bytes at 62.
  EXPECT_EQ(f[74], 0x80);  // only the leftmost pixel is masked
  // The masked pixel is written as black; the other two are stored blue first, so rgb(197, 197,
  // 196) becomes 196, 197, 197.
  EXPECT_EQ(std::vector<std::uint8_t>(f.begin() + 62, f.begin() + 71),
            (std::vector<std::uint8_t>{0, 0, 0, 196, 197, 197, 197, 197, 198}));
  // The transparent colour only counts in its low 24 bits.
  ImageRaster high(1, 1, kTransparent | 0xFF000000u);
  // Byte 66 is the mask byte for a single 24-bit pixel (62 + 4); setting the top 8 bits still
  // leaves it masked.
  EXPECT_EQ(encodeIcon(high, kTransparent, 24)[62 + 4], 0x80);
}

TEST(IconWriter, LeftmostPixelIsInTheHighestBits) {
  // 4 bits: the palette indices 1, 4, 15 on top and 0, 14, 2 below.
  ImageRaster four(3, 2, 0);
  const ColorRef top[] = {kPaletteColors[1], kPaletteColors[4], kPaletteColors[15]};
  const ColorRef bottom[] = {kPaletteColors[0], kPaletteColors[14], kPaletteColors[2]};
  for (int x = 0; x < 3; ++x) {
    four.pset(x, 0, top[x]);
    four.pset(x, 1, bottom[x]);
  }
  const auto f4 = encodeIcon(four, kTransparent, 4);
  // Colour rows start at 126 (62 + 64). The bottom row's indices 0, 14, 2 pack into 0x0E 0x20, and
  // the top row's 1, 4, 15 into 0x14 0xF0.
  EXPECT_EQ(std::vector<std::uint8_t>(f4.begin() + 126, f4.begin() + 134),
            (std::vector<std::uint8_t>{0x0E, 0x20, 0, 0, 0x14, 0xF0, 0, 0}));  // bottom row first

  // 1 bit: white, black, black, white, white, black, black, black, white, then
  // a transparent pixel.
  const char* row = "WBBWWBBBWT";
  ImageRaster one(10, 1, 0);
  for (int x = 0; x < 10; ++x) {
    one.pset(x, 0, row[x] == 'W' ? rgb(255, 255, 255) : row[x] == 'T' ? kTransparent : rgb(0, 0, 0));
  }
  const auto f1 = encodeIcon(one, kTransparent, 1);
  // Colour rows start at 70 (62 + 8). WBBWWBBBW gives 1001 1000 1 = 0x98 0x80, and the masked
  // pixel is written as 0. The tenth pixel's mask bit is bit 6 of the second byte, 0x40.
  EXPECT_EQ(std::vector<std::uint8_t>(f1.begin() + 70, f1.begin() + 78),
            (std::vector<std::uint8_t>{0x98, 0x80, 0, 0, 0x00, 0x40, 0, 0}));  // colour row, mask row
}

TEST(IconWriter, OneBitSplitsByLuminance) {
  struct Case {
    ColorRef c;
    bool white;
  };
  // Pure yellow has luminance about 226 and goes white, pure red about 76 and goes black; the
  // near-transparent grey is opaque and about 197.
  const Case cases[] = {{rgb(255, 255, 0), true},   {rgb(0, 0, 255), false},    {rgb(0, 255, 0), true},
                        {rgb(255, 0, 0), false},    {rgb(128, 128, 128), true}, {rgb(127, 127, 127), false},
                        {rgb(197, 197, 196), true}, {rgb(0, 0, 0), false}};
  for (const Case& c : cases) {
    const auto f = encodeIcon(ImageRaster(1, 1, c.c), kTransparent, 1);
    // With one pixel, byte 70 holds its colour bit in the top position.
    EXPECT_EQ(f[70], c.white ? 0x80 : 0x00) << std::hex << c.c;
  }
}

TEST(CursorFromIcon, ChangesOnlyTypeAndHotSpot) {
  const auto icon = encodeIcon(sample(32, 32, 10, 5), kTransparent, 4);
  std::string error;
  const auto cursor = cursorFromIcon(icon, 5, 7, &error);
  ASSERT_TRUE(cursor) << error;
  ASSERT_EQ(cursor->size(), icon.size());
  for (std::size_t i = 0; i < icon.size(); ++i) {
    // Only the type word and the two words at 10 to 13 may change, so the loop skips byte 2 and
    // bytes 10 to 13; byte 3 stays 0 in both.
    if (i == 2 || (i >= 10 && i <= 13)) continue;
    ASSERT_EQ((*cursor)[i], icon[i]) << i;
  }
  // Type 2 marks a cursor; in the entry the planes and bit-count words now carry hot spot x and y.
  EXPECT_EQ(std::vector<std::uint8_t>(cursor->begin() + 2, cursor->begin() + 4), (std::vector<std::uint8_t>{2, 0}));
  EXPECT_EQ(std::vector<std::uint8_t>(cursor->begin() + 10, cursor->begin() + 14),
            (std::vector<std::uint8_t>{5, 0, 7, 0}));

  const auto decoded = decodeIcon(*cursor);
  ASSERT_TRUE(decoded.icon) << decoded.error;
  EXPECT_TRUE(decoded.icon->isCursor);
  EXPECT_EQ(decoded.icon->hotX, 5);
  EXPECT_EQ(decoded.icon->hotY, 7);
  EXPECT_EQ(decoded.icon->pixels, decodeIcon(icon).icon->pixels);

  // Wide hot spots keep both bytes; bytes after the image are not copied.
  auto longer = icon;
  // Adds three bytes beyond the image that the cursor must not carry over.
  longer.insert(longer.end(), {1, 2, 3});
  // 0xFFFF is the largest hot spot accepted, and nullptr for the error string is allowed.
  const auto wide = cursorFromIcon(longer, 0x1234, 0xFFFF, nullptr);
  ASSERT_TRUE(wide);
  EXPECT_EQ(wide->size(), icon.size());
  EXPECT_EQ(getU16(*wide, 10), 0x1234);
  EXPECT_EQ(getU16(*wide, 12), 0xFFFF);
}

TEST(CursorFromIcon, RefusesWhatIsNotAOneImageIcon) {
  const auto icon = encodeIcon(sample(16, 16, 10, 5), kTransparent, 24);
  // Copies the icon and overwrites one 32-bit field, so each case breaks exactly one rule.
  const auto patched = [&icon](std::size_t at, std::uint32_t v) {
    auto b = icon;
    quillet::testing::putU32(b, at, v);
    return b;
  };
  auto countZero = icon;
  quillet::testing::putU16(countZero, 4, 0);
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    int hotX, hotY;
    std::string error;
  };
  // Each case expects a specific message: fewer than 22 bytes, a count other than one, data not at
  // offset 22, a size running past the end or of zero, the wrong type, or a hot spot outside 0 to
  // 65535.
  const Case cases[] = {
      {"empty", {}, 0, 0, "the file is too short for an icon directory"},
      {"21 bytes", std::vector<std::uint8_t>(icon.begin(), icon.begin() + 21), 0, 0,
       "the file is too short for an icon directory"},
      {"count 0", countZero, 0, 0, "the icon does not hold exactly one image"},
      {"data not at 22", patched(18, 30), 0, 0, "the image data does not follow the directory"},
      {"size beyond the end", patched(14, static_cast<std::uint32_t>(icon.size())), 0, 0,
       "the image data runs past the end of the file"},
      {"size 0", patched(14, 0), 0, 0, "the image data is empty"},
      {"type 3", patched(0, 0x00030000), 0, 0, "the file is not an icon"},
      {"negative hot spot", icon, -1, 0, "the hot spot is out of range"},
      {"hot spot beyond 16 bits", icon, 0, 65536, "the hot spot is out of range"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(cursorFromIcon(c.bytes, c.hotX, c.hotY, &error)) << c.name;
    EXPECT_EQ(error, c.error) << c.name;
  }
}

TEST(Bmp24, HeaderAndPixels) {
  ImageRaster image(3, 2, rgb(10, 20, 30));
  image.pset(0, 1, rgb(1, 2, 3));  // bottom left: first in the file
  image.pset(2, 0, rgb(250, 251, 252));
  const auto f = encodeBmp24(image, kStartTransparentColor);
  // 3 pixels of 9 bytes, padded to 12 per row, below a 54-byte header made of a 14-byte file
  // header and a 40-byte info header.
  ASSERT_EQ(f.size(), 54u + 2 * 12);
  EXPECT_EQ(f[0], 'B');
  EXPECT_EQ(f[1], 'M');
  // The file size field holds the whole length, 54 + 24 = 78.
  EXPECT_EQ(getU32(f, 2), 78u);
  EXPECT_EQ(getU32(f, 6), 0u);
  EXPECT_EQ(getU32(f, 10), 54u);
  // Header size, width and height; unlike an icon, the height is not doubled, because a bitmap has
  // no mask.
  const std::uint32_t info[] = {40, 3, 2};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(getU32(f, 14 + 4 * static_cast<std::size_t>(i)), info[i]);
  EXPECT_EQ(getU16(f, 26), 1);
  EXPECT_EQ(getU16(f, 28), 24);
  EXPECT_EQ(getU32(f, 30), 0u);
  // Image size is the padded rows, 2 x 12 = 24.
  EXPECT_EQ(getU32(f, 34), 24u);
  EXPECT_EQ(getU32(f, 38), 2835u);
  EXPECT_EQ(getU32(f, 42), 2835u);
  EXPECT_EQ(getU32(f, 46), 0u);
  EXPECT_EQ(getU32(f, 50), 0u);
  // Bottom row first, each pixel blue, green, red, then 3 padding bytes; the top row ends with
  // rgb(250, 251, 252) written as 252, 251, 250.
  const std::vector<std::uint8_t> rows = {3,  2,  1,  30, 20, 10, 30,  20,  10,  0, 0, 0,
                                          30, 20, 10, 30, 20, 10, 252, 251, 250, 0, 0, 0};
  EXPECT_EQ(std::vector<std::uint8_t>(f.begin() + 54, f.end()), rows);
  // An empty raster gives no bytes.
  EXPECT_TRUE(encodeBmp24(ImageRaster(), kStartTransparentColor).empty());
  // Its size reads back through the bitmap route of readIconSize.
  const auto size = readIconSize(f, "x.bmp");
  EXPECT_EQ(size.width, 3);
  EXPECT_EQ(size.height, 2);
}

// A 2 x 1 raster per row: (partly transparent or not pixel, then what each
// depth keeps of it).
TEST(IconWriter, AlphaIsKeptAtThirtyTwoBitsAndCutAtHalfBelow) {
  struct Case {
    ColorRef pixel;
    int alpha32;       // the alpha byte at 32 bits
    bool masked32;     // the mask bit at 32 bits
    bool maskedBelow;  // the mask bit at 24 bits
  };
  // Channels that differ from one another, so checking blue and red shows the bytes are not
  // swapped.
  const ColorRef red = rgb(200, 10, 20);
  // Alpha 128 and up stays opaque at 24 bits and 127 and below is masked; at 32 bits only the
  // plain transparent colour is masked, with alpha 0.
  const Case cases[] = {
      {red, 255, false, false},
      {kTransparent, 0, true, true},
      {pixelWithAlpha(red, 200, kTransparent), 200, false, false},
      {pixelWithAlpha(red, 128, kTransparent), 128, false, false},
      {pixelWithAlpha(red, 127, kTransparent), 127, false, true},
      {pixelWithAlpha(red, 1, kTransparent), 1, false, true},
      // Partly transparent in the transparent colour's own RGB: a real colour.
      {pixelWithAlpha(kTransparent, 90, kTransparent), 90, false, true},
  };
  for (const Case& c : cases) {
    const ImageRaster image(1, 1, c.pixel);
    const std::vector<std::uint8_t> at32 = encodeIcon(image, kTransparent, 32);
    // One pixel: a 4-byte colour (BGRA at 32 bits, BGR plus padding at 24) and a 4-byte mask row,
    // after 62 bytes of directory and header.
    ASSERT_EQ(at32.size(), 22u + 40u + 4u + 4u);
    EXPECT_EQ(getU16(at32, 10), 1);   // planes
    EXPECT_EQ(getU16(at32, 12), 32);  // bits in the directory
    EXPECT_EQ(getU16(at32, 22 + 14), 32);
    // The fourth byte of the 32-bit pixel carries the alpha unchanged.
    EXPECT_EQ(at32[62 + 3], c.alpha32) << std::hex << c.pixel;
    if (c.alpha32 > 0) {
      EXPECT_EQ(at32[62 + 0], blueOf(c.pixel));
      EXPECT_EQ(at32[62 + 2], redOf(c.pixel));
    }
    // Byte 66 holds the mask row, and the pixel's bit is its top bit.
    EXPECT_EQ((at32[66] & 0x80) != 0, c.masked32) << std::hex << c.pixel;

    const std::vector<std::uint8_t> at24 = encodeIcon(image, kTransparent, 24);
    ASSERT_EQ(at24.size(), 22u + 40u + 4u + 4u);
    EXPECT_EQ((at24[66] & 0x80) != 0, c.maskedBelow) << std::hex << c.pixel;
    if (!c.maskedBelow) {
      EXPECT_EQ(at24[62 + 2], redOf(c.pixel));
    }
  }
}

// A 24-bit bitmap has no alpha: a partly transparent pixel is written in its
// own colour from alpha 128 up, as the transparent colour below.
TEST(Bmp24, PartlyTransparentPixelsAreCutAtHalf) {
  const ColorRef transparent = rgb(7, 8, 9);
  ImageRaster image(3, 1, transparent);
  // Alpha 128 keeps the pixel's own colour and alpha 127 gives the transparent colour, so the
  // bytes show 50, 100, 200 and then 9, 8, 7.
  image.pset(0, 0, pixelWithAlpha(rgb(200, 100, 50), 128, transparent));
  image.pset(1, 0, pixelWithAlpha(rgb(200, 100, 50), 127, transparent));
  image.pset(2, 0, rgb(1, 2, 3));
  const auto f = encodeBmp24(image, transparent);
  ASSERT_EQ(f.size(), 54u + 12);
  EXPECT_EQ(std::vector<std::uint8_t>(f.begin() + 54, f.end()),
            (std::vector<std::uint8_t>{50, 100, 200, 9, 8, 7, 3, 2, 1, 0, 0, 0}));
}
