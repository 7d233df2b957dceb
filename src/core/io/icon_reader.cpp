// decodeIcon, readIconSize and looksLikeIconFile.
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <string>

#include "core/io/byte_reader.h"
#include "core/io/dib_decoder.h"
#include "core/io/dib_layout.h"
#include "core/io/icon_file.h"
#include "core/io/png_header.h"

namespace quillet {

namespace {

// Larger images are not icons this editor opens; the bound also keeps every
// allocation small whatever the header claims.
constexpr int kMaxSide = 256;

// Directory bytes give 0 for 256.
int sideFromByte(std::uint8_t b) { return b == 0 ? 256 : b; }

// What the bitmap header of an icon entry says, checked.
struct BitmapHeader {
  int width = 0;
  int storedHeight = 0;  // as the header gives it
  int height = 0;        // of the image, without the mask rows (chooseRows)
  bool hasMask = false;  // whether the mask rows follow the colour rows
  int bitCount = 0;
};

// The bitmap header at the start of an entry's bitmap: its sizes, checked.
// The decoder checks the rest; how many of the stored rows are the image's is
// decided later, from the bytes after the colour table (chooseRows).
std::optional<std::string> readBitmapHeader(std::span<const std::uint8_t> dib, BitmapHeader& header) {
  const std::optional<DibDimensions> dims = readDibDimensions(dib);
  if (!dims) return readDibHeader(dib).error;
  const std::int64_t width = dims->width;
  const std::int64_t storedHeight = dims->storedHeight;
  if (width <= 0 || width > kMaxSide) return "the bitmap width " + std::to_string(width) + " is out of range";
  if (storedHeight <= 0 || storedHeight > 2 * kMaxSide) {
    return "the bitmap height " + std::to_string(storedHeight) + " is out of range";
  }
  header.width = static_cast<int>(width);
  header.storedHeight = static_cast<int>(storedHeight);
  header.bitCount = dims->bitCount;
  return std::nullopt;
}

// How many rows the image has and whether the mask rows follow, from the
// stored height, the directory's height and the `available` bytes after the
// colour table. The stored height normally counts the colour rows and the
// mask rows; some writers give the image's height there instead, some leave
// the mask out, some directories give another size. The directory decides
// when it agrees with one reading and the bytes are there for it; a directory
// that agrees with neither is believed only when the bytes fit a reading
// exactly; otherwise, and when all the rows without a mask take exactly the
// bytes of half of them with one (at 1 bit), the stored height is taken as
// doubled.
std::optional<std::string> chooseRows(int entryHeight, std::uint64_t available, BitmapHeader& header) {
  const std::uint64_t colorRow = dibRowBytes(header.width, header.bitCount);
  const std::uint64_t maskRow = dibRowBytes(header.width, 1);
  const int full = header.storedHeight;
  const int half = full / 2;
  const bool fullPossible = full <= kMaxSide;
  const bool halfPossible = full % 2 == 0;
  const auto need = [&](int rows, bool mask) { return (colorRow + (mask ? maskRow : 0)) * static_cast<std::uint64_t>(rows); };
  const auto take = [&](int rows, bool mask) {
    header.height = rows;
    header.hasMask = mask;
    return std::nullopt;
  };
  const auto takeIfThere = [&](int rows) -> std::optional<bool> {
    if (need(rows, true) <= available) return true;
    if (need(rows, false) <= available) return false;
    return std::nullopt;
  };
  const bool fullUnmaskedLooksHalved = halfPossible && need(full, false) == need(half, true);

  if (fullPossible && entryHeight == full) {
    if (need(full, true) <= available) return take(full, true);
    if (need(full, false) <= available && !fullUnmaskedLooksHalved) return take(full, false);
    if (!halfPossible) return "the pixel data is cut off";
  } else if (halfPossible && entryHeight == half) {
    if (const auto mask = takeIfThere(half)) return take(half, *mask);
    return "the pixel data is cut off";
  } else if (fullPossible) {
    if (available == need(full, true)) return take(full, true);
    if (available == need(full, false) && !fullUnmaskedLooksHalved) return take(full, false);
  }
  if (!halfPossible) return "the bitmap height " + std::to_string(full) + " is not twice the image height";
  if (const auto mask = takeIfThere(half)) return take(half, *mask);
  return "the pixel data is cut off";
}

// Which pixels are transparent: from the alpha of an image that has any,
// otherwise from the mask rows (bottom row first). Pixels the colour bitmap
// leaves out (an index past a short colour table) are transparent either way.
std::optional<std::string> readTransparency(const std::optional<std::span<const std::uint8_t>>& maskRows,
                                            const BitmapHeader& header, const DibPicture& colors,
                                            std::vector<std::uint8_t>& transparent, std::vector<std::uint8_t>& alpha) {
  // An image with any alpha carries its own transparency and the mask is not
  // looked at (so it need not be there); with every alpha 0 the mask decides,
  // as it does at the other depths.
  if (colors.alphaFromFile) {
    alpha.resize(colors.argb.size());
    for (std::size_t i = 0; i < colors.argb.size(); ++i) {
      alpha[i] = static_cast<std::uint8_t>(colors.argb[i] >> 24);
      transparent[i] = alpha[i] < 128;
    }
    return std::nullopt;
  }
  // Without its mask (some writers leave it out) the image is opaque.
  if (!maskRows) {
    for (std::size_t i = 0; i < colors.argb.size(); ++i) transparent[i] = (colors.argb[i] >> 24) == 0;
    return std::nullopt;
  }
  const int width = header.width, height = header.height;
  const std::size_t stride = dibRowBytes(width, 1);
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row = maskRows->data() + static_cast<std::size_t>(height - 1 - y) * stride;
    for (int x = 0; x < width; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
      transparent[i] = ((row[x / 8] >> (7 - x % 8)) & 1) | ((colors.argb[i] >> 24) == 0);
    }
  }
  return std::nullopt;
}

// The bitmap of an icon entry: the colour bitmap (header, colour table and
// colour rows, through the bitmap decoder) and the mask rows after it.
// `counted` is the entry's bytes as the directory counts them; `own` runs on
// to where the next image's data starts (or the file's end). The rows and the
// mask are decided within the count, so a count that covers only the colour
// rows means no mask; only a count too short for the colour rows, or one that
// ends inside the mask (as many animated cursors' frames have), is read on to
// the bitmap's real end, never into the next image. Fills `icon` or says
// what is wrong.
std::optional<std::string> decodeBitmap(std::span<const std::uint8_t> counted, std::span<const std::uint8_t> own,
                                        int entryHeight, DecodedIcon& icon, std::size_t& used) {
  BitmapHeader header;
  if (auto error = readBitmapHeader(own, header)) return error;
  // Where the colour rows start: after the header, the masks and the table.
  const DibHeaderResult layout = readDibHeader(own, 1);
  if (!layout.header) return layout.error;
  // Where the mask would start after compressed rows is anybody's guess.
  if (layout.header->coding != DibCoding::Plain) return "compressed bitmaps are not supported in icons";
  const std::uint64_t rowsAt = layout.header->pixelsAt;
  const auto endOf = [&](const BitmapHeader& h) {
    return rowsAt + static_cast<std::uint64_t>(dibRowBytes(h.width, h.bitCount) + (h.hasMask ? dibRowBytes(h.width, 1) : 0)) *
                        static_cast<std::uint64_t>(h.height);
  };

  BitmapHeader inCount = header;
  std::optional<std::string> error =
      rowsAt <= counted.size() ? chooseRows(entryHeight, counted.size() - rowsAt, inCount) : "the pixel data is cut off";
  const bool countShort = error || (!inCount.hasMask && counted.size() > endOf(inCount));
  if (countShort && own.size() > counted.size()) {
    BitmapHeader further = header;
    if (!chooseRows(entryHeight, own.size() - rowsAt, further)) {
      inCount = further;
      error.reset();
    }
  }
  if (error) return error;
  header = inCount;
  const std::span<const std::uint8_t> dib = own.first(static_cast<std::size_t>(endOf(header)));
  used = dib.size();

  const DibHeaderResult read = readDibHeader(dib, header.height);
  if (!read.header) return read.error;
  DibPicture colors;
  colors.argb.resize(static_cast<std::size_t>(header.width) * static_cast<std::size_t>(header.height));
  const DibPixelsResult decoded =
      decodeDibPixels(dib, *read.header, colors.argb.data(), static_cast<std::size_t>(header.width));
  if (!decoded.error.empty()) return decoded.error;
  colors.alphaFromFile = decoded.alphaFromFile;
  const auto maskRows =
      header.hasMask
          ? ByteReader(dib).slice(decoded.end, static_cast<std::uint64_t>(dibRowBytes(header.width, 1)) * header.height)
          : std::nullopt;

  const std::size_t pixelCount = colors.argb.size();
  icon.width = header.width;
  icon.height = header.height;
  icon.bitCount = read.header->bitCount;
  icon.pixels.resize(pixelCount);
  for (std::size_t i = 0; i < pixelCount; ++i) icon.pixels[i] = fromDisplayRgb(colors.argb[i]);
  icon.transparent.assign(pixelCount, 0);
  return readTransparency(maskRows, header, colors, icon.transparent, icon.alpha);
}

}  // namespace

