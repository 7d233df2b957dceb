#pragma once
#include "core/document/image_raster.h"

namespace quillet {

// Whole-image moves that change no colour. Each returns the new picture.
ImageRaster flippedHorizontally(const ImageRaster& image);
ImageRaster flippedVertically(const ImageRaster& image);
// A quarter turn counter-clockwise: the top row becomes the left column read
// from bottom to top. A W x H picture becomes H x W.
ImageRaster turnedLeft(const ImageRaster& image);
// A quarter turn clockwise: the top row becomes the right column.
ImageRaster turnedRight(const ImageRaster& image);
// A cyclic shift: what leaves one edge comes back at the opposite one.
// new(x, y) = old((x - dx) mod W, (y - dy) mod H).
ImageRaster shiftedCyclic(const ImageRaster& image, int dx, int dy);

}  // namespace quillet
