/*
 * Tells PNG data by its 8-byte signature and reads the IHDR fields (size, bit depth, colour type)
 * without decoding. readPngHeader does not test the signature itself; it trusts that the first
 * chunk's length sits at offset 8.
 */
#include "core/io/png_header.h"

#include <algorithm>
#include <array>

namespace quillet {

namespace {

constexpr std::array<std::uint8_t, kPngSignatureSize> kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Big-endian, as PNG stores its numbers.
std::uint32_t bigEndian32(std::span<const std::uint8_t> b, std::size_t at) {
  return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) |
         std::uint32_t{b[at + 3]};
}

}  // namespace

bool looksLikePng(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= kPngSignature.size() && std::equal(kPngSignature.begin(), kPngSignature.end(), bytes.begin());
}

PngHeaderResult readPngHeader(std::span<const std::uint8_t> png) {
  const auto fail = [](std::string why) { return PngHeaderResult{std::nullopt, std::move(why)}; };
  // 8 signature bytes, then 8 for the chunk's length and type, then 13 of IHDR data: 29 bytes in
  // all.
  constexpr std::size_t kIhdrEnd = 8 + 8 + 13;
  if (png.size() < kIhdrEnd) return fail("the PNG image is cut off");
  // The string literal's terminator lies beyond the range, so only the four letters are compared.
  if (bigEndian32(png, 8) != 13 || !std::equal(png.begin() + 12, png.begin() + 16, "IHDR")) {
    return fail("the PNG image does not start with its header");
  }
  const std::uint32_t width = bigEndian32(png, 16), height = bigEndian32(png, 20);
  constexpr std::uint32_t kMaxPngSide = 0x7FFFFFFF;
  // Sides up to 0x7FFFFFFF fit an int, so the casts below keep their value; 0x80000000 would turn
  // negative and is refused.
  if (width == 0 || height == 0 || width > kMaxPngSide || height > kMaxPngSide) {
    return fail("the PNG image's size " + std::to_string(width) + " x " + std::to_string(height) + " is not possible");
  }
  return {PngHeader{static_cast<int>(width), static_cast<int>(height), png[24], png[25]}, {}};
}

}  // namespace quillet
