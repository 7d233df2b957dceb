#pragma once
#include <cstdint>
#include <span>
#include <vector>

namespace quillet {

// A PNG of 8-bit RGBA pixels (straight alpha, R G B A per pixel, top row
// first), as the large images of an icon file are stored: IHDR, one IDAT and
// IEND, each row with the filter that makes it smallest by the usual measure
// (the least sum of absolute differences). Empty when a side is not 1 to
// 65535, `rgba` does not hold exactly width * height pixels, or compression
// fails.
std::vector<std::uint8_t> encodePngRgba(int width, int height, std::span<const std::uint8_t> rgba);

}  // namespace quillet
