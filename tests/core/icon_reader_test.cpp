#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/io/icon_file.h"
#include "support/icon_bytes.h"

using namespace quillet;
using namespace quillet::testing;

namespace {

using Bytes = std::vector<std::uint8_t>;

// 2 x 2 32-bit entry: pixels given top row first as (B, G, R, A), the mask
// rows given bottom first.
Bytes thirtyTwoBitIcon(const std::uint8_t (&topFirst)[4][4], std::uint8_t maskBottom, std::uint8_t maskTop,
                       bool withMask = true) {
  BitmapFields s;
  s.width = 2;
  s.storedHeight = 4;
  s.bitCount = 32;
  for (int row : {2, 3, 0, 1})
    for (std::uint8_t byte : topFirst[row]) s.rows.push_back(byte);
  if (withMask) s.rows.insert(s.rows.end(), {maskBottom, 0, 0, 0, maskTop, 0, 0, 0});
  return iconFileAround(bitmapBytes(s), 2, 2);
}

// A valid 4 x 2 8-bit icon whose fields the hostile cases patch.
Bytes eightBitIcon() {
  BitmapFields s;
  s.width = 4;
  s.storedHeight = 4;
  s.bitCount = 8;
  s.colorsUsed = 0;
  for (int i = 0; i < 256; ++i) s.table.insert(s.table.end(), {static_cast<std::uint8_t>(i), 0, 0, 0});
  s.rows = {1, 2, 3, 4, 5, 6, 7, 8, 0x50, 0, 0, 0, 0xA0, 0, 0, 0};
  return iconFileAround(bitmapBytes(s), 4, 2);
}

Bytes patched32(Bytes b, std::size_t at, std::uint32_t v) {
  putU32(b, at, v);
  return b;
}
Bytes patched16(Bytes b, std::size_t at, std::uint32_t v) {
  putU16(b, at, v);
  return b;
}
Bytes cut(Bytes b, std::size_t n) {
  b.resize(n);
  return b;
}

}  // namespace

TEST(IconReader, EightBitEntryReadsColoursAndMaskTopRowFirst) {
  const auto result = decodeIcon(eightBitIcon());
  ASSERT_TRUE(result.icon) << result.error;
  const DecodedIcon& icon = *result.icon;
  EXPECT_EQ(icon.width, 4);
  EXPECT_EQ(icon.height, 2);
  EXPECT_EQ(icon.bitCount, 8);
  // Table entry i is blue i; the bottom row (indices 1..4) comes first.
  EXPECT_EQ(icon.pixels, (std::vector<ColorRef>{rgb(0, 0, 5), rgb(0, 0, 6), rgb(0, 0, 7), rgb(0, 0, 8), rgb(0, 0, 1),
                                                rgb(0, 0, 2), rgb(0, 0, 3), rgb(0, 0, 4)}));
  EXPECT_EQ(icon.transparent, (std::vector<std::uint8_t>{1, 0, 1, 0, 0, 1, 0, 1}));
}

TEST(IconReader, ThirtyTwoBitsUsesAlphaWhenAnyIsSet) {
  // Alpha 255, 0, 127, 128; the mask says all transparent and is ignored.
  const std::uint8_t px[4][4] = {{1, 2, 3, 255}, {4, 5, 6, 0}, {7, 8, 9, 127}, {10, 11, 12, 128}};
  const auto result = decodeIcon(thirtyTwoBitIcon(px, 0xC0, 0xC0));
  ASSERT_TRUE(result.icon) << result.error;
  EXPECT_EQ(result.icon->bitCount, 32);
  EXPECT_EQ(result.icon->pixels, (std::vector<ColorRef>{rgb(3, 2, 1), rgb(6, 5, 4), rgb(9, 8, 7), rgb(12, 11, 10)}));
  EXPECT_EQ(result.icon->transparent, (std::vector<std::uint8_t>{0, 1, 1, 0}));
  // The mask is not needed then.
  const auto unmasked = decodeIcon(thirtyTwoBitIcon(px, 0, 0, false));
  ASSERT_TRUE(unmasked.icon) << unmasked.error;
  EXPECT_EQ(unmasked.icon->transparent, (std::vector<std::uint8_t>{0, 1, 1, 0}));
}

