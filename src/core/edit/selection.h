#pragma once
#include "core/document/color.h"
#include "core/document/geometry.h"
#include "core/document/image_raster.h"

namespace quillet {

// A rectangle on the grid, in grid units.
struct GridRect {
  double left = 0, top = 0, width = 0, height = 0;
  bool operator==(const GridRect&) const = default;
  // Strictly inside: a point on the border is not.
  bool containsStrictly(double x, double y) const {
    return x > left && x < left + width && y > top && y < top + height;
  }
};

// The two opposite corners of a selection being dragged out, in grid units;
// "lo" is on the anchor's side.
struct SelectionCorners {
  double xLo = 0, yLo = 0, xHi = 0, yHi = 0;
};

// The grid a selection lives on.
struct GridFrame {
  int cellWidth = 1, cellHeight = 1;
  int unitsWide = 1, unitsHigh = 1;  // image size times cell size
};

// Where the corners go when the pointer is at (x, y) and the drag began in
// the cell whose top-left corner is (anchorX, anchorY): the marquee covers
// the anchor cell, the pointer's cell and all cells between, on cell borders,
// kept within the grid. A pointer level with the anchor in either direction
// leaves the corners where they were.
SelectionCorners followPointer(SelectionCorners corners, double anchorX, double anchorY, double x, double y,
                               const GridFrame& grid);

// The marquee the corners span.
GridRect marqueeOf(const SelectionCorners& corners);

// The pixels a finished marquee selects, both ends included. A marquee that
// stops one grid unit short of the grid's far edge still takes the last cell.
PixelRect selectedPixels(const GridRect& marquee, int cellWidth, int cellHeight);

// The pixels inside a frame drawn one grid unit beyond the cells it surrounds
// (the marquee around a finished selection).
PixelRect pixelsInsideFrame(const GridRect& frame, int cellWidth, int cellHeight);

// A finished selection's frame: one unit beyond the selected cells each way.
GridRect frameAround(const GridRect& marquee);

// A copy of the image's pixels in `area` (clipped to the image).
ImageRaster pixelsOf(const ImageRaster& image, const PixelRect& area);

// Writes a block with its top-left pixel at (x, y): pixels of `transparent`
// leave the image as it was, and what falls beyond the image is dropped.
void stampBlock(ImageRaster& image, const ImageRaster& block, int x, int y, ColorRef transparent);

}  // namespace quillet
