#pragma once
#include <array>

#include "core/document/color.h"

namespace quillet {

// The 16 fixed palette swatches, row by row: black, blue, green, cyan / red,
// magenta, brown, light grey / grey, light blue, light green, light cyan /
// light red, light magenta, yellow, white.
inline constexpr std::array<ColorRef, 16> kPaletteColors = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                                            0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                                            0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

// What a screen reader calls each swatch, in English; the language files
// give the other languages' words.
inline constexpr std::array<const char*, 16> kPaletteColorNames = {
    "Black", "Dark blue", "Dark green", "Dark cyan", "Dark red", "Dark magenta", "Olive",  "Light gray",
    "Gray",  "Blue",      "Green",      "Cyan",      "Red",      "Magenta",      "Yellow", "White"};

}  // namespace quillet
