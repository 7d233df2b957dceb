#pragma once
#include "core/document/color.h"
#include "core/document/geometry.h"
#include "core/document/image_raster.h"

namespace quillet {

// What a shape drag shows over the grid, in grid units. It is drawn over the
// grid by the window and never touches the document.
struct RubberBand {
  enum class Kind { Line, Rect, Oval };
  Kind kind = Kind::Rect;
  bool visible = false;
  bool filled = false;
  ColorRef color = 0;
  double lineWidthDevice = 1;  // (2r + 1) x cellWidth device pixels
  // Line: from (x1, y1) to (x2, y2). Rect/Oval: left, top, width, height.
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  double left = 0, top = 0, width = 0, height = 0;
};

// Rubber band geometry while dragging from the start point to (x, y).
void placeLineBand(RubberBand& band, double startX, double startY, double x, double y);
void placeRectBand(RubberBand& band, double startX, double startY, double x, double y);
// The ellipse is centred on the start point; the drag distance is its full width and height.
void placeOvalBand(RubberBand& band, double startX, double startY, double x, double y);

// A line with a square pen of 2r + 1 pixels, both end points included.
void commitLine(ImageRaster& raster, PixelPos start, PixelPos end, int radius, ColorRef c);
// A rectangle outline 2r + 1 pixels thick, centred on the corners' outline.
void commitRect(ImageRaster& raster, PixelPos start, PixelPos end, int radius, ColorRef c);
// A filled rectangle; the brush does not apply.
void commitFilledRect(ImageRaster& raster, PixelPos start, PixelPos end, ColorRef c);

// An ellipse centred on `center` with semi-axes w / 2 and h / 2 pixels, as
// its rubber band shows it. The outline is 2r + 1 pixels thick all around.
// Draws nothing and returns false when the band has no width or no height,
// or when an outline's width is not more than the brush radius.
bool commitEllipse(ImageRaster& raster, PixelPos center, int w, int h, int radius, ColorRef c, bool filled);

}  // namespace quillet
