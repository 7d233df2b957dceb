#pragma once
#include <QImage>

#include "core/document/image_raster.h"
#include "core/import/import_scaling.h"

namespace quillet::ui {

// A loaded picture as the editor's pixels, same size: alpha 0 becomes
// `transparent`, alpha 255 the pixel's colour, any alpha between a partly
// transparent pixel of that colour (pixelWithAlpha).
ImageRaster rasterFromPicture(const QImage& picture, ColorRef transparent);

// The picture's pixels as the import reads them, converted where they lie,
// for a picture too large to hold twice: each pixel becomes the word
// 0xAABBGGRR, in memory R, G, B, A, with its straight alpha kept; a clear
// pixel becomes the opaque transparent colour, which the core reads as a
// hole. The picture comes back as Format_RGBA8888, so the toolkit draws
// those words as they are, and pixelsOf() hands them to the core. A picture
// that is ours alone (moved in) is not copied; one in another format than
// ARGB32 or RGB32 is converted first. Null when memory runs out.
QImage editorColorsInPlace(QImage picture, ColorRef transparent);

// The pixels of an editorColorsInPlace() picture, read where they lie; valid
// while that picture lives unchanged.
PixelView pixelsOf(const QImage& editorColors);

// The raster as an opaque RGB32 picture, the same size. A partly
// transparent pixel gives its colour at full strength.
QImage pictureFromRaster(const ImageRaster& raster);

// The raster as the grid and the preview show it: an opaque RGB32 picture
// with each partly transparent pixel blended over `transparent`.
QImage shownPicture(const ImageRaster& raster, ColorRef transparent);

// The raster as an ARGB32 picture with straight alpha, the same size: the
// `transparent` colour has alpha 0 (its colour kept), a partly transparent
// pixel its own alpha, every other pixel 255. rasterFromPicture() with the
// same colour gives the raster back.
QImage pictureWithAlphaFromRaster(const ImageRaster& raster, ColorRef transparent);

}  // namespace quillet::ui
