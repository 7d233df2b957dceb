#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace quillet {

// The first chunk of a PNG (IHDR), which the format puts right after its
// signature: enough to know an image's size without decoding it, as icon
// files holding PNG images need.
struct PngHeader {
  int width = 0;
  int height = 0;
  int bitDepth = 0;   // per sample
  int colorType = 0;  // as stored: 0 grey, 2 RGB, 3 palette, 4 grey + alpha, 6 RGBA
};

struct PngHeaderResult {
  std::optional<PngHeader> header;
  std::string error;  // why there is none: a short lower-case English phrase
};

// The signature every PNG starts with is this long.
inline constexpr std::size_t kPngSignatureSize = 8;

// Whether `bytes` start with the PNG signature.
bool looksLikePng(std::span<const std::uint8_t> bytes);

// The header of the PNG at the start of `png`, its size checked to be
// possible; nothing else is checked.
PngHeaderResult readPngHeader(std::span<const std::uint8_t> png);

}  // namespace quillet
