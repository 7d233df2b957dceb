#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/document/icon_size.h"
#include "core/document/color.h"
#include "core/document/icon_record.h"
#include "core/document/image_raster.h"

namespace quillet {

// Icon (.ico) and cursor (.cur) files, and the plain bitmap the editor also
// writes. Plain functions over bytes: no file access, no dialogs; the caller
// reads and writes the files and shows the error texts.

// A one-image icon file (type 1) of `image`. Pixels equal to `transparent` in
// all 24 bits become transparent (black in the colour bits, 1 in the mask).
// `bitDepth` is 1 (black and white), 4 (the 16 palette colours), 8 (the
// image's own colours, or a median-cut palette when it has more than 256),
// 24, or 32: colour rows with straight alpha (BGRA) plus the mask, set where
// the alpha is 0. Below 32 bits a partly transparent pixel is cut at half
// alpha: transparent below 128, its own colour from 128 up. Any other depth,
// and an image without pixels or wider or taller than 256, gives an empty
// vector.
std::vector<std::uint8_t> encodeIcon(const ImageRaster& image, ColorRef transparent, int bitDepth);

// The cursor form of a one-image icon file: its 22-byte header and exactly
// "bytes in resource" bytes from offset 22, with the type set to 2 and the hot
// spot at offsets 10 (x) and 12 (y). Nothing, and a reason in `*error` when
// `error` is given, if `icon` is not shaped that way or the hot spot does not
// fit in 16 bits.
std::optional<std::vector<std::uint8_t>> cursorFromIcon(std::span<const std::uint8_t> icon, int hotX, int hotY,
                                                        std::string* error);

// An image of a file that could not be read and was passed over for a later
// one.
struct SkippedImage {
  int number = 0;  // 1 for the directory's first entry
  int width = 0;   // as the directory gives them
  int height = 0;
  int bitCount = 0;  // as the bitmap header gives it; 0 when unknown
  bool png = false;
  std::string error;  // a short lower-case English phrase
};

struct DecodedIcon {
  // For a PNG entry, as the PNG's own header gives them, whatever the
  // directory says.
  int width = 0;
  int height = 0;
  // Row-major, top row first; empty for a PNG entry. A transparent pixel keeps
  // the colour its colour bits give (black as written by encodeIcon).
  std::vector<ColorRef> pixels;
  // 1 = transparent, same order as `pixels`: for an image with alpha, alpha
  // below 128.
  std::vector<std::uint8_t> transparent;
  // Each pixel's alpha, same order as `pixels`, for an image whose file gives
  // one (32 bits, or an alpha mask, with some alpha not 0); empty otherwise,
  // where `transparent` alone tells opaque from transparent.
  std::vector<std::uint8_t> alpha;
  bool isCursor = false;
  // Always a pixel of the image: a hot spot the file puts outside it is moved
  // to the nearest pixel inside, and `hotSpotMoved` tells where it was.
  int hotX = 0;
  int hotY = 0;
  bool hotSpotMoved = false;
  int statedHotX = 0;
  int statedHotY = 0;
    // Of the entry's bitmap: 1, 2, 4, 8, 16, 24 or 32; 0 for a PNG entry.
  int bitCount = 0;
  // The entry's bytes when it is a PNG, for the caller to decode.
  std::vector<std::uint8_t> png;
  // Which image of the directory this is: 1 for the first. A later one is
  // opened only when those before it cannot be read; `skipped` then lists
  // them (the first kMaxListedSkips of them).
  int imageNumber = 1;
  std::vector<SkippedImage> skipped;
};

inline constexpr std::size_t kMaxListedSkips = 4;

struct IconDecodeResult {
  std::optional<DecodedIcon> icon;
  // Why there is no icon: a short lower-case English phrase.
  std::string error;
};

// Why an image the reader found cannot be used after all (a PNG entry the
// caller cannot decode), or nothing when it can.
using IconImageCheck = std::function<std::optional<std::string>(const DecodedIcon&)>;

// Opens the first image of an icon or cursor file, or when it cannot be read
// (or `check` refuses it) the first one after it that can. With no readable
// image the error is the first image's.
IconDecodeResult decodeIcon(std::span<const std::uint8_t> bytes, const IconImageCheck& check = {});

// Every image of an icon or cursor file in directory order, each read on its
// own as decodeIcon reads the one it opens.
struct IconEntryRead {
  IconEntryFields fields;
  std::optional<DecodedIcon> icon;  // nothing when the image cannot be read
  std::string error;                // why it cannot
  // The image's bytes as the directory counts them, or on to the bitmap's
  // real end where the count falls short; empty when they lie outside the
  // file.
  std::vector<std::uint8_t> data;
};
struct IconFileRead {
  IconFileType type = IconFileType::Icon;
  // Up to where the directory is cut off.
  std::vector<IconEntryRead> entries;
  // Why the file is no icon or cursor; empty when it is one.
  std::string error;
};
IconFileRead readIconEntries(std::span<const std::uint8_t> bytes);

// What to tell the user when `icon` is not the file's first image: which
// images were passed over and why. Empty when it is the first.
std::string skippedImagesNotice(const DecodedIcon& icon);

// What to tell the user when the file put the hot spot of `icon` outside the
// image. Empty when it did not.
std::string hotSpotMovedNotice(const DecodedIcon& icon);

// A cursor file whose hot spot lies outside the image it opens at, with that
// hot spot moved into the image (into the directory entry decodeIcon opens);
// all other bytes stay. `notice`, when given, receives hotSpotMovedNotice.
// Nothing when `cursor` is no readable cursor or its hot spot lies inside.
std::optional<std::vector<std::uint8_t>> cursorWithHotSpotInside(std::span<const std::uint8_t> cursor,
                                                                 std::string* notice = nullptr);

// The document size a file opens at, from its first bytes (`header`, which may
// be shorter than a full header) and its name; 32 x 32 when they say nothing
// usable.
IconSize readIconSize(std::span<const std::uint8_t> header, std::string_view path);

// The document size of a picture read from a file: icons, cursors and
// bitmaps give theirs in their header (readIconSize); other pictures take
// their own size. So does an icon whose opened image differs in size from the
// first directory entry (a PNG of another size, a directory that lies, a later
// image opened in place of the first), under readIconSize's rule: 1 to 64
// each, else 32 x 32.
IconSize openedImageSize(std::span<const std::uint8_t> header, std::string_view path, int pictureWidth,
                         int pictureHeight);

// A 24-bit uncompressed BMP file of the image (bottom-up rows padded to 4
// bytes, 2835 pixels per metre). The format has no alpha: a partly
// transparent pixel is cut at half (alphaCutAtHalf with `transparent`).
// Empty for an image without pixels.
std::vector<std::uint8_t> encodeBmp24(const ImageRaster& image, ColorRef transparent);

// Whether `bytes` start like an icon (type 1) or cursor (type 2) directory
// listing at least one image.
bool looksLikeIconFile(std::span<const std::uint8_t> bytes);

}  // namespace quillet
