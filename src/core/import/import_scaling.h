#pragma once
#include "core/document/color.h"
#include "core/document/icon_size.h"
#include "core/document/image_raster.h"

namespace quillet {

// An area of a large picture, in its pixels.
struct PictureArea {
  int left = 0, top = 0, width = 0, height = 0;
  bool operator==(const PictureArea&) const = default;
};

// The size an area is brought to: the document's size, but never more than
// the area itself in either direction.
IconSize importTargetSize(int areaWidth, int areaHeight, int imageWidth, int imageHeight);

// The area scaled to `width` x `height` by averaging what each target pixel
// covers. Pixels of `transparent` stay out of the average; a target pixel
// mostly covered by them is `transparent` itself.
ImageRaster scaleArea(const ImageRaster& picture, PictureArea area, int width, int height, ColorRef transparent);

// "Fill": the area stretched to the whole target.
ImageRaster fillPreview(const ImageRaster& picture, PictureArea area, IconSize target, ColorRef transparent);
// "Aspect Ratio": the area's proportions kept, as large as fits in the target,
// at its top-left corner; the rest is `transparent`.
ImageRaster aspectPreview(const ImageRaster& picture, PictureArea area, IconSize target, ColorRef transparent);

}  // namespace quillet
