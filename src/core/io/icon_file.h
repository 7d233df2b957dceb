#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/document/icon_size.h"
#include "core/document/color.h"
#include "core/document/image_raster.h"

namespace quillet {

// Icon (.ico) and cursor (.cur) files, and the plain bitmap the editor also
// writes. Plain functions over bytes: no file access, no dialogs; the caller
// reads and writes the files and shows the error texts.

// A one-image icon file (type 1) of `image`. Pixels equal to `transparent` in
// all 24 bits become transparent (black in the colour bits, 1 in the mask).
// `bitDepth` is 1 (black and white), 4 (the 16 palette colours), 8 (the
// image's own colours, or a median-cut palette when it has more than 256) or
// 24. Any other depth, and an image without pixels or wider or taller than
// 256, gives an empty vector.
std::vector<std::uint8_t> encodeIcon(const ImageRaster& image, ColorRef transparent, int bitDepth);

// The cursor form of a one-image icon file: its 22-byte header and exactly
// "bytes in resource" bytes from offset 22, with the type set to 2 and the hot
// spot at offsets 10 (x) and 12 (y). Nothing, and a reason in `*error` when
// `error` is given, if `icon` is not shaped that way or the hot spot does not
// fit in 16 bits.
std::optional<std::vector<std::uint8_t>> cursorFromIcon(std::span<const std::uint8_t> icon, int hotX, int hotY,
                                                        std::string* error);

struct DecodedIcon {
  int width = 0;
  int height = 0;
  // Row-major, top row first; empty for a PNG entry. A transparent pixel keeps
  // the colour its colour bits give (black as written by encodeIcon).
  std::vector<ColorRef> pixels;
  // 1 = transparent, same order as `pixels`.
  std::vector<std::uint8_t> transparent;
  bool isCursor = false;
  int hotX = 0;
  int hotY = 0;
  // Of the entry's bitmap: 1, 2, 4, 8, 16, 24 or 32; 0 for a PNG entry.
  int bitCount = 0;
  // The entry's bytes when it is a PNG, for the caller to decode.
  std::vector<std::uint8_t> png;
};

struct IconDecodeResult {
  std::optional<DecodedIcon> icon;
  // Why there is no icon: a short lower-case English phrase.
  std::string error;
};

// Opens the first image of an icon or cursor file.
IconDecodeResult decodeIcon(std::span<const std::uint8_t> bytes);

// The document size a file opens at, from its first bytes (`header`, which may
// be shorter than a full header) and its name; 32 x 32 when they say nothing
// usable.
IconSize readIconSize(std::span<const std::uint8_t> header, std::string_view path);

// The document size of a picture read from a file: icons, cursors and
// bitmaps give theirs in their header (readIconSize); other pictures take
// their own size.
IconSize openedImageSize(std::span<const std::uint8_t> header, std::string_view path, int pictureWidth,
                         int pictureHeight);

// A 24-bit uncompressed BMP file of the image (bottom-up rows padded to 4
// bytes, 2835 pixels per metre). Empty for an image without pixels.
std::vector<std::uint8_t> encodeBmp24(const ImageRaster& image);

// Whether `bytes` start like an icon (type 1) or cursor (type 2) directory
// listing at least one image.
bool looksLikeIconFile(std::span<const std::uint8_t> bytes);

}  // namespace quillet
