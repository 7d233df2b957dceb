#pragma once
#include <cstdint>
#include <string>

namespace quillet {

// A 24-bit colour held as 0x00BBGGRR, the form every file format and readout
// of the editor uses.
using ColorRef = std::uint32_t;

constexpr ColorRef rgb(int r, int g, int b) {
  return static_cast<ColorRef>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int redOf(ColorRef c) { return static_cast<int>(c & 0xFF); }
constexpr int greenOf(ColorRef c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int blueOf(ColorRef c) { return static_cast<int>((c >> 16) & 0xFF); }

// Screens and toolkit images hold 0xFFRRGGBB; these convert at that border.
constexpr std::uint32_t toDisplayRgb(ColorRef c) {
  return 0xFF000000u | (static_cast<std::uint32_t>(redOf(c)) << 16) |
         (static_cast<std::uint32_t>(greenOf(c)) << 8) | static_cast<std::uint32_t>(blueOf(c));
}
constexpr ColorRef fromDisplayRgb(std::uint32_t argb) {
  return rgb(static_cast<int>((argb >> 16) & 0xFF), static_cast<int>((argb >> 8) & 0xFF),
             static_cast<int>(argb & 0xFF));
}

constexpr ColorRef kStartTransparentColor = rgb(197, 197, 197);

// The colour readout: "R=..", "G=..", "B=.." on CR LF separated lines, then
// `numberPrefix` directly followed by the value in decimal. The value is a
// signed 32-bit number; division truncates and remainders keep the sign, so a
// negative value reads the way the arithmetic gives it rather than wrapping.
std::string colorReadoutText(std::int32_t value, const std::string& numberPrefix);

}  // namespace quillet