TEST(IconReader, ThirtyTwoBitsWithEveryAlphaZeroUsesTheMask) {
  const std::uint8_t px[4][4] = {{1, 2, 3, 0}, {4, 5, 6, 0}, {7, 8, 9, 0}, {10, 11, 12, 0}};
  const auto result = decodeIcon(thirtyTwoBitIcon(px, 0x40, 0x80));  // bottom right, top left
  ASSERT_TRUE(result.icon) << result.error;
  EXPECT_EQ(result.icon->transparent, (std::vector<std::uint8_t>{1, 0, 0, 1}));
  EXPECT_EQ(result.icon->pixels[1], rgb(6, 5, 4));
  const auto unmasked = decodeIcon(thirtyTwoBitIcon(px, 0, 0, false));
  EXPECT_FALSE(unmasked.icon);
  EXPECT_EQ(unmasked.error, "the transparency mask is missing");
}

TEST(IconReader, PngEntryIsHandedBackUndecoded) {
  const Bytes png = tinyPng();
  struct Case {
    std::uint8_t w, h;
    int width, height;
  };
  for (const Case& c : {Case{0, 0, 256, 256}, Case{48, 32, 48, 32}}) {
    const auto result = decodeIcon(iconFileAround(png, c.w, c.h, 2, 3, 4));
    ASSERT_TRUE(result.icon) << result.error;
    EXPECT_EQ(result.icon->png, png);
    EXPECT_EQ(result.icon->width, c.width);
    EXPECT_EQ(result.icon->height, c.height);
    EXPECT_EQ(result.icon->bitCount, 0);
    EXPECT_TRUE(result.icon->pixels.empty());
    EXPECT_TRUE(result.icon->isCursor);
    EXPECT_EQ(result.icon->hotX, 3);
    EXPECT_EQ(result.icon->hotY, 4);
  }
}

TEST(IconReader, LongerHeadersAndShortTablesFindTheColourTable) {
  // 1 bit, 3 x 1: white, black, white, behind a header of each accepted size.
  for (std::uint32_t headerSize : {40u, 52u, 56u, 108u, 124u}) {
    BitmapFields s;
    s.headerSize = headerSize;
    s.width = 3;
    s.storedHeight = 2;
    s.bitCount = 1;
    s.table = {0, 0, 0, 0, 255, 255, 255, 0};
    s.rows = {0xA0, 0, 0, 0, 0x20, 0, 0, 0};
    const auto result = decodeIcon(iconFileAround(bitmapBytes(s), 3, 1));
    ASSERT_TRUE(result.icon) << headerSize << ": " << result.error;
    EXPECT_EQ(result.icon->pixels, (std::vector<ColorRef>{rgb(255, 255, 255), 0, rgb(255, 255, 255)})) << headerSize;
    EXPECT_EQ(result.icon->transparent, (std::vector<std::uint8_t>{0, 0, 1})) << headerSize;
  }
  // An 8-bit table of 2 entries: the pixels follow right after it, and an
  // index past the table is transparent (black in its colour bits).
  BitmapFields s;
  s.width = 3;
  s.storedHeight = 2;
  s.bitCount = 8;
  s.colorsUsed = 2;
  s.table = {10, 20, 30, 0, 40, 50, 60, 0};
  s.rows = {1, 0, 200, 0, 0, 0, 0, 0};
  const auto result = decodeIcon(iconFileAround(bitmapBytes(s), 3, 1));
  ASSERT_TRUE(result.icon) << result.error;
  EXPECT_EQ(result.icon->pixels, (std::vector<ColorRef>{rgb(60, 50, 40), rgb(30, 20, 10), 0}));
  EXPECT_EQ(result.icon->transparent, (std::vector<std::uint8_t>{0, 0, 1}));
}

TEST(IconReader, HeightNotDoubledIsReadWhenTheMaskFollows) {
  // The directory and the bitmap both say 2 rows; the mask is there.
  Bytes b = eightBitIcon();
  putU32(b, 22 + 8, 2);
  const auto result = decodeIcon(b);
  ASSERT_TRUE(result.icon) << result.error;
  EXPECT_EQ(result.icon->height, 2);
  EXPECT_EQ(result.icon->transparent, (std::vector<std::uint8_t>{1, 0, 1, 0, 0, 1, 0, 1}));
}

