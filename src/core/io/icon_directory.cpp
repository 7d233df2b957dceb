// listIconImages, joinIconImages, replaceIconImage and entryDataOf.
#include "core/io/icon_directory.h"

#include <algorithm>
#include <array>
#include <limits>

#include "core/io/byte_reader.h"
#include "core/io/byte_writer.h"
#include "core/io/dib_decoder.h"
#include "core/io/dib_layout.h"
#include "core/io/png_header.h"

namespace quillet {

namespace {

// Size and bits per pixel from the IHDR chunk, which a PNG puts first.
void readPngSize(std::span<const std::uint8_t> png, IconImageInfo& info) {
  // A header that cannot be read leaves the size unset and passes on the reader's error.
  const PngHeaderResult read = readPngHeader(png);
  if (!read.header) {
    info.error = read.error;
    return;
  }
  // Samples per pixel by colour type: grey, -, RGB, palette, grey + alpha,
  // -, RGBA.
  constexpr std::array<int, 7> kChannels = {1, 0, 3, 1, 2, 0, 4};
  const int colorType = read.header->colorType;
  // Colour types 1 and 5, and any above 6, give 0 channels; an 8-bit RGBA image gives bitCount 32,
  // and an 8-bit palette image gives 8.
  const int channels =
      colorType < static_cast<int>(kChannels.size()) ? kChannels[static_cast<std::size_t>(colorType)] : 0;
  if (channels == 0) {
    info.error = "the PNG image's colour type " + std::to_string(colorType) + " is not possible";
    return;
  }
  info.width = read.header->width;
  info.height = read.header->height;
  info.bitCount = read.header->bitDepth * channels;
}

// Size and depth from the bitmap header. The stored height counts the mask
// rows too, unless it equals the directory's height.
void readBitmapSize(std::span<const std::uint8_t> dib, IconImageInfo& info) {
  const std::optional<DibDimensions> dims = readDibDimensions(dib);
  if (!dims) {
    // The header is read again only for its error text, with a fallback when that text is empty.
    info.error = readDibHeader(dib).error;
    if (info.error.empty()) info.error = "the bitmap header cannot be read";
    return;
  }
  // A negative stored height marks top-down rows; only its magnitude counts here.
  const std::int64_t storedHeight = dims->storedHeight < 0 ? -dims->storedHeight : dims->storedHeight;
  if (dims->width <= 0 || dims->width > kMaxDibSide) {
    info.error = "the bitmap width " + std::to_string(dims->width) + " is out of range";
    return;
  }
  // The limit is twice the side because the stored height may include the mask rows.
  if (storedHeight == 0 || storedHeight > 2 * std::int64_t{kMaxDibSide}) {
    info.error = "the bitmap height " + std::to_string(dims->storedHeight) + " is out of range";
    return;
  }
  // A directory height byte of 0 stands for 256.
  const std::int64_t listedHeight = info.fields.height == 0 ? 256 : info.fields.height;
  // Example: directory 32, stored 64 gives 32 (image plus mask); stored 32 stays 32; stored 1
  // stays 1; directory 0 with stored 512 gives 256.
  const std::int64_t height = storedHeight == listedHeight || storedHeight == 1 ? storedHeight : storedHeight / 2;
  info.width = static_cast<int>(dims->width);
  info.height = static_cast<int>(height);
  info.bitCount = dims->bitCount;
}

IconEntryFields readFields(const ByteReader& in, std::uint64_t record) {
  IconEntryFields fields;
  // The reads are dereferenced unchecked, so callers must first check that all 16 bytes of the
  // record are present.
  fields.width = *in.u8(record);
  fields.height = *in.u8(record + 1);
  fields.colorCount = *in.u8(record + 2);
  fields.reserved = *in.u8(record + 3);
  // For icons field4 and field6 hold planes and bit count, for cursors the hotspot, as iconRecord
  // and cursorRecord fill them.
  fields.field4 = *in.u16(record + 4);
  fields.field6 = *in.u16(record + 6);
  return fields;
}

// An entry to lay out: its record and data, wherever the data lives.
struct EntryView {
  IconEntryFields fields;
  std::span<const std::uint8_t> data;
};

std::vector<std::uint8_t> join(IconFileType type, std::span<const EntryView> entries) {
  // An empty result is the only failure signal; the count must fit the header's 16-bit field.
  if (entries.empty() || entries.size() > std::numeric_limits<std::uint16_t>::max()) return {};
  const std::uint64_t directory = kIconDirectorySize + std::uint64_t{kIconEntrySize} * entries.size();
  std::uint64_t total = directory;
  for (const EntryView& e : entries) total += e.data.size();
  // The total is checked before reserve, so an oversized join allocates nothing.
  if (total > kMaxIconFileBytes) return {};

  std::vector<std::uint8_t> out;
  out.reserve(static_cast<std::size_t>(total));
  ByteWriter w(out);
  w.u16(0);
  w.u16(static_cast<std::uint32_t>(type));
  w.u16(static_cast<std::uint32_t>(entries.size()));
  // Example: entries of 100 and 200 bytes give a 38-byte directory, offsets 38 and 138, and 338
  // bytes in all.
  std::uint64_t offset = directory;
  for (const EntryView& e : entries) {
    w.u8(e.fields.width);
    w.u8(e.fields.height);
    w.u8(e.fields.colorCount);
    w.u8(e.fields.reserved);
    w.u16(e.fields.field4);
    w.u16(e.fields.field6);
    w.u32(static_cast<std::uint32_t>(e.data.size()));
    w.u32(static_cast<std::uint32_t>(offset));
    offset += e.data.size();
  }
  // Data goes out in record order, which the offsets written above assume.
  for (const EntryView& e : entries) out.insert(out.end(), e.data.begin(), e.data.end());
  return out;
}

}  // namespace

IconEntryFields iconRecord(int width, int height, int bitCount) {
  IconEntryFields f;
  // A side of 256 stores 0, which readBitmapSize reads back as 256.
  f.width = static_cast<std::uint8_t>(width & 0xFF);
  f.height = static_cast<std::uint8_t>(height & 0xFF);
  // A 4-bit image records 16 colours; 8 bits and over, or 0, record 0.
  f.colorCount = static_cast<std::uint8_t>(bitCount >= 1 && bitCount < 8 ? 1 << bitCount : 0);
  // One colour plane, and the bits per pixel in field6.
  f.field4 = 1;
  f.field6 = static_cast<std::uint16_t>(bitCount);
  return f;
}

IconEntryFields cursorRecord(int width, int height, int bitCount, int hotX, int hotY) {
  IconEntryFields f = iconRecord(width, height, bitCount);
  // Cursors reuse the same two fields for the hotspot, kept to its low 16 bits.
  f.field4 = static_cast<std::uint16_t>(hotX);
  f.field6 = static_cast<std::uint16_t>(hotY);
  return f;
}

IconImageList listIconImages(std::span<const std::uint8_t> file) {
  IconImageList list;
  const ByteReader in(file);
  if (!in.has(0, kIconDirectorySize)) {
    list.error = "the file is too short for an icon directory";
    return list;
  }
  const std::uint16_t type = *in.u16(2);
  // The first word must be 0; type 1 is an icon, 2 a cursor.
  if (*in.u16(0) != 0 || (type != 1 && type != 2)) {
    list.error = "the file is not an icon or cursor (type " + std::to_string(type) + ")";
    return list;
  }
  list.type = static_cast<IconFileType>(type);
  const std::uint16_t count = *in.u16(4);
  if (count == 0) {
    list.error = "the icon directory lists no images";
    return list;
  }
  // No more records than the file holds, whatever the count says.
  const std::uint64_t present = (file.size() - kIconDirectorySize) / kIconEntrySize;
  list.images.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(count, present)));
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint64_t record = kIconDirectorySize + std::uint64_t{kIconEntrySize} * i;
    // A cut-off directory keeps the records already read and stops with a list error.
    if (!in.has(record, kIconEntrySize)) {
      list.error = "the icon directory is cut off after " + std::to_string(i) + " of " + std::to_string(count) +
                   (count == 1 ? " image" : " images");
      break;
    }
    IconImageInfo info;
    info.index = i;
    info.fields = readFields(in, record);
    info.size = *in.u32(record + 8);
    info.offset = *in.u32(record + 12);
    // slice fails when the range leaves the file; the message separates a start outside the file
    // from data running past its end.
    const auto data = in.slice(info.offset, info.size);
    info.dataInFile = data.has_value();
    if (!data) {
      info.error = info.offset >= file.size() ? "the image data lies outside the file"
                                              : "the image data runs past the end of the file";
    } else if (data->empty()) {
      info.error = "the image data is empty";
    } else if (looksLikePng(*data)) {
      info.png = true;
      readPngSize(*data, info);
    } else {
      readBitmapSize(*data, info);
    }
    // An image's own error stays on that image, and the walk goes on to the next record.
    list.images.push_back(std::move(info));
  }
  return list;
}

