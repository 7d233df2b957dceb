#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/document/color.h"
#include "core/document/image_raster.h"
#include "core/document/rgba_image.h"
#include "core/io/icon_directory.h"

namespace quillet {

// Icon and cursor sets: one file holding the same picture at several sizes,
// each made from the best source there is for that size. Plain functions over
// pixels and bytes, like the codecs.

// The document's pixels with their alpha: the transparent colour is alpha 0.
RgbaImage rgbaFromRaster(const ImageRaster& raster, ColorRef transparent);
// The other way, for the colour-keyed encoders: the transparent colour where
// alpha is 0, and an opaque colour that happens to be the transparent colour
// moved off it by one in red, so it does not turn transparent (a key no
// visible pixel has, as freeKeyColor gives, moves nothing).
ImageRaster rasterFromRgba(const RgbaImage& image, ColorRef transparent);

// Scaled to `width` x `height` (each at least 1). Down (in a direction) by
// averaging premultiplied colours over exactly what each target pixel covers,
// up by bilinear interpolation of premultiplied colours.
RgbaImage scaledSmooth(const RgbaImage& source, int width, int height);
// The same to each of `sizes` (width, height) in one pass over the source,
// as a set scales a large picture to all its sizes; a size below 1 gives an
// empty image.
std::vector<RgbaImage> scaledSmoothToSizes(const RgbaImage& source, std::span<const std::pair<int, int>> sizes);
// Up by whole-pixel blocks: each source pixel becomes a block of `factor` x
// `factor` pixels (factor at least 1).
RgbaImage scaledByBlocks(const RgbaImage& source, int factor);

enum class SetUpscale { Smooth, PixelBlocks };

// The largest side of a set's images (an icon's record holds up to 256).
inline constexpr int kMaxSetSize = 256;
// The sizes a set can hold, and those ticked at first.
inline constexpr int kSetSizes[] = {16, 20, 24, 32, 40, 48, 64, 96, 128, 256};
inline constexpr int kDefaultSetSizes[] = {16, 24, 32, 48, 64, 256};
// The sizes that get an extra 8-bit image when asked for.
inline constexpr int kEightBitSetSizes[] = {16, 32, 48};

struct IconSetOptions {
  IconFileType type = IconFileType::Icon;
  std::vector<int> sizes;  // square sizes, 1 to kMaxSetSize; repeated ones count once
  // Images above 64 pixels stored as PNG; the 256 image always is.
  bool pngAbove64 = false;
  // An 8-bit image beside the 32-bit one at each of kEightBitSetSizes the
  // set holds, for old systems.
  bool extraEightBit = false;
  SetUpscale upscale = SetUpscale::Smooth;
};

// A drawing rendered at exactly `width` x `height`, or nothing when it
// cannot be.
using DrawingRenderer = std::function<std::optional<RgbaImage>(int width, int height)>;

// What a set is made from, the best first.
struct IconSetSources {
  // The icon or cursor file the document was opened from (may be empty):
  // a readable image of exactly a set size is used as it is.
  std::span<const std::uint8_t> keptFile;
  // The image of that file the document was opened from: the document
  // stands in for it, edits and all, so it is not kept.
  std::optional<std::size_t> editedKeptIndex;
  // The drawing the document was imported from: rendered at each size.
  DrawingRenderer drawing;
  // The picture (the chosen area of it) the document was imported from.
  std::optional<RgbaImage> picture;
  // The document itself; always there.
  RgbaImage document;
  // A cursor's hot spot, in the document's pixels.
  int hotX = 0;
  int hotY = 0;
};

enum class SetImageSource { KeptImage, Drawing, Picture, Document };

struct IconSetImage {
  int size = 0;
  int bitCount = 0;  // 32, 8, or the kept image's own
  bool png = false;
  SetImageSource source = SetImageSource::Document;
  int hotX = 0;  // cursors only
  int hotY = 0;
};

struct IconSetResult {
  std::vector<std::uint8_t> file;    // empty on failure
  std::vector<IconSetImage> images;  // as in the file's directory
  std::string error;                 // a short lower-case English phrase when there is no file
};

// The set: for each size the best source (a kept image of exactly that size,
// else the document when it is a square of that size, as the user edited it,
// else the drawing, else the picture, else the document scaled), its
// proportions kept and centred; the images ordered by size, the 32-bit image first at a
// size. A kept image whose form the set allows (a 32-bit bitmap where the set
// wants a bitmap, a PNG, an 8-bit bitmap for an extra 8-bit image) keeps its
// bytes; others are decoded and written again. `transparent` is the colour an
// 8-bit image marks transparent pixels with. A cursor set (type 2) carries
// the hot spot scaled to each image.
IconSetResult buildIconSet(const IconSetSources& sources, const IconSetOptions& options, ColorRef transparent);

// An icon bitmap of `image` at 32 bits: BGRA rows with straight alpha, and
// the mask set where alpha is 0. Empty for a side of 0 or above 256.
std::vector<std::uint8_t> encodeIconBitmap32(const RgbaImage& image);

}  // namespace quillet
