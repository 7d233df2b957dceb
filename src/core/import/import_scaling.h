#pragma once
#include <cstddef>

#include "core/document/color.h"
#include "core/document/icon_size.h"
#include "core/document/image_raster.h"

namespace quillet {

// An area of a large picture, in its pixels.
struct PictureArea {
  int left = 0, top = 0, width = 0, height = 0;
  bool operator==(const PictureArea&) const = default;
};

// How a viewed pixel's top byte reads.
enum class TopByte {
  // A picture's straight alpha: 0xAABBGGRR, in memory R, G, B, A. An opaque
  // pixel of the transparent colour is a hole, as the editor's colours have
  // always marked holes; a partly transparent one is that colour.
  Alpha,
  // A document's pixel: 255 - alpha (see color.h).
  Document,
};

// A picture's pixels read where they lie (rows `stride` pixels apart), so a
// large picture is scaled without a copy. The pixels belong to someone else
// and must outlive the view.
struct PixelView {
  const ColorRef* pixels = nullptr;
  int width = 0;
  int height = 0;
  std::size_t stride = 0;
  TopByte topByte = TopByte::Alpha;

  PixelView() = default;
  PixelView(const ColorRef* first, int w, int h, std::size_t rowStride, TopByte top = TopByte::Alpha)
      : pixels(first), width(w), height(h), stride(rowStride), topByte(top) {}
  // A raster is viewed as it is, wherever one is passed.
  PixelView(const ImageRaster& raster)
      : pixels(raster.pixels().data()),
        width(raster.width()),
        height(raster.height()),
        stride(static_cast<std::size_t>(raster.width())),
        topByte(TopByte::Document) {}
};

// The size an area is brought to: the document's size, but never more than
// the area itself in either direction.
IconSize importTargetSize(int areaWidth, int areaHeight, int imageWidth, int imageHeight);

// The area scaled to `width` x `height` by averaging what each target pixel
// covers, each source pixel weighted by exactly how much of it the target pixel
// covers, and by its alpha: colours are averaged premultiplied, so a hole
// (alpha 0, or a pixel of `transparent`) adds nothing to the colour.
// Where the area holds no partly transparent pixel (an opaque picture, or one
// with a plain mask), the result keeps that plain form: a target pixel more
// than half covered by holes is `transparent`, any other is opaque. Where the
// area has soft edges, each target pixel gets the mean alpha of what it covers.
// An opaque average that happens to equal `transparent` is moved off it by one
// in its red channel.
// The area is clipped to the picture first. A width or height of 0 or less
// gives an empty raster; an area with nothing left after clipping gives the
// target filled with `transparent`.
ImageRaster scaleArea(PixelView picture, PictureArea area, int width, int height, ColorRef transparent);

// Both previews are importTargetSize(area, target) in size, where `area` is
// the clipped area and `target` the document's size; an empty area gives an
// empty raster.
// "Fill": the area stretched to the whole result.
ImageRaster fillPreview(PixelView picture, PictureArea area, IconSize target, ColorRef transparent);
// "Aspect Ratio": the area's proportions kept, as large as fits in the
// result (each side rounded half to even, at least 1 pixel), at its top-left
// corner; the rest is `transparent`.
ImageRaster aspectPreview(PixelView picture, PictureArea area, IconSize target, ColorRef transparent);

}  // namespace quillet
