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

namespace quillet {

namespace {

constexpr std::array<std::uint8_t, 8> kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Larger images are not icons this editor opens; the bound also keeps every
// allocation small whatever the header claims.
constexpr int kMaxSide = 256;

// Directory bytes give 0 for 256.
int sideFromByte(std::uint8_t b) { return b == 0 ? 256 : b; }

// What the bitmap header of an icon entry says, checked.
struct BitmapHeader {
  int width = 0;
  int height = 0;  // of the image, without the mask rows
};

// The bitmap header at the start of an entry's bitmap: its size, checked.
// The decoder checks the rest. `entryHeight` is the height the directory
// gives.
std::optional<std::string> readBitmapHeader(std::span<const std::uint8_t> dib, int entryHeight, BitmapHeader& header) {
  const std::optional<DibDimensions> dims = readDibDimensions(dib);
  if (!dims) return readDibHeader(dib).error;
  const std::int64_t width = dims->width;
  const std::int64_t storedHeight = dims->storedHeight;

  if (width <= 0 || width > kMaxSide) return "the bitmap width " + std::to_string(width) + " is out of range";
  if (storedHeight <= 0 || storedHeight > 2 * kMaxSide) {
    return "the bitmap height " + std::to_string(storedHeight) + " is out of range";
  }
  // The stored height counts the colour rows and the mask rows. A writer that
  // forgot the doubling shows up as the directory giving that same height; the
  // mask then has to follow all the same.
  int height;
  if (storedHeight == entryHeight) {
    height = static_cast<int>(storedHeight);
  } else if (storedHeight % 2 == 0) {
    height = static_cast<int>(storedHeight / 2);
  } else {
    return "the bitmap height " + std::to_string(storedHeight) + " is not twice the image height";
  }
  header = {static_cast<int>(width), height};
  return std::nullopt;
}

// Which pixels are transparent: from the alpha of an image that has any,
// otherwise from the mask rows (bottom row first). Pixels the colour bitmap
// leaves out (an index past a short colour table) are transparent either way.
std::optional<std::string> readTransparency(const std::optional<std::span<const std::uint8_t>>& maskRows,
                                            const BitmapHeader& header, const DibPicture& colors,
                                            std::vector<std::uint8_t>& transparent) {
  // An image with any alpha carries its own transparency and the mask is not
  // looked at (so it need not be there); with every alpha 0 the mask decides,
  // as it does at the other depths.
  if (colors.alphaFromFile) {
    for (std::size_t i = 0; i < colors.argb.size(); ++i) transparent[i] = (colors.argb[i] >> 24) < 128;
    return std::nullopt;
  }
  // Without its mask the file does not say which pixels are transparent;
  // guessing "none" would quietly turn them black, so it is refused.
  if (!maskRows) return "the transparency mask is missing";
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
// colour rows, through the bitmap decoder) and the mask rows after it. `data`
// is the entry's bytes as the directory counts them, `rest` the file from
// there on: a directory that counts too few bytes (as some animated cursors'
// frames do) is read to the bitmap's real end when that lies in the file.
// Fills `icon` or says what is wrong.
std::optional<std::string> decodeBitmap(std::span<const std::uint8_t> data, std::span<const std::uint8_t> rest,
                                        int entryHeight, DecodedIcon& icon) {
  BitmapHeader header;
  if (auto error = readBitmapHeader(rest, entryHeight, header)) return error;
  const std::uint64_t maskBytes = static_cast<std::uint64_t>(dibRowBytes(header.width, 1)) * header.height;
  std::span<const std::uint8_t> dib = data;
  if (const auto extent = dibExtent(rest, header.height); extent && *extent + maskBytes > data.size()) {
    dib = rest.first(static_cast<std::size_t>(std::min<std::uint64_t>(*extent + maskBytes, rest.size())));
  }
  const DibHeaderResult read = readDibHeader(dib, header.height);
  if (!read.header) return read.error;
  // Where the mask would start after compressed rows is anybody's guess.
  if (read.header->coding != DibCoding::Plain) return "compressed bitmaps are not supported in icons";

  DibPicture colors;
  colors.argb.resize(static_cast<std::size_t>(header.width) * static_cast<std::size_t>(header.height));
  const DibPixelsResult decoded =
      decodeDibPixels(dib, *read.header, colors.argb.data(), static_cast<std::size_t>(header.width));
  if (!decoded.error.empty()) return decoded.error;
  colors.alphaFromFile = decoded.alphaFromFile;
  const auto maskRows = ByteReader(dib).slice(decoded.end, maskBytes);

  const std::size_t pixelCount = colors.argb.size();
  icon.width = header.width;
  icon.height = header.height;
  icon.bitCount = read.header->bitCount;
  icon.pixels.resize(pixelCount);
  for (std::size_t i = 0; i < pixelCount; ++i) icon.pixels[i] = fromDisplayRgb(colors.argb[i]);
  icon.transparent.assign(pixelCount, 0);
  return readTransparency(maskRows, header, colors, icon.transparent);
}

}  // namespace

bool looksLikeIconFile(std::span<const std::uint8_t> bytes) {
  const ByteReader in(bytes);
  if (!in.has(0, kIconDirectorySize)) return false;
  const std::uint16_t type = *in.u16(2);
  return *in.u16(0) == 0 && (type == 1 || type == 2) && *in.u16(4) >= 1;
}

IconDecodeResult decodeIcon(std::span<const std::uint8_t> bytes) {
  const auto fail = [](std::string why) { return IconDecodeResult{std::nullopt, std::move(why)}; };
  const ByteReader in(bytes);
  if (!in.has(0, kIconDirectorySize)) return fail("the file is too short for an icon directory");
  const std::uint16_t type = *in.u16(2);
  if (*in.u16(0) != 0 || (type != 1 && type != 2)) {
    return fail("the file is not an icon or cursor (type " + std::to_string(type) + ")");
  }
  if (*in.u16(4) == 0) return fail("the icon directory lists no images");
  // Only the first entry is opened, so only it has to be there.
  constexpr std::uint64_t entry = kIconDirectorySize;
  if (!in.has(entry, kIconEntrySize)) return fail("the icon directory is cut off");
  const std::uint32_t dataSize = *in.u32(entry + 8);
  const std::uint32_t dataOffset = *in.u32(entry + 12);
  if (dataOffset >= in.size()) return fail("the image data lies outside the file");
  if (dataSize == 0) return fail("the image data is empty");
  const auto data = in.slice(dataOffset, dataSize);
  if (!data) return fail("the image data runs past the end of the file");

  DecodedIcon icon;
  icon.isCursor = type == 2;
  if (icon.isCursor) {
    icon.hotX = *in.u16(entry + 4);
    icon.hotY = *in.u16(entry + 6);
  }
  if (data->size() >= kPngSignature.size() && std::equal(kPngSignature.begin(), kPngSignature.end(), data->begin())) {
    icon.width = sideFromByte(*in.u8(entry));
    icon.height = sideFromByte(*in.u8(entry + 1));
    icon.png.assign(data->begin(), data->end());
    return {std::move(icon), {}};
  }
  const auto rest = *in.slice(dataOffset, in.size() - dataOffset);
  if (auto error = decodeBitmap(*data, rest, sideFromByte(*in.u8(entry + 1)), icon)) return fail(*error);
  return {std::move(icon), {}};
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
  if (looksLikeIconFile(header) || bitmap) return readIconSize(header, path);
  return {pictureWidth, pictureHeight};
}

}  // namespace quillet