std::vector<std::uint8_t> joinIconImages(IconFileType type, std::span<const IconImageEntry> entries) {
  std::vector<EntryView> views;
  views.reserve(entries.size());
  // The views point into the entries' vectors, which outlive this join call.
  for (const IconImageEntry& e : entries) views.push_back({e.fields, e.data});
  return join(type, views);
}

std::optional<std::vector<std::uint8_t>> replaceIconImage(std::span<const std::uint8_t> file, std::size_t index,
                                                          std::span<const std::uint8_t> newImageData,
                                                          const NewEntryFields& fields, std::string* error) {
  const auto fail = [&](std::string why) -> std::optional<std::vector<std::uint8_t>> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  const IconImageList list = listIconImages(file);
  if (!list.complete()) return fail(list.error);
  if (index >= list.images.size()) {
    return fail("there is no image " + std::to_string(index + 1) + " in the file, which has " +
                std::to_string(list.images.size()));
  }
  if (newImageData.empty()) return fail("the new image has no data");
  std::vector<EntryView> views;
  views.reserve(list.images.size());
  for (const IconImageInfo& image : list.images) {
    // The replaced image needs no readable data of its own, so a damaged entry can be replaced.
    if (image.index == index) {
      views.push_back({fields, newImageData});
      continue;
    }
    if (!image.dataInFile) {
      return fail("image " + std::to_string(image.index + 1) + " cannot be kept: " + image.error);
    }
    // Every other image is copied with its record unchanged; only its offset is recomputed by
    // join.
    views.push_back({image.fields, file.subspan(image.offset, image.size)});
  }
  std::vector<std::uint8_t> out = join(list.type, views);
  // The image list is never empty here and its count fits 16 bits, so an empty result can only
  // mean the size limit.
  if (out.empty())
    return fail("the file would be larger than " + std::to_string(kMaxIconFileBytes / (1024 * 1024)) + " MB");
  return out;
}

std::optional<IconImageEntry> entryDataOf(std::span<const std::uint8_t> singleImageFile) {
  const IconImageList list = listIconImages(singleImageFile);
  // Only a file with exactly one complete, non-empty image inside it qualifies.
  if (!list.complete() || list.images.size() != 1 || !list.images[0].dataInFile || list.images[0].size == 0) {
    return std::nullopt;
  }
  const IconImageInfo& image = list.images[0];
  const auto data = singleImageFile.subspan(image.offset, image.size);
  // The data is copied, so the entry stays valid after the file's bytes are gone.
  return IconImageEntry{image.fields, std::vector<std::uint8_t>(data.begin(), data.end())};
}

}  // namespace quillet
