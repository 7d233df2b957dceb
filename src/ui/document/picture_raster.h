#pragma once
#include <QImage>

#include "core/document/image_raster.h"

namespace quillet::ui {

// A loaded picture as the editor's pixels: pixels with alpha below 128 become
// `transparent`, the others keep their colour. Same size as the picture.
ImageRaster rasterFromPicture(const QImage& picture, ColorRef transparent);

// The raster as an opaque RGB32 picture, the same size.
QImage pictureFromRaster(const ImageRaster& raster);

}  // namespace quillet::ui
