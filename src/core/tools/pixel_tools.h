#pragma once
#include <vector>

#include "core/document/color.h"
#include "core/document/geometry.h"
#include "core/document/grid_picture.h"
#include "core/document/image_raster.h"

namespace quillet {

// The (2r + 1) x (2r + 1) brush square around `center`, clipped to the
// raster. Returns the pixels it set.
std::vector<PixelPos> paintBrush(ImageRaster& raster, PixelPos center, int radius, ColorRef c);

// A stroke step: the brush square at every pixel of the straight line from
// `from` to `to`, both ends included, so a fast stroke has no gaps. Returns
// each pixel it set once.
std::vector<PixelPos> paintBrushLine(ImageRaster& raster, PixelPos from, PixelPos to, int radius, ColorRef c);

// The colour picker's colour at a grid position: the grid's own colour, but
// on a normal grid line the colour one grid unit right of and below it.
ColorRef pickColorAt(const GridPicture& grid, double gridX, double gridY);

// Every pixel of exactly `oldColor` becomes `newColor`. Returns how many changed.
int replaceColor(ImageRaster& raster, ColorRef oldColor, ColorRef newColor);

// Fills from the pixel under the mouse with its own colour as the surface colour.
void floodFillAt(ImageRaster& raster, PixelPos at, ColorRef fill);

}  // namespace quillet
