#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "core/document/rgba_image.h"

namespace quillet {

struct PngDecodeResult {
  std::optional<RgbaImage> image;
  // Why there is no image: a short lower-case English phrase.
  std::string error;
};

// A PNG's pixels as 8-bit RGBA with straight alpha, whatever its colour type
// and depth (a tRNS chunk gives alpha). Any bytes give an image or an error;
// a picture wider or taller than `maxSide` is refused before it is decoded.
PngDecodeResult decodePngRgba(std::span<const std::uint8_t> png, int maxSide);

}  // namespace quillet
