// The segment walk of a JPEG to its end marker: the check behind
// checkJpegEnd.
#include "core/io/jpeg_check.h"

#include <cstddef>
#include <cstring>

namespace quillet {
namespace {

constexpr std::uint8_t kMarker = 0xFF;
constexpr std::uint8_t kStartOfImage = 0xD8;
constexpr std::uint8_t kEndOfImage = 0xD9;
constexpr std::uint8_t kStartOfScan = 0xDA;
constexpr std::uint8_t kTemporary = 0x01;

bool isRestart(std::uint8_t code) { return code >= 0xD0 && code <= 0xD7; }

// Markers that stand alone, without a length.
bool standsAlone(std::uint8_t code) { return isRestart(code) || code == kTemporary || code == kStartOfImage; }

// From the first byte of a scan's entropy-coded data to the marker that ends
// it: 0xFF 0x00 is a stuffed 0xFF, restart markers belong to the scan, and
// 0xFF may repeat as fill before a marker. The offset of the marker's 0xFF,
// or the size of the file when the data runs to its end.
std::size_t endOfScan(std::span<const std::uint8_t> bytes, std::size_t at) {
  const std::size_t size = bytes.size();
  while (at < size) {
    const void* found = std::memchr(bytes.data() + at, kMarker, size - at);
    if (found == nullptr) return size;
    at = static_cast<std::size_t>(static_cast<const std::uint8_t*>(found) - bytes.data());
    if (at + 1 >= size) return size;
    const std::uint8_t code = bytes[at + 1];
    if (code == 0x00 || isRestart(code)) {
      at += 2;
    } else if (code == kMarker) {
      at += 1;
    } else {
      return at;
    }
  }
  return size;
}

}  // namespace

bool looksLikeJpeg(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= 3 && bytes[0] == kMarker && bytes[1] == kStartOfImage && bytes[2] == kMarker;
}

std::string checkJpegEnd(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < 2 || bytes[0] != kMarker || bytes[1] != kStartOfImage) return "the file does not start as a JPEG";
  const std::string cutOff = "the file is cut off before its end";
  const std::size_t size = bytes.size();
  std::size_t at = 2;
  for (;;) {
    // Stray bytes before a marker are passed over, as JPEG decoders do.
    while (at < size && bytes[at] != kMarker) ++at;
    while (at < size && bytes[at] == kMarker) ++at;
    if (at >= size) return cutOff;
    const std::uint8_t code = bytes[at++];
    if (code == kEndOfImage) return {};
    if (code == 0x00 || standsAlone(code)) continue;
    if (size - at < 2) return cutOff;
    const std::size_t length = static_cast<std::size_t>(bytes[at]) << 8 | bytes[at + 1];
    if (length < 2) return "a segment's length of " + std::to_string(length) + " bytes is not possible";
    if (size - at < length) return cutOff;
    at += length;
    if (code == kStartOfScan) at = endOfScan(bytes, at);
  }
}

}  // namespace quillet
