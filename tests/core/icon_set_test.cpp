/*
 * Tests the icon-set builder, which makes a multi-image icon or cursor file from a document image
 * plus an optional kept icon file, source picture and drawing callback. Each test reads the
 * written bytes back with listIconImages, the bitmap decoder, the icon reader, the local PNG
 * decoder and, when installed, icotool. The helpers near the top build and inspect RGBA images.
 * decodeRgbaPng and decodeBitmap32 turn entries back into straight-alpha RGBA, so results compare
 * directly against scaledSmooth or scaledByBlocks output. Later tests cover the scalers and the
 * PNG writer on their own, cursor hot spots, the session dropping its source picture, and the
 * directory record every writer produces.
 */
#include "core/io/icon_set.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "core/io/dib_decoder.h"
#include "core/io/icon_file.h"
#include "core/io/png_writer.h"

namespace quillet {
namespace {

// Passed as the transparent colour to every build and encode call here; keptIconFile leaves
// non-opaque pixels unset so they keep the raster's construction colour.
constexpr ColorRef kTransparent = rgb(197, 197, 197);

// Row-major RGBA, four bytes per pixel, so a 2x2 image holds 16 bytes; a zero side gives an empty
// buffer.
RgbaImage filled(int w, int h, std::array<std::uint8_t, 4> px) {
  RgbaImage out{w, h, {}};
  for (int i = 0; i < w * h; ++i) out.rgba.insert(out.rgba.end(), px.begin(), px.end());
  return out;
}

// Byte offset is (y * width + x) * 4, e.g. (3, 1) in a width-4 image starts at byte 28; x and y
// must lie inside the image.
std::array<std::uint8_t, 4> pixelAt(const RgbaImage& image, int x, int y) {
  const std::size_t i = (static_cast<std::size_t>(y) * image.width + x) * 4;
  return {image.rgba[i], image.rgba[i + 1], image.rgba[i + 2], image.rgba[i + 3]};
}

// Same indexing as pixelAt; overwrites the four bytes in place, so the coordinates must be in
// range.
void setPixel(RgbaImage& image, int x, int y, std::array<std::uint8_t, 4> px) {
  const std::size_t i = (static_cast<std::size_t>(y) * image.width + x) * 4;
  std::copy(px.begin(), px.end(), image.rgba.begin() + static_cast<std::ptrdiff_t>(i));
}

// A document-like picture: a red square with a blue corner on a transparent
// ground, every pixel opaque or transparent.
RgbaImage documentPicture(int w, int h) {
  // The opaque square spans [w/4, 3w/4) on each axis, 8..23 for a 32-wide picture, so the blue
  // pixel at (0, 0) sits apart from it on the transparent ground.
  RgbaImage out = filled(w, h, {0, 0, 0, 0});
  for (int y = h / 4; y < h * 3 / 4; ++y)
    for (int x = w / 4; x < w * 3 / 4; ++x) setPixel(out, x, y, {200, 10, 20, 255});
  setPixel(out, 0, 0, {0, 0, 255, 255});
  return out;
}

// A view into file at the entry's directory offset and size; it stays valid only while file lives,
// and offset + size must fit inside file.
std::span<const std::uint8_t> entryBytes(const std::vector<std::uint8_t>& file, const IconImageInfo& info) {
  return std::span(file).subspan(info.offset, info.size);
}

// The PNG's pixels, read back independently of the writer: chunks walked,
// IDAT inflated, each row's filter undone.
std::optional<RgbaImage> decodeRgbaPng(std::span<const std::uint8_t> png) {
  // Reads the big-endian 32-bit integers PNG uses for chunk lengths, CRCs and IHDR sides.
  const auto be32 = [&](std::size_t at) {
    return (std::uint32_t{png[at]} << 24) | (std::uint32_t{png[at + 1]} << 16) | (std::uint32_t{png[at + 2]} << 8) |
           png[at + 3];
  };
  // The first 8 bytes are the PNG signature, so chunk walking starts at offset 8.
  if (png.size() < 8) return std::nullopt;
  RgbaImage out;
  std::vector<std::uint8_t> packed;
  // Each chunk is a 4-byte length, a 4-byte type, the data and a 4-byte CRC, 12 bytes besides the
  // data; the loop stops once fewer than 12 bytes remain.
  for (std::size_t at = 8; at + 12 <= png.size();) {
    const std::uint32_t length = be32(at);
    const std::string type(png.begin() + static_cast<std::ptrdiff_t>(at + 4),
                           png.begin() + static_cast<std::ptrdiff_t>(at + 8));
    // A length running past the end rejects the whole image rather than reading out of range.
    if (at + 12 + length > png.size()) return std::nullopt;
    const auto data = png.subspan(at + 8, length);
    // The CRC covers the type and data but not the length field, hence the start at at + 4 and the
    // span of length + 4 bytes.
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, png.data() + at + 4, static_cast<uInt>(length + 4));
    if (crc != be32(at + 8 + length)) return std::nullopt;
    if (type == "IHDR") {
      out.width = static_cast<int>(be32(at + 8));
      out.height = static_cast<int>(be32(at + 12));
      // Bit depth 8 with colour type 6 is 8-bit RGBA; any other format is refused because the
      // unfiltering below assumes 4 bytes per pixel.
      if (data[8] != 8 || data[9] != 6) return std::nullopt;
    } else if (type == "IDAT") {
      // The zlib stream may be split across several IDAT chunks, so their data is joined before
      // one inflate.
      packed.insert(packed.end(), data.begin(), data.end());
    }
    at += 12 + length;
  }
  const std::size_t rowBytes = static_cast<std::size_t>(out.width) * 4;
  // Every row carries a leading filter-type byte, so a 37x23 image inflates to (148 + 1) * 23 =
  // 3427 bytes.
  std::vector<std::uint8_t> raw((rowBytes + 1) * static_cast<std::size_t>(out.height));
  uLongf rawSize = static_cast<uLongf>(raw.size());
  // The inflated size must match exactly; a short or long stream means the header and data
  // disagree.
  if (uncompress(raw.data(), &rawSize, packed.data(), static_cast<uLong>(packed.size())) != Z_OK ||
      rawSize != raw.size())
    return std::nullopt;
  out.rgba.resize(rowBytes * static_cast<std::size_t>(out.height));
  for (int y = 0; y < out.height; ++y) {
    const std::uint8_t filter = raw[y * (rowBytes + 1)];
    const std::uint8_t* in = raw.data() + y * (rowBytes + 1) + 1;
    std::uint8_t* row = out.rgba.data() + y * rowBytes;
    // Filters predict from already reconstructed bytes, so "above" points into the previous output
    // row, not the raw data.
    const std::uint8_t* above = y > 0 ? row - rowBytes : nullptr;
    for (std::size_t i = 0; i < rowBytes; ++i) {
      // With 4 bytes per pixel, a is the same channel one pixel left, b the byte above and c the
      // byte above-left, each 0 past the image edge.
      const int a = i >= 4 ? row[i - 4] : 0;
      const int b = above ? above[i] : 0;
      const int c = above && i >= 4 ? above[i - 4] : 0;
      int predicted = 0;
      switch (filter) {
        case 0:
          predicted = 0;
          break;
        case 1:
          predicted = a;
          break;
        case 2:
          predicted = b;
          break;
        case 3:
          // Average filter uses the floor of (a + b) / 2; both are non-negative, so integer
          // division floors.
          predicted = (a + b) / 2;
          break;
        case 4: {
          const int p = a + b - c;
          const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
          // Paeth picks whichever of a, b, c is nearest a + b - c, breaking ties in that order;
          // e.g. a = 10, b = 20, c = 10 gives p = 20 and chooses b.
          predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
          break;
        }
        default:
          // A filter type above 4 is not valid PNG, so the image is rejected.
          return std::nullopt;
      }
      // The addition wraps modulo 256 through the uint8_t cast, matching how the encoder
      // subtracted the prediction.
      row[i] = static_cast<std::uint8_t>(in[i] + predicted);
    }
  }
  return out;
}

// A 32-bit bitmap entry's pixels with straight alpha, through our bitmap
// decoder.
RgbaImage decodeBitmap32(std::span<const std::uint8_t> entry, int height) {
  // The height is passed in because the entry alone is handed to decodeDib; a decode failure is
  // reported through the test expectation.
  const DibDecodeResult dib = decodeDib(entry, height);
  EXPECT_TRUE(dib.picture) << dib.error;
  RgbaImage out{dib.picture->width, dib.picture->height, {}};
  for (std::uint32_t argb : dib.picture->argb) {
    const auto a = static_cast<std::uint8_t>(argb >> 24);
    // Colour channels of fully transparent pixels are zeroed, so every transparent pixel compares
    // equal to {0, 0, 0, 0} however the writer stored it.
    out.rgba.insert(out.rgba.end(), {a ? static_cast<std::uint8_t>(argb >> 16) : std::uint8_t{0},
                                     a ? static_cast<std::uint8_t>(argb >> 8) : std::uint8_t{0},
                                     a ? static_cast<std::uint8_t>(argb) : std::uint8_t{0}, a});
  }
  return out;
}

// Sources with only the document set; kept file, picture and drawing stay default.
IconSetSources documentOnly(const RgbaImage& document) {
  IconSetSources s;
  s.document = document;
  return s;
}

// Sizes arrive unsorted and with 48 twice, yet the file holds each size once, ascending.
TEST(IconSet, ImagesOrderedBySizeWithTheirDepthsAndPngEntries) {
  IconSetOptions options;
  options.sizes = {256, 48, 16, 32, 48, 96};
  options.extraEightBit = true;
  const IconSetResult set = buildIconSet(documentOnly(documentPicture(32, 32)), options, kTransparent);
  ASSERT_TRUE(set.error.empty()) << set.error;
  const IconImageList list = listIconImages(set.file);
  ASSERT_TRUE(list.complete()) << list.error;
  EXPECT_EQ(list.type, IconFileType::Icon);
  struct Expected {
    int size, bitCount;
    bool png;
  };
  // extraEightBit adds an 8-bit image beside each 32-bit one at 16, 32 and 48, but not at 96 or
  // 256; only 256 is PNG by default.
  const std::vector<Expected> expected = {{16, 32, false}, {16, 8, false}, {32, 32, false}, {32, 8, false},
                                          {48, 32, false}, {48, 8, false}, {96, 32, false}, {256, 32, true}};
  ASSERT_EQ(list.images.size(), expected.size());
  ASSERT_EQ(set.images.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    const IconImageInfo& info = list.images[i];
    EXPECT_TRUE(info.readable()) << info.error;
    EXPECT_EQ(info.width, expected[i].size);
    EXPECT_EQ(info.height, expected[i].size);
    // The directory's width byte holds size & 0xFF, so 256 is stored as 0 while info.width still
    // reads 256.
    EXPECT_EQ(info.fields.width, static_cast<std::uint8_t>(expected[i].size & 0xFF));
    EXPECT_EQ(info.fields.field4, 1);
    EXPECT_EQ(info.fields.field6, expected[i].bitCount);
    EXPECT_EQ(info.png, expected[i].png);
    // The header's bit count is compared only for bitmap entries; for PNG the field6 check above
    // covers the depth.
    if (!info.png) {
      EXPECT_EQ(info.bitCount, expected[i].bitCount);
    }
    EXPECT_EQ(set.images[i].size, expected[i].size);
    EXPECT_EQ(set.images[i].bitCount, expected[i].bitCount);
    EXPECT_EQ(set.images[i].png, expected[i].png);
    EXPECT_EQ(set.images[i].source, SetImageSource::Document);
  }
}

// Only 96 and 128 change with the option: 64 stays a bitmap either way, so the cut is strictly
// above 64, and 256 is PNG either way.
TEST(IconSet, PngAbove64WhenTicked) {
  for (const bool ticked : {false, true}) {
    SCOPED_TRACE(ticked);
    IconSetOptions options;
    options.sizes = {64, 96, 128, 256};
    options.pngAbove64 = ticked;
    const IconSetResult set = buildIconSet(documentOnly(documentPicture(32, 32)), options, kTransparent);
    const IconImageList list = listIconImages(set.file);
    ASSERT_EQ(list.images.size(), 4u);
    EXPECT_FALSE(list.images[0].png);
    EXPECT_EQ(list.images[1].png, ticked);
    EXPECT_EQ(list.images[2].png, ticked);
    EXPECT_TRUE(list.images[3].png);
  }
}

TEST(IconSet, NothingWithoutSizesOrPixels) {
  IconSetOptions options;
  // None of 0, 300 or -4 is an accepted side; 256 is accepted by the other tests.
  options.sizes = {0, 300, -4};
  IconSetResult set = buildIconSet(documentOnly(documentPicture(8, 8)), options, kTransparent);
  EXPECT_TRUE(set.file.empty());
  EXPECT_FALSE(set.error.empty());
  options.sizes = {16};
  // An empty document gives nothing to scale, so this also yields an error and no file.
  set = buildIconSet(documentOnly(RgbaImage{}), options, kTransparent);
  EXPECT_TRUE(set.file.empty());
  EXPECT_FALSE(set.error.empty());
}

// Every image decodes back to exactly the pixels the set meant: the same-size
// image through the icon reader, partial alpha through the bitmap decoder and
// the PNG through an independent inflate.
TEST(IconSet, WrittenImagesDecodeBackExactly) {
  RgbaImage document = documentPicture(32, 32);
  setPixel(document, 5, 5, {10, 200, 30, 100});  // partly transparent
  IconSetOptions options;
  options.sizes = {16, 32, 64, 256};
  // PixelBlocks makes the upscaled sizes exact copies of whole source pixels, so they can be
  // compared byte for byte below.
  options.upscale = SetUpscale::PixelBlocks;
  const IconSetResult set = buildIconSet(documentOnly(document), options, kTransparent);
  const IconImageList list = listIconImages(set.file);
  ASSERT_EQ(list.images.size(), 4u);

  // 32: the document as it is.
  const auto at32 = entryBytes(set.file, list.images[1]);
  // 32 matches the document's size, so the partly transparent pixel at (5, 5) must survive
  // unchanged.
  EXPECT_EQ(decodeBitmap32(at32, 32), document);
  // The icon reader opens the set's first image (16) with its transparency.
  const IconDecodeResult first = decodeIcon(set.file);
  ASSERT_TRUE(first.icon) << first.error;
  EXPECT_EQ(first.icon->width, 16);
  EXPECT_EQ(first.icon->bitCount, 32);
  // The 16 is the 32 document averaged down by scaledSmooth, the expected result for every entry
  // smaller than its source.
  const RgbaImage expected16 = scaledSmooth(document, 16, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      // Partly transparent pixels are the bitmap decoder's to check below.
      const auto px = pixelAt(expected16, x, y);
      const std::size_t i = static_cast<std::size_t>(y * 16 + x);
      // The icon reader gives only a transparent flag and an RGB colour, so only fully transparent
      // or fully opaque pixels can be checked through it.
      if (px[3] == 0) {
        EXPECT_TRUE(first.icon->transparent[i]) << x << "," << y;
      }
      if (px[3] == 255) {
        EXPECT_FALSE(first.icon->transparent[i]) << x << "," << y;
        EXPECT_EQ(first.icon->pixels[i], rgb(px[0], px[1], px[2])) << x << "," << y;
      }
    }
  EXPECT_EQ(decodeBitmap32(entryBytes(set.file, list.images[0]), 16), expected16);
  // 64 and 256: whole-pixel blocks of 2 and 8.
  EXPECT_EQ(decodeBitmap32(entryBytes(set.file, list.images[2]), 64), scaledByBlocks(document, 2));
  // The 256 entry is PNG by default, so it goes through decodeRgbaPng instead of the bitmap
  // decoder.
  const auto png = decodeRgbaPng(entryBytes(set.file, list.images[3]));
  ASSERT_TRUE(png);
  EXPECT_EQ(*png, scaledByBlocks(document, 8));
}

TEST(IconSet, PngWriterRoundTripsEveryFilter) {
  // Noise, flat areas and gradients, so rows take different filters.
  RgbaImage image = filled(37, 23, {0, 0, 0, 0});
  // A linear congruential step, so the noise is the same on every run; rows with y % 3 == 2 keep
  // the transparent zeros from filled.
  std::uint32_t seed = 12345;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      seed = seed * 1103515245u + 12345u;
      const auto noise = static_cast<std::uint8_t>(seed >> 16);
      if (y % 3 == 0)
        setPixel(image, x, y, {noise, static_cast<std::uint8_t>(x * 7), 3, static_cast<std::uint8_t>(y * 11)});
      else if (y % 3 == 1)
        setPixel(image, x, y, {static_cast<std::uint8_t>(x * 5), static_cast<std::uint8_t>(y * 9), 200, 255});
    }
  // Different row contents tempt the writer into different filters, and decodeRgbaPng undoes each
  // kind, so a mismatch shows up as unequal images.
  const std::vector<std::uint8_t> png = encodePngRgba(image.width, image.height, image.rgba);
  const auto back = decodeRgbaPng(png);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, image);
  // A zero side gives an empty result.
  EXPECT_TRUE(encodePngRgba(0, 5, {}).empty());
  // A 2x2 image needs 16 bytes; 15 is one short, so nothing is written.
  EXPECT_TRUE(encodePngRgba(2, 2, std::vector<std::uint8_t>(15)).empty());
}

