#include "core/document/document.h"

#include <algorithm>

namespace quillet {

namespace {
int clampSize(int n) { return std::clamp(n, kMinImageSize, kMaxImageSize); }
}  // namespace

Document::Document() : raster_(kStartImageSize, kStartImageSize, kStartTransparentColor) {}

void Document::resize(int width, int height) {
  width = clampSize(width);
  height = clampSize(height);
  if (raster_.width() <= 0 || raster_.height() <= 0) {
    raster_ = ImageRaster(width, height, transparentColor_);
    return;
  }
  if (width != raster_.width() || height != raster_.height()) raster_ = raster_.scaled(width, height);
}

void Document::replace(const ImageRaster& picture) {
  raster_ = picture;
  // A picture outside the editor's sizes is brought into them rather than
  // held in a state no grid can show.
  if (raster_.width() != clampSize(raster_.width()) || raster_.height() != clampSize(raster_.height()))
    resize(raster_.width(), raster_.height());
}

void Document::reset(int width, int height) {
  raster_ = ImageRaster(clampSize(width), clampSize(height), transparentColor_);
  gridBackground_ = transparentColor_;
}

}  // namespace quillet
