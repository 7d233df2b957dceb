// decodeIcon, readIconSize and looksLikeIconFile.
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <string>

#include "core/io/byte_reader.h"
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
  std::uint32_t size = 0;  // bytes; the colour table follows
  int width = 0;
  int height = 0;  // of the image, without the mask rows
  int bitCount = 0;
  std::uint32_t colorsUsed = 0;
};

// The BITMAPINFOHEADER (or a later, longer form of it) at the start of an
// entry's bitmap. `entryHeight` is the height the directory gives.
std::optional<std::string> readBitmapHeader(const ByteReader& dib, int entryHeight, BitmapHeader& header) {
  const auto headerSize = dib.u32(0);
  if (!headerSize) return "the bitmap header is cut off";
  switch (*headerSize) {
    case 40:   // BITMAPINFOHEADER
    case 52:   // with the red, green and blue masks
    case 56:   // and the alpha mask
    case 108:  // BITMAPV4HEADER
    case 124:  // BITMAPV5HEADER
      break;
    default:
      return "unsupported bitmap header size " + std::to_string(*headerSize);
  }
  if (!dib.has(0, *headerSize)) return "the bitmap header is cut off";
  const std::int32_t width = *dib.i32(4);
  const std::int32_t storedHeight = *dib.i32(8);
  const int bitCount = *dib.u16(14);
  const std::uint32_t compression = *dib.u32(16);

  if (width <= 0 || width > kMaxSide) return "the bitmap width " + std::to_string(width) + " is out of range";
  if (storedHeight <= 0 || storedHeight > 2 * kMaxSide) {
    return "the bitmap height " + std::to_string(storedHeight) + " is out of range";
  }
  // The stored height counts the colour rows and the mask rows. A writer that
  // forgot the doubling shows up as the directory giving that same height; the
  // mask then has to follow all the same.
  int height;
  if (storedHeight == entryHeight) {
    height = storedHeight;
  } else if (storedHeight % 2 == 0) {
    height = storedHeight / 2;
  } else {
    return "the bitmap height " + std::to_string(storedHeight) + " is not twice the image height";
  }

  if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24 && bitCount != 32) {
    return "unsupported bit count " + std::to_string(bitCount);
  }
  if (compression != 0) return "compressed bitmaps are not supported (compression " + std::to_string(compression) + ")";
  header = {*headerSize, width, height, bitCount, *dib.u32(32)};
  return std::nullopt;
}

// The colour table after the header. At 1 to 8 bits it is what the indices
// point into; at 24 and 32 bits a table of "colours used" entries may sit
// before the pixels unused, and only its length matters. Gives where the
// colour rows start.
std::optional<std::string> readColorTable(const ByteReader& dib, const BitmapHeader& header,
                                          std::vector<ColorRef>& table, std::uint64_t& rowsOffset) {
  std::uint64_t entries = header.colorsUsed;
  if (header.bitCount <= 8) {
    const std::uint32_t most = std::uint32_t{1} << header.bitCount;
    if (header.colorsUsed > most) {
      return "the colour table lists " + std::to_string(header.colorsUsed) + " colours, more than " +
             std::to_string(header.bitCount) + " bits can index";
    }
    if (header.colorsUsed == 0) entries = most;
  }
  if (!dib.has(header.size, entries * 4)) return "the colour table is cut off";
  if (header.bitCount <= 8) {
    for (std::uint64_t i = 0; i < entries; ++i) {
      const std::uint64_t at = header.size + 4 * i;
      table.push_back(rgb(*dib.u8(at + 2), *dib.u8(at + 1), *dib.u8(at)));
    }
  }
  rowsOffset = header.size + entries * 4;
  return std::nullopt;
}

