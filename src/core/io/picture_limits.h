#pragma once
#include <cstdint>

namespace quillet {

// The largest picture Quillet opens, in pixels each way, in the editor and in
// quillet-cli alike. Its 32-bit pixels take 1 GB, decoded once.
inline constexpr int kMaxPictureSide = 16384;

// The largest picture file read: the largest picture stored uncompressed at
// 32 bits, with room for its headers. A larger file cannot hold a picture
// Quillet opens.
inline constexpr std::int64_t kMaxPictureFileBytes = std::int64_t{kMaxPictureSide} * kMaxPictureSide * 4 + 1024 * 1024;

// True when a picture of `width` x `height` is larger than Quillet opens.
constexpr bool pictureIsTooLarge(std::int64_t width, std::int64_t height) {
  return width > kMaxPictureSide || height > kMaxPictureSide;
}

}  // namespace quillet
