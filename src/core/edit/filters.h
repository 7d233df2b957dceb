#pragma once
#include "core/document/color.h"
#include "core/document/geometry.h"
#include "core/document/image_raster.h"

namespace quillet {

// The one-click filters. Each changes the pixels of `region` only, clipped to
// the image first; an empty region, or one wholly outside, changes nothing.

// Gray and Inverse keep each pixel's alpha.
// gray = (red + green + blue) div 3, transparent pixels included.
void applyGray(ImageRaster& image, PixelRect region);
// 255 - each channel; pixels of the transparent colour are left alone.
void applyInverse(ImageRaster& image, PixelRect region, ColorRef transparent);

// Blur and Sharp work on 2 x 2 blocks. A block holding a partly transparent
// pixel is worked with alpha: on colours premultiplied by their alpha, the
// transparent colour counting as alpha 0, alpha itself worked as a channel,
// and each result made a pixel again (pixelWithAlpha). A block without one
// is worked on the plain colours, as the rules below say. `transparent`
// matters only in blocks with partly transparent pixels, and for Sharp.

// In 2 x 2 blocks from the clipped region's top-left pixel, each pixel moves
// half way to its block's mean. Samples beyond the image stay out of the mean;
// samples beyond the region but inside the image count, yet are never written.
void applyBlur(ImageRaster& image, PixelRect region, ColorRef transparent);
// Each pixel moves away from its block's mean by its own distance from it,
// brought back into range by colorInRange; a block holding a transparent
// pixel (even one just beyond the region) is left as it is, unless it also
// holds a partly transparent one, where it is worked with alpha.
void applySharp(ImageRaster& image, PixelRect region, ColorRef transparent);

// An out-of-range colour brought back: all three in 0..255 are kept; else
// shifted up so the smallest is at least 0, then scaled so the largest is
// 255 (round half to even).
ColorRef colorInRange(int red, int green, int blue);

}  // namespace quillet