// Scaling source to width x height with scaledSmooth must give exactly expected; name labels the
// case in failure output.
struct AveragingCase {
  const char* name;
  RgbaImage source;
  int width, height;
  RgbaImage expected;
};

// A single-row image from the listed pixels, handy for one-dimensional averaging cases.
RgbaImage row(std::initializer_list<std::array<std::uint8_t, 4>> pixels) {
  RgbaImage out{static_cast<int>(pixels.size()), 1, {}};
  for (const auto& p : pixels) out.rgba.insert(out.rgba.end(), p.begin(), p.end());
  return out;
}

TEST(IconSet, AreaAveragingIsExactOnSimplePatterns) {
  RgbaImage blocks = filled(4, 4, {0, 0, 0, 255});
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      setPixel(blocks, x, y,
               (x < 2) == (y < 2) ? std::array<std::uint8_t, 4>{255, 0, 0, 255}
                                  : std::array<std::uint8_t, 4>{0, 0, 255, 255});
  // Each 2x2 quadrant of blocks is one colour, so halving keeps the quadrant colours: red on the
  // diagonal, blue off it.
  RgbaImage blocksHalved = filled(2, 2, {255, 0, 0, 255});
  setPixel(blocksHalved, 1, 0, {0, 0, 255, 255});
  setPixel(blocksHalved, 0, 1, {0, 0, 255, 255});
  RgbaImage checker = filled(2, 2, {0, 0, 0, 255});
  setPixel(checker, 1, 0, {255, 255, 255, 255});
  setPixel(checker, 0, 1, {255, 255, 255, 255});
  // Checker averages (0 + 255 + 0 + 255) / 4 = 127.5 per channel, rounded to 128. In the
  // half-transparent row, red weighted by alpha gives 255 * 255 / 255 = 255, and alpha (255 + 0) /
  // 2 rounds to 128. In the fractional case each output covers 1.5 sources: (0 + 90 * 0.5) / 1.5 =
  // 30 and (90 * 0.5 + 180) / 1.5 = 150.
  const std::vector<AveragingCase> cases = {
      {"uniform blocks stay", blocks, 2, 2, blocksHalved},
      {"black and white checker is mid grey", checker, 1, 1, filled(1, 1, {128, 128, 128, 255})},
      // Premultiplied: a transparent neighbour's colour weighs nothing, so no dark fringe.
      {"half transparent keeps its colour", row({{255, 0, 0, 255}, {0, 0, 0, 0}}), 1, 1, row({{255, 0, 0, 128}})},
      {"all transparent stays transparent", row({{9, 9, 9, 0}, {0, 0, 0, 0}}), 1, 1, row({{0, 0, 0, 0}})},
      // Three pixels to two: two thirds and one third of each.
      {"fractional cover", row({{0, 0, 0, 255}, {90, 90, 90, 255}, {180, 180, 180, 255}}), 2, 1,
       row({{30, 30, 30, 255}, {150, 150, 150, 255}})},
      {"same size is a copy", checker, 2, 2, checker},
  };
  for (const AveragingCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(scaledSmooth(c.source, c.width, c.height), c.expected);
  }
}

