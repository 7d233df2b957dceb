#pragma once
#include <cstdint>
#include <span>
#include <string>

namespace quillet {

// Starts with the start-of-image marker and another marker.
bool looksLikeJpeg(std::span<const std::uint8_t> bytes);

// Walks the segments and the entropy-coded data of every scan to the end
// marker: empty when it is there, else what is wrong. A file cut off before
// its end marker is decoded by toolkit readers with grey in place of what is
// missing, and called read. Survives any bytes; reads nothing past the end.
std::string checkJpegEnd(std::span<const std::uint8_t> bytes);

}  // namespace quillet
