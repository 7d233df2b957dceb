#pragma once
#include <cstdint>
#include <vector>

#include "core/document/color.h"
#include "core/document/image_raster.h"

namespace quillet {

// The enlarged grid is a fixed square of device pixels; its logical size is
// (imageWidth x cellWidth) by (imageHeight x cellHeight) grid units.
inline constexpr int kGridDevicePixels = 321;

// Grid lines are drawn in RGB(64,64,0), or in the background's own pink when
// the grid background is exactly RGB(255,192,255).
ColorRef gridLineColorFor(ColorRef gridBackground);

// Conversions between device pixels of the grid and grid units for an axis
// that spans `units` grid units.
double deviceToGrid(int device, int units);
int gridToDevice(double gridUnits, int units);

// What the grid shows, computed from the document: one box per pixel in its
// colour (a partly transparent one blended over the document's transparent
// colour), then the grid lines over them. Held as display pixels (0xFFRRGGBB)
// so a window can put it on the screen without converting.
class GridPicture {
 public:
  GridPicture();

  // `transparent` is what partly transparent pixels are shown over; a raster
  // without them looks the same whatever it is.
  void render(const ImageRaster& raster, int cellWidth, int cellHeight, ColorRef gridBackground, ColorRef transparent);

  // Paints the inside of one pixel's cell (its grid lines stay), as a stroke
  // does between full repaints, for the cells of the last render, shown as
  // render() shows that pixel. Cells outside the grid are ignored.
  void fillCellInterior(int px, int py, ColorRef c);

  // The grid's colour at a position in grid units (a line's colour on a line).
  ColorRef colorAt(double gridX, double gridY) const;
  ColorRef deviceColor(int dx, int dy) const;

  // Whether a device column (row) of the picture is a grid line; a window
  // drawing the grid at another scale redraws the lines there.
  bool isLineColumn(int dx) const { return colCell_.at(static_cast<std::size_t>(dx)) < 0; }
  bool isLineRow(int dy) const { return rowCell_.at(static_cast<std::size_t>(dy)) < 0; }

  int unitsWide() const { return unitsWide_; }
  int unitsHigh() const { return unitsHigh_; }
  ColorRef lineColor() const { return lineColor_; }
  const std::uint32_t* data() const { return pixels_.data(); }

 private:
  std::vector<std::uint32_t> pixels_;
  int unitsWide_ = 320;
  int unitsHigh_ = 320;
  ColorRef lineColor_ = 0;
  ColorRef transparent_ = kStartTransparentColor;
  // Per device column/row: the image pixel it shows, or -1 on a grid line.
  std::vector<int> colCell_;
  std::vector<int> rowCell_;
  // Per cell: the first and last device pixel of its inside.
  struct Span {
    int from = 0, to = -1;
  };
  std::vector<Span> colInside_;
  std::vector<Span> rowInside_;
};

}  // namespace quillet