TEST(IconSet, SmoothUpscaleInterpolates) {
  // The expected values match sampling at -0.25, 0.25, 0.75 and 1.25 source pixels: the ends clamp
  // to 0 and 200, and the middle two interpolate to 50 and 150.
  const RgbaImage up = scaledSmooth(row({{0, 0, 0, 255}, {200, 200, 200, 255}}), 4, 1);
  // Centres at 0.25 source pixels apart, clamped at the ends.
  EXPECT_EQ(up, row({{0, 0, 0, 255}, {50, 50, 50, 255}, {150, 150, 150, 255}, {200, 200, 200, 255}}));
}

TEST(IconSet, PixelBlocksAreWholeAndCentred) {
  RgbaImage two = filled(2, 2, {1, 2, 3, 255});
  setPixel(two, 1, 1, {0, 0, 0, 0});
  // A factor of 3 turns each source pixel into a 3x3 block, so (x, y) maps back to (x / 3, y / 3).
  const RgbaImage tripled = scaledByBlocks(two, 3);
  ASSERT_EQ(tripled.width, 6);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) EXPECT_EQ(pixelAt(tripled, x, y), pixelAt(two, x / 3, y / 3)) << x << "," << y;

  // 16 to 40: blocks of 2 (32 pixels), centred with 4 transparent pixels around.
  const RgbaImage document = documentPicture(16, 16);
  IconSetOptions options;
  options.sizes = {40};
  options.upscale = SetUpscale::PixelBlocks;
  const IconSetResult set = buildIconSet(documentOnly(document), options, kTransparent);
  const IconImageList list = listIconImages(set.file);
  ASSERT_EQ(list.images.size(), 1u);
  const RgbaImage image = decodeBitmap32(entryBytes(set.file, list.images[0]), 40);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) {
      // Inside the 32x32 block area, (x - 4) / 2 recovers the document pixel; the 4-pixel border
      // must be all zeros.
      const bool inside = x >= 4 && x < 36 && y >= 4 && y < 36;
      const auto expected = inside ? pixelAt(document, (x - 4) / 2, (y - 4) / 2) : std::array<std::uint8_t, 4>{};
      ASSERT_EQ(pixelAt(image, x, y), expected) << x << "," << y;
    }
}

