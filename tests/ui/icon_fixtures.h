#pragma once
// Icon images for the widget tests' fixture files, made by the core's own
// writers.
#include <cstdint>

#include "core/document/color.h"
#include "core/document/image_raster.h"
#include "core/io/icon_directory.h"
#include "core/io/icon_file.h"
#include "support/icon_bytes.h"

namespace quillet::ui::testing {

// The top half in `fill`, the bottom half transparent.
inline ImageRaster halfFilled(int side, ColorRef fill) {
  ImageRaster r(side, side, kStartTransparentColor);
  r.fillBox(0, 0, side - 1, side / 2 - 1, fill);
  return r;
}

// An image of `side` at `depth`, half filled.
inline IconImageEntry bitmapEntry(int side, int depth, ColorRef fill = rgb(0, 0, 255)) {
  return *entryDataOf(encodeIcon(halfFilled(side, fill), kStartTransparentColor, depth));
}

// A PNG image of one green.
inline IconImageEntry pngEntry(int side) {
  const auto record = static_cast<std::uint8_t>(side == 256 ? 0 : side);
  return IconImageEntry{{record, record, 0, 0, 1, 32}, quillet::testing::solidPng(side, side, 0, 128, 0)};
}

}  // namespace quillet::ui::testing
