/*
 * Turns a pointer drag on the grid into a marquee in grid units, then into the pixel range it
 * selects, and copies or stamps blocks of pixels. followPointer moves the corners, marqueeOf makes
 * them a rectangle, and selectedPixels turns that into pixels; frameAround adds one unit each way,
 * which pixelsInsideFrame takes off again.
 */
#include "core/edit/selection.h"

#include <algorithm>
#include <cmath>

namespace quillet {

SelectionCorners followPointer(SelectionCorners c, double anchorX, double anchorY, double x, double y,
                               const GridFrame& grid) {
  const PixelPos at = gridToPixel(x, y, grid.cellWidth, grid.cellHeight);
  const double cw = grid.cellWidth;
  const double ch = grid.cellHeight;
  if (x != anchorX && y != anchorY) {
    // Left of the anchor the marquee reaches to the anchor cell's far side
    // and the pointer cell's near one; right of it, the other way round.
    const bool left = x < anchorX;
    const bool up = y < anchorY;
    // With 8-unit cells and the anchor cell at 16, a pointer at x=3 (cell 0) gives xLo=24 and
    // xHi=0. A pointer at x=40 (cell 5) gives xLo=16 and xHi=48. Both cover every cell in between.
    c.xLo = left ? anchorX + cw : anchorX;
    c.xHi = left ? cw * at.x : cw * (at.x + 1);
    c.yLo = up ? anchorY + ch : anchorY;
    c.yHi = up ? ch * at.y : ch * (at.y + 1);
  }
  const double maxX = grid.unitsWide - 1;
  const double maxY = grid.unitsHigh - 1;
  c.xLo = std::clamp(c.xLo, 0.0, maxX);
  c.xHi = std::clamp(c.xHi, 0.0, maxX);
  c.yLo = std::clamp(c.yLo, 0.0, maxY);
  c.yHi = std::clamp(c.yHi, 0.0, maxY);
  return c;
}

GridRect marqueeOf(const SelectionCorners& c) {
  return {std::min(c.xLo, c.xHi), std::min(c.yLo, c.yHi), std::abs(c.xHi - c.xLo), std::abs(c.yHi - c.yLo)};
}

namespace {
int roundedCell(double units, int cellSize) { return static_cast<int>(roundHalfEven(units / cellSize)); }
}  // namespace

PixelRect selectedPixels(const GridRect& m, int cellWidth, int cellHeight) {
  // Grid units become cell indices by rounding half to even. With 8-unit cells, a marquee from 16
  // to 31 gives pixels round(2)=2 to round(3.875)-1=3.
  return {roundedCell(m.left, cellWidth), roundedCell(m.top, cellHeight),
          roundedCell(m.left + m.width, cellWidth) - 1, roundedCell(m.top + m.height, cellHeight) - 1};
}

PixelRect pixelsInsideFrame(const GridRect& f, int cellWidth, int cellHeight) {
  return selectedPixels({f.left + 1, f.top + 1, f.width - 2, f.height - 2}, cellWidth, cellHeight);
}

ImageRaster pixelsOf(const ImageRaster& image, const PixelRect& area) {
  const int left = std::max(area.left, 0);
  const int top = std::max(area.top, 0);
  const int right = std::min(area.right, image.width() - 1);
  const int bottom = std::min(area.bottom, image.height() - 1);
  // An area wholly outside the image gives an empty raster.
  if (right < left || bottom < top) return {};
  ImageRaster out(right - left + 1, bottom - top + 1, 0);
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) out.pset(x - left, y - top, static_cast<ColorRef>(image.point(x, y)));
  return out;
}

void stampBlock(ImageRaster& image, const ImageRaster& block, int x, int y, ColorRef transparent) {
  for (int by = 0; by < block.height(); ++by)
    for (int bx = 0; bx < block.width(); ++bx) {
      // A block pixel is skipped only on an exact match with transparent, alpha byte included.
      const auto c = static_cast<ColorRef>(block.point(bx, by));
      if (c != transparent) image.pset(x + bx, y + by, c);
    }
}

GridRect frameAround(const GridRect& m) { return {m.left - 1, m.top - 1, m.width + 2, m.height + 2}; }

}  // namespace quillet
