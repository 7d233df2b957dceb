/*
 * Geometry for the shape tools. The place*Band functions set a RubberBand's coordinates during a
 * drag, and only placeLineBand sets its kind. The commit* functions draw the finished shape into
 * the raster with a square pen of 2r + 1 pixels. The ellipse outline is computed pixel by pixel
 * with the same half-pixel membership rule as the raster's ellipse.
 */
#include "core/tools/shapes.h"

#include <algorithm>
#include <cmath>

namespace quillet {

void placeLineBand(RubberBand& band, double startX, double startY, double x, double y) {
  band.kind = RubberBand::Kind::Line;
  band.x1 = startX;
  band.y1 = startY;
  band.x2 = x;
  band.y2 = y;
  band.visible = true;
}

// Normalised so the band has a non-negative size whichever way the drag went. For example, from
// (5,2) to (1,4) it becomes left 1, top 2, width 4, height 2.
void placeRectBand(RubberBand& band, double startX, double startY, double x, double y) {
  band.left = std::min(startX, x);
  band.top = std::min(startY, y);
  band.width = std::fabs(x - startX);
  band.height = std::fabs(y - startY);
  band.visible = true;
}

// For example, a start at (10,10) dragged to (14,13) gives width 4, height 3, left 8 and top 8.5.
void placeOvalBand(RubberBand& band, double startX, double startY, double x, double y) {
  band.width = std::fabs(x - startX);
  band.height = std::fabs(y - startY);
  band.left = startX - band.width / 2;
  band.top = startY - band.height / 2;
  band.visible = true;
}

void commitLine(ImageRaster& raster, PixelPos start, PixelPos end, int radius, ColorRef c) {
  // The line is drawn once for each offset of the pen square, so a radius of 1 draws 9 shifted
  // copies. The extra pset sets each copy's end point whatever line does with it.
  for (int dy = -radius; dy <= radius; ++dy)
    for (int dx = -radius; dx <= radius; ++dx) {
      raster.line(start.x + dx, start.y + dy, end.x + dx, end.y + dy, c);
      raster.pset(end.x + dx, end.y + dy, c);
    }
}

void commitRect(ImageRaster& raster, PixelPos start, PixelPos end, int radius, ColorRef c) {
  for (int dy = -radius; dy <= radius; ++dy)
    for (int dx = -radius; dx <= radius; ++dx) raster.box(start.x + dx, start.y + dy, end.x + dx, end.y + dy, c);
}

void commitFilledRect(ImageRaster& raster, PixelPos start, PixelPos end, ColorRef c) {
  raster.fillBox(start.x, start.y, end.x, end.y, c);
}

namespace {
// Pixel centres inside the ellipse grown by half a pixel: the same membership
// rule as the raster's own ellipse, so r = 0 gives exactly its outline.
bool insideEllipse(double dx, double dy, double semiX, double semiY) {
  // A negative semi-axis contains nothing. An inner ellipse shrunk past zero therefore has no
  // interior, and the ring covers the whole outer ellipse.
  if (semiX < 0 || semiY < 0) return false;
  const double u = dx / (semiX + 0.5);
  const double v = dy / (semiY + 0.5);
  // The small tolerance keeps centres lying exactly on the boundary outside.
  return u * u + v * v < 1.0 - 1e-9;
}
// A pixel is interior only if it and its four neighbours are all inside. Pixels inside that fail
// this form the ellipse's one-pixel outline.
bool interiorOf(int x, int y, double semiX, double semiY) {
  return insideEllipse(x, y, semiX, semiY) && insideEllipse(x - 1, y, semiX, semiY) &&
         insideEllipse(x + 1, y, semiX, semiY) && insideEllipse(x, y - 1, semiX, semiY) &&
         insideEllipse(x, y + 1, semiX, semiY);
}
}  // namespace

bool commitEllipse(ImageRaster& raster, PixelPos center, int w, int h, int radius, ColorRef c, bool filled) {
  if (w <= 0 || h <= 0) return false;
  const double semiX = w / 2.0;
  const double semiY = h / 2.0;
  if (filled) {
    raster.ellipse(center.x, center.y, semiX, semiY, c, c);
    return true;
  }
  // An outline whose full width does not exceed the radius draws nothing.
  if (w <= radius) return false;
  // A ring: inside the ellipse grown by r, outside the interior of the one
  // shrunk by r, so the outline is 2r + 1 pixels thick on every side.
  const double outerX = semiX + radius, outerY = semiY + radius;
  const double innerX = semiX - radius, innerY = semiY - radius;
  // One extra pixel beyond the grown semi-axes covers the half-pixel growth in insideEllipse. For
  // example, w = 4, h = 3, r = 1 gives outer semi-axes 3 and 2.5, so the loop spans -4..4 both
  // ways.
  const int reachX = static_cast<int>(std::ceil(outerX + 1));
  const int reachY = static_cast<int>(std::ceil(outerY + 1));
  for (int dy = -reachY; dy <= reachY; ++dy)
    for (int dx = -reachX; dx <= reachX; ++dx) {
      if (!insideEllipse(dx, dy, outerX, outerY)) continue;
      if (interiorOf(dx, dy, innerX, innerY)) continue;
      raster.pset(center.x + dx, center.y + dy, c);
    }
  return true;
}

}  // namespace quillet