TEST(IconReader, HostileFilesGiveAClearError) {
  const Bytes good = eightBitIcon();
  ASSERT_TRUE(decodeIcon(good).icon);
  const std::size_t bih = 22;  // where the bitmap header starts
  const std::size_t size = good.size();
  Bytes notDoubledNoMask = patched32(good, bih + 8, 2);
  notDoubledNoMask = patched32(cut(notDoubledNoMask, size - 8), 14, static_cast<std::uint32_t>(size - 8 - 22));
  struct Case {
    const char* name;
    Bytes bytes;
    std::string error;
  };
  const Case cases[] = {
      {"empty", {}, "the file is too short for an icon directory"},
      {"5 bytes", cut(good, 5), "the file is too short for an icon directory"},
      {"type 3", patched16(good, 2, 3), "the file is not an icon or cursor (type 3)"},
      {"reserved not 0", patched16(good, 0, 1), "the file is not an icon or cursor (type 1)"},
      {"count 0", patched16(good, 4, 0), "the icon directory lists no images"},
      {"entry cut off", cut(good, 21), "the icon directory is cut off"},
      {"offset past the end", patched32(good, 18, static_cast<std::uint32_t>(size)),
       "the image data lies outside the file"},
      {"offset far past the end", patched32(good, 18, 0xFFFFFFF0u), "the image data lies outside the file"},
      {"size past the end", patched32(good, 14, static_cast<std::uint32_t>(size - 21)),
       "the image data runs past the end of the file"},
      {"offset + size past 32 bits", patched32(good, 14, 0xFFFFFFF0u), "the image data runs past the end of the file"},
      {"size 0", patched32(good, 14, 0), "the image data is empty"},
      {"header size 0", patched32(good, bih, 0), "a bitmap header of 0 bytes is not one Quillet reads"},
      {"header size 20", patched32(good, bih, 20), "a bitmap header of 20 bytes is not one Quillet reads"},
      {"header size 0xFFFFFFFF", patched32(good, bih, 0xFFFFFFFFu),
       "a bitmap header of 4294967295 bytes is not one Quillet reads"},
      {"header size 124 past the data", patched32(patched32(cut(good, 22 + 100), 14, 100), bih, 124),
       "the bitmap header is cut off"},
      {"width 0", patched32(good, bih + 4, 0), "the bitmap width 0 is out of range"},
      {"width negative", patched32(good, bih + 4, static_cast<std::uint32_t>(-4)),
       "the bitmap width -4 is out of range"},
      {"width 100000", patched32(good, bih + 4, 100000), "the bitmap width 100000 is out of range"},
      {"width 257", patched32(good, bih + 4, 257), "the bitmap width 257 is out of range"},
      {"height 0", patched32(good, bih + 8, 0), "the bitmap height 0 is out of range"},
      {"height negative", patched32(good, bih + 8, static_cast<std::uint32_t>(-4)),
       "the bitmap height -4 is out of range"},
      {"height 2^31 - 1", patched32(good, bih + 8, 0x7FFFFFFF), "the bitmap height 2147483647 is out of range"},
      {"height odd", patched32(good, bih + 8, 3), "the bitmap height 3 is not twice the image height"},
      {"bit count 7", patched16(good, bih + 14, 7), "bit count 7 is not a bitmap depth"},
      {"bit count 0", patched16(good, bih + 14, 0), "bit count 0 is not a bitmap depth"},
      {"bit count 30000", patched16(good, bih + 14, 30000), "bit count 30000 is not a bitmap depth"},
      {"RLE8", patched32(good, bih + 16, 1), "compressed bitmaps are not supported in icons"},
      {"RLE8 at 4 bits", patched16(patched32(good, bih + 16, 1), bih + 14, 4),
       "RLE8 compression needs 8 bits per pixel, not 4"},
      {"compression 9", patched32(good, bih + 16, 9), "compression 9 is not supported"},
      {"bit fields at 8 bits", patched32(good, bih + 16, 3), "bit fields need 16, 24 or 32 bits per pixel, not 8"},
      {"colour table 2^31", patched32(good, bih + 32, 0x80000000u),
       "the colour table lists 2147483648 colours, more than 8 bits can index"},
      {"colour table 257", patched32(good, bih + 32, 257),
       "the colour table lists 257 colours, more than 8 bits can index"},
      {"24 bits with a table past the data", patched32(patched16(good, bih + 14, 24), bih + 32, 0xFFFFFFFFu),
       "the colour table is cut off"},
      {"colour table cut off", patched32(cut(good, 22 + 40 + 100), 14, 140), "the colour table is cut off"},
      {"pixels cut off", patched32(cut(good, size - 12), 14, static_cast<std::uint32_t>(size - 12 - 22)),
       "the pixel data is cut off"},
      {"mask cut short", patched32(cut(good, size - 1), 14, static_cast<std::uint32_t>(size - 1 - 22)),
       "the transparency mask is missing"},
      {"height not doubled, mask missing", notDoubledNoMask, "the transparency mask is missing"},
      {"24 bits at width 256", patched16(patched32(good, bih + 4, 256), bih + 14, 24), "the pixel data is cut off"},
  };
  for (const Case& c : cases) {
    const IconDecodeResult result = decodeIcon(c.bytes);
    EXPECT_FALSE(result.icon) << c.name;
    EXPECT_EQ(result.error, c.error) << c.name;
  }
}

