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

// A document pixel may be partly transparent. Its top byte holds how
// transparent it is (255 - alpha), so every opaque colour keeps its plain
// 24-bit value, and a fully transparent pixel is the document's transparent
// colour, as it has always been. The top byte is 0 for opaque pixels and for
// the transparent colour, 1 to 254 for partly transparent ones; a raster never
// holds 255 there (pixelWithAlpha makes that pixel the transparent colour).
constexpr ColorRef colorPart(ColorRef pixel) { return pixel & 0x00FFFFFFu; }
constexpr bool isPartlyTransparent(ColorRef pixel) { return (pixel >> 24) != 0; }

// The pixel's alpha, 0 (the transparent colour) to 255 (opaque).
constexpr int alphaOf(ColorRef pixel, ColorRef transparent) {
  if (pixel == transparent) return 0;
  return 255 - static_cast<int>(pixel >> 24);
}

// The pixel of `color` (its top byte ignored) at `alpha`, clamped to 0..255.
constexpr ColorRef pixelWithAlpha(ColorRef color, int alpha, ColorRef transparent) {
  if (alpha <= 0) return transparent;
  if (alpha >= 255) return colorPart(color);
  return colorPart(color) | (static_cast<ColorRef>(255 - alpha) << 24);
}

// What a format without alpha keeps of a pixel: transparent below half
// alpha, opaque in its own colour from half up.
constexpr ColorRef alphaCutAtHalf(ColorRef pixel, ColorRef transparent) {
  if (!isPartlyTransparent(pixel)) return pixel;
  return alphaOf(pixel, transparent) < 128 ? transparent : colorPart(pixel);
}

// A partly transparent pixel as shown over `background` (the transparent
// colour on the grid and in the preview), rounded; other pixels as they are.
constexpr ColorRef blendedOver(ColorRef pixel, ColorRef background) {
  if (!isPartlyTransparent(pixel)) return pixel;
  const int a = 255 - static_cast<int>(pixel >> 24);
  const auto mix = [a](int front, int back) { return (front * a + back * (255 - a) + 127) / 255; };
  return rgb(mix(redOf(pixel), redOf(background)), mix(greenOf(pixel), greenOf(background)),
             mix(blueOf(pixel), blueOf(background)));
}

// The colour readout: "R=..", "G=..", "B=.." on CR LF separated lines, then
// `numberPrefix` directly followed by the value in decimal. The value is a
// signed 32-bit number; division truncates and remainders keep the sign, so a
// negative value reads the way the arithmetic gives it rather than wrapping.
// An `alpha` of 1 to 254 (a partly transparent pixel) adds " A=.." to the
// blue line, so the readout keeps its four lines; any other alpha adds
// nothing.
std::string colorReadoutText(std::int32_t value, const std::string& numberPrefix, int alpha = 255);

}  // namespace quillet