// Each pixel's colour from the colour rows (bottom row first), and at 32 bits
// its alpha.
void readColorRows(std::span<const std::uint8_t> rows, const BitmapHeader& header, const std::vector<ColorRef>& table,
                   std::vector<ColorRef>& pixels, std::vector<std::uint8_t>& alpha) {
  const int width = header.width, height = header.height;
  const std::size_t stride = dibRowBytes(width, header.bitCount);
  // An index past a short table reads as black rather than failing the file.
  const auto fromTable = [&table](unsigned index) { return index < table.size() ? table[index] : ColorRef{0}; };
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row = rows.data() + static_cast<std::size_t>(height - 1 - y) * stride;
    for (int x = 0; x < width; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
      ColorRef c = 0;
      switch (header.bitCount) {
        case 1:
          c = fromTable((row[x / 8] >> (7 - x % 8)) & 1);
          break;
        case 4:
          c = fromTable(x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 0x0F);
          break;
        case 8:
          c = fromTable(row[x]);
          break;
        case 24:
          c = rgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
          break;
        default:
          c = rgb(row[4 * x + 2], row[4 * x + 1], row[4 * x]);
          alpha[i] = row[4 * x + 3];
          break;
      }
      pixels[i] = c;
    }
  }
}

// Which pixels are transparent: from the alpha of a 32-bit image that has
// any, otherwise from the mask rows (bottom row first).
std::optional<std::string> readTransparency(const std::optional<std::span<const std::uint8_t>>& maskRows,
                                            const BitmapHeader& header, const std::vector<std::uint8_t>& alpha,
                                            std::vector<std::uint8_t>& transparent) {
  // A 32-bit image with any alpha carries its own transparency and the mask
  // is not looked at (so it need not be there); with every alpha 0 the mask
  // decides, as it does at the other depths.
  if (std::any_of(alpha.begin(), alpha.end(), [](std::uint8_t a) { return a != 0; })) {
    for (std::size_t i = 0; i < alpha.size(); ++i) transparent[i] = alpha[i] < 128;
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
      transparent[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] =
          (row[x / 8] >> (7 - x % 8)) & 1;
    }
  }
  return std::nullopt;
}

// The bitmap of an icon entry: the header, the colour table, the colour rows
// and the mask rows. Fills `icon` or says what is wrong.
std::optional<std::string> decodeBitmap(const ByteReader& dib, int entryHeight, DecodedIcon& icon) {
  BitmapHeader header;
  if (auto error = readBitmapHeader(dib, entryHeight, header)) return error;
  std::vector<ColorRef> table;
  std::uint64_t rowsOffset = 0;
  if (auto error = readColorTable(dib, header, table, rowsOffset)) return error;

  const std::uint64_t colorBytes = static_cast<std::uint64_t>(dibRowBytes(header.width, header.bitCount)) * header.height;
  const auto colorRows = dib.slice(rowsOffset, colorBytes);
  if (!colorRows) return "the pixel data is cut off";
  const auto maskRows =
      dib.slice(rowsOffset + colorBytes, static_cast<std::uint64_t>(dibRowBytes(header.width, 1)) * header.height);

  const std::size_t pixelCount = static_cast<std::size_t>(header.width) * static_cast<std::size_t>(header.height);
  icon.width = header.width;
  icon.height = header.height;
  icon.bitCount = header.bitCount;
  icon.pixels.assign(pixelCount, 0);
  icon.transparent.assign(pixelCount, 0);
  std::vector<std::uint8_t> alpha(header.bitCount == 32 ? pixelCount : 0);
  readColorRows(*colorRows, header, table, icon.pixels, alpha);
  return readTransparency(maskRows, header, alpha, icon.transparent);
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
  if (auto error = decodeBitmap(ByteReader(*data), sideFromByte(*in.u8(entry + 1)), icon)) return fail(*error);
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
  return {side(*in.i32(18), size.width), side(*in.i32(22), size.height)};
}

IconSize openedImageSize(std::span<const std::uint8_t> header, std::string_view path, int pictureWidth,
                         int pictureHeight) {
  const bool bitmap = header.size() >= 2 && header[0] == 'B' && header[1] == 'M';
  if (looksLikeIconFile(header) || bitmap) return readIconSize(header, path);
  return {pictureWidth, pictureHeight};
}

}  // namespace quillet
