#pragma once
#include <array>

#include "core/document/color.h"

namespace quillet {

// The 16 fixed palette swatches, row by row: black, blue, green, cyan / red,
// magenta, brown, light grey / grey, light blue, light green, light cyan /
// light red, light magenta, yellow, white.
inline constexpr std::array<ColorRef, 16> kPaletteColors = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

// What a screen reader calls each swatch, in English; the language files
// give the other languages' words.
inline constexpr std::array<const char*, 16> kPaletteColorNames = {
    "Black", "Dark blue",  "Dark green", "Dark cyan", "Dark red", "Dark magenta", "Olive",  "Light gray",
    "Gray",  "Blue",       "Green",      "Cyan",      "Red",      "Magenta",      "Yellow", "White"};

// Mouse buttons as the editor counts them: 1 left, 2 right, 4 middle; a
// button state during a move is their sum.
inline constexpr int kLeftButton = 1;
inline constexpr int kRightButton = 2;
inline constexpr int kMiddleButton = 4;

// What a colour chosen with "More Colors" paints with: never the transparent
// colour itself, so such a colour never makes pixels transparent.
inline constexpr ColorRef kMoreColorsSubstitute = rgb(196, 196, 196);
constexpr ColorRef moreColorsChoice(ColorRef chosen, ColorRef transparentColor) {
  return chosen == transparentColor ? kMoreColorsSubstitute : chosen;
}

// The two paint colours: the left button paints with `left`, every other
// button with `right`.
struct PaintColors {
  ColorRef left = rgb(255, 0, 0);
  ColorRef right = rgb(255, 255, 0);

  // Colour of a press or release: left for button 1, right for any other.
  ColorRef forButton(int button) const { return button == kLeftButton ? left : right; }
  // Colour during a move: left only when the left button alone is held.
  ColorRef forButtonState(int buttonState) const { return buttonState == kLeftButton ? left : right; }
  void set(int button, ColorRef c) { (button == kLeftButton ? left : right) = c; }
};

}  // namespace quillet
