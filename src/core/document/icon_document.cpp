/*
 * Holds the images of an icon or cursor file and the rules for changing them. Each setter checks
 * its input, refuses to touch an unreadable image, and drops the stored record and bytes once
 * something changes, so writing encodes the image anew. A setter given the value already held
 * keeps those bytes. setType rewrites only the two record fields whose meaning differs between
 * icons and cursors. The bit-count helpers say which bitmap depths can be written and which depth
 * a read depth becomes.
 */
#include "core/document/icon_document.h"

#include <utility>

namespace quillet {

namespace {

bool validPixels(const RgbaImage& p) {
  // The buffer must hold exactly four bytes per pixel.
  return p.width >= 1 && p.height >= 1 && p.width <= kMaxIconImageSide && p.height <= kMaxIconImageSide &&
         p.rgba.size() == static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height) * 4;
}

}  // namespace

IconImage::IconImage(RgbaImage pixels, ImageStorage storage, HotSpot hotSpot, std::optional<StoredImage> stored)
    : pixels_(std::move(pixels)), storage_(storage), hotSpot_(hotSpot), stored_(std::move(stored)) {}

IconImage IconImage::unreadable(std::string why, std::optional<StoredImage> stored) {
  IconImage image;
  // An empty reason would make readable() true, so a default phrase replaces it.
  image.error_ = why.empty() ? std::string("the image cannot be read") : std::move(why);
  image.stored_ = std::move(stored);
  return image;
}

bool IconImage::setPixels(RgbaImage pixels) {
  if (!readable() || !validPixels(pixels)) return false;
  pixels_ = std::move(pixels);
  stored_.reset();
  return true;
}

bool IconImage::setStorage(ImageStorage storage) {
  if (!readable() || (!storage.png && !isWritableBitCount(storage.bitCount))) return false;
  // A PNG always records 32 bits, so two PNG storages compare equal whatever bitCount was passed.
  if (storage.png) storage.bitCount = 32;
  if (storage == storage_) return true;
  storage_ = storage;
  stored_.reset();
  return true;
}

bool IconImage::setHotSpot(HotSpot hotSpot) {
  if (!readable() || hotSpot.x < 0 || hotSpot.y < 0 || hotSpot.x >= width() || hotSpot.y >= height()) return false;
  if (hotSpot == hotSpot_) return true;
  hotSpot_ = hotSpot;
  stored_.reset();
  return true;
}

void IconImage::restoreRecordFor(IconFileType type) {
  if (!stored_) return;
  IconEntryFields& f = stored_->fields;
  // A cursor's record holds the hot spot in these two fields. An icon's record holds 1 and the
  // depth, with 0 for an unreadable image.
  if (type == IconFileType::Cursor) {
    f.field4 = static_cast<std::uint16_t>(hotSpot_.x);
    f.field6 = static_cast<std::uint16_t>(hotSpot_.y);
  } else {
    f.field4 = 1;
    f.field6 = static_cast<std::uint16_t>(readable() ? (storage_.png ? 32 : storage_.bitCount) : 0);
  }
}

void IconDocument::setType(IconFileType newType) {
  if (newType == type) return;
  type = newType;
  for (IconImage& image : images) image.restoreRecordFor(newType);
}

std::optional<std::size_t> IconDocument::firstReadable() const {
  for (std::size_t i = 0; i < images.size(); ++i)
    if (images[i].readable()) return i;
  return std::nullopt;
}

bool isWritableBitCount(int bitCount) {
  return bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 24 || bitCount == 32;
}

int writableBitCountFor(int bitCount) {
  // For example, 2 becomes 4 and 16 becomes 24, while 0, 32 and 48 all become 32.
  for (const int depth : {1, 4, 8, 24})
    if (bitCount >= 1 && bitCount <= depth) return depth;
  return 32;
}

}  // namespace quillet
