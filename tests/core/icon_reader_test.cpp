/*
 * Tests decodeIcon and its helpers on icon and cursor files built byte by byte. The files cover
 * bitmap entries at 1, 8, 16 and 32 bits, PNG entries, hostile and mutated input, bitmaps laid out
 * the way other programs write them, hot spots outside the image, and the fallback from unreadable
 * images to the next readable one. Helpers in the anonymous namespace build a bitmap through
 * BitmapFields, wrap it in a one-entry directory with iconFileAround, and patch or cut copies so
 * that each case changes one thing. Tests for looksLikeIconFile, readIconSize and openedImageSize
 * come at the end.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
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
  // storedHeight 4 is twice the 2-row image, covering the colour rows and the mask rows. topFirst
  // holds four pixels, two per row, and writing pixels 2 and 3 before 0 and 1 puts the bottom row
  // first.
  BitmapFields s;
  s.width = 2;
  s.storedHeight = 4;
  s.bitCount = 32;
  for (int row : {2, 3, 0, 1})
    for (std::uint8_t byte : topFirst[row]) s.rows.push_back(byte);
  // Each mask row is padded to 4 bytes, and its high bits run left to right, so 0x80 marks the
  // left pixel and 0x40 the right one.
  if (withMask) s.rows.insert(s.rows.end(), {maskBottom, 0, 0, 0, maskTop, 0, 0, 0});
  // The directory lists the image as 2 x 2, half the stored height.
  return iconFileAround(bitmapBytes(s), 2, 2);
}

// A valid 4 x 2 8-bit icon whose fields the hostile cases patch.
Bytes eightBitIcon() {
  BitmapFields s;
  s.width = 4;
  s.storedHeight = 4;
  s.bitCount = 8;
  // With colorsUsed 0 the full 256-entry table is present; each entry is written {i, 0, 0, 0},
  // which makes entry i blue i.
  s.colorsUsed = 0;
  for (int i = 0; i < 256; ++i) s.table.insert(s.table.end(), {static_cast<std::uint8_t>(i), 0, 0, 0});
  // Two colour rows of four indices each, 1 to 4 at the bottom and 5 to 8 at the top, then two
  // padded mask rows. 0x50 marks pixels 1 and 3 of the bottom row, and 0xA0 marks pixels 0 and 2
  // of the top row.
  s.rows = {1, 2, 3, 4, 5, 6, 7, 8, 0x50, 0, 0, 0, 0xA0, 0, 0, 0};
  return iconFileAround(bitmapBytes(s), 4, 2);
}

// The bitmap of an 8-bit entry, 4 pixels wide unless told: table entry i is
// blue i; colour row r (bottom first) holds the indices width*r+1 onwards;
// mask row r is 0x55 when r is even, 0xAA when odd. Exactly `colourRows` and
// `maskRows` rows.
Bytes eightBitRows(int storedHeight, int colourRows, int maskRows, int width = 4) {
  BitmapFields s;
  s.width = width;
  s.storedHeight = storedHeight;
  s.bitCount = 8;
  for (int i = 0; i < 256; ++i) s.table.insert(s.table.end(), {static_cast<std::uint8_t>(i), 0, 0, 0});
  for (int r = 0; r < colourRows; ++r) {
    for (int x = 1; x <= width; ++x) s.rows.push_back(static_cast<std::uint8_t>(width * r + x));
    // Pads each colour row to a multiple of 4 bytes: width 4 or 8 adds nothing, and width 3 would
    // add one byte.
    s.rows.resize(s.rows.size() + (4 - width % 4) % 4, 0);
  }
  // Each mask row is one byte of bits plus three of padding, which is enough for widths up to 8.
  for (int r = 0; r < maskRows; ++r) s.rows.insert(s.rows.end(), {static_cast<std::uint8_t>(r % 2 ? 0xAA : 0x55), 0, 0, 0});
  return bitmapBytes(s);
}

// What eightBitRows gives, top row first, for an image `height` rows high.
std::vector<ColorRef> eightBitPixels(int height, int width = 4) {
  std::vector<ColorRef> pixels;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      pixels.push_back(rgb(0, 0, static_cast<std::uint8_t>(width * (height - 1 - y) + x + 1)));
  return pixels;
}
std::vector<std::uint8_t> eightBitMask(int height, bool masked, int width = 4) {
  std::vector<std::uint8_t> transparent;
  for (int y = 0; y < height; ++y) {
    // An even stored row (0x55) sets the odd x and an odd one (0xAA) sets the even x. With masked
    // false every pixel is opaque.
    const bool even = (height - 1 - y) % 2 == 0;
    for (int x = 0; x < width; ++x) transparent.push_back(masked && (even ? x % 2 == 1 : x % 2 == 0));
  }
  return transparent;
}

// These helpers take the file by value and return a changed copy, so every hostile case starts
// from the same good bytes.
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
  // Rows are stored bottom first, yet the decoder returns them top row first, for both pixels and
  // transparency flags.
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
  // Once any alpha is non-zero, alpha alone decides transparency: 255 and 128 are opaque, 0 and
  // 127 transparent, so the cut lies between 127 and 128. The stored bytes run B, G, R, so {1, 2,
  // 3} gives rgb(3, 2, 1).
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
  // Every alpha is 0, so the mask decides. pixels[1] is the top-right pixel, whose bytes {4, 5, 6}
  // read as rgb(6, 5, 4).
  const auto result = decodeIcon(thirtyTwoBitIcon(px, 0x40, 0x80));  // bottom right, top left
  ASSERT_TRUE(result.icon) << result.error;
  EXPECT_EQ(result.icon->transparent, (std::vector<std::uint8_t>{1, 0, 0, 1}));
  EXPECT_EQ(result.icon->pixels[1], rgb(6, 5, 4));
  // Without the mask nothing says which pixels are transparent: all opaque.
  const auto unmasked = decodeIcon(thirtyTwoBitIcon(px, 0, 0, false));
  ASSERT_TRUE(unmasked.icon) << unmasked.error;
  EXPECT_EQ(unmasked.icon->transparent, (std::vector<std::uint8_t>{0, 0, 0, 0}));
  EXPECT_EQ(unmasked.icon->pixels, result.icon->pixels);
}

TEST(IconReader, LongerHeadersAndShortTablesFindTheColourTable) {
  // 1 bit, 3 x 1: white, black, white, behind a header of each accepted size.
  for (std::uint32_t headerSize : {40u, 52u, 56u, 108u, 124u}) {
    BitmapFields s;
    s.headerSize = headerSize;
    s.width = 3;
    s.storedHeight = 2;
    s.bitCount = 1;
    // Entry 0 is black and entry 1 white. The colour row 0xA0 selects white, black, white, and the
    // mask row 0x20 marks only the third pixel.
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
  // colorsUsed 2 shrinks the table to 8 bytes, and the rows start right after it. Index 200 has no
  // entry, so it comes out black and transparent even though its mask bit is 0.
  s.colorsUsed = 2;
  s.table = {10, 20, 30, 0, 40, 50, 60, 0};
  s.rows = {1, 0, 200, 0, 0, 0, 0, 0};
  const auto result = decodeIcon(iconFileAround(bitmapBytes(s), 3, 1));
  ASSERT_TRUE(result.icon) << result.error;
  EXPECT_EQ(result.icon->pixels, (std::vector<ColorRef>{rgb(60, 50, 40), rgb(30, 20, 10), 0}));
  EXPECT_EQ(result.icon->transparent, (std::vector<std::uint8_t>{0, 0, 1}));
}

TEST(IconReader, HostileFilesGiveAClearError) {
  const Bytes good = eightBitIcon();
  // The unpatched file must decode; otherwise each case below could fail for a reason other than
  // its own change.
  ASSERT_TRUE(decodeIcon(good).icon);
  const std::size_t bih = 22;  // where the bitmap header starts
  const std::size_t size = good.size();
  struct Case {
    const char* name;
    Bytes bytes;
    std::string error;
  };
  // Each case changes or cuts one thing in the good file and expects exactly the message given.
  // The case names show that bytes 14 and 18 hold the first entry's data size and offset, and what
  // each bih offset holds. Size 0xFFFFFFF0 added to an offset of 22 would wrap a 32-bit sum, yet
  // it must still be reported as running past the end.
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
  // A decoded picture must have exactly width * height pixels and flags, with the product taken in
  // size_t, and a refusal must give a reason. Both counters must end above zero, so the mutations
  // reach both outcomes.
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
    // Every prefix from length 0 to size - 1, then each byte set in turn to three values: about
    // four decodes per byte of each file.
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

TEST(IconReader, BitmapsAsOtherProgramsWriteThemOpen) {
  // A 2 x 2 32-bit image with every alpha 0 (the mask decides), its header
  // doubled and the directory giving the doubled height too.
  const std::uint8_t px[4][4] = {{1, 2, 3, 0}, {4, 5, 6, 0}, {7, 8, 9, 0}, {10, 11, 12, 0}};
  Bytes countsMaskRows = thirtyTwoBitIcon(px, 0x40, 0x80);
  // Byte 7 is the first entry's listed height; setting it to 4 makes the directory count the mask
  // rows as well.
  countsMaskRows[7] = 4;
  // Dropping the last byte leaves the second mask row short. The whole mask is then ignored and
  // the image reads as opaque.
  Bytes maskCutShort = eightBitRows(4, 2, 2);
  maskCutShort.pop_back();
  struct Case {
    const char* name;
    Bytes file;
    int width, height;
    std::vector<ColorRef> pixels;
    std::vector<std::uint8_t> transparent;
  };
  // Builds a case whose expected colours and mask come from eightBitPixels and eightBitMask at the
  // given height and width.
  const auto rows = [](const char* name, Bytes file, int height, bool masked, int width = 4) {
    return Case{name, std::move(file), width, height, eightBitPixels(height, width), eightBitMask(height, masked, width)};
  };
  // The listed size never overrides the bitmap header here. When the header height is not doubled,
  // the byte count decides whether mask rows follow. Two 4-byte colour rows without a mask take
  // the same 8 bytes as one row with its 4-byte mask row, so that file reads as one row high.
  const Case cases[] = {
      rows("as the format writes it", iconFileAround(eightBitRows(4, 2, 2), 4, 2), 2, true),
      rows("mask missing: the byte count covers the colour rows", iconFileAround(eightBitRows(4, 2, 0), 4, 2), 2, false),
      rows("mask cut short", iconFileAround(maskCutShort, 4, 2), 2, false),
      rows("header not doubled, mask follows", iconFileAround(eightBitRows(2, 2, 2), 4, 2), 2, true),
      rows("header not doubled, no mask", iconFileAround(eightBitRows(2, 2, 0, 8), 8, 2), 2, false, 8),
      // Two rows without a mask take the bytes of one with its mask: one.
      rows("header not doubled, no mask, the bytes of half the rows with their mask",
           iconFileAround(eightBitRows(2, 2, 0), 4, 2), 1, false),
      rows("directory counts the mask rows, the bytes of half the rows with their mask",
           iconFileAround(eightBitRows(4, 2, 2), 4, 4), 2, true),
      rows("directory larger (48 x 48), header doubled", iconFileAround(eightBitRows(4, 2, 2), 48, 48), 2, true),
      rows("directory larger (256 x 256), header not doubled, mask follows",
           iconFileAround(eightBitRows(2, 2, 2), 0, 0), 2, true),
      rows("directory smaller (1 x 1), header doubled", iconFileAround(eightBitRows(4, 2, 2), 1, 1), 2, true),
      rows("directory smaller (1 x 1), header doubled, no mask", iconFileAround(eightBitRows(4, 2, 0), 1, 1), 2, false),
      rows("odd header height, the directory agrees, no mask", iconFileAround(eightBitRows(3, 3, 0), 4, 3), 3, false),
      rows("odd header height, the directory lies, mask fits exactly", iconFileAround(eightBitRows(3, 3, 3), 9, 9), 3,
           true),
      {"directory counts the mask rows", countsMaskRows, 2, 2,
       {rgb(3, 2, 1), rgb(6, 5, 4), rgb(9, 8, 7), rgb(12, 11, 10)}, {1, 0, 0, 1}},
  };
  for (const Case& c : cases) {
    const IconDecodeResult result = decodeIcon(c.file);
    ASSERT_TRUE(result.icon) << c.name << ": " << result.error;
    EXPECT_EQ(result.icon->width, c.width) << c.name;
    EXPECT_EQ(result.icon->height, c.height) << c.name;
    EXPECT_EQ(result.icon->pixels, c.pixels) << c.name;
    EXPECT_EQ(result.icon->transparent, c.transparent) << c.name;
  }
}

TEST(IconReader, PngEntryTakesItsOwnSize) {
  struct Case {
    const char* name;
    std::uint8_t listedWidth, listedHeight;
    std::uint32_t width, height;
  };
  const Case cases[] = {
      {"as listed", 24, 24, 24, 24},
      {"listed larger", 32, 32, 20, 10},
      {"listed as 256", 0, 0, 48, 48},
      {"listed smaller", 16, 16, 300, 2},
  };
  // A PNG entry's size comes from its own header whatever the directory lists, including 0 and a
  // 300-wide image. The PNG bytes are returned as they are, with bit count 0 and no pixels.
  for (const Case& c : cases) {
    const Bytes png = solidPng(c.width, c.height);
    const auto result = decodeIcon(iconFileAround(png, c.listedWidth, c.listedHeight));
    ASSERT_TRUE(result.icon) << c.name << ": " << result.error;
    EXPECT_EQ(result.icon->png, png) << c.name;
    EXPECT_EQ(result.icon->width, static_cast<int>(c.width)) << c.name;
    EXPECT_EQ(result.icon->height, static_cast<int>(c.height)) << c.name;
    EXPECT_EQ(result.icon->bitCount, 0) << c.name;
    EXPECT_TRUE(result.icon->pixels.empty()) << c.name;
  }
  Bytes renamed = solidPng(2, 2);
  // Byte 12 starts the first chunk's type and byte 16 the width in the PNG's header chunk, so each
  // patch breaks one check.
  renamed[12] = 'X';
  Bytes noWidth = solidPng(2, 2);
  putU32(noWidth, 16, 0);
  const struct {
    const char* name;
    Bytes png;
    std::string error;
  } refused[] = {
      {"cut off in its header", cut(solidPng(2, 2), 20), "the PNG image is cut off"},
      {"no header first", renamed, "the PNG image does not start with its header"},
      {"width 0", noWidth, "the PNG image's size 0 x 2 is not possible"},
  };
  for (const auto& c : refused) {
    const auto result = decodeIcon(iconFileAround(c.png, 2, 2));
    EXPECT_FALSE(result.icon) << c.name;
    EXPECT_EQ(result.error, c.error) << c.name;
  }
}

TEST(IconReader, AnUnreadableFirstImageGivesWayToTheNextReadableOne) {
  // good reads; cutOff has only one colour row for a 2-row image and no mask; headless is a PNG
  // cut at 20 bytes; outside has its data offset far past the end of the file.
  const IconEntry good{4, 2, 0, 0, eightBitRows(4, 2, 2), {}};
  const IconEntry cutOff{4, 2, 0, 0, eightBitRows(4, 1, 0), {}};
  const IconEntry headless{16, 16, 0, 0, cut(solidPng(16, 16), 20), {}};
  const IconEntry outside{32, 32, 0, 0, eightBitRows(4, 2, 2), 0xFFFFFFF0u};
  const std::string cutOffWhy = "Image 1 (4 x 2, 8 bits) cannot be read: the pixel data is cut off.\n";
  struct Case {
    const char* name;
    std::vector<IconEntry> entries;
    int opened;  // 0: refused
    std::string text;  // the notice, or the refusal
  };
  // The notice names each skipped image by its 1-based number with its size and depth, up to four
  // of them, gives any further ones as a count, and then says which image opened. An image whose
  // data lies outside the file shows only its listed size. When nothing reads, the error is the
  // first image's cause plus the number of the others.
  const Case cases[] = {
      {"the first readable", {good, cutOff}, 1, ""},
      {"the first cut off", {cutOff, good}, 2, cutOffWhy + "Image 2 was opened instead."},
      {"the first a PNG without its header", {headless, good}, 2,
       "Image 1 (16 x 16, PNG) cannot be read: the PNG image is cut off.\nImage 2 was opened instead."},
      {"the first's data outside the file", {outside, good}, 2,
       "Image 1 (32 x 32) cannot be read: the image data lies outside the file.\nImage 2 was opened instead."},
      {"two unreadable", {cutOff, headless, good}, 3,
       cutOffWhy + "Image 2 (16 x 16, PNG) cannot be read: the PNG image is cut off.\nImage 3 was opened instead."},
      {"six unreadable", {cutOff, cutOff, cutOff, cutOff, cutOff, cutOff, good}, 7,
       cutOffWhy +
           "Image 2 (4 x 2, 8 bits) cannot be read: the pixel data is cut off.\n"
           "Image 3 (4 x 2, 8 bits) cannot be read: the pixel data is cut off.\n"
           "Image 4 (4 x 2, 8 bits) cannot be read: the pixel data is cut off.\n"
           "2 more images cannot be read either.\nImage 7 was opened instead."},
      {"the only image unreadable", {cutOff}, 0, "the pixel data is cut off"},
      {"none readable", {cutOff, headless, outside}, 0,
       "the pixel data is cut off; none of the other 2 images can be read either"},
  };
  for (const Case& c : cases) {
    const IconDecodeResult result = decodeIcon(iconFileOf(c.entries));
    if (c.opened == 0) {
      EXPECT_FALSE(result.icon) << c.name;
      EXPECT_EQ(result.error, c.text) << c.name;
      continue;
    }
    ASSERT_TRUE(result.icon) << c.name << ": " << result.error;
    EXPECT_EQ(result.icon->imageNumber, c.opened) << c.name;
    // Every case that opens an image opens good, so the pixels always match eightBitPixels(2).
    EXPECT_EQ(result.icon->pixels, eightBitPixels(2)) << c.name;
    EXPECT_EQ(skippedImagesNotice(*result.icon), c.text) << c.name;
  }
}

TEST(IconReader, AnImageTheCallerCannotUseGivesWayLikeAnUnreadableOne) {
  // The caller decodes PNG entries; one it cannot decode is passed over.
  const Bytes file = iconFileOf({IconEntry{16, 16, 0, 0, solidPng(16, 16), {}}, IconEntry{4, 2, 0, 0, eightBitRows(4, 2, 2), {}}});
  // The check returns nullopt to accept an image or a reason to refuse it. Here any image with PNG
  // bytes is refused, so image 1 gives way as an unreadable one would.
  const IconImageCheck refusePng = [](const DecodedIcon& icon) -> std::optional<std::string> {
    if (icon.png.empty()) return std::nullopt;
    return "the PNG image is damaged";
  };
  const auto result = decodeIcon(file, refusePng);
  ASSERT_TRUE(result.icon) << result.error;
  EXPECT_EQ(result.icon->imageNumber, 2);
  EXPECT_EQ(skippedImagesNotice(*result.icon),
            "Image 1 (16 x 16, PNG) cannot be read: the PNG image is damaged.\nImage 2 was opened instead.");
  // Without the check the PNG opens.
  EXPECT_EQ(decodeIcon(file).icon->imageNumber, 1);
  // Refusing every image refuses the file with the first one's cause.
  const auto none = decodeIcon(file, [](const DecodedIcon&) { return std::optional<std::string>("no use"); });
  EXPECT_FALSE(none.icon);
  // With only one other image, the refusal speaks of that image in the singular.
  EXPECT_EQ(none.error, "no use; the other image cannot be read either");
}

TEST(IconReader, AHotSpotOutsideTheImageIsMovedIntoIt) {
  struct Case {
    const char* name;
    Bytes file;
    int x, y;  // as opened
    std::string notice;
  };
  // A cursor (type 2) with one 4 x 2 entry whose hot spot is (x, y).
  const auto cursor = [](std::uint16_t x, std::uint16_t y) {
    return iconFileOf({IconEntry{4, 2, x, y, eightBitRows(4, 2, 2), {}}}, 2);
  };
  // x is clamped to width - 1 and y to height - 1, using the size of the image that was decoded.
  // For the PNG that is 20 x 10 rather than the listed 0; in the fallback case it is the second
  // entry's own hot spot.
  const Case cases[] = {
      {"inside", cursor(3, 1), 3, 1, ""},
      {"one past the right", cursor(4, 1), 3, 1, "The hot spot (4, 1) lay outside the 4 x 2 image and was moved to (3, 1)."},
      {"far right and below", cursor(40, 3), 3, 1,
       "The hot spot (40, 3) lay outside the 4 x 2 image and was moved to (3, 1)."},
      {"at the 16-bit limit", cursor(65535, 0), 3, 0,
       "The hot spot (65535, 0) lay outside the 4 x 2 image and was moved to (3, 0)."},
      {"of a PNG entry, by the PNG's size", iconFileOf({IconEntry{0, 0, 25, 2, solidPng(20, 10), {}}}, 2), 19, 2,
       "The hot spot (25, 2) lay outside the 20 x 10 image and was moved to (19, 2)."},
      {"of the image opened in place of the first",
       iconFileOf({IconEntry{4, 2, 1, 1, eightBitRows(4, 1, 0), {}}, IconEntry{4, 2, 9, 0, eightBitRows(4, 2, 2), {}}}, 2), 3, 0,
       "The hot spot (9, 0) lay outside the 4 x 2 image and was moved to (3, 0)."},
  };
  for (const Case& c : cases) {
    const IconDecodeResult result = decodeIcon(c.file);
    ASSERT_TRUE(result.icon) << c.name << ": " << result.error;
    EXPECT_EQ(result.icon->hotX, c.x) << c.name;
    EXPECT_EQ(result.icon->hotY, c.y) << c.name;
    EXPECT_EQ(result.icon->hotSpotMoved, !c.notice.empty()) << c.name;
    EXPECT_EQ(hotSpotMovedNotice(*result.icon), c.notice) << c.name;
    // The file with the hot spot moved: only that entry's hot spot changes.
    std::string told;
    // A file comes back only when a spot was moved, with the notice in told. It must be the same
    // length and differ only in bytes 4 to 7 of the opened image's 16-byte directory entry, which
    // starts at 6 + 16 * (imageNumber - 1).
    const auto moved = cursorWithHotSpotInside(c.file, &told);
    EXPECT_EQ(moved.has_value(), !c.notice.empty()) << c.name;
    if (!moved) continue;
    EXPECT_EQ(told, c.notice) << c.name;
    ASSERT_EQ(moved->size(), c.file.size()) << c.name;
    const std::size_t entry = 6 + 16 * static_cast<std::size_t>(result.icon->imageNumber - 1);
    for (std::size_t i = 0; i < c.file.size(); ++i) {
      if (i >= entry + 4 && i < entry + 8) continue;
      EXPECT_EQ((*moved)[i], c.file[i]) << c.name << " byte " << i;
    }
    // The moved file must read back with the same spot and without a further move.
    const auto again = decodeIcon(*moved);
    ASSERT_TRUE(again.icon) << c.name;
    EXPECT_FALSE(again.icon->hotSpotMoved) << c.name;
    EXPECT_EQ(again.icon->hotX, c.x) << c.name;
    EXPECT_EQ(again.icon->hotY, c.y) << c.name;
  }
  // An icon has no hot spot to move.
  EXPECT_FALSE(cursorWithHotSpotInside(iconFileOf({IconEntry{4, 2, 40, 3, eightBitRows(4, 2, 2), {}}}, 1)));
}

TEST(IconFileSniff, LooksLikeIconFile) {
  struct Case {
    Bytes bytes;
    bool icon;
  };
  // Only reserved 0, type 1 or 2 and a non-zero count in the first six bytes count as an icon;
  // five bytes, a bitmap signature and empty input do not.
  const Case cases[] = {
      {{0, 0, 1, 0, 1, 0}, true},      {{0, 0, 2, 0, 3, 0}, true},
      {{0, 0, 3, 0, 1, 0}, false},     {{0, 0, 1, 0, 0, 0}, false},
      {{1, 0, 1, 0, 1, 0}, false},     {{0, 0, 1, 0, 1}, false},
      {{'B', 'M', 0, 0, 0, 0}, false}, {{}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(looksLikeIconFile(c.bytes), c.icon) << ::testing::PrintToString(c.bytes);
}

TEST(IconFileSize, FromTheDirectoryOrTheBitmapHeader) {
  // Bytes 6 and 7 are the first entry's listed width and height.
  const auto iconHeader = [](std::uint8_t w, std::uint8_t h) { return Bytes{0, 0, 1, 0, 1, 0, w, h, 0, 0}; };
  // A bitmap start: "BM", header size 40 at byte 14, then signed width and height at 18 and 22.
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
  // The expected values show the fallbacks. An icon listed as 0 or 128 wide gives 32 x 32. A
  // bitmap of 640 x 480 or with INT32_MIN height gives 64 x 64. A zero bitmap width becomes 32
  // while its height of 7 stays, and a height of -10 counts as 10. A bitmap named .ico, a header
  // cut short and no header all give 32 x 32.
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
         // With the 12-byte header, width and height are 16-bit fields at bytes 18 and 20, here 24
         // x 12.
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
}

TEST(IconFileSize, AnOpenedPictureTakesItsHeaderSizeOrItsOwn) {
  const auto iconHeader = [](std::uint8_t w, std::uint8_t h) { return Bytes{0, 0, 1, 0, 1, 0, w, h, 0, 0}; };
  Bytes bitmap(30, 0);
  bitmap[0] = 'B';
  bitmap[1] = 'M';
  // Only width 40 and height 30 are written, at 18 and 22; the header size at 14 stays 0, yet the
  // expected size is still 40 x 30.
  putU32(bitmap, 18, 40);
  putU32(bitmap, 22, 30);
  // Icons and bitmaps by their header, others by their own size (a JPEG's
  // bytes 6 and 7 are no size); an icon whose opened image is not the size
  // its first entry lists by the image's size.
  struct Case {
    const char* name;
    Bytes header;
    const char* path;
    int pictureWidth, pictureHeight;
    IconSize size;
  };
  // When the opened picture has the listed size, the listing is used; otherwise the picture's own
  // size is used. Sizes of 128 and 256 give 32 x 32 either way.
  const Case cases[] = {
      {"icon as listed", iconHeader(16, 16), "a.ico", 16, 16, {16, 16}},
      {"icon of 128 as listed", iconHeader(128, 128), "a.ico", 128, 128, {32, 32}},
      {"icon listed as 256, opened at 256", iconHeader(0, 0), "a.ico", 256, 256, {32, 32}},
      {"icon listed 16 x 16, opened at 20 x 10", iconHeader(16, 16), "a.ico", 20, 10, {20, 10}},
      {"icon listed as 256, opened at 48 x 48", iconHeader(0, 0), "a.ico", 48, 48, {48, 48}},
      {"icon listed 48 x 48, opened at 128 x 128", iconHeader(48, 48), "a.ico", 128, 128, {32, 32}},
      {"bitmap", bitmap, "b.bmp", 50, 40, {40, 30}},
      {"JPEG", Bytes{0xFF, 0xD8, 0xFF, 0xE0, 0, 0x10, 'J', 'F'}, "c.jpg", 50, 40, {50, 40}},
      {"no header", {}, "d.gif", 7, 9, {7, 9}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(openedImageSize(c.header, c.path, c.pictureWidth, c.pictureHeight), c.size) << c.name;
}

TEST(IconReader, SixteenBitEntriesReadAsFiveFiveFiveOrTheirBitFields) {
  struct Case {
    const char* name;
    std::uint32_t compression;
    Bytes masks;  // after the header
    Bytes colorRow;
    std::vector<ColorRef> pixels;
  };
  // Without bit fields a 16-bit pixel is 5-5-5, with each 5-bit value scaled to 8 bits: 0x7C00
  // gives red 255, and 0x4210 holds 16 in each channel, which gives 132. With compression 3, the
  // three masks after the header give 5-6-5, so green value 1 of 63 gives 4.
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
  // Every count from 1 byte up to one short of the real size must decode like the original,
  // because the file still holds the rest of the bitmap.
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
  // The trailing 0xEE bytes must not be taken as part of the image.
  followed.insert(followed.end(), 100, 0xEE);
  const auto result = decodeIcon(followed);
  ASSERT_TRUE(result.icon) << result.error;
  EXPECT_EQ(result.icon->pixels, expected.icon->pixels);
}

// An image's bytes end where the next image's begin: a maskless first image
// stays opaque rather than taking the next image's bitmap for its mask, and a
// count that ends inside its rows is read on only that far.
TEST(IconReader, AnImageEndsWhereTheNextImageBegins) {
  struct Case {
    const char* name;
    Bytes first;                // the first entry's bytes
    std::uint32_t counted;      // what the directory says they take
    bool opens;
    std::vector<std::uint8_t> transparent;
  };
  const Bytes masked = eightBitRows(4, 2, 2);
  const Bytes maskless = eightBitRows(4, 2, 0);
  // Every count here fits in 16 bits, so patching bytes 14 and 15 sets the whole count. A count
  // that ends exactly after the colour rows means there is no mask. A count that ends inside the
  // rows is read on up to where the second image begins, so the mask is found. Colour rows cut
  // short cannot be completed and fail.
  const std::vector<Case> cases = {
      {"without a mask, counted exactly", maskless, static_cast<std::uint32_t>(maskless.size()), true, eightBitMask(2, false)},
      // The count is what says the mask is missing.
      {"with a mask, counted without it", masked, static_cast<std::uint32_t>(maskless.size()), true, eightBitMask(2, false)},
      {"with a mask, counted a row short", masked, static_cast<std::uint32_t>(masked.size() - 12), true, eightBitMask(2, true)},
      {"its colour rows cut short", Bytes(masked.begin(), masked.end() - 12), 40, false, {}},
  };
  for (const Case& c : cases) {
    // The second image's bitmap follows at once; its mask rows are all set,
    // which the first image must not read as its own.
    Bytes second = eightBitRows(4, 2, 0);
    second.insert(second.end(), 8, 0xFF);
    Bytes file = iconFileOf({IconEntry{4, 2, 0, 0, c.first, {}}, IconEntry{4, 2, 0, 0, second, {}}});
    file[6 + 8] = static_cast<std::uint8_t>(c.counted);
    file[6 + 9] = static_cast<std::uint8_t>(c.counted >> 8);
    const IconDecodeResult result = decodeIcon(file);
    ASSERT_TRUE(result.icon) << c.name << ": " << result.error;
    // A first image that cannot be read gives way to image 2, whose mask is then not compared.
    EXPECT_EQ(result.icon->imageNumber, c.opens ? 1 : 2) << c.name;
    EXPECT_EQ(result.icon->pixels, eightBitPixels(2)) << c.name;
    if (c.opens) {
      EXPECT_EQ(result.icon->transparent, c.transparent) << c.name;
    }
  }
}

// Each pixel's alpha comes with an image whose file gives one; without one
// (every alpha 0, or a depth without alpha) the list is empty and the mask
// decides as before.
TEST(IconReader, AlphaComesWithTheImagesThatHaveIt) {
  struct Case {
    const char* name;
    Bytes file;
    std::vector<std::uint8_t> alpha;
    std::vector<std::uint8_t> transparent;
  };
  const std::uint8_t soft[4][4] = {{1, 2, 3, 255}, {4, 5, 6, 0}, {7, 8, 9, 127}, {10, 11, 12, 128}};
  const std::uint8_t faint[4][4] = {{1, 2, 3, 1}, {4, 5, 6, 254}, {7, 8, 9, 0}, {10, 11, 12, 0}};
  const std::uint8_t none[4][4] = {{1, 2, 3, 0}, {4, 5, 6, 0}, {7, 8, 9, 0}, {10, 11, 12, 0}};
  // alpha is filled only when some alpha byte is non-zero. Faint alphas then decide transparency
  // even without a mask: 1 is transparent and 254 opaque.
  const std::vector<Case> cases = {
      {"32 bits with soft alpha", thirtyTwoBitIcon(soft, 0xC0, 0xC0), {255, 0, 127, 128}, {0, 1, 1, 0}},
      {"32 bits, faint alpha, no mask", thirtyTwoBitIcon(faint, 0, 0, false), {1, 254, 0, 0}, {1, 0, 1, 1}},
      {"32 bits, every alpha 0", thirtyTwoBitIcon(none, 0x40, 0x80), {}, {1, 0, 0, 1}},
      {"8 bits", eightBitIcon(), {}, {1, 0, 1, 0, 0, 1, 0, 1}},
  };
  for (const Case& c : cases) {
    const auto result = decodeIcon(c.file);
    ASSERT_TRUE(result.icon) << c.name << ": " << result.error;
    EXPECT_EQ(result.icon->alpha, c.alpha) << c.name;
    EXPECT_EQ(result.icon->transparent, c.transparent) << c.name;
  }
}

// What encodeIcon writes at 32 bits reads back with every pixel's alpha.
TEST(IconReader, ThirtyTwoBitIconsWrittenWithAlphaReadBackTheirAlpha) {
  const ColorRef transparent = rgb(9, 9, 9);
  ImageRaster image(3, 2, rgb(10, 20, 30));
  image.pset(0, 0, transparent);
  image.pset(1, 0, pixelWithAlpha(rgb(200, 100, 0), 1, transparent));
  image.pset(2, 1, pixelWithAlpha(rgb(0, 100, 200), 200, transparent));
  const auto result = decodeIcon(encodeIcon(image, transparent, 32));
  ASSERT_TRUE(result.icon) << result.error;
  // Pixels set through pixelWithAlpha read back with exactly alphas 1 and 200 and their own
  // colours. The transparent-colour pixel reads back with 0 and the rest with 255.
  EXPECT_EQ(result.icon->alpha, (std::vector<std::uint8_t>{0, 1, 255, 255, 255, 200}));
  EXPECT_EQ(result.icon->pixels[1], rgb(200, 100, 0));
  EXPECT_EQ(result.icon->pixels[5], rgb(0, 100, 200));
}
