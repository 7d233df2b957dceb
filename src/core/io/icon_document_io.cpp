/*
 * Converts between an icon or cursor file's bytes and an IconDocument. readIconDocument reads
 * every entry with readIconEntries and decodes it to RGBA, a bitmap through rgbaOf and a PNG
 * through decodePngRgba, keeping the entry's bytes unless the hot spot had to be moved.
 * writeIconDocument asks storedFormOf for each image, which returns those kept bytes or else
 * encodes the pixels anew, and then joins the entries with joinIconImages. freeKeyColor supplies
 * the key colour that the bitmap encoder needs for clear pixels.
 */
#include "core/io/icon_document_io.h"

#include <utility>

#include "core/io/icon_directory.h"
#include "core/io/icon_file.h"
#include "core/io/icon_set.h"
#include "core/io/png_reader.h"
#include "core/io/png_writer.h"

namespace quillet {

namespace {

// A bitmap entry's pixels with their alpha: the file's alpha where it gives
// one, else the mask's on or off.
RgbaImage rgbaOf(const DecodedIcon& icon) {
  // Each pixel takes four bytes (R, G, B, A), so the buffer is four times the pixel count.
  RgbaImage image{icon.width, icon.height, std::vector<std::uint8_t>(icon.pixels.size() * 4)};
  // The file's alpha is used only when it gives one value per pixel; otherwise the mask's on or
  // off decides, as 0 or 255.
  const bool hasAlpha = icon.alpha.size() == icon.pixels.size();
  for (std::size_t i = 0; i < icon.pixels.size(); ++i) {
    std::uint8_t* p = image.rgba.data() + i * 4;
    p[0] = static_cast<std::uint8_t>(redOf(icon.pixels[i]));
    p[1] = static_cast<std::uint8_t>(greenOf(icon.pixels[i]));
    p[2] = static_cast<std::uint8_t>(blueOf(icon.pixels[i]));
    p[3] = hasAlpha ? icon.alpha[i] : (icon.transparent[i] ? 0 : 255);
  }
  return image;
}

std::optional<StoredImage> encoded(const IconImage& image, IconFileType type, std::string* error) {
  const auto fail = [error](std::string why) -> std::optional<StoredImage> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  const RgbaImage& pixels = image.pixels();
  std::optional<IconImageEntry> entry;
  int bitCount = 32;
  // An image stored as PNG is written as a 32-bit PNG again; any other image goes through
  // encodeIcon at the nearest depth the writer has.
  if (image.storage().png) {
    entry = IconImageEntry{{}, encodePngRgba(pixels.width, pixels.height, pixels.rgba)};
    if (entry->data.empty()) return fail("the image could not be compressed as PNG");
  } else {
    bitCount = writableBitCountFor(image.storage().bitCount);
    // encodeIcon makes pixels equal to the key transparent, so the key must be a colour no visible
    // pixel has. entryDataOf then takes the single record and data out of the one-image file it
    // writes.
    const ColorRef key = freeKeyColor(pixels);
    entry = entryDataOf(encodeIcon(rasterFromRgba(pixels, key), key, bitCount));
    if (!entry) return fail("the image could not be encoded");
  }
  // The record is rebuilt from the pixels' size and the depth used, replacing the one encodeIcon
  // wrote; for a cursor it holds the hot spot instead of planes and depth.
  entry->fields = type == IconFileType::Cursor
                      ? cursorRecord(pixels.width, pixels.height, bitCount, image.hotSpot().x, image.hotSpot().y)
                      : iconRecord(pixels.width, pixels.height, bitCount);
  return StoredImage{entry->fields, std::move(entry->data)};
}

}  // namespace

// A few guesses nearly always find a free colour; a picture that defeats them
// gets a count of every colour it uses. Only a picture holding all 2^24
// colours has none free: then one colour must stand for the clear pixels.
ColorRef freeKeyColor(const RgbaImage& image) {
  ColorRef candidate = kStartTransparentColor;
  // Only pixels with non-zero alpha count: a clear pixel's colour may equal the key without harm.
  const auto used = [&image](ColorRef color) {
    for (std::size_t i = 0; i + 3 < image.rgba.size(); i += 4)
      if (image.rgba[i + 3] != 0 && rgb(image.rgba[i], image.rgba[i + 1], image.rgba[i + 2]) == color) return true;
    return false;
  };
  for (std::uint32_t step = 0; step < 8; ++step) {
    if (!used(candidate)) return candidate;
    // Each failed guess is scrambled by a multiply and the step number and kept within 24 bits, so
    // that the eight guesses lie apart in colour space.
    candidate = (candidate * 2654435761u + step + 1) & 0x00FFFFFFu;
  }
  std::vector<bool> seen(std::size_t{1} << 24);
  for (std::size_t i = 0; i + 3 < image.rgba.size(); i += 4)
    if (image.rgba[i + 3] != 0) seen[rgb(image.rgba[i], image.rgba[i + 1], image.rgba[i + 2])] = true;
  for (std::size_t color = 0; color < seen.size(); ++color)
    if (!seen[color]) return static_cast<ColorRef>(color);
  // Reached only when all 2^24 colours are visible; the last guess is returned, so clear pixels
  // then share a colour with some opaque ones.
  return candidate;
}

IconDocumentRead readIconDocument(std::span<const std::uint8_t> bytes) {
  IconFileRead file = readIconEntries(bytes);
  // Only a directory that cannot be read fails; an entry that cannot be read still becomes an
  // image below.
  if (!file.error.empty()) return {std::nullopt, std::move(file.error)};
  IconDocument document;
  document.type = file.type;
  document.images.reserve(file.entries.size());
  for (IconEntryRead& entry : file.entries) {
    std::optional<StoredImage> stored;
    // Entry bytes are empty when they lie outside the file; such an image has no stored form to
    // fall back on.
    if (!entry.data.empty()) stored = StoredImage{entry.fields, std::move(entry.data)};
    if (!entry.icon) {
      document.images.push_back(IconImage::unreadable(std::move(entry.error), std::move(stored)));
      continue;
    }
    const DecodedIcon& icon = *entry.icon;
    const HotSpot hotSpot{icon.hotX, icon.hotY};
    if (icon.png.empty()) {
      // A hot spot moved into the image is a change the file does not hold yet.
      if (icon.hotSpotMoved) stored.reset();
      document.images.emplace_back(rgbaOf(icon), ImageStorage{false, icon.bitCount}, hotSpot, std::move(stored));
      continue;
    }
    // A PNG the reader only sized is decoded here, bounded by kMaxIconImageSide; a failure keeps
    // its bytes as an unreadable image.
    PngDecodeResult png = decodePngRgba(icon.png, kMaxIconImageSide);
    if (!png.image) {
      document.images.push_back(IconImage::unreadable(std::move(png.error), std::move(stored)));
      continue;
    }
    if (icon.hotSpotMoved) stored.reset();
    document.images.emplace_back(std::move(*png.image), ImageStorage{true, 32}, hotSpot, std::move(stored));
  }
  return {std::move(document), {}};
}

std::optional<StoredImage> storedFormOf(const IconImage& image, IconFileType type, std::string* error) {
  // Stored bytes, when present, are returned as they are, without looking at the pixels.
  if (image.stored()) return image.stored();
  if (!image.readable()) {
    if (error) *error = image.error();
    return std::nullopt;
  }
  return encoded(image, type, error);
}

IconDocumentWrite writeIconDocument(const IconDocument& document) {
  IconDocumentWrite result;
  std::vector<IconImageEntry> entries;
  entries.reserve(document.images.size());
  for (std::size_t i = 0; i < document.images.size(); ++i) {
    const IconImage& image = document.images[i];
    std::string why;
    std::optional<StoredImage> stored = storedFormOf(image, document.type, &why);
    // A readable image that fails to encode stops the whole write; an unreadable one without bytes
    // is only listed in `dropped` and skipped.
    if (!stored) {
      if (image.readable()) {
        result.error = "image " + std::to_string(i + 1) + ": " + why;
        return result;
      }
      result.dropped.push_back("image " + std::to_string(i + 1) + ": " + why);
      continue;
    }
    entries.push_back({stored->fields, std::move(stored->data)});
  }
  if (entries.empty()) {
    result.error = "the file holds no image that can be written";
    return result;
  }
  result.bytes = joinIconImages(document.type, entries);
  // joinIconImages returns nothing for more than 65535 entries or past kMaxIconFileBytes; both are
  // reported as too large.
  if (result.bytes.empty()) result.error = "the file would be too large";
  return result;
}

}  // namespace quillet
