// libFuzzer target for the icon and cursor reader: any bytes must give an
// icon or an error, never a crash, and what decodes must hold together.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "core/io/icon_directory.h"
#include "core/io/icon_document_io.h"
#include "core/io/icon_file.h"

using namespace quillet;

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

// A colour no pixel has, to stand for the transparent ones when re-encoding.
ColorRef unusedColor(std::vector<ColorRef> pixels) {
  std::sort(pixels.begin(), pixels.end());
  ColorRef candidate = rgb(255, 0, 255);
  while (std::binary_search(pixels.begin(), pixels.end(), candidate)) ++candidate;
  return candidate;
}

// Writing what was read and reading it again keeps the size and exactly the
// transparent pixels; at 24 bits the colours too.
void checkRewrite(const DecodedIcon& icon, int depth) {
  const ColorRef key = unusedColor(icon.pixels);
  ImageRaster raster(icon.width, icon.height, 0);
  for (int y = 0; y < icon.height; ++y) {
    for (int x = 0; x < icon.width; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(icon.width) + x;
      raster.pset(x, y, icon.transparent[i] ? key : icon.pixels[i]);
    }
  }
  const auto again = decodeIcon(encodeIcon(raster, key, depth));
  require(again.icon.has_value());
  require(again.icon->width == icon.width && again.icon->height == icon.height);
  require(again.icon->transparent == icon.transparent);
  if (depth == 24) {
    for (std::size_t i = 0; i < icon.pixels.size(); ++i) {
      require(icon.transparent[i] ? again.icon->pixels[i] == 0 : again.icon->pixels[i] == icon.pixels[i]);
    }
  }
}

// Every listed image is where the list says; replacing the first image with
// its own data gives back every image's record and bytes.
void checkDirectory(std::span<const std::uint8_t> bytes) {
  const IconImageList list = listIconImages(bytes);
  require(list.complete() || !list.error.empty());
  require(list.images.size() <= 65535 && list.images.size() * 16 <= bytes.size());
  for (std::size_t i = 0; i < list.images.size(); ++i) {
    const IconImageInfo& image = list.images[i];
    require(image.index == i);
    require(image.dataInFile == (image.offset <= bytes.size() && image.size <= bytes.size() - image.offset));
    require(image.readable() ? image.width >= 1 && image.height >= 1 && image.dataInFile
                             : image.width == 0 && image.height == 0);
  }
  if (!list.complete() || list.images.empty()) return;
  const bool allThere =
      std::all_of(list.images.begin(), list.images.end(), [](const IconImageInfo& image) { return image.dataInFile; });
  // Overlapping entries copy their bytes once each: keep the copy small.
  std::uint64_t total = 0;
  for (const IconImageInfo& image : list.images) total += image.dataInFile ? image.size : 0;
  if (total > (std::uint64_t{1} << 22)) return;
  const IconImageInfo& first = list.images[0];
  std::string error;
  // Data outside the file stands in as nothing: refused either way.
  const std::span<const std::uint8_t> own =
      first.dataInFile ? bytes.subspan(first.offset, first.size) : std::span<const std::uint8_t>{};
  const auto same = replaceIconImage(bytes, 0, own, first.fields, &error);
  require(same.has_value() == (allThere && first.size > 0));
  if (!same) {
    require(!error.empty());
    return;
  }
  const IconImageList again = listIconImages(*same);
  require(again.complete() && again.type == list.type && again.images.size() == list.images.size());
  for (std::size_t i = 0; i < list.images.size(); ++i) {
    const IconImageInfo& was = list.images[i];
    const IconImageInfo& now = again.images[i];
    require(now.fields == was.fields && now.size == was.size && now.dataInFile);
    require(std::equal(same->begin() + now.offset, same->begin() + now.offset + now.size, bytes.begin() + was.offset));
    require(now.error == was.error && now.width == was.width && now.bitCount == was.bitCount);
  }
}

