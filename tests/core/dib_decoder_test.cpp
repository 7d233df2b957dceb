// The bitmap decoder over hand-written bitmaps: every header size and depth,
// bit fields, RLE, top-down rows, short colour tables and the refusals.
#include "core/io/dib_decoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "support/icon_bytes.h"

namespace {

using namespace quillet;
using quillet::testing::putU16;
using quillet::testing::putU32;
using Bytes = std::vector<std::uint8_t>;
using Pixels = std::vector<std::uint32_t>;

// Decoded pixels are 0xAARRGGBB: alpha in the top byte, then red, green and blue.
constexpr std::uint32_t opaque(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  return 0xFF000000u | (r << 16) | (g << 8) | b;
}
constexpr std::uint32_t argb(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  return (a << 24) | (r << 16) | (g << 8) | b;
}

// What a test bitmap holds; `write` lays it out as the format does.
struct Dib {
  // 12 selects the old core header with 16-bit width and height; every other size uses 32-bit
  // fields.
  std::uint32_t headerSize = 40;
  std::int32_t width = 1;
  std::int32_t height = 1;
  std::uint16_t bitCount = 24;
  std::uint32_t compression = 0;
  // Zero leaves the table size to the bit depth or to the file's pixel offset.
  std::uint32_t colorsUsed = 0;
  std::vector<std::uint32_t> masks;  // in the header from 52 bytes on, otherwise after it
  Bytes table;                       // as stored: 3 or 4 bytes per colour
  Bytes pixels;                      // as stored
  // When set, write puts a 14-byte BM file header in front.
  bool fileHeader = false;
  std::optional<std::uint32_t> pixelOffset;  // the file header's; by default right after the table
};

// Lays out headerSize zero bytes and fills only the fields that size holds. A 12-byte header has
// 16-bit width and height at 4 and 6, planes at 8 and depth at 10. Larger headers have 32-bit
// width and height at 4 and 8, planes at 12 and depth at 14, with compression at 16 and colours
// used at 32 only from 40 bytes on. Masks, table, optional file header and pixels follow.
Bytes write(const Dib& d) {
  Bytes b(d.headerSize, 0);
  putU32(b, 0, d.headerSize);
  if (d.headerSize == 12) {
    putU16(b, 4, static_cast<std::uint32_t>(d.width));
    putU16(b, 6, static_cast<std::uint32_t>(d.height));
    putU16(b, 8, 1);
    putU16(b, 10, d.bitCount);
  } else {
    putU32(b, 4, static_cast<std::uint32_t>(d.width));
    putU32(b, 8, static_cast<std::uint32_t>(d.height));
    putU16(b, 12, 1);
    putU16(b, 14, d.bitCount);
    if (d.headerSize >= 40) {
      putU32(b, 16, d.compression);
      putU32(b, 32, d.colorsUsed);
    }
  }
  // Headers of 52 bytes and more carry masks from byte 40. The 64-byte header is the exception:
  // its masks follow the header, as they do for smaller headers.
  const bool masksInside = d.headerSize >= 52 && d.headerSize != 64;
  for (std::size_t i = 0; i < d.masks.size(); ++i) {
    if (masksInside) {
      // Only masks that fit are written: a 52-byte header takes three and a 56-byte one takes all
      // four.
      if (40 + 4 * i + 4 <= d.headerSize) putU32(b, 40 + 4 * i, d.masks[i]);
    } else {
      putU32(b, b.size(), d.masks[i]);
    }
  }
  b.insert(b.end(), d.table.begin(), d.table.end());
  if (d.fileHeader) {
    Bytes file(14, 0);
    file[0] = 'B';
    file[1] = 'M';
    // The file size covers the file header, the headers, masks and table, and the pixels. Zero
    // padding added for a larger offset is not counted.
    putU32(file, 2, static_cast<std::uint32_t>(14 + b.size() + d.pixels.size()));
    // By default, the offset points to the byte right after the headers, masks and table.
    putU32(file, 10, d.pixelOffset.value_or(static_cast<std::uint32_t>(14 + b.size())));
    b.insert(b.begin(), file.begin(), file.end());
    // An offset past those bytes pads with zeros so the pixels start there. A smaller offset
    // leaves the pixels right after the table, where the offset no longer points.
    if (d.pixelOffset && *d.pixelOffset > b.size()) b.resize(*d.pixelOffset, 0);
  }
  b.insert(b.end(), d.pixels.begin(), d.pixels.end());
  return b;
}

// Rows as given (file order), each padded to 4 bytes.
Bytes rows(const std::vector<Bytes>& list) {
  Bytes out;
  for (const Bytes& row : list) {
    out.insert(out.end(), row.begin(), row.end());
    // Rounds the length up to a multiple of 4 after each row: 3 bytes become 4 and 6 become 8.
    out.resize((out.size() + 3) / 4 * 4, 0);
  }
  return out;
}

// Little-endian values of `bytes` bytes each.
Bytes littleEndian(std::initializer_list<std::uint32_t> values, int bytes) {
  Bytes out;
  for (std::uint32_t v : values) {
    // Writes the low byte first: 0x7C00 in 2 bytes gives 0x00, then 0x7C.
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  return out;
}
Bytes le16(std::initializer_list<std::uint32_t> values) { return littleEndian(values, 2); }
Bytes le32(std::initializer_list<std::uint32_t> values) { return littleEndian(values, 4); }

// Blue, green, red (and a fourth byte unless `triples`) per colour.
Bytes colorTable(std::initializer_list<std::uint32_t> rgbs, bool triples = false) {
  Bytes out;
  // Colours are given as 0xRRGGBB and stored blue first.
  for (std::uint32_t c : rgbs) {
    out.push_back(static_cast<std::uint8_t>(c & 0xFF));
    out.push_back(static_cast<std::uint8_t>((c >> 8) & 0xFF));
    out.push_back(static_cast<std::uint8_t>((c >> 16) & 0xFF));
    if (!triples) out.push_back(0);
  }
  return out;
}

// When there is no picture, this fails the calling test with the decoder's message and returns no
// pixels. When alphaFromFile is given, it receives whether the alpha came from the file.
Pixels decoded(const Bytes& bytes, bool* alphaFromFile = nullptr) {
  const DibDecodeResult result = decodeDib(bytes);
  EXPECT_TRUE(result.picture) << result.error;
  if (!result.picture) return {};
  if (alphaFromFile) *alphaFromFile = result.picture->alphaFromFile;
  return result.picture->argb;
}

// A 2 x 2 24-bit picture: red, green over blue, white (file order is bottom row first).
const Bytes kRows24 = rows({{255, 0, 0, 255, 255, 255}, {0, 0, 255, 0, 255, 0}});
const Pixels kPicture24 = {opaque(255, 0, 0), opaque(0, 255, 0), opaque(0, 0, 255), opaque(255, 255, 255)};

TEST(DibDecoder, EveryHeaderSizeWithAndWithoutAFileHeader) {
  // The 16-byte header holds fields only up to the depth. Every size must give the same picture,
  // both bare and after a file header.
  for (std::uint32_t headerSize : {12u, 16u, 40u, 52u, 56u, 64u, 108u, 124u}) {
    for (bool fileHeader : {false, true}) {
      Dib d;
      d.headerSize = headerSize;
      d.width = 2;
      d.height = 2;
      d.pixels = kRows24;
      d.fileHeader = fileHeader;
      const DibDecodeResult result = decodeDib(write(d));
      ASSERT_TRUE(result.picture) << headerSize << ": " << result.error;
      EXPECT_EQ(result.picture->width, 2);
      EXPECT_EQ(result.picture->height, 2);
      EXPECT_EQ(result.picture->bitCount, 24);
      EXPECT_EQ(result.picture->argb, kPicture24) << headerSize << (fileHeader ? " in a file" : " bare");
      // 24-bit pixels have no alpha byte, so no alpha comes from the file.
      EXPECT_FALSE(result.picture->alphaFromFile);
    }
  }
}

// Each case is a 3 x 2 picture whose first row in the stream is the bottom one; the expected
// pixels are listed top row first.
TEST(DibDecoder, EveryDepth) {
  const Bytes table16 = colorTable({0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0x102030, 0x405060, 0x708090, 0xA0B0C0,
                                    0x111111, 0x222222, 0x333333, 0x444444, 0x555555, 0x666666, 0x777777, 0x888888});
  struct Case {
    const char* name;
    std::uint16_t bitCount;
    std::uint32_t headerSize;
    Bytes table;
    Bytes pixels;  // one row of 3 pixels, then a second (top) row
    Pixels expected;
  };
  // Bits are read from the high end of each byte. The 1-bit bottom row 101 gives white, black,
  // white and the top row 010 gives black, white, black. The 4-bit top row 0x4F, 0x70 gives
  // entries 4, 15 and 7. In 5-5-5, 0x8000 sets only the unused top bit and gives black, and 0x4210
  // has 16 in each channel, which widens to 132.
  const Case cases[] = {
      {"1 bit",
       1,
       40,
       colorTable({0x000000, 0xFFFFFF}),
       rows({{0b10100000}, {0b01000000}}),
       {opaque(0, 0, 0), opaque(255, 255, 255), opaque(0, 0, 0), opaque(255, 255, 255), opaque(0, 0, 0),
        opaque(255, 255, 255)}},
      {"1 bit, 3-byte table",
       1,
       12,
       colorTable({0x0000FF, 0xFFFF00}, true),
       rows({{0b10100000}, {0b01000000}}),
       {opaque(0, 0, 255), opaque(255, 255, 0), opaque(0, 0, 255), opaque(255, 255, 0), opaque(0, 0, 255),
        opaque(255, 255, 0)}},
      {"2 bits",
       2,
       40,
       colorTable({0x000000, 0xFF0000, 0x00FF00, 0x0000FF}),
       rows({{0b00011000}, {0b11100100}}),
       {opaque(0, 0, 255), opaque(0, 255, 0), opaque(255, 0, 0), opaque(0, 0, 0), opaque(255, 0, 0),
        opaque(0, 255, 0)}},
      {"4 bits",
       4,
       40,
       table16,
       rows({{0x12, 0x30}, {0x4F, 0x70}}),
       {opaque(0x10, 0x20, 0x30), opaque(0x88, 0x88, 0x88), opaque(0xA0, 0xB0, 0xC0), opaque(255, 0, 0),
        opaque(0, 255, 0), opaque(0, 0, 255)}},
      {"8 bits",
       8,
       40,
       table16,
       rows({{0, 1, 2}, {3, 15, 7}}),
       {opaque(0, 0, 255), opaque(0x88, 0x88, 0x88), opaque(0xA0, 0xB0, 0xC0), opaque(0, 0, 0), opaque(255, 0, 0),
        opaque(0, 255, 0)}},
      {"16 bits are 5-5-5",
       16,
       40,
       {},
       rows({le16({0x7C00, 0x03E0, 0x001F}), le16({0x7FFF, 0x8000, 0x4210})}),
       {opaque(255, 255, 255), opaque(0, 0, 0), opaque(132, 132, 132), opaque(255, 0, 0), opaque(0, 255, 0),
        opaque(0, 0, 255)}},
      {"24 bits",
       24,
       40,
       {},
       rows({{1, 2, 3, 4, 5, 6, 7, 8, 9}, {10, 11, 12, 13, 14, 15, 16, 17, 18}}),
       {opaque(12, 11, 10), opaque(15, 14, 13), opaque(18, 17, 16), opaque(3, 2, 1), opaque(6, 5, 4), opaque(9, 8, 7)}},
      {"32 bits, the fourth byte unused",
       32,
       40,
       {},
       rows({le32({0x112233, 0x445566, 0x778899}), le32({1, 2, 3})}),
       {opaque(0, 0, 1), opaque(0, 0, 2), opaque(0, 0, 3), opaque(0x11, 0x22, 0x33), opaque(0x44, 0x55, 0x66),
        opaque(0x77, 0x88, 0x99)}},
      {"32 bits with alpha",
       32,
       40,
       {},
       rows({le32({0x80112233, 0x445566, 0xFF778899}), le32({1, 2, 3})}),
       {argb(0, 0, 0, 1), argb(0, 0, 0, 2), argb(0, 0, 0, 3), argb(0x80, 0x11, 0x22, 0x33), argb(0, 0x44, 0x55, 0x66),
        argb(0xFF, 0x77, 0x88, 0x99)}},
  };
  // The two 32-bit cases show the alpha rule. When every fourth byte is 0, all pixels are opaque.
  // When any pixel has a non-zero fourth byte, every pixel takes that byte as its alpha, so the
  // pixels with 0 there come out fully transparent.
  for (const Case& c : cases) {
    Dib d;
    d.headerSize = c.headerSize;
    d.width = 3;
    d.height = 2;
    d.bitCount = c.bitCount;
    d.table = c.table;
    // The 40-byte header counts 4-byte entries; the 12-byte header has no such field.
    if (c.bitCount <= 8 && c.headerSize != 12) d.colorsUsed = static_cast<std::uint32_t>(c.table.size() / 4);
    d.pixels = c.pixels;
    const DibDecodeResult result = decodeDib(write(d));
    ASSERT_TRUE(result.picture) << c.name << ": " << result.error;
    EXPECT_EQ(result.picture->bitCount, c.bitCount) << c.name;
    EXPECT_EQ(result.picture->argb, c.expected) << c.name;
  }
}

TEST(DibDecoder, BitFieldsOfAnyWidthGiveTheirChannels) {
  struct Case {
    const char* name;
    std::uint32_t headerSize;
    std::uint32_t compression;
    std::uint16_t bitCount;
    std::vector<std::uint32_t> masks;
    Bytes pixels;  // one row of 2 pixels
    Pixels expected;
    bool alphaFromFile;
  };
  // Channels widen by rounding. In 5-6-5, 0x8410 holds red 16 of 31, green 32 of 63 and blue 16 of
  // 31, which give 132, 130 and 132. With 24-bit fields, the masks put red in the low byte, so
  // bytes 1, 2, 3 are red 1, green 2, blue 3.
  const Case cases[] = {
      {"5-6-5",
       40,
       3,
       16,
       {0xF800, 0x07E0, 0x001F},
       rows({le16({0xFFFF, 0x8410})}),
       {opaque(255, 255, 255), opaque(132, 130, 132)},
       false},
      {"5-6-5 in a 52-byte header",
       52,
       3,
       16,
       {0xF800, 0x07E0, 0x001F},
       rows({le16({0xF800, 0x0001})}),
       {opaque(255, 0, 0), opaque(0, 0, 8)},
       false},
      {"1-5-5-5 with alpha",
       56,
       3,
       16,
       {0x7C00, 0x03E0, 0x001F, 0x8000},
       rows({le16({0xFC00, 0x001F})}),
       {argb(255, 255, 0, 0), argb(0, 0, 0, 255)},
       true},
      {"4-4-4-4 after a 40-byte header",
       40,
       6,
       16,
       {0x0F00, 0x00F0, 0x000F, 0xF000},
       rows({le16({0x5A3C, 0xF000})}),
       {argb(0x55, 0xAA, 0x33, 0xCC), argb(255, 0, 0, 0)},
       true},
      {"alpha mask with every alpha 0",
       108,
       3,
       16,
       {0x0F00, 0x00F0, 0x000F, 0xF000},
       rows({le16({0x0F00, 0x0001})}),
       {opaque(255, 0, 0), opaque(0, 0, 0x11)},
       false},
      {"11-11-10",
       40,
       3,
       32,
       {0xFFE00000, 0x001FFC00, 0x000003FF},
       rows({le32({0xFFFFFFFF, 0x80100200})}),
       {opaque(255, 255, 255), opaque(128, 128, 128)},
       false},
      {"1-bit channels",
       40,
       3,
       16,
       {0x4, 0x2, 0x1},
       rows({le16({0x5, 0x2})}),
       {opaque(255, 0, 255), opaque(0, 255, 0)},
       false},
      {"10-10-10-2",
       124,
       3,
       32,
       {0x3FF00000, 0x000FFC00, 0x000003FF, 0xC0000000},
       rows({le32({0x7FF00000, 0x800003FF})}),
       {argb(0x55, 255, 0, 0), argb(0xAA, 0, 0, 255)},
       true},
      {"3-bit red", 40, 3, 16, {0x7, 0, 0}, rows({le16({0x5, 0x3})}), {opaque(182, 0, 0), opaque(109, 0, 0)}, false},
      {"masks all zero: 5-5-5",
       40,
       3,
       16,
       {0, 0, 0},
       rows({le16({0x7C00, 0x03E0})}),
       {opaque(255, 0, 0), opaque(0, 255, 0)},
       false},
      {"24-bit bit fields",
       40,
       3,
       24,
       {0x0000FF, 0x00FF00, 0xFF0000},
       rows({{1, 2, 3, 4, 5, 6}}),
       {opaque(1, 2, 3), opaque(4, 5, 6)},
       false},
  };
  // Masks of all zeros fall back to 5-5-5. Compression 6 reads a fourth, alpha mask after a
  // 40-byte header. In 10-10-10-2, the 2-bit alphas 1 and 2 give 0x55 and 0xAA. An alpha mask
  // whose alphas are all 0 gives opaque pixels, and alphaFromFile stays false.
  for (const Case& c : cases) {
    Dib d;
    d.headerSize = c.headerSize;
    d.compression = c.compression;
    d.bitCount = c.bitCount;
    d.width = 2;
    d.masks = c.masks;
    d.pixels = c.pixels;
    // Every case must also decode the same way after a 14-byte file header.
    for (bool fileHeader : {false, true}) {
      d.fileHeader = fileHeader;
      // alpha starts as the opposite of the expected value, so the check fails unless decoded sets
      // it.
      bool alpha = !c.alphaFromFile;
      EXPECT_EQ(decoded(write(d), &alpha), c.expected) << c.name;
      EXPECT_EQ(alpha, c.alphaFromFile) << c.name;
    }
  }
}

// Every value v of an n-bit channel becomes the nearest of the 256 levels,
// v * 255 / (2^n - 1) rounded, as the reference pictures of bmpsuite are
// drawn; a channel of 1 to 15 bits as red, and of 1 to 7 bits as alpha.
TEST(DibDecoder, ChannelsWidenToTheNearestLevel) {
  // Levels the reference decoders list, for three widths.
  const std::vector<std::uint32_t> three = {0, 36, 73, 109, 146, 182, 219, 255};
  const std::vector<std::uint32_t> five = {0,   8,   16,  25,  33,  41,  49,  58,  66,  74,  82,
                                           90,  99,  107, 115, 123, 132, 140, 148, 156, 165, 173,
                                           181, 189, 197, 206, 214, 222, 230, 239, 247, 255};
  const std::vector<std::uint32_t> six = {
      0,   4,   8,   12,  16,  20,  24,  28,  32,  36,  40,  45,  49,  53,  57,  61,  65,  69,  73,  77,  81,  85,
      89,  93,  97,  101, 105, 109, 113, 117, 121, 125, 130, 134, 138, 142, 146, 150, 154, 158, 162, 166, 170, 174,
      178, 182, 186, 190, 194, 198, 202, 206, 210, 215, 219, 223, 227, 231, 235, 239, 243, 247, 251, 255};
  // For 3 bits, value 5 gives 5 * 255 / 7 = 182.1, so 182; lround sends halves away from zero.
  const auto nearest = [](std::uint32_t v, int bits) {
    return static_cast<std::uint32_t>(std::lround(v * 255.0 / static_cast<double>((1u << bits) - 1)));
  };
  for (int bits = 1; bits <= 15; ++bits) {
    SCOPED_TRACE(bits);
    const std::uint32_t values = 1u << bits;
    // A 16-bit picture with red in the low `bits` bits, and for up to 7 bits
    // alpha in the bits above it; one pixel per value.
    Dib d;
    d.headerSize = 56;
    d.compression = 3;
    d.bitCount = 16;
    // There is one pixel per value, so at 15 bits the row is 32768 pixels wide.
    d.width = static_cast<std::int32_t>(values);
    const bool withAlpha = bits <= 7;
    // Red takes the low bits and, up to 7 bits, alpha takes the bits just above, so both fit in a
    // 16-bit pixel (14 bits at most).
    d.masks = {values - 1, 0, 0, withAlpha ? (values - 1) << bits : 0};
    Bytes row;
    for (std::uint32_t v = 0; v < values; ++v) {
      // Alpha runs down as red runs up, so every alpha value is checked as well.
      const std::uint32_t pixel = v | (withAlpha ? (values - 1 - v) << bits : 0);
      row.push_back(static_cast<std::uint8_t>(pixel & 0xFF));
      row.push_back(static_cast<std::uint8_t>(pixel >> 8));
    }
    d.pixels = rows({row});
    const Pixels got = decoded(write(d));
    ASSERT_EQ(got.size(), values);
    for (std::uint32_t v = 0; v < values; ++v) {
      const std::uint32_t red = (got[v] >> 16) & 0xFF;
      ASSERT_EQ(red, nearest(v, bits)) << "value " << v;
      if (bits == 3) {
        EXPECT_EQ(red, three[v]);
      }
      if (bits == 5) {
        EXPECT_EQ(red, five[v]);
      }
      if (bits == 6) {
        EXPECT_EQ(red, six[v]);
      }
      if (withAlpha) {
        EXPECT_EQ(got[v] >> 24, nearest(values - 1 - v, bits)) << "alpha of value " << v;
      }
    }
  }
  // Wider than 8 bits: 10-bit value 3 is 0.75 of a level, so 1 (its top 8
  // bits would say 0).
  Dib wide;
  wide.compression = 3;
  wide.bitCount = 32;
  wide.width = 2;
  wide.masks = {0x3FF00000, 0x000FFC00, 0x000003FF};
  // Green 514 of 1023 is 128.1, so 128, and blue 1022 is 254.75, so 255. The second pixel's blue
  // of 1 is 0.25 and rounds to 0.
  wide.pixels = rows({le32({(3u << 20) | (514u << 10) | 1022u, (1023u << 20) | 1u})});
  EXPECT_EQ(decoded(write(wide)), (Pixels{opaque(1, 128, 255), opaque(255, 0, 0)}));
}

// The stream fills the picture from the bottom row, while the expected pixels list the top row
// first. In the first case, 4 1 draws four reds, 0 0 ends the line, 2 2 and 2 3 draw two greens
// and two blues, and 0 1 ends the picture. Pixels the codes never reach stay 0.
TEST(DibDecoder, RunLengthCodingLeavesSkippedPixelsTransparent) {
  const Bytes table = colorTable({0x000000, 0xFF0000, 0x00FF00, 0x0000FF});
  const std::uint32_t k = opaque(0, 0, 0), r = opaque(255, 0, 0), g = opaque(0, 255, 0), b = opaque(0, 0, 255);
  const std::uint32_t t = 0;  // transparent
  struct Case {
    const char* name;
    std::uint32_t headerSize;
    std::uint32_t compression;
    std::uint16_t bitCount;
    Bytes stream;
    Pixels expected;  // 4 x 3, top row first
  };
  // In the jump case, 0 2 2 1 moves 2 right and 1 up, so the blue lands on the last pixel of the
  // middle row. The RLE8 absolute run of three is padded by one byte to an even length. The RLE4
  // absolute run of five nibbles takes 3 bytes plus one pad, and its fifth nibble falls past the
  // 4-pixel row. Index 9 lies past the 4-entry table and gives transparent pixels.
  const Case cases[] = {
      {"RLE8 runs and end of line",
       40,
       1,
       8,
       {4, 1, 0, 0, 2, 2, 2, 3, 0, 0, 4, 0, 0, 1},
       {k, k, k, k, g, g, b, b, r, r, r, r}},
      {"RLE8 absolute run, odd length padded",
       40,
       1,
       8,
       {0, 3, 1, 2, 3, 0, 1, 0, 0, 0, 0, 1},
       {t, t, t, t, t, t, t, t, r, g, b, k}},
      {"RLE8 jump", 40, 1, 8, {1, 1, 0, 2, 2, 1, 1, 3, 0, 1}, {t, t, t, t, t, t, t, b, r, t, t, t}},
      {"RLE8 end of picture early", 40, 1, 8, {2, 2, 0, 1, 4, 3}, {t, t, t, t, t, t, t, t, g, g, t, t}},
      {"RLE8 stream ends without its end", 40, 1, 8, {4, 3, 0, 0}, {t, t, t, t, t, t, t, t, b, b, b, b}},
      {"RLE8 run past the row's end is cut", 40, 1, 8, {9, 1, 0, 0, 1, 2, 0, 1}, {t, t, t, t, g, t, t, t, r, r, r, r}},
      {"RLE8 index past the table", 40, 1, 8, {2, 9, 2, 1, 0, 1}, {t, t, t, t, t, t, t, t, t, t, r, r}},
      {"RLE4 runs alternate nibbles", 40, 2, 4, {4, 0x12, 0, 0, 3, 0x30, 0, 1}, {t, t, t, t, b, k, b, t, r, g, r, g}},
      {"RLE4 absolute run", 40, 2, 4, {0, 5, 0x12, 0x30, 0x10, 0, 0, 1}, {t, t, t, t, t, t, t, t, r, g, b, k}},
      {"RLE24 in the second old header",
       64,
       4,
       24,
       {1, 0, 255, 0, 1, 255, 0, 0, 0, 0, 0, 2, 3, 0, 1, 0, 0, 255, 0, 1},
       {t, t, t, t, t, t, t, r, g, b, t, t}},
      {"RLE24 absolute run",
       64,
       4,
       24,
       {0, 3, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 1},
       {t, t, t, t, t, t, t, t, b, g, r, t}},
      {"RLE24 in a 40-byte header",
       40,
       4,
       24,
       {4, 255, 255, 255, 0, 1},
       {t, t, t, t, t, t, t, t, opaque(255, 255, 255), opaque(255, 255, 255), opaque(255, 255, 255),
        opaque(255, 255, 255)}},
  };
  // At 24 bits, compression 4 is 24-bit RLE in both the 64-byte and the 40-byte header, with each
  // colour stored as three bytes, blue first. At 0 bits, the refusals below take compression 4 as
  // JPEG.
  for (const Case& c : cases) {
    Dib d;
    d.headerSize = c.headerSize;
    d.compression = c.compression;
    d.bitCount = c.bitCount;
    d.width = 4;
    d.height = 3;
    // Only the indexed depths get the 4-colour table and its count.
    if (c.bitCount <= 8) d.table = table;
    if (c.bitCount <= 8) d.colorsUsed = 4;
    d.pixels = c.stream;
    EXPECT_EQ(decoded(write(d)), c.expected) << c.name;
  }
}

// A negative height stores the top row first, so rows given top first decode to the same
// kPicture24.
TEST(DibDecoder, TopDownRowsComeFirstInTheFile) {
  Dib d;
  d.width = 2;
  d.height = -2;
  d.pixels = rows({{0, 0, 255, 0, 255, 0}, {255, 0, 0, 255, 255, 255}});
  EXPECT_EQ(decoded(write(d)), kPicture24);
  d.bitCount = 8;
  d.height = -3;
  d.width = 1;
  d.table = colorTable({0x010203, 0x040506});
  d.colorsUsed = 2;
  d.pixels = rows({{0}, {1}, {1}});
  EXPECT_EQ(decoded(write(d)), (Pixels{opaque(1, 2, 3), opaque(4, 5, 6), opaque(4, 5, 6)}));
}

// Indices 2 and 255 lie past the 2-colour table and give transparent pixels.
TEST(DibDecoder, AShortColourTableLeavesTheRestTransparent) {
  const Pixels expected = {opaque(1, 2, 3), opaque(4, 5, 6), 0, 0};
  // Bare: the header lists 2 colours and the pixels follow them.
  Dib bare;
  bare.bitCount = 8;
  bare.width = 4;
  bare.colorsUsed = 2;
  bare.table = colorTable({0x010203, 0x040506});
  bare.pixels = rows({{0, 1, 2, 255}});
  EXPECT_EQ(decoded(write(bare)), expected);
  // In a file the pixel offset leaves room for 2 colours where the header says 256.
  Dib file = bare;
  // The default offset, 14 + 40 + 8, ends the table after 8 bytes, and that decides the table's
  // size.
  file.colorsUsed = 0;
  file.fileHeader = true;
  EXPECT_EQ(decoded(write(file)), expected);
  // Pixels placed further on than the table needs start where the offset says.
  file.pixelOffset = 14 + 40 + 8 + 2;
  EXPECT_EQ(decoded(write(file)), expected);
  // The old header at 4 bits, 3-byte colours, a table of 3.
  Dib old;
  old.headerSize = 12;
  old.bitCount = 4;
  old.width = 4;
  old.fileHeader = true;
  old.table = colorTable({0x010203, 0x040506, 0x070809}, true);
  // The indices are 0, 1, 2 and 15, and 15 lies past the 3-entry table.
  old.pixels = rows({{0x01, 0x2F}});
  EXPECT_EQ(decoded(write(old)), (Pixels{opaque(1, 2, 3), opaque(4, 5, 6), opaque(7, 8, 9), 0}));
}

// A pixel offset the headers and the colour table leave no room for is a
// writer's slip: the pixels are read where the table ends. An offset that
// leaves room for at least one colour of a table the header does not count
// still marks a short table.
TEST(DibDecoder, AnOffsetIntoTheHeadersOrTheTableGivesWayToTheComputedOne) {
  // 8 bits, 4 pixels of indices 0..3, a table of `colours` entries i -> (i, 255 - i, 7).
  const auto paletted = [](std::uint32_t colours, std::uint32_t colorsUsed, std::optional<std::uint32_t> offset) {
    Dib d;
    d.bitCount = 8;
    d.width = 4;
    d.colorsUsed = colorsUsed;
    for (std::uint32_t i = 0; i < colours; ++i) {
      const Bytes entry = colorTable({(i << 16) | ((255 - i) << 8) | 7});
      d.table.insert(d.table.end(), entry.begin(), entry.end());
    }
    d.pixels = rows({{0, 1, 2, 3}});
    d.fileHeader = true;
    d.pixelOffset = offset;
    return write(d);
  };
  const Pixels fourColours = {opaque(0, 255, 7), opaque(1, 254, 7), opaque(2, 253, 7), opaque(3, 252, 7)};
  // The table starts after the 14-byte file header and the 40-byte information header.
  constexpr std::uint32_t kTableAt = 14 + 40;
  // 5-6-5 with its masks after a 40-byte header: the masks are headers too.
  Dib masked;
  masked.bitCount = 16;
  masked.compression = 3;
  masked.width = 2;
  masked.masks = {0xF800, 0x07E0, 0x001F};
  masked.pixels = rows({le16({0xF800, 0x001F})});
  masked.fileHeader = true;
  const auto withOffset = [](Dib d, std::uint32_t offset) {
    d.pixelOffset = offset;
    return write(d);
  };
  struct Case {
    const char* name;
    Bytes bytes;
    Pixels expected;
  };
  // Each offset points into the headers, masks or table, or sits exactly at the table's end, so
  // the pixels are always read where the table ends. For example, kTableAt + 3 leaves only 3
  // bytes, not enough for one 4-byte colour, and kTableAt + 15 falls one byte short of the 16
  // bytes of 4 counted colours.
  const Case cases[] = {
      {"at the table, a full table of 256", paletted(256, 0, kTableAt), fourColours},
      {"at the table, 256 counted", paletted(256, 256, kTableAt), fourColours},
      {"at the table, 4 counted", paletted(4, 4, kTableAt), fourColours},
      {"one byte short of the counted table's end", paletted(4, 4, kTableAt + 15), fourColours},
      {"at the counted table's end", paletted(4, 4, kTableAt + 16), fourColours},
      {"one byte short of room for one colour", paletted(256, 0, kTableAt + 3), fourColours},
      {"into the information header", paletted(4, 4, 14 + 20), fourColours},
      {"into the file header", paletted(4, 4, 2), fourColours},
      {"zero", paletted(4, 4, 0), fourColours},
      {"one byte short of the headers' end", paletted(4, 4, kTableAt - 1), fourColours},
      {"at the masks", withOffset(masked, kTableAt), {opaque(255, 0, 0), opaque(0, 0, 255)}},
      {"one byte short of the masks' end", withOffset(masked, kTableAt + 11), {opaque(255, 0, 0), opaque(0, 0, 255)}},
  };
  for (const Case& c : cases) EXPECT_EQ(decoded(c.bytes), c.expected) << c.name;
  // Room for exactly one colour where the header counts none: a table of one,
  // and the pixels where the offset says.
  Dib one;
  one.bitCount = 8;
  one.width = 4;
  one.table = colorTable({0x0A0B0C});
  one.pixels = rows({{0, 1, 0, 9}});
  one.fileHeader = true;
  // An offset four bytes past the table's start makes a table of exactly one colour, so indices 1
  // and 9 are transparent.
  one.pixelOffset = kTableAt + 4;
  EXPECT_EQ(decoded(write(one)), (Pixels{opaque(10, 11, 12), 0, opaque(10, 11, 12), 0}));
}

TEST(DibDecoder, RefusalsNameTheCause) {
  // Copies good, changes the copy and writes it, so each case differs from a decodable bitmap in
  // one way.
  const auto with = [](Dib d, auto change) {
    change(d);
    return write(d);
  };
  Dib good;
  good.width = 2;
  good.height = 2;
  good.pixels = kRows24;
  ASSERT_TRUE(decodeDib(write(good)).picture);
  const Bytes file = with(good, [](Dib& d) { d.fileHeader = true; });
  // Keeps only the first n bytes.
  const auto cut = [](const Bytes& b, std::size_t n) { return Bytes(b.begin(), b.begin() + static_cast<long>(n)); };
  const Bytes whole = write(good);
  // Overwrites one 32-bit field of a copy. At offset 16 it sets the compression, so cut(whole, 48)
  // becomes a bit-field bitmap with only 8 of its 12 mask bytes.
  const auto patch32 = [](Bytes b, std::size_t at, std::uint32_t v) {
    putU32(b, at, v);
    return b;
  };
  // An 8-bit RLE picture of the given stream, with a one-colour table.
  const auto rle8 = [&](Bytes stream) {
    return with(good, [&](Dib& d) {
      d.bitCount = 8, d.compression = 1, d.colorsUsed = 1, d.table = colorTable({0});
      d.pixels = stream;
    });
  };
  struct Case {
    const char* name;
    Bytes bytes;
    std::string error;
  };
  // A 10-byte prefix of a file still starts with BM, so it fails on the file header. 20000 x 20000
  // is 400000000 pixels, over the plain limit, while compressed pictures have a lower limit that
  // 5000 x 5000 = 25000000 exceeds. In a 64-byte header, compression 3 means Huffman, not bit
  // fields. With no file header, no offset can shorten the table, so 200 counted colours with no
  // bytes is an error. The RLE cases cut an absolute run, a jump, an escape and a 24-bit colour
  // short.
  const Case cases[] = {
      {"nothing", {}, "the bitmap header is cut off"},
      {"file header cut off", cut(file, 10), "the file header is cut off"},
      {"header size 20", with(good, [](Dib& d) { d.headerSize = 20; }),
       "a bitmap header of 20 bytes is not one Quillet reads"},
      {"header cut off", cut(whole, 30), "the bitmap header is cut off"},
      {"bit count 30000", with(good, [](Dib& d) { d.bitCount = 30000; }), "bit count 30000 is not a bitmap depth"},
      {"bit count 0", with(good, [](Dib& d) { d.bitCount = 0; }), "bit count 0 is not a bitmap depth"},
      {"width 65536", with(good, [](Dib& d) { d.width = 65536; }), "a width of 65536 pixels is not possible"},
      {"width 0", with(good, [](Dib& d) { d.width = 0; }), "a width of 0 pixels is not possible"},
      {"width negative", with(good, [](Dib& d) { d.width = -2; }), "a width of -2 pixels is not possible"},
      {"height 0", with(good, [](Dib& d) { d.height = 0; }), "a height of 0 pixels is not possible"},
      {"height -65536", with(good, [](Dib& d) { d.height = -65536; }), "a height of -65536 pixels is not possible"},
      {"height -2^31", with(good, [](Dib& d) { d.height = INT32_MIN; }),
       "a height of -2147483648 pixels is not possible"},
      {"pixels cut off", cut(whole, whole.size() - 4), "the pixel data is cut off"},
      {"pixels past the end of a file",
       with(good,
            [](Dib& d) {
              d.fileHeader = true;
              d.pixelOffset = 1000;
              d.pixels.clear();
            }),
       "the pixel data is cut off"},
      {"too large", with(good, [](Dib& d) { d.width = d.height = 20000; }),
       "a picture of 20000 x 20000 pixels is too large (the limit is 268435456 pixels)"},
      {"RLE too large",
       with(good,
            [](Dib& d) {
              d.width = d.height = 5000;
              d.bitCount = 8;
              d.compression = 1;
            }),
       "a compressed picture of 5000 x 5000 pixels is too large (the limit is 16777216 pixels)"},
      {"RLE8 at 4 bits", with(good, [](Dib& d) { d.bitCount = 4, d.compression = 1; }),
       "RLE8 compression needs 8 bits per pixel, not 4"},
      {"RLE4 at 8 bits", with(good, [](Dib& d) { d.bitCount = 8, d.compression = 2; }),
       "RLE4 compression needs 4 bits per pixel, not 8"},
      {"RLE top-down", with(good, [](Dib& d) { d.bitCount = 8, d.compression = 1, d.height = -2; }),
       "a top-down bitmap cannot be compressed"},
      {"Huffman", with(good, [](Dib& d) { d.headerSize = 64, d.bitCount = 1, d.compression = 3; }),
       "Huffman-compressed bitmaps are not supported"},
      {"JPEG", with(good, [](Dib& d) { d.bitCount = 0, d.compression = 4; }),
       "JPEG-compressed bitmaps are not supported"},
      {"PNG", with(good, [](Dib& d) { d.bitCount = 0, d.compression = 5; }),
       "PNG-compressed bitmaps are not supported"},
      {"old RLE24 at 8 bits", with(good, [](Dib& d) { d.headerSize = 64, d.bitCount = 8, d.compression = 4; }),
       "24-bit RLE compression needs 24 bits per pixel, not 8"},
      {"compression 11", with(good, [](Dib& d) { d.compression = 11; }), "compression 11 is not supported"},
      {"bit fields at 8 bits", with(good, [](Dib& d) { d.bitCount = 8, d.compression = 3; }),
       "bit fields need 16, 24 or 32 bits per pixel, not 8"},
      {"masks cut off", patch32(cut(whole, 48), 16, 3), "the colour masks are cut off"},
      {"colour table 257", with(good, [](Dib& d) { d.bitCount = 8, d.colorsUsed = 257; }),
       "the colour table lists 257 colours, more than 8 bits can index"},
      {"colour table cut off",
       with(good,
            [](Dib& d) {
              d.bitCount = 8, d.colorsUsed = 200;
              d.pixels.clear();
            }),
       "the colour table is cut off"},
      {"RLE absolute run cut off", rle8({0, 5, 1, 2}), "the pixel data is cut off"},
      {"RLE jump cut off", rle8({0, 2, 1}), "the pixel data is cut off"},
      {"RLE one byte left", rle8({2, 1, 0}), "the pixel data is cut off"},
      {"RLE24 run cut off",
       with(good,
            [](Dib& d) {
              d.compression = 4, d.pixels = {2, 1, 0};
            }),
       "the pixel data is cut off"},
  };
  // Every case must fail with exactly its message and no picture.
  for (const Case& c : cases) {
    const DibDecodeResult result = decodeDib(c.bytes);
    EXPECT_FALSE(result.picture) << c.name;
    EXPECT_EQ(result.error, c.error) << c.name;
  }
}

// Headers that claim huge pictures over a few bytes are refused before any
// picture-sized allocation (a slow or memory-hungry run of this test shows it).
TEST(DibDecoder, LyingSizesAreRefusedFromTheHeaderAlone) {
  // 65535 x 4096 is 268431360 pixels, just under the 268435456 in the too-large message, so only
  // the missing pixel data can refuse these headers.
  for (std::uint16_t bitCount : {1, 8, 24, 32}) {
    Dib d;
    d.width = 65535;
    d.height = 4096;
    d.bitCount = bitCount;
    if (bitCount <= 8) d.table = colorTable({1, 2});
    if (bitCount <= 8) d.colorsUsed = 2;
    d.pixels = {1, 2, 3, 4};
    for (bool fileHeader : {false, true}) {
      d.fileHeader = fileHeader;
      const Bytes bytes = write(d);
      EXPECT_EQ(decodeDib(bytes).error, "the pixel data is cut off") << bitCount;
      // readDibHeader also gives no header for them.
      const DibHeaderResult header = readDibHeader(bytes);
      EXPECT_FALSE(header.header);
      // The extent is measured all the same, without allocating.
      ASSERT_TRUE(dibExtent(bytes).has_value());
    }
  }
}

TEST(DibDecoder, ExtentCountsHeaderMasksTableAndPaddedRows) {
  struct Case {
    const char* name;
    Dib dib;
    int rows;
    std::optional<std::uint64_t> extent;
  };
  Dib eight;
  eight.bitCount = 8;
  eight.width = 3;
  eight.height = 4;
  eight.colorsUsed = 2;
  eight.table = colorTable({1, 2});
  Dib fields;
  fields.bitCount = 16;
  fields.width = 3;
  fields.height = 2;
  fields.compression = 3;
  fields.masks = {0xF800, 0x07E0, 0x1F};
  Dib rle = eight;
  rle.compression = 1;
  // rows 0 counts every row. The 8-bit case is 40 header bytes + 8 bytes for two colours + 4 rows
  // of 3 bytes padded to 4, which is 64, or 56 with 2 rows. The bit-field case is 40 + 12 mask
  // bytes + 2 rows of 6 bytes padded to 8, which is 68. Compressed pixel data gives no extent.
  const Case cases[] = {
      {"8 bits, 2 colours", eight, 0, 40 + 8 + 4 * 4},
      {"8 bits, 2 of 4 rows", eight, 2, 40 + 8 + 2 * 4},
      {"bit fields", fields, 0, 40 + 12 + 2 * 8},
      {"compressed: not measured", rle, 0, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(dibExtent(write(c.dib), c.rows), c.extent) << c.name;
}

// Only the written bitmaps pass, each with an accepted header size and a plane count of 1.
TEST(DibDecoder, TellsBitmapsFromOtherFiles) {
  Dib bare;
  Dib file;
  file.fileHeader = true;
  Dib old;
  old.headerSize = 12;
  struct Case {
    const char* name;
    Bytes bytes;
    bool bitmap;
  };
  const Case cases[] = {
      {"bare", write(bare), true},
      {"file", write(file), true},
      {"old header", write(old), true},
      {"icon", {0, 0, 1, 0, 1, 0}, false},
      {"header size 41",
       [&] {
         Bytes b = write(bare);
         // 41 is not a header size the check accepts.
         b[0] = 41;
         return b;
       }(),
       false},
      {"two planes",
       [&] {
         Bytes b = write(bare);
         // In a 40-byte header, byte 12 is the low byte of the plane count.
         b[12] = 2;
         return b;
       }(),
       false},
      {"PNG", {0x89, 'P', 'N', 'G', 13, 10, 26, 10, 0, 0, 0, 0, 0, 0, 0, 0}, false},
      {"empty", {}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(looksLikeBitmap(c.bytes), c.bitmap) << c.name;
}

// The fuzzer's seeds are bitmaps of every kind it should start from: each
// one reads.
TEST(DibDecoder, TheFuzzSeedsAllRead) {
  // The build must define QUILLET_SOURCE_DIR for this path.
  const std::filesystem::path folder = std::filesystem::path(QUILLET_SOURCE_DIR) / "tests" / "fuzz" / "dib_corpus";
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    std::ifstream in(entry.path(), std::ios::binary);
    const Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const DibDecodeResult result = decodeDib(bytes);
    EXPECT_TRUE(result.picture) << entry.path().filename() << ": " << result.error;
    EXPECT_TRUE(looksLikeBitmap(bytes)) << entry.path().filename();
    ++count;
  }
  // An emptied seed folder fails here instead of passing with nothing read.
  EXPECT_GE(count, 20);
}

}  // namespace
