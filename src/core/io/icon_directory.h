#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/document/icon_record.h"

namespace quillet {

// Every image of an icon or cursor file, as the directory lists them: for
// showing the choice of image, and for writing the file back with one image
// replaced and all others kept byte for byte. Plain functions over bytes, like
// the reader; any bytes give a list or an error.

// What a replaced image's record is set to.
using NewEntryFields = IconEntryFields;

// The record every writer gives an image it makes, so that one image reads
// the same from any of them: the sides (0 standing for 256), the colour count
// of a table below 256 entries (2 at 1 bit, 16 at 4 bits, else 0), and one
// colour plane with `bitCount` (32 for a PNG). A cursor's record holds its
// hot spot in the planes and bit-count fields instead.
IconEntryFields iconRecord(int width, int height, int bitCount);
IconEntryFields cursorRecord(int width, int height, int bitCount, int hotX, int hotY);

// One image of the directory.
struct IconImageInfo {
  std::size_t index = 0;  // 0 for the directory's first
  IconEntryFields fields;
  std::uint32_t offset = 0;  // where the directory says the data is
  std::uint32_t size = 0;    // how many bytes it says the data takes
  // Whether those bytes are all inside the file (they can then be copied).
  bool dataInFile = false;
  bool png = false;  // the data starts with the PNG signature
  // From the data itself: the PNG's header or the bitmap header (the image's
  // rows, without the mask's). 0 when unreadable.
  int width = 0;
  int height = 0;
  int bitCount = 0;  // the bitmap's bits per pixel; a PNG's bits per pixel
  // Why the image cannot be read: a short lower-case English phrase; empty
  // when its size and depth were read.
  std::string error;
  bool readable() const { return error.empty(); }
};

struct IconImageList {
  IconFileType type = IconFileType::Icon;
  // In directory order; an entry whose data is not in the file is listed
  // with its error, not dropped.
  std::vector<IconImageInfo> images;
  // Why the file is no icon or cursor directory, or why the directory is cut
  // off (then `images` holds the entries before the cut). Empty when the
  // whole directory is there.
  std::string error;
  bool complete() const { return error.empty(); }
};

IconImageList listIconImages(std::span<const std::uint8_t> file);

// An image's record and data, as a file of several images is written from.
struct IconImageEntry {
  IconEntryFields fields;
  std::vector<std::uint8_t> data;  // a bare bitmap (header first) or a PNG
};

// No icon file comes near this; it bounds what a hostile directory (every
// entry pointing at the whole file) can make a rewrite allocate.
inline constexpr std::uint64_t kMaxIconFileBytes = std::uint64_t{256} * 1024 * 1024;

// A file of `type` with the entries in order, their data laid out in that
// order right after the directory. Empty when there are no entries, more than
// 65535, or the file would pass kMaxIconFileBytes.
std::vector<std::uint8_t> joinIconImages(IconFileType type, std::span<const IconImageEntry> entries);

// The file with the image at `index` replaced by `newImageData` and its
// record set to `fields`; every other image's data is copied byte for byte
// and its record kept, in the same order, the offsets recomputed. Nothing,
// and a reason in `*error` when given, when the directory is not all there,
// `index` is not one of its images, another image's data is not in the file,
// `newImageData` is empty or the result would be too large.
std::optional<std::vector<std::uint8_t>> replaceIconImage(std::span<const std::uint8_t> file, std::size_t index,
                                                          std::span<const std::uint8_t> newImageData,
                                                          const NewEntryFields& fields, std::string* error);

// The record and data of the only image of a one-image icon or cursor file
// (as encodeIcon and cursorFromIcon write them). Nothing for any other file.
std::optional<IconImageEntry> entryDataOf(std::span<const std::uint8_t> singleImageFile);

}  // namespace quillet
