#pragma once
#include <array>

#include "core/document/color.h"
#include "core/document/palette.h"

namespace quillet {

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