TEST(IconSet, NonSquareSourceKeepsItsProportions) {
  // The 32x16 source is twice as wide as tall, so at 16 it becomes 16x8 centred vertically: rows
  // 0..3 and 12..15 stay transparent.
  const RgbaImage wide = filled(32, 16, {9, 8, 7, 255});
  IconSetOptions options;
  options.sizes = {16};
  const IconSetResult set = buildIconSet(documentOnly(wide), options, kTransparent);
  const IconImageList list = listIconImages(set.file);
  ASSERT_EQ(list.images.size(), 1u);
  const RgbaImage image = decodeBitmap32(entryBytes(set.file, list.images[0]), 16);
  for (int y = 0; y < 16; ++y) EXPECT_EQ(pixelAt(image, 3, y)[3], y >= 4 && y < 12 ? 255 : 0) << y;
}

// A file like one the document was opened from: a hand-tuned 16 at 8 bits and
// a 32 at 32 bits.
std::vector<std::uint8_t> keptIconFile(const RgbaImage& sixteen, const RgbaImage& thirtyTwo) {
  // Only opaque pixels of sixteen are painted into the raster; partly transparent ones are treated
  // as transparent.
  ImageRaster raster(16, 16, kTransparent);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const auto p = pixelAt(sixteen, x, y);
      if (p[3]) raster.pset(x, y, rgb(p[0], p[1], p[2]));
    }
  // The 8-bit entry is lifted out of a one-image icon; the 32-bit entry's fields are width and
  // height 32, no colour count, reserved 0, one plane, 32 bits.
  std::vector<IconImageEntry> entries = {*entryDataOf(encodeIcon(raster, kTransparent, 8)),
                                         {{32, 32, 0, 0, 1, 32}, encodeIconBitmap32(thirtyTwo)}};
  return joinIconImages(IconFileType::Icon, entries);
}

