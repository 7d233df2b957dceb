#pragma once
#include <string>

namespace quillet {

// Round half to even, the rounding every "Round" of the editor means.
double roundHalfEven(double v);

// One image pixel is this many grid units wide (or high): Round(320 / n).
int cellSizeFor(int imageSize);

struct PixelPos {
  int x = 0;
  int y = 0;
  bool operator==(const PixelPos&) const = default;
};

// Cells of the image, both corners included, in pixels.
struct PixelRect {
  int left = 0, top = 0, right = -1, bottom = -1;
  bool empty() const { return right < left || bottom < top; }
  bool operator==(const PixelRect&) const = default;
};

// The one mapping from a grid position (grid units, real-valued) to the pixel
// it addresses: round each coordinate half to even, then divide by the cell
// size dropping the remainder. Every tool goes through this.
PixelPos gridToPixel(double gridX, double gridY, int cellWidth, int cellHeight);

// The same rounding, then the floor of the quotient: left of or above the
// grid this gives the cell that really lies there (-1 just outside), where
// gridToPixel's truncation would fold it onto column or row 0. A pasted
// block may hang over any edge, so its cell and its drag steps use this.
PixelPos gridToCell(double gridX, double gridY, int cellWidth, int cellHeight);

// Size readout: " " + width word + " =" + w + " ; " + height word + " = " + h.
std::string sizeText(int imageWidth, int imageHeight, const std::string& widthWord,
                     const std::string& heightWord);

// Position readout: words + " (X,Y) is " + column + "," + row, one-based,
// truncating the real quotient (it does not round like the tools do).
std::string positionReadoutText(double gridX, double gridY, int cellWidth, int cellHeight,
                                const std::string& words);

// The window caption and the name shown for a path ("/" separated): the text
// after the last separator, or the untitled name for a document never saved.
std::string displayNameFor(const std::string& path, const std::string& untitledName);
std::string windowCaptionFor(const std::string& displayName);

}  // namespace quillet