bool looksLikeIconFile(std::span<const std::uint8_t> bytes) {
  const ByteReader in(bytes);
  if (!in.has(0, kIconDirectorySize)) return false;
  const std::uint16_t type = *in.u16(2);
  return *in.u16(0) == 0 && (type == 1 || type == 2) && *in.u16(4) >= 1;
}

namespace {

// A PNG entry's size from its own header: directories often give another
// size for these.
std::optional<std::string> readPngSize(std::span<const std::uint8_t> png, DecodedIcon& icon) {
  const PngHeaderResult read = readPngHeader(png);
  if (!read.header) return read.error;
  icon.width = read.header->width;
  icon.height = read.header->height;
  return std::nullopt;
}

// Where each image's data starts, in order: an image's bytes end at most
// where the next one's begin.
std::vector<std::uint64_t> imageStarts(const ByteReader& in) {
  std::vector<std::uint64_t> starts;
  const std::uint16_t count = *in.u16(4);
  for (std::uint64_t i = 0; i < count; ++i) {
    const auto offset = in.u32(kIconDirectorySize + std::uint64_t{kIconEntrySize} * i + 12);
    if (!offset) break;
    starts.push_back(*offset);
  }
  std::sort(starts.begin(), starts.end());
  return starts;
}

// How many bytes from `dataOffset` (inside the file) may belong to the image
// there: at least its directory count, which is inside the file, and on to
// where the next image's data starts or the file ends.
std::uint64_t ownExtent(const ByteReader& in, const std::vector<std::uint64_t>& starts, std::uint64_t dataOffset,
                        std::uint32_t dataSize) {
  const auto next = std::upper_bound(starts.begin(), starts.end(), dataOffset);
  const std::uint64_t limit = next == starts.end() ? in.size() : std::min<std::uint64_t>(*next, in.size());
  return std::max<std::uint64_t>(limit - dataOffset, dataSize);
}

// The image of the directory entry at `entry`: its data, checked against the
// file, and the bitmap or PNG in it.
// `kept` gets the image's bytes: as the directory counts them, or on to the
// bitmap's real end when the count falls short of it.
std::optional<std::string> decodeEntry(const ByteReader& in, const std::vector<std::uint64_t>& starts, std::uint64_t entry,
                                       DecodedIcon& icon, std::span<const std::uint8_t>* kept = nullptr) {
  const std::uint32_t dataSize = *in.u32(entry + 8);
  const std::uint32_t dataOffset = *in.u32(entry + 12);
  if (dataOffset >= in.size()) return "the image data lies outside the file";
  if (dataSize == 0) return "the image data is empty";
  const auto data = in.slice(dataOffset, dataSize);
  if (!data) return "the image data runs past the end of the file";
  if (kept) *kept = *data;

  if (looksLikePng(*data)) {
    if (auto error = readPngSize(*data, icon)) return error;
    icon.png.assign(data->begin(), data->end());
    return std::nullopt;
  }
  const auto own = *in.slice(dataOffset, ownExtent(in, starts, dataOffset, dataSize));
  std::size_t used = 0;
  auto error = decodeBitmap(*data, own, sideFromByte(*in.u8(entry + 1)), icon, used);
  if (!error && kept && used > data->size()) *kept = own.first(used);
  return error;
}

// How an unreadable entry is named to the user: the directory's size, and
// the depth its bitmap header gives when that much of it is there.
SkippedImage describeEntry(const ByteReader& in, std::uint64_t entry, int number, std::string error) {
  SkippedImage image;
  image.number = number;
  image.width = sideFromByte(*in.u8(entry));
  image.height = sideFromByte(*in.u8(entry + 1));
  image.error = std::move(error);
  const std::uint32_t dataOffset = *in.u32(entry + 12);
  if (const auto start = in.slice(dataOffset, kPngSignatureSize); start && looksLikePng(*start)) {
    image.png = true;
  } else if (const auto bits = in.u16(std::uint64_t{dataOffset} + 14)) {
    image.bitCount = *bits;
  }
  return image;
}

// The hot spot is a pixel of the image: one outside it is moved to the
// nearest pixel inside.
void keepHotSpotInside(DecodedIcon& icon) {
  const int x = std::clamp(icon.hotX, 0, std::max(icon.width - 1, 0));
  const int y = std::clamp(icon.hotY, 0, std::max(icon.height - 1, 0));
  if (x == icon.hotX && y == icon.hotY) return;
  icon.hotSpotMoved = true;
  icon.statedHotX = icon.hotX;
  icon.statedHotY = icon.hotY;
  icon.hotX = x;
  icon.hotY = y;
}

}  // namespace