// The whole file as a document: every readable image holds its pixels at a
// size it may have, its hot spot inside; written back and read again, the
// same images come back, each kept one with the same bytes.
void checkDocument(std::span<const std::uint8_t> bytes) {
  const IconDocumentRead read = readIconDocument(bytes);
  require(read.document.has_value() == read.error.empty());
  if (!read.document) return;
  const IconDocument& doc = *read.document;
  require(!doc.images.empty() && doc.images.size() <= 65535);
  for (const IconImage& image : doc.images) {
    if (!image.readable()) {
      require(!image.error().empty());
      continue;
    }
    require(image.width() >= 1 && image.width() <= kMaxIconImageSide && image.height() >= 1 &&
            image.height() <= kMaxIconImageSide);
    require(image.pixels().rgba.size() == static_cast<std::size_t>(image.width()) * image.height() * 4);
    require(image.hotSpot().x >= 0 && image.hotSpot().x < image.width() && image.hotSpot().y >= 0 &&
            image.hotSpot().y < image.height());
  }
  std::uint64_t total = 0;
  for (const IconImage& image : doc.images) total += image.stored() ? image.stored()->data.size() : 0;
  if (total > (std::uint64_t{1} << 22)) return;
  const IconDocumentWrite written = writeIconDocument(doc);
  if (written.bytes.empty()) return;
  const IconDocumentRead again = readIconDocument(written.bytes);
  require(again.document.has_value());
  require(again.document->images.size() + written.dropped.size() == doc.images.size());
  if (!written.dropped.empty()) return;
  for (std::size_t i = 0; i < doc.images.size(); ++i) {
    const IconImage& was = doc.images[i];
    const IconImage& now = again.document->images[i];
    if (was.stored()) require(now.stored() && now.stored()->data == was.stored()->data);
    if (was.readable() && was.unchanged()) require(now.readable() && now.pixels() == was.pixels());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  checkDocument(bytes);
  const IconDecodeResult result = decodeIcon(bytes);
  if (result.icon) {
    const DecodedIcon& icon = *result.icon;
    require(looksLikeIconFile(bytes));
    require(icon.width >= 1 && icon.height >= 1);
    // The hot spot is always a pixel of the image.
    require(icon.hotX >= 0 && icon.hotX < icon.width && icon.hotY >= 0 && icon.hotY < icon.height);
    require(icon.imageNumber >= 1 && icon.skipped.size() <= kMaxListedSkips);
    require(skippedImagesNotice(icon).empty() == (icon.imageNumber == 1));
    if (icon.png.empty()) {
      require(icon.width <= 256 && icon.height <= 256);
      const std::size_t n = static_cast<std::size_t>(icon.width) * static_cast<std::size_t>(icon.height);
      require(icon.pixels.size() == n && icon.transparent.size() == n);
      // Alpha, where the file gives it, is each pixel's, and says which are transparent.
      require(icon.alpha.empty() || icon.alpha.size() == n);
      for (std::size_t i = 0; i < icon.alpha.size(); ++i) require(icon.transparent[i] == (icon.alpha[i] < 128));
      require(icon.bitCount == 1 || icon.bitCount == 2 || icon.bitCount == 4 || icon.bitCount == 8 ||
              icon.bitCount == 16 || icon.bitCount == 24 || icon.bitCount == 32);
      if (n <= 64 * 64) checkRewrite(icon, std::array{1, 4, 8, 24}[size % 4]);
    } else {
      require(icon.pixels.empty() && icon.alpha.empty() && icon.bitCount == 0 && icon.png.size() <= size);
    }
  } else {
    require(!result.error.empty());
  }

  std::string error;
  const int hotX = size > 0 ? data[0] : 0;
  const int hotY = static_cast<int>(size % 300);
  const auto cursor = cursorFromIcon(bytes, hotX, hotY, &error);
  if (cursor) {
    require(cursor->size() >= 22 && cursor->size() <= size);
    require((*cursor)[2] == 2 && (*cursor)[10] == hotX && (*cursor)[12] == hotY % 256);
    // The cursor holds the same image as the icon it came from. It keeps only
    // the bytes the directory counts, so an icon read past a count too short
    // for its bitmap may not read as a cursor.
    const IconDecodeResult asCursor = decodeIcon(*cursor);
    require(!asCursor.icon || result.icon);
    if (result.icon && cursor->size() == size) require(asCursor.icon.has_value());
    if (asCursor.icon) {
      // A hot spot outside the image opens moved to the nearest pixel.
      const DecodedIcon& read = *asCursor.icon;
      require(read.isCursor && read.hotX == std::min(hotX, read.width - 1) &&
              read.hotY == std::min(hotY, read.height - 1));
      require(read.hotSpotMoved == (hotX >= read.width || hotY >= read.height));
      if (read.hotSpotMoved) {
        const auto moved = cursorWithHotSpotInside(*cursor);
        require(moved.has_value() && moved->size() == cursor->size());
        const IconDecodeResult again = decodeIcon(*moved);
        require(again.icon && !again.icon->hotSpotMoved && again.icon->pixels == read.pixels);
      }
      // An icon whose count ends inside its bitmap is read on past it, which
      // its cursor form cannot be: the same image only when nothing followed.
      require(asCursor.icon->width == result.icon->width);
      if (cursor->size() == size)
        require(asCursor.icon->pixels == result.icon->pixels && asCursor.icon->png == result.icon->png);
    }
  } else {
    require(!error.empty());
  }

  checkDirectory(bytes);

  for (const char* path : {"a.ico", "a.bmp"}) {
    const IconSize s = readIconSize(bytes.first(std::min<std::size_t>(size, 30)), path);
    require(s.width >= 1 && s.width <= 64 && s.height >= 1 && s.height <= 64);
  }
  return 0;
}
