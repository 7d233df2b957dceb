#pragma once
#include <cstddef>
#include <cstdint>

namespace quillet {

// Device-independent bitmaps, as icons, cursors and BMP files store them.

inline constexpr std::uint32_t kBitmapInfoHeaderSize = 40;
inline constexpr std::uint32_t kIconDirectorySize = 6;
inline constexpr std::uint32_t kIconEntrySize = 16;
inline constexpr std::uint32_t kBmpFileHeaderSize = 14;

// Bytes per row: rows are padded to whole 32-bit words.
constexpr std::size_t dibRowBytes(int width, int bitCount) {
  return ((static_cast<std::size_t>(width) * static_cast<std::size_t>(bitCount) + 31) / 32) * 4;
}

}  // namespace quillet
