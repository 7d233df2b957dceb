#pragma once
#include <cstdint>
#include <vector>

namespace quillet {

// Pixels with straight 8-bit alpha, R G B A per pixel, top row first: how an
// image of an icon or cursor file is held, whatever depth it is stored at.
struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
  bool operator==(const RgbaImage&) const = default;
};

}  // namespace quillet