TEST(IconReader, AnyTruncationOrSingleByteChangeIsSurvived) {
  // Every prefix and every byte set to 0x00, 0x80 and 0xFF, over two files:
  // each either decodes to a consistent picture or says why not.
  std::vector<Bytes> files = {eightBitIcon()};
  const std::uint8_t px[4][4] = {{1, 2, 3, 255}, {4, 5, 6, 0}, {7, 8, 9, 127}, {10, 11, 12, 128}};
  files.push_back(thirtyTwoBitIcon(px, 0x40, 0x80));
  int decoded = 0, refused = 0;
  const auto check = [&](const Bytes& b) {
    const auto r = decodeIcon(b);
    if (r.icon) {
      ++decoded;
      const std::size_t n = static_cast<std::size_t>(r.icon->width) * static_cast<std::size_t>(r.icon->height);
      ASSERT_EQ(r.icon->pixels.size(), n);
      ASSERT_EQ(r.icon->transparent.size(), n);
    } else {
      ++refused;
      ASSERT_FALSE(r.error.empty());
    }
  };
  for (const Bytes& file : files) {
    for (std::size_t n = 0; n < file.size(); ++n) check(cut(file, n));
    for (std::size_t i = 0; i < file.size(); ++i) {
      for (std::uint8_t v : {0x00, 0x80, 0xFF}) {
        Bytes b = file;
        b[i] = v;
        check(b);
      }
    }
  }
  EXPECT_GT(decoded, 0);
  EXPECT_GT(refused, 0);
}