TEST(IconSet, KeptImagesOfExactlyASizeComeFirst) {
  const RgbaImage sixteen = filled(16, 16, {1, 100, 2, 255});
  RgbaImage thirtyTwo = filled(32, 32, {3, 4, 250, 255});
  setPixel(thirtyTwo, 2, 2, {5, 6, 7, 77});
  const std::vector<std::uint8_t> kept = keptIconFile(sixteen, thirtyTwo);
  const IconImageList keptList = listIconImages(kept);

  IconSetSources sources;
  // All three sources are present, so the test shows which one wins at each size.
  sources.keptFile = kept;
  sources.document = documentPicture(32, 32);
  sources.picture = documentPicture(100, 100);
  IconSetOptions options;
  options.sizes = {16, 32, 48};
  options.extraEightBit = true;
  const IconSetResult set = buildIconSet(sources, options, kTransparent);
  const IconImageList list = listIconImages(set.file);
  ASSERT_EQ(list.images.size(), 6u);
  // 16 and 32 come from the kept file at both depths, though the kept file holds only one depth of
  // each; 48 has no kept image and uses the picture, not the document.
  const std::vector<SetImageSource> sourcesUsed = {SetImageSource::KeptImage, SetImageSource::KeptImage,
                                                   SetImageSource::KeptImage, SetImageSource::KeptImage,
                                                   SetImageSource::Picture,   SetImageSource::Picture};
  for (std::size_t i = 0; i < sourcesUsed.size(); ++i) EXPECT_EQ(set.images[i].source, sourcesUsed[i]) << i;

  // The 8-bit 16 and the 32-bit 32 are the kept bytes as they were.
  const auto same = [&](std::size_t setIndex, std::size_t keptIndex) {
    const auto a = entryBytes(set.file, list.images[setIndex]);
    const auto b = entryBytes(kept, keptList.images[keptIndex]);
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  };
  // Set index 1 is the 8-bit 16 (kept index 0); set index 2 is the 32-bit 32 (kept index 1).
  EXPECT_TRUE(same(1, 0));
  EXPECT_TRUE(same(2, 1));
  // The 16 at 32 bits holds the kept 16's pixels; the 8-bit 32 the kept 32's, cut at half alpha.
  EXPECT_EQ(decodeBitmap32(entryBytes(set.file, list.images[0]), 16), sixteen);
  // Only the depth of the 8-bit 32 is checked; its pixels come from the kept 32 with the alpha
  // cut.
  EXPECT_EQ(list.images[3].bitCount, 8);
  // 48 has no kept image: the picture, scaled.
  EXPECT_EQ(decodeBitmap32(entryBytes(set.file, list.images[4]), 48), scaledSmooth(documentPicture(100, 100), 48, 48));
}

