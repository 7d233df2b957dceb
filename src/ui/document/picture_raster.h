#pragma once
#include <QImage>

#include "core/document/image_raster.h"
#include "core/import/import_scaling.h"

namespace quillet::ui {

// A loaded picture as the editor's pixels: pixels with alpha below 128 become
// `transparent`, the others keep their colour. Same size as the picture.
ImageRaster rasterFromPicture(const QImage& picture, ColorRef transparent);

// The same conversion done where the picture's pixels lie, for a picture
// too large to hold twice: each pixel becomes the editor's colour with its
// unused top byte set, 0xFFBBGGRR, which in memory is R, G, B, 255. The
// picture comes back as Format_RGBX8888, so the toolkit draws those words
// as they are, and pixelsOf() hands them to the core, which reads only the
// colour bytes. A picture that is ours
// alone (moved in) is not copied; one in another format than ARGB32 or RGB32
// is converted first. Null when memory runs out.
QImage editorColorsInPlace(QImage picture, ColorRef transparent);

// The pixels of an editorColorsInPlace() picture, read where they lie; valid
// while that picture lives unchanged.
PixelView pixelsOf(const QImage& editorColors);

// The raster as an opaque RGB32 picture, the same size.
QImage pictureFromRaster(const ImageRaster& raster);

}  // namespace quillet::ui
