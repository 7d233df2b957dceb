#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/document/icon_record.h"
#include "core/document/rgba_image.h"

namespace quillet {

// The largest side an image of an icon or cursor file may have.
inline constexpr int kMaxIconImageSide = 256;

struct HotSpot {
  int x = 0;
  int y = 0;
  bool operator==(const HotSpot&) const = default;
};

// How an image is stored: a bitmap of 1, 4, 8, 24 or 32 bits, or a PNG.
struct ImageStorage {
  bool png = false;
  int bitCount = 32;  // of the bitmap; unused for a PNG
  bool operator==(const ImageStorage&) const = default;
};

// An image's record and bytes exactly as the file held them.
struct StoredImage {
  IconEntryFields fields;
  std::vector<std::uint8_t> data;  // a bare bitmap (header first) or a PNG
  bool operator==(const StoredImage&) const = default;
};

// One image of an icon or cursor file. A readable image has its pixels; an
// unreadable one keeps the reason and, when the file held them, its bytes, so
// that writing the file back loses nothing. While an image is unchanged it
// also keeps its stored form, and is written back byte for byte from it.
class IconImage {
 public:
  IconImage() = default;
  // A readable image, read from `stored` (or new when that is empty).
  IconImage(RgbaImage pixels, ImageStorage storage, HotSpot hotSpot, std::optional<StoredImage> stored = {});
  // An image that cannot be read, and why.
  static IconImage unreadable(std::string why, std::optional<StoredImage> stored);

  bool readable() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  int width() const { return pixels_.width; }
  int height() const { return pixels_.height; }
  const RgbaImage& pixels() const { return pixels_; }
  const ImageStorage& storage() const { return storage_; }
  const HotSpot& hotSpot() const { return hotSpot_; }
  // The bytes read from the file, while nothing about the image changed.
  const std::optional<StoredImage>& stored() const { return stored_; }
  bool unchanged() const { return stored_.has_value(); }

  // Each change lets go of the stored bytes: the image is encoded anew on
  // writing. Pixels must be 1 to kMaxIconImageSide on each side and hold
  // width * height pixels; false, and nothing changed, otherwise. An
  // unreadable image cannot be changed.
  bool setPixels(RgbaImage pixels);
  bool setStorage(ImageStorage storage);
  bool setHotSpot(HotSpot hotSpot);
  // The stored record as a file of `type` holds it; the bytes stay.
  void restoreRecordFor(IconFileType type);

  bool operator==(const IconImage&) const = default;

 private:
  RgbaImage pixels_;
  ImageStorage storage_;
  HotSpot hotSpot_;
  std::optional<StoredImage> stored_;
  std::string error_;
};

// A whole icon or cursor file: its kind and every image in file order.
struct IconDocument {
  IconFileType type = IconFileType::Icon;
  std::vector<IconImage> images;

  // The first image that can be read, as opening shows it first.
  std::optional<std::size_t> firstReadable() const;
  // Makes the file an icon or a cursor. Each image's bytes stay as they are;
  // the records, which hold the depth in an icon and the hot spot in a
  // cursor, say what the new kind keeps there.
  void setType(IconFileType newType);
  bool operator==(const IconDocument&) const = default;
};

// Whether a bitmap of `bitCount` bits can be written (1, 4, 8, 24, 32).
bool isWritableBitCount(int bitCount);
// The depth an image read at `bitCount` is written at once it changed: the
// smallest that can be written and keeps its colours (2 bits as 4, 16 as 24);
// 32 for anything else.
int writableBitCountFor(int bitCount);

}  // namespace quillet