TEST(IconSet, TheDocumentStandsInForTheImageItWasOpenedFrom) {
  const std::vector<std::uint8_t> kept =
      keptIconFile(filled(16, 16, {1, 100, 2, 255}), filled(32, 32, {3, 4, 250, 255}));
  IconSetSources sources;
  sources.keptFile = kept;
  // Index 1 in keptIconFile is the 32-bit 32 image.
  sources.editedKeptIndex = 1;  // the document is the file's 32, edited
  sources.document = documentPicture(32, 32);
  sources.picture = filled(100, 100, {9, 9, 9, 255});
  IconSetOptions options;
  options.sizes = {16, 32, 64};
  const IconSetResult set = buildIconSet(sources, options, kTransparent);
  ASSERT_EQ(set.images.size(), 3u);
  EXPECT_EQ(set.images[0].source, SetImageSource::KeptImage);
  // At its own size the document, as the user edited it, before the picture.
  EXPECT_EQ(set.images[1].source, SetImageSource::Document);
  EXPECT_EQ(set.images[2].source, SetImageSource::Picture);
  const IconImageList list = listIconImages(set.file);
  EXPECT_EQ(decodeBitmap32(entryBytes(set.file, list.images[1]), 32), documentPicture(32, 32));
}

TEST(IconSet, KeptImageTurnsPngWhereTheSetWantsOne) {
  const RgbaImage big = documentPicture(256, 256);
  // The width and height bytes of 0 mean 256; the kept entry is a 32-bit bitmap, not PNG.
  std::vector<IconImageEntry> entries = {{{0, 0, 0, 0, 1, 32}, encodeIconBitmap32(big)}};
  const std::vector<std::uint8_t> kept = joinIconImages(IconFileType::Icon, entries);
  IconSetSources sources;
  sources.keptFile = kept;
  sources.document = documentPicture(32, 32);
  IconSetOptions options;
  options.sizes = {256};
  const IconSetResult set = buildIconSet(sources, options, kTransparent);
  const IconImageList list = listIconImages(set.file);
  ASSERT_EQ(list.images.size(), 1u);
  // The set makes 256 a PNG, so the kept bitmap's pixels are re-encoded, yet they still decode to
  // big exactly.
  EXPECT_TRUE(list.images[0].png);
  EXPECT_EQ(set.images[0].source, SetImageSource::KeptImage);
  EXPECT_EQ(decodeRgbaPng(entryBytes(set.file, list.images[0])), big);
}

TEST(IconSet, DrawingIsRenderedAtEachSize) {
  std::vector<std::pair<int, int>> asked;
  IconSetSources sources;
  sources.document = documentPicture(32, 32);
  sources.picture = documentPicture(64, 32);
  // Records each requested size and returns a flat grey image of exactly that size.
  sources.drawing = [&](int w, int h) -> std::optional<RgbaImage> {
    asked.emplace_back(w, h);
    return filled(w, h, {7, 7, 7, 255});
  };
  IconSetOptions options;
  options.sizes = {16, 128};
  const IconSetResult set = buildIconSet(sources, options, kTransparent);
  // The 64x32 picture's 2:1 shape sets the asked sizes, 16x8 and 128x64, rather than the square
  // document.
  EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{16, 8}, {128, 64}}));
  ASSERT_EQ(set.images.size(), 2u);
  EXPECT_EQ(set.images[0].source, SetImageSource::Drawing);
  const IconImageList list = listIconImages(set.file);
  const RgbaImage image = decodeBitmap32(entryBytes(set.file, list.images[0]), 16);
  // At 16 the 16x8 drawing is centred with (16 - 8) / 2 = 4 transparent rows above it, so row 3 is
  // empty and row 4 drawn.
  EXPECT_EQ(pixelAt(image, 0, 3), (std::array<std::uint8_t, 4>{}));
  EXPECT_EQ(pixelAt(image, 0, 4), (std::array<std::uint8_t, 4>{7, 7, 7, 255}));

  // A drawing that cannot be rendered leaves the picture.
  sources.drawing = [](int, int) -> std::optional<RgbaImage> { return std::nullopt; };
  EXPECT_EQ(buildIconSet(sources, options, kTransparent).images[0].source, SetImageSource::Picture);
}