TEST(IconFileSniff, LooksLikeIconFile) {
  struct Case {
    Bytes bytes;
    bool icon;
  };
  const Case cases[] = {
      {{0, 0, 1, 0, 1, 0}, true},      {{0, 0, 2, 0, 3, 0}, true},
      {{0, 0, 3, 0, 1, 0}, false},     {{0, 0, 1, 0, 0, 0}, false},
      {{1, 0, 1, 0, 1, 0}, false},     {{0, 0, 1, 0, 1}, false},
      {{'B', 'M', 0, 0, 0, 0}, false}, {{}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(looksLikeIconFile(c.bytes), c.icon) << ::testing::PrintToString(c.bytes);
}

TEST(IconFileSize, FromTheDirectoryOrTheBitmapHeader) {
  const auto iconHeader = [](std::uint8_t w, std::uint8_t h) { return Bytes{0, 0, 1, 0, 1, 0, w, h, 0, 0}; };
  const auto bitmapHeader = [](std::int32_t w, std::int32_t h) {
    Bytes b(30, 0);
    b[0] = 'B';
    b[1] = 'M';
    putU32(b, 14, 40);
    putU32(b, 18, static_cast<std::uint32_t>(w));
    putU32(b, 22, static_cast<std::uint32_t>(h));
    return b;
  };
  struct Case {
    const char* name;
    Bytes header;
    const char* path;
    int w, h;
  };
  const Case cases[] = {
      {"icon 16x16", iconHeader(16, 16), "a.ico", 16, 16},
      {"icon 48x48", iconHeader(48, 48), "a.ICO", 48, 48},
      {"cursor 32x20", iconHeader(32, 20), "a.cur", 32, 20},
      {"entry 0 means 256", iconHeader(0, 0), "a.ico", 32, 32},
      {"icon 128 wide", iconHeader(128, 16), "a.Cur", 32, 32},
      {"bitmap 40x30", bitmapHeader(40, 30), "b.bmp", 40, 30},
      {"bitmap 640x480", bitmapHeader(640, 480), "b.bmp", 64, 64},
      {"bitmap negative height", bitmapHeader(20, -10), "b.BMP", 20, 10},
      {"bitmap very negative", bitmapHeader(-100, INT32_MIN), "b.dib", 64, 64},
      {"bitmap zero width", bitmapHeader(0, 7), "b.bmp", 32, 7},
      {"bitmap named .ico", bitmapHeader(40, 30), "b.ico", 32, 32},
      {"bitmap cut at 25 bytes", cut(bitmapHeader(40, 30), 25), "b.bmp", 32, 32},
      {"7 bytes", cut(iconHeader(16, 16), 7), "a.ico", 32, 32},
      {"nothing", {}, "", 32, 32},
      {"short name", bitmapHeader(5, 6), "b", 5, 6},
      {"bitmap with the old 12-byte header", [] {
         Bytes b(26, 0);
         b[0] = 'B';
         b[1] = 'M';
         putU32(b, 14, 12);
         putU16(b, 18, 24);
         putU16(b, 20, 12);
         putU16(b, 22, 1);
         putU16(b, 24, 8);
         return b;
       }(), "b.bmp", 24, 12},
  };
  for (const Case& c : cases) {
    const IconSize s = readIconSize(c.header, c.path);
    EXPECT_EQ(s.width, c.w) << c.name;
    EXPECT_EQ(s.height, c.h) << c.name;
  }
  // An opened picture: icons and bitmaps by their header, others by their
  // own size (a JPEG's bytes 6 and 7 are no size).
  EXPECT_EQ(openedImageSize(iconHeader(16, 16), "a.ico", 50, 40), (IconSize{16, 16}));
  EXPECT_EQ(openedImageSize(bitmapHeader(40, 30), "b.bmp", 50, 40), (IconSize{40, 30}));
  EXPECT_EQ(openedImageSize(Bytes{0xFF, 0xD8, 0xFF, 0xE0, 0, 0x10, 'J', 'F'}, "c.jpg", 50, 40), (IconSize{50, 40}));
  EXPECT_EQ(openedImageSize({}, "d.gif", 7, 9), (IconSize{7, 9}));
}

TEST(IconReader, SixteenBitEntriesReadAsFiveFiveFiveOrTheirBitFields) {
  struct Case {
    const char* name;
    std::uint32_t compression;
    Bytes masks;  // after the header
    Bytes colorRow;
    std::vector<ColorRef> pixels;
  };
  const Case cases[] = {
      {"5-5-5", 0, {}, {0x00, 0x7C, 0x1F, 0x00}, {rgb(255, 0, 0), rgb(0, 0, 255)}},
      {"5-5-5 mid values", 0, {}, {0x10, 0x42, 0xE0, 0x03}, {rgb(132, 132, 132), rgb(0, 255, 0)}},
      {"5-6-5 bit fields", 3, {0x00, 0xF8, 0, 0, 0xE0, 0x07, 0, 0, 0x1F, 0, 0, 0}, {0x00, 0xF8, 0xE0, 0x07},
       {rgb(255, 0, 0), rgb(0, 255, 0)}},
      {"5-6-5, green's sixth bit", 3, {0x00, 0xF8, 0, 0, 0xE0, 0x07, 0, 0, 0x1F, 0, 0, 0}, {0x20, 0x00, 0x1F, 0x00},
       {rgb(0, 4, 0), rgb(0, 0, 255)}},
  };
  for (const Case& c : cases) {
    BitmapFields s;
    s.width = 2;
    s.storedHeight = 2;
    s.bitCount = 16;
    s.compression = c.compression;
    s.table = c.masks;
    s.rows = c.colorRow;
    s.rows.insert(s.rows.end(), {0x40, 0, 0, 0});  // the second pixel is transparent
    const auto result = decodeIcon(iconFileAround(bitmapBytes(s), 2, 1));
    ASSERT_TRUE(result.icon) << c.name << ": " << result.error;
    EXPECT_EQ(result.icon->bitCount, 16) << c.name;
    EXPECT_EQ(result.icon->pixels, c.pixels) << c.name;
    EXPECT_EQ(result.icon->transparent, (std::vector<std::uint8_t>{0, 1})) << c.name;
  }
}

// Animated cursors' frames often count fewer bytes than their bitmap takes:
// the bitmap is read to its real end when the file holds it.
TEST(IconReader, ADirectoryCountingTooFewBytesReadsTheWholeBitmap) {
  const Bytes good = eightBitIcon();
  const auto expected = decodeIcon(good);
  ASSERT_TRUE(expected.icon) << expected.error;
  const std::size_t dataSize = good.size() - 22;
  for (std::uint32_t counted : {1u, 16u, 40u, 40u + 1024u, static_cast<std::uint32_t>(dataSize - 1)}) {
    const auto result = decodeIcon(patched32(good, 14, counted));
    ASSERT_TRUE(result.icon) << counted << ": " << result.error;
    EXPECT_EQ(result.icon->pixels, expected.icon->pixels) << counted;
    EXPECT_EQ(result.icon->transparent, expected.icon->transparent) << counted;
  }
  // What the file does not hold is still missing.
  const Bytes cutShort = patched32(cut(good, good.size() - 12), 14, 40);
  EXPECT_EQ(decodeIcon(cutShort).error, "the pixel data is cut off");
  // A bitmap the directory counts too short, followed by other bytes, takes
  // only its own.
  Bytes followed = patched32(good, 14, 40);
  followed.insert(followed.end(), 100, 0xEE);
  const auto result = decodeIcon(followed);
  ASSERT_TRUE(result.icon) << result.error;
  EXPECT_EQ(result.icon->pixels, expected.icon->pixels);
}
