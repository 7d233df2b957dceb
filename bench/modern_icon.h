#pragma once
// The typical icon of today's programs: 16, 24, 32, 48 and 64 pixels at 32
// bits and 256 as PNG, each a soft-edged round picture with gradients and
// a little noise, as a drawing scaled to each size looks.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/io/icon_directory.h"
#include "core/io/icon_document_io.h"

namespace quillet::bench {

inline RgbaImage roundPicture(int side) {
  RgbaImage out{side, side, std::vector<std::uint8_t>(static_cast<std::size_t>(side) * side * 4)};
  std::uint32_t seed = 7;
  const double centre = side / 2.0;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      seed = seed * 1664525u + 1013904223u;
      const double distance = std::hypot(x + 0.5 - centre, y + 0.5 - centre);
      const double edge = std::clamp(centre - 1 - distance, 0.0, 1.5) / 1.5;
      std::uint8_t* p = out.rgba.data() + (static_cast<std::size_t>(y) * side + x) * 4;
      p[0] = static_cast<std::uint8_t>(x * 255 / side);
      p[1] = static_cast<std::uint8_t>(y * 255 / side);
      p[2] = static_cast<std::uint8_t>(128 + ((seed >> 24) & 7));
      p[3] = static_cast<std::uint8_t>(std::lround(edge * 255));
    }
  return out;
}

inline IconDocument modernIconDocument() {
  IconDocument doc;
  for (int side : {16, 24, 32, 48, 64}) doc.images.emplace_back(roundPicture(side), ImageStorage{false, 32}, HotSpot{});
  doc.images.emplace_back(roundPicture(256), ImageStorage{true, 32}, HotSpot{});
  return doc;
}

inline std::vector<std::uint8_t> modernIconFile() { return writeIconDocument(modernIconDocument()).bytes; }

}  // namespace quillet::bench