TEST(IconSet, CursorSetScalesTheHotSpot) {
  struct Case {
    int docW, docH, hotX, hotY, size, wantX, wantY;
  };
  // Hot spots scale with the image and round down: (3, 5) at 16 gives 1.5 and 2.5, so (1, 2); 31
  // at 256 gives 31 * 8 = 248. The 32x16 document is centred 8 rows down at 32, so y 5 becomes 13.
  // (40, -2) is clamped into 0..31.
  const std::vector<Case> cases = {
      {32, 32, 3, 5, 16, 1, 2},        {32, 32, 3, 5, 32, 3, 5},  {32, 32, 3, 5, 64, 6, 10},
      {32, 32, 31, 31, 256, 248, 248}, {32, 16, 3, 5, 32, 3, 13}, {32, 32, 40, -2, 32, 31, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.docW << "x" << c.docH << " (" << c.hotX << "," << c.hotY << ") at " << c.size);
    IconSetSources sources = documentOnly(documentPicture(c.docW, c.docH));
    sources.hotX = c.hotX;
    sources.hotY = c.hotY;
    IconSetOptions options;
    options.type = IconFileType::Cursor;
    options.sizes = {c.size};
    const IconSetResult set = buildIconSet(sources, options, kTransparent);
    const IconImageList list = listIconImages(set.file);
    ASSERT_EQ(list.images.size(), 1u);
    EXPECT_EQ(list.type, IconFileType::Cursor);
    // In a cursor record field4 and field6 hold the hot spot's x and y.
    EXPECT_EQ(list.images[0].fields.field4, c.wantX);
    EXPECT_EQ(list.images[0].fields.field6, c.wantY);
  }
}

TEST(IconSet, CursorSetKeepsAKeptCursorImagesHotSpot) {
  // A kept 16x16 cursor image whose own hot spot is (7, 9).
  std::vector<IconImageEntry> entries = {{{16, 16, 0, 0, 7, 9}, encodeIconBitmap32(documentPicture(16, 16))}};
  const std::vector<std::uint8_t> kept = joinIconImages(IconFileType::Cursor, entries);
  IconSetSources sources = documentOnly(documentPicture(32, 32));
  sources.keptFile = kept;
  sources.hotX = 2;
  sources.hotY = 2;
  IconSetOptions options;
  options.type = IconFileType::Cursor;
  options.sizes = {16, 32};
  options.extraEightBit = true;
  const IconSetResult set = buildIconSet(sources, options, kTransparent);
  const IconImageList list = listIconImages(set.file);
  ASSERT_EQ(list.images.size(), 4u);
  // Both 16s keep the kept image's hot spot; the 32s take the sources' (2, 2), unscaled since the
  // document is 32 wide.
  const std::vector<std::pair<int, int>> hotSpots = {{7, 9}, {7, 9}, {2, 2}, {2, 2}};
  for (std::size_t i = 0; i < hotSpots.size(); ++i) {
    EXPECT_EQ(list.images[i].fields.field4, hotSpots[i].first) << i;
    EXPECT_EQ(list.images[i].fields.field6, hotSpots[i].second) << i;
  }
}

TEST(IconSet, AnyKeptBytesGiveASet) {
  const RgbaImage sixteen = filled(16, 16, {1, 100, 2, 255});
  const std::vector<std::uint8_t> good = keptIconFile(sixteen, filled(32, 32, {3, 4, 5, 255}));
  IconSetOptions options;
  options.sizes = {16, 32, 48};
  options.extraEightBit = true;
  std::uint32_t seed = 7;
  for (int round = 0; round < 300; ++round) {
    std::vector<std::uint8_t> bytes = good;
    // Every third round truncates the file to round * 17 modulo its size, so truncation points
    // vary, including to zero bytes.
    if (round % 3 == 0) bytes.resize(static_cast<std::size_t>(round) * 17 % good.size());
    for (int k = 0; k < 6; ++k) {
      seed = seed * 1664525u + 1013904223u;
      // Six random bytes are overwritten each round, at positions and values drawn from the seed.
      if (!bytes.empty()) bytes[(seed >> 8) % bytes.size()] = static_cast<std::uint8_t>(seed >> 24);
    }
    IconSetSources sources = documentOnly(documentPicture(32, 32));
    sources.keptFile = bytes;
    const IconSetResult set = buildIconSet(sources, options, kTransparent);
    // However damaged the kept file, the build must succeed with all six images of sizes 16, 32
    // and 48 at two depths.
    ASSERT_TRUE(set.error.empty()) << round << ": " << set.error;
    EXPECT_EQ(listIconImages(set.file).images.size(), 6u) << round;
  }
}

