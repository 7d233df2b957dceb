/*
 * Sets the colour at every non-zero cell of a row-major glyph mask placed with its top-left at
 * (left, top), leaving the other pixels alone.
 */
#include "core/tools/text_stamp.h"

namespace quillet {

void stampMask(ImageRaster& raster, const std::vector<std::uint8_t>& mask, int maskWidth, int maskHeight, int left,
               int top, ColorRef c) {
  if (maskWidth <= 0 || maskHeight <= 0) return;
  // A mask shorter than maskWidth * maskHeight draws nothing at all, rather than part of the text.
  if (mask.size() < static_cast<std::size_t>(maskWidth) * static_cast<std::size_t>(maskHeight)) return;
  for (int y = 0; y < maskHeight; ++y)
    for (int x = 0; x < maskWidth; ++x)
      if (mask[static_cast<std::size_t>(y) * maskWidth + x]) raster.pset(left + x, top + y, c);
}

}  // namespace quillet