namespace {

// Why `in` holds no icon or cursor directory with a first entry; nothing when
// it does.
std::optional<std::string> directoryError(const ByteReader& in) {
  if (!in.has(0, kIconDirectorySize)) return "the file is too short for an icon directory";
  const std::uint16_t type = *in.u16(2);
  if (*in.u16(0) != 0 || (type != 1 && type != 2)) {
    return "the file is not an icon or cursor (type " + std::to_string(type) + ")";
  }
  if (*in.u16(4) == 0) return "the icon directory lists no images";
  if (!in.has(kIconDirectorySize, kIconEntrySize)) return "the icon directory is cut off";
  return std::nullopt;
}

}  // namespace

IconDecodeResult decodeIcon(std::span<const std::uint8_t> bytes, const IconImageCheck& check) {
  const auto fail = [](std::string why) { return IconDecodeResult{std::nullopt, std::move(why)}; };
  const ByteReader in(bytes);
  if (auto error = directoryError(in)) return fail(std::move(*error));
  const std::uint16_t type = *in.u16(2);
  const std::uint16_t count = *in.u16(4);

  // The first image opens whenever it can be read; a later one only in its
  // place. Entries the file cuts off end the search.
  const std::vector<std::uint64_t> starts = imageStarts(in);
  std::vector<SkippedImage> skipped;
  std::string firstError;
  int tried = 0;
  for (; tried < count; ++tried) {
    const std::uint64_t entry = kIconDirectorySize + std::uint64_t{kIconEntrySize} * static_cast<std::uint64_t>(tried);
    if (!in.has(entry, kIconEntrySize)) break;
    DecodedIcon icon;
    icon.isCursor = type == 2;
    if (icon.isCursor) {
      icon.hotX = *in.u16(entry + 4);
      icon.hotY = *in.u16(entry + 6);
    }
    std::optional<std::string> error = decodeEntry(in, starts, entry, icon);
    if (!error && icon.isCursor) keepHotSpotInside(icon);
    if (!error && check) error = check(icon);
    if (error) {
      if (tried == 0) firstError = *error;
      if (skipped.size() < kMaxListedSkips) skipped.push_back(describeEntry(in, entry, tried + 1, std::move(*error)));
      continue;
    }
    icon.imageNumber = tried + 1;
    icon.skipped = std::move(skipped);
    return {std::move(icon), {}};
  }
  if (tried <= 1) return fail(firstError);
  if (tried == 2) return fail(firstError + "; the other image cannot be read either");
  return fail(firstError + "; none of the other " + std::to_string(tried - 1) + " images can be read either");
}

