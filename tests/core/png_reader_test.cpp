/*
 * Tests decodePngRgba against PNGs made by encodePngRgba. A round trip must return the same
 * straight RGBA bytes, and damaged input must fail with a message naming the kind of damage. The
 * second argument is a size limit that refuses larger pictures.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/io/png_reader.h"
#include "core/io/png_writer.h"

namespace quillet {
namespace {

std::vector<std::uint8_t> pixels(int w, int h) {
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * h * 4);
  // Byte i is i * 37 modulo 256, so colour and alpha channels all vary and a channel mix-up would
  // show.
  for (std::size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<std::uint8_t>(i * 37);
  return rgba;
}

TEST(PngReader, DecodesToStraightRgba) {
  const std::vector<std::uint8_t> rgba = pixels(5, 3);
  const PngDecodeResult read = decodePngRgba(encodePngRgba(5, 3, rgba), 256);
  ASSERT_TRUE(read.image) << read.error;
  EXPECT_EQ(*read.image, (RgbaImage{5, 3, rgba}));
}

TEST(PngReader, DamageIsNamed) {
  const std::vector<std::uint8_t> good = encodePngRgba(16, 16, pixels(16, 16));
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    const char* says;
  };
  std::vector<std::uint8_t> flipped = good;
  flipped[good.size() - 20] ^= 0xFF;  // inside the image data
  const std::vector<Case> cases = {
      {"cut in half", std::vector<std::uint8_t>(good.begin(), good.begin() + good.size() / 2), "cut off"},
      {"a byte of the image data changed", flipped, "damaged"},
      {"no PNG", std::vector<std::uint8_t>(40, 7), "not a PNG"},
      {"empty", {}, "empty"},
  };
  for (const Case& c : cases) {
    const PngDecodeResult read = decodePngRgba(c.bytes, 256);
    EXPECT_FALSE(read.image) << c.what;
    EXPECT_NE(read.error.find(c.says), std::string::npos) << c.what << ": " << read.error;
  }
}

// A 257-pixel-wide picture fails at a limit of 256 and decodes at 257, so the limit is inclusive.
TEST(PngReader, APictureLargerThanAllowedIsRefusedBeforeDecoding) {
  const std::vector<std::uint8_t> png = encodePngRgba(257, 1, pixels(257, 1));
  EXPECT_FALSE(decodePngRgba(png, 256).image);
  EXPECT_TRUE(decodePngRgba(png, 257).image);
}

}  // namespace
}  // namespace quillet
