/*
 * Formats a colour value as red, green and blue readout lines plus a decimal number line.
 */
#include "core/document/color.h"

namespace quillet {

std::string colorReadoutText(std::int32_t value, const std::string& numberPrefix, int alpha) {
  const std::int64_t c = value;
  const std::int64_t r = c % 256;
  const std::int64_t g = (c / 256) % 256;
  // Blue keeps every bit above 16, so 0x01020304 reads B=258.
  const std::int64_t b = c / 65536;
  const std::string alphaPart = alpha > 0 && alpha < 255 ? " A=" + std::to_string(alpha) : std::string();
  return "R=" + std::to_string(r) + "\r\nG=" + std::to_string(g) + "\r\nB=" + std::to_string(b) + alphaPart + "\r\n" +
         numberPrefix + std::to_string(c);
}

}  // namespace quillet