IconFileRead readIconEntries(std::span<const std::uint8_t> bytes) {
  IconFileRead file;
  const ByteReader in(bytes);
  if (auto error = directoryError(in)) {
    file.error = std::move(*error);
    return file;
  }
  file.type = static_cast<IconFileType>(*in.u16(2));
  const std::uint16_t count = *in.u16(4);
  const std::vector<std::uint64_t> starts = imageStarts(in);
  for (int i = 0; i < count; ++i) {
    const std::uint64_t entry = kIconDirectorySize + std::uint64_t{kIconEntrySize} * static_cast<std::uint64_t>(i);
    if (!in.has(entry, kIconEntrySize)) break;
    IconEntryRead read;
    read.fields = {*in.u8(entry), *in.u8(entry + 1), *in.u8(entry + 2), *in.u8(entry + 3), *in.u16(entry + 4),
                   *in.u16(entry + 6)};
    DecodedIcon icon;
    icon.isCursor = file.type == IconFileType::Cursor;
    if (icon.isCursor) {
      icon.hotX = read.fields.field4;
      icon.hotY = read.fields.field6;
    }
    std::span<const std::uint8_t> kept;
    if (auto error = decodeEntry(in, starts, entry, icon, &kept)) {
      read.error = std::move(*error);
    } else {
      if (icon.isCursor) keepHotSpotInside(icon);
      icon.imageNumber = i + 1;
      read.icon = std::move(icon);
    }
    read.data.assign(kept.begin(), kept.end());
    file.entries.push_back(std::move(read));
  }
  return file;
}

