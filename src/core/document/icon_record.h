#pragma once
#include <cstdint>

namespace quillet {

// What kind of file a set of images makes: the type word of its directory.
enum class IconFileType : std::uint16_t { Icon = 1, Cursor = 2 };

// The 16-byte directory record of an image, without its count and offset
// (those follow from the data and where it is laid out).
struct IconEntryFields {
  std::uint8_t width = 0;   // 0 stands for 256
  std::uint8_t height = 0;  // 0 stands for 256
  std::uint8_t colorCount = 0;
  std::uint8_t reserved = 0;
  std::uint16_t field4 = 0;  // colour planes, or a cursor's hot spot x
  std::uint16_t field6 = 0;  // bits per pixel, or a cursor's hot spot y
  bool operator==(const IconEntryFields&) const = default;
};

}  // namespace quillet
