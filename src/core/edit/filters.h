#pragma once
#include "core/document/color.h"
#include "core/document/geometry.h"
#include "core/document/image_raster.h"

namespace quillet {

// The one-click filters. Each changes the pixels of `region` only, clipped to
// the image first; an empty region, or one wholly outside, changes nothing.

// gray = (red + green + blue) div 3, transparent pixels included.
void applyGray(ImageRaster& image, PixelRect region);
// 255 - each channel; pixels of the transparent colour are left alone.
void applyInverse(ImageRaster& image, PixelRect region, ColorRef transparent);
// In 2 x 2 blocks from the clipped region's top-left pixel, each pixel moves
// half way to its block's mean. Samples beyond the image stay out of the mean;
// samples beyond the region but inside the image count, yet are never written.
void applyBlur(ImageRaster& image, PixelRect region);
// Each pixel moves away from its block's mean by its own distance from it,
// brought back into range by colorInRange; a block holding a transparent
// pixel (even one just beyond the region) is left as it is.
void applySharp(ImageRaster& image, PixelRect region, ColorRef transparent);

// An out-of-range colour brought back: all three in 0..255 are kept; else
// shifted up so the smallest is at least 0, then scaled so the largest is
// 255 (round half to even).
ColorRef colorInRange(int red, int green, int blue);

}  // namespace quillet