// What an independent reader makes of a written set.
TEST(IconSet, IcotoolListsSizesAndDepths) {
  // icotool from icoutils is an outside reader; without it the test is skipped rather than failed.
  if (std::system("command -v icotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "icotool (icoutils) is not installed";
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "quillet_icon_set_test";
  std::filesystem::create_directories(dir);
  for (const IconFileType type : {IconFileType::Icon, IconFileType::Cursor}) {
    SCOPED_TRACE(static_cast<int>(type));
    IconSetSources sources = documentOnly(documentPicture(32, 32));
    sources.hotX = 4;
    sources.hotY = 6;
    IconSetOptions options;
    options.type = type;
    options.sizes = {16, 24, 32, 48, 64, 128, 256};
    options.pngAbove64 = true;
    options.extraEightBit = true;
    const IconSetResult set = buildIconSet(sources, options, kTransparent);
    const std::filesystem::path file = dir / (type == IconFileType::Icon ? "set.ico" : "set.cur");
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(set.file.data()), static_cast<std::streamsize>(set.file.size()));
    // The path is single-quoted for the shell, and 2>&1 folds icotool's errors into the compared
    // output.
    const std::string command = "icotool -l '" + file.string() + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    std::array<char, 512> buffer{};
    while (fgets(buffer.data(), static_cast<int>(buffer.size()), pipe)) output += buffer.data();
    EXPECT_EQ(pclose(pipe), 0) << output;
    std::string expected;
    int index = 1;
    // Builds the expected listing from set.images, so the set's image list must be in file order;
    // 8-bit images report a 256-colour palette, others 0.
    for (const IconSetImage& image : set.images) {
      expected += std::string(type == IconFileType::Icon ? "--icon" : "--cursor") +
                  " --index=" + std::to_string(index++) + " --width=" + std::to_string(image.size) +
                  " --height=" + std::to_string(image.size) + " --bit-depth=" + std::to_string(image.bitCount) +
                  " --palette-size=" + std::to_string(image.bitCount == 8 ? 256 : 0);
      if (type == IconFileType::Cursor)
        expected += " --hotspot-x=" + std::to_string(image.hotX) + " --hotspot-y=" + std::to_string(image.hotY);
      expected += "\n";
    }
    EXPECT_EQ(output, expected);
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace quillet

#include "core/session/editor_session.h"

namespace quillet {
namespace {

// Each way of bringing in another picture, a new image or opening a different file, must clear the
// source picture set after the first open.
TEST(IconSet, SessionForgetsTheSourcePictureWhenAnotherPictureComesIn) {
  const std::vector<std::function<void(EditorSession&)>> nextPictures = {
      [](EditorSession& s) { s.newImage(); },
      [](EditorSession& s) { s.openPicture(ImageRaster(8, 8, rgb(1, 2, 3)), 8, 8, "/x/b.ico"); },
  };
  for (std::size_t i = 0; i < nextPictures.size(); ++i) {
    SCOPED_TRACE(i);
    EditorSession session;
    session.openPicture(ImageRaster(4, 4, rgb(9, 9, 9)), 4, 4, "/x/a.ico");
    // The source picture is set after openPicture, so this checks that a later open clears it, not
    // that opening leaves it.
    session.setSourcePicture(SourcePicture{filled(100, 80, {1, 2, 3, 255}), {}});
    ASSERT_TRUE(session.sourcePicture());
    EXPECT_EQ(session.sourcePicture()->picture.width, 100);
    nextPictures[i](session);
    EXPECT_FALSE(session.sourcePicture());
  }
}

}  // namespace
}  // namespace quillet

namespace quillet {
namespace {

// Whichever writer makes an image, its record reads the same: the sides, the
// colour count of a table below 256 entries, and one plane with the bits of
// an icon, or the hot spot of a cursor in those two fields.
TEST(IconSet, EveryWriterGivesAnImageTheSameRecord) {
  // Builds the record expected for a square image: colour count 2 for 1-bit, 16 for 4-bit and 0
  // otherwise, reserved 0, then the two fields.
  const auto expected = [](int side, int bits, int field4, int field6) {
    return IconEntryFields{static_cast<std::uint8_t>(side),
                           static_cast<std::uint8_t>(side),
                           static_cast<std::uint8_t>(bits == 1   ? 2
                                                     : bits == 4 ? 16
                                                                 : 0),
                           0,
                           static_cast<std::uint16_t>(field4),
                           static_cast<std::uint16_t>(field6)};
  };
  ImageRaster raster(8, 8, rgb(10, 20, 30));
  // One pixel in the transparent colour, so each depth has transparency to encode.
  raster.pset(1, 1, kTransparent);
  for (const int bits : {1, 4, 8, 24, 32}) {
    SCOPED_TRACE(bits);
    const std::vector<std::uint8_t> icon = encodeIcon(raster, kTransparent, bits);
    const std::optional<IconImageEntry> alone = entryDataOf(icon);
    ASSERT_TRUE(alone);
    // A single-image icon from encodeIcon carries 1 in field4 and the bit count in field6.
    EXPECT_EQ(alone->fields, expected(8, bits, 1, bits));
    // Converting to a cursor puts the hot spot (3, 5) in those fields and leaves the rest of the
    // record alone.
    const auto cursor = cursorFromIcon(icon, 3, 5, nullptr);
    ASSERT_TRUE(cursor);
    EXPECT_EQ(entryDataOf(*cursor)->fields, expected(8, bits, 3, 5));
  }
  for (const IconFileType type : {IconFileType::Icon, IconFileType::Cursor}) {
    IconSetSources sources = documentOnly(documentPicture(16, 16));
    sources.hotX = 4;
    sources.hotY = 6;
    IconSetOptions options;
    options.type = type;
    options.sizes = {16};
    options.extraEightBit = true;
    const IconImageList list = listIconImages(buildIconSet(sources, options, kTransparent).file);
    ASSERT_EQ(list.images.size(), 2u);
    const bool cursor = type == IconFileType::Cursor;
    // The builder's 32-bit and 8-bit entries follow the same layout, with the sources' hot spot
    // (4, 6) for cursors.
    EXPECT_EQ(list.images[0].fields, expected(16, 32, cursor ? 4 : 1, cursor ? 6 : 32));
    EXPECT_EQ(list.images[1].fields, expected(16, 8, cursor ? 4 : 1, cursor ? 6 : 8));
  }
}

}  // namespace
}  // namespace quillet
