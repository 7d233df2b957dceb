#pragma once
#include <cstdint>
#include <vector>

#include "core/document/color.h"
#include "core/document/image_raster.h"

namespace quillet {

// Text arrives as a glyph mask (non-zero = glyph pixel) rendered without
// smoothing; only the glyphs' pixels are set, the rest keep their colours,
// and whatever falls outside the raster is clipped.
void stampMask(ImageRaster& raster, const std::vector<std::uint8_t>& mask, int maskWidth, int maskHeight, int left,
               int top, ColorRef c);

}  // namespace quillet