std::string skippedImagesNotice(const DecodedIcon& icon) {
  if (icon.imageNumber <= 1) return {};
  std::string text;
  for (const SkippedImage& image : icon.skipped) {
    text += "Image " + std::to_string(image.number) + " (" + std::to_string(image.width) + " x " +
            std::to_string(image.height);
    if (image.png) {
      text += ", PNG";
    } else if (image.bitCount > 0) {
      text += ", " + std::to_string(image.bitCount) + (image.bitCount == 1 ? " bit" : " bits");
    }
    text += ") cannot be read: " + image.error + ".\n";
  }
  const std::size_t unlisted = static_cast<std::size_t>(icon.imageNumber - 1) - icon.skipped.size();
  if (unlisted > 0) {
    text += std::to_string(unlisted) + (unlisted == 1 ? " more image" : " more images") + " cannot be read either.\n";
  }
  return text + "Image " + std::to_string(icon.imageNumber) + " was opened instead.";
}

std::string hotSpotMovedNotice(const DecodedIcon& icon) {
  if (!icon.hotSpotMoved) return {};
  return "The hot spot (" + std::to_string(icon.statedHotX) + ", " + std::to_string(icon.statedHotY) +
         ") lay outside the " + std::to_string(icon.width) + " x " + std::to_string(icon.height) +
         " image and was moved to (" + std::to_string(icon.hotX) + ", " + std::to_string(icon.hotY) + ").";
}

std::optional<std::vector<std::uint8_t>> cursorWithHotSpotInside(std::span<const std::uint8_t> cursor,
                                                                 std::string* notice) {
  const IconDecodeResult decoded = decodeIcon(cursor);
  if (!decoded.icon || !decoded.icon->isCursor || !decoded.icon->hotSpotMoved) return std::nullopt;
  const DecodedIcon& icon = *decoded.icon;
  if (notice) *notice = hotSpotMovedNotice(icon);
  std::vector<std::uint8_t> moved(cursor.begin(), cursor.end());
  // The entry decodeIcon read, so it is inside the file.
  const std::size_t entry = kIconDirectorySize + kIconEntrySize * static_cast<std::size_t>(icon.imageNumber - 1);
  moved[entry + 4] = static_cast<std::uint8_t>(icon.hotX & 0xFF);
  moved[entry + 5] = static_cast<std::uint8_t>(icon.hotX >> 8);
  moved[entry + 6] = static_cast<std::uint8_t>(icon.hotY & 0xFF);
  moved[entry + 7] = static_cast<std::uint8_t>(icon.hotY >> 8);
  return moved;
}

IconSize readIconSize(std::span<const std::uint8_t> header, std::string_view path) {
  const ByteReader in(header);
  const IconSize size{32, 32};
  if (in.has(0, 8)) {
    const int w = *in.u8(6), h = *in.u8(7);
    if (w >= 1 && w <= 64 && h >= 1 && h <= 64) return {w, h};
  }
  std::string ext(path.substr(path.size() >= 3 ? path.size() - 3 : 0));
  for (char& ch : ext) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  if (ext == "ICO" || ext == "CUR" || !in.has(0, 26)) return size;
  // Anything else is taken for a bitmap file: the width and height of its
  // BITMAPINFOHEADER. A negative height is a top-down bitmap, so its size is
  // the absolute value; 0 says nothing and keeps the default.
  const auto side = [](std::int32_t v, int fallback) {
    const std::int64_t magnitude = std::abs(static_cast<std::int64_t>(v));
    return magnitude == 0 ? fallback : static_cast<int>(std::min<std::int64_t>(magnitude, 64));
  };
  // The old 12-byte core header holds them as 16-bit numbers.
  if (*in.u32(14) == 12) return {side(*in.u16(18), size.width), side(*in.u16(20), size.height)};
  return {side(*in.i32(18), size.width), side(*in.i32(22), size.height)};
}

IconSize openedImageSize(std::span<const std::uint8_t> header, std::string_view path, int pictureWidth,
                         int pictureHeight) {
  const bool bitmap = header.size() >= 2 && header[0] == 'B' && header[1] == 'M';
  if (looksLikeIconFile(header)) {
    const ByteReader in(header);
    const bool asListed = in.has(0, 8) && sideFromByte(*in.u8(6)) == pictureWidth &&
                          sideFromByte(*in.u8(7)) == pictureHeight;
    if (asListed) return readIconSize(header, path);
    // The image opened is not the size the first entry lists: its own size
    // counts, under the directory's rule.
    const auto usable = [](int side) { return side >= 1 && side <= 64; };
    if (usable(pictureWidth) && usable(pictureHeight)) return {pictureWidth, pictureHeight};
    return {32, 32};
  }
  if (bitmap) return readIconSize(header, path);
  return {pictureWidth, pictureHeight};
}

}  // namespace quillet
