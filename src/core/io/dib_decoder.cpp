// The bitmap decoder: headers, colour tables, plain rows, bit fields and RLE.
#include "core/io/dib_decoder.h"

#include <algorithm>
#include <array>
#include <bit>

#include "core/io/byte_reader.h"
#include "core/io/dib_layout.h"

namespace quillet {

namespace {

constexpr std::uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kRle24OrJpeg = 4, kPng = 5, kAlphaBitFields = 6;

bool isFileHeader(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M';
}

bool knownHeaderSize(std::uint32_t size) {
  switch (size) {
    case 12:   // the old core header: 16-bit sizes, 3-byte colours
    case 16:   // the second old form, cut after the bit count
    case 64:   // and in full
    case 40:   // BITMAPINFOHEADER
    case 52:   // with the red, green and blue masks
    case 56:   // and the alpha mask
    case 108:  // BITMAPV4HEADER
    case 124:  // BITMAPV5HEADER
      return true;
    default:
      return false;
  }
}

bool isOldHeader(std::uint32_t size) { return size == 12 || size == 16 || size == 64; }

std::string str(std::int64_t v) { return std::to_string(v); }

// Everything readDibHeader checks; `checkPixels` false leaves out whether the
// pixel rows are there (for measuring a bitmap's extent).
std::optional<std::string> parse(std::span<const std::uint8_t> bytes, int rows, bool checkPixels, DibHeader& out) {
  const ByteReader in(bytes);
  std::uint64_t at = 0;
  std::optional<std::uint32_t> pixelOffset;
  if (isFileHeader(bytes)) {
    if (!in.has(0, kBmpFileHeaderSize)) return "the file header is cut off";
    pixelOffset = *in.u32(10);
    at = kBmpFileHeaderSize;
  }
  const auto headerSize = in.u32(at);
  if (!headerSize) return "the bitmap header is cut off";
  if (!knownHeaderSize(*headerSize))
    return "a bitmap header of " + str(*headerSize) + " bytes is not one Quillet reads";
  if (!in.has(at, *headerSize)) return "the bitmap header is cut off";
  const bool old = isOldHeader(*headerSize);

  std::int64_t width, storedHeight;
  int bitCount;
  std::uint32_t compression = kRgb, colorsUsed = 0;
  if (*headerSize == 12) {
    width = *in.u16(at + 4);
    storedHeight = *in.u16(at + 6);
    bitCount = *in.u16(at + 10);
  } else {
    width = *in.i32(at + 4);
    storedHeight = *in.i32(at + 8);
    bitCount = *in.u16(at + 14);
    if (*headerSize >= 40) {
      compression = *in.u32(at + 16);
      colorsUsed = *in.u32(at + 32);
    }
  }

  if (width < 1 || width > kMaxDibSide) return "a width of " + str(width) + " pixels is not possible";
  const std::int64_t absHeight = storedHeight < 0 ? -storedHeight : storedHeight;
  if (absHeight < 1 || absHeight > kMaxDibSide) return "a height of " + str(storedHeight) + " pixels is not possible";
  const std::int64_t height = rows > 0 ? std::min<std::int64_t>(rows, kMaxDibSide) : absHeight;

  // What the compression field means depends on the header: 3 is Huffman
  // coding in the old form and bit fields in the new; 4 is 24-bit RLE in the
  // old form and JPEG in the new, except that 24-bit pixels cannot be JPEG.
  DibCoding coding = DibCoding::Plain;
  bool bitFields = false, alphaMask = false;
  switch (compression) {
    case kRgb:
      break;
    case kRle8:
      if (bitCount != 8) return "RLE8 compression needs 8 bits per pixel, not " + str(bitCount);
      coding = DibCoding::Rle8;
      break;
    case kRle4:
      if (bitCount != 4) return "RLE4 compression needs 4 bits per pixel, not " + str(bitCount);
      coding = DibCoding::Rle4;
      break;
    case kBitFields:
      if (old) return "Huffman-compressed bitmaps are not supported";
      bitFields = true;
      break;
    case kRle24OrJpeg:
      if (bitCount != 24) {
        if (old) return "24-bit RLE compression needs 24 bits per pixel, not " + str(bitCount);
        return "JPEG-compressed bitmaps are not supported";
      }
      coding = DibCoding::Rle24;
      break;
    case kPng:
      if (!old) return "PNG-compressed bitmaps are not supported";
      return "compression 5 is not supported";
    case kAlphaBitFields:
      if (old) return "compression 6 is not supported";
      bitFields = alphaMask = true;
      break;
    default:
      return "compression " + str(compression) + " is not supported";
  }
  switch (bitCount) {
    case 1:
    case 2:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
      break;
    default:
      return "bit count " + str(bitCount) + " is not a bitmap depth";
  }
  if (bitFields && bitCount != 16 && bitCount != 24 && bitCount != 32) {
    return "bit fields need 16, 24 or 32 bits per pixel, not " + str(bitCount);
  }
  if (coding != DibCoding::Plain && storedHeight < 0) return "a top-down bitmap cannot be compressed";

  const std::uint64_t pixels = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
  if (coding != DibCoding::Plain && pixels > kMaxRleDibPixels) {
    return "a compressed picture of " + str(width) + " x " + str(height) + " pixels is too large (the limit is " +
           str(static_cast<std::int64_t>(kMaxRleDibPixels)) + " pixels)";
  }
  if (pixels > kMaxDibPixels) {
    return "a picture of " + str(width) + " x " + str(height) + " pixels is too large (the limit is " +
           str(static_cast<std::int64_t>(kMaxDibPixels)) + " pixels)";
  }

  // The masks: in the header from 52 bytes on, otherwise right after it.
  std::uint64_t tableAt = at + *headerSize;
  std::array<std::uint32_t, 4> masks{};
  if (bitFields) {
    if (*headerSize >= 52) {
      for (int i = 0; i < 3; ++i) masks[i] = *in.u32(at + 40 + 4 * i);
      if (*headerSize >= 56) masks[3] = *in.u32(at + 52);
    } else {
      const int count = alphaMask ? 4 : 3;
      if (!in.has(tableAt, 4 * count)) return "the colour masks are cut off";
      for (int i = 0; i < count; ++i) masks[i] = *in.u32(tableAt + 4 * i);
      tableAt += 4 * count;
    }
  }
  if (!bitFields || (masks[0] | masks[1] | masks[2]) == 0) {
    if (bitCount == 16) masks = {0x7C00, 0x03E0, 0x001F, 0};
    if (bitCount == 24) masks = {0xFF0000, 0x00FF00, 0x0000FF, 0};
    if (bitCount == 32) masks = {0xFF0000, 0x00FF00, 0x0000FF, 0xFF000000};
  }

  // The colour table, and where the pixels start.
  const std::uint32_t entrySize = *headerSize == 12 ? 3 : 4;
  std::uint64_t entries = 0;
  if (bitCount <= 8) {
    const std::uint32_t most = std::uint32_t{1} << bitCount;
    if (colorsUsed > most) {
      return "the colour table lists " + str(colorsUsed) + " colours, more than " + str(bitCount) + " bits can index";
    }
    entries = colorsUsed ? colorsUsed : most;
  } else if (*headerSize != 12) {
    entries = colorsUsed;  // unused before the pixels; only its length matters
  }
  std::uint64_t pixelsAt = tableAt + entries * entrySize;
  if (pixelOffset) {
    if (*pixelOffset >= pixelsAt) {
      pixelsAt = *pixelOffset;  // a gap before the pixels
    } else if (bitCount <= 8 && colorsUsed == 0 && *pixelOffset >= tableAt + entrySize) {
      // Where the header counts no colours, an offset that leaves room for
      // fewer than a full table gives the length of a short one.
      entries = (*pixelOffset - tableAt) / entrySize;
      pixelsAt = *pixelOffset;
    } else if (bitCount > 8 && *pixelOffset >= tableAt) {
      pixelsAt = *pixelOffset;  // the table is not needed for these pixels
    }
    // Otherwise the offset points into the headers, or leaves no room for the
    // colours the pixels index: a writer's slip, and the pixels follow the
    // table.
  }
  if (!in.has(tableAt, entries * entrySize)) return "the colour table is cut off";

  out = {};
  out.width = static_cast<int>(width);
  out.height = static_cast<int>(height);
  out.bitCount = bitCount;
  out.topDown = storedHeight < 0;
  out.coding = coding;
  std::copy(masks.begin(), masks.end(), out.masks);
  out.pixelsAt = pixelsAt;
  if (bitCount <= 8) {
    out.palette.assign(std::size_t{1} << bitCount, 0);
    for (std::uint64_t i = 0; i < entries; ++i) {
      const std::uint64_t e = tableAt + i * entrySize;
      out.palette[i] =
          0xFF000000u | (std::uint32_t{*in.u8(e + 2)} << 16) | (std::uint32_t{*in.u8(e + 1)} << 8) | *in.u8(e);
    }
  }
  if (coding == DibCoding::Plain) {
    const std::uint64_t stride = dibRowBytes(out.width, bitCount);
    out.pixelBytes = stride * static_cast<std::uint64_t>(height);
    // The last row's padding may be left off.
    const std::uint64_t needed =
        stride * static_cast<std::uint64_t>(height - 1) + (static_cast<std::uint64_t>(width) * bitCount + 7) / 8;
    if (checkPixels && !in.has(pixelsAt, needed)) return "the pixel data is cut off";
  }
  return std::nullopt;
}

// A channel value of at most `most` (a mask shifted down) as the nearest of
// the 256 levels, v * 255 / most rounded, as bmpsuite's reference pictures
// and the common decoders widen 5-, 6- and 4-bit channels; repeating the bits
// downwards is off by one on some levels.
std::uint32_t nearestLevel(std::uint32_t value, std::uint32_t most) {
  return static_cast<std::uint32_t>((std::uint64_t{value} * 510 + most) / (std::uint64_t{most} * 2));
}

// One channel of a bit-field pixel: where it lies and how its values widen to
// 8 bits, through a table for channels of up to 8 bits.
struct Channel {
  int shift = 0;
  std::uint32_t mask = 0;  // after the shift
  bool tabled = true;
  std::array<std::uint8_t, 256> widened{};

  explicit Channel(std::uint32_t fieldMask) {
    if (fieldMask == 0) return;
    shift = std::countr_zero(fieldMask);
    mask = fieldMask >> shift;
    tabled = mask < widened.size();
    if (tabled) {
      for (std::uint32_t v = 0; v <= mask; ++v) widened[v] = static_cast<std::uint8_t>(nearestLevel(v, mask));
    }
  }
  std::uint32_t operator()(std::uint32_t pixel) const {
    const std::uint32_t v = (pixel >> shift) & mask;
    return tabled ? widened[v] : nearestLevel(v, mask);
  }
};

std::uint32_t littleEndian(const std::uint8_t* p, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

// Plain rows: bottom row first unless top-down.
bool decodePlain(std::span<const std::uint8_t> bytes, const DibHeader& h, std::uint32_t* out, std::size_t stride) {
  const std::size_t rowBytes = dibRowBytes(h.width, h.bitCount);
  const std::uint8_t* const data = bytes.data() + h.pixelsAt;
  const bool default32 = h.bitCount == 32 && h.masks[0] == 0xFF0000 && h.masks[1] == 0xFF00 && h.masks[2] == 0xFF &&
                         h.masks[3] == 0xFF000000u;
  const bool default24 =
      h.bitCount == 24 && h.masks[0] == 0xFF0000 && h.masks[1] == 0xFF00 && h.masks[2] == 0xFF && h.masks[3] == 0;
  const Channel red(h.masks[0]), green(h.masks[1]), blue(h.masks[2]), alpha(h.masks[3]);
  const std::uint32_t* const palette = h.palette.data();
  std::uint32_t alphaSeen = 0;
  for (int y = 0; y < h.height; ++y) {
    const std::uint8_t* row = data + static_cast<std::size_t>(y) * rowBytes;
    std::uint32_t* dst = out + static_cast<std::size_t>(h.topDown ? y : h.height - 1 - y) * stride;
    const int w = h.width;
    switch (h.bitCount) {
      case 1:
        for (int x = 0; x < w; ++x) dst[x] = palette[(row[x >> 3] >> (7 - (x & 7))) & 1];
        break;
      case 2:
        for (int x = 0; x < w; ++x) dst[x] = palette[(row[x >> 2] >> (6 - 2 * (x & 3))) & 3];
        break;
      case 4:
        for (int x = 0; x < w; ++x) dst[x] = palette[(row[x >> 1] >> (x & 1 ? 0 : 4)) & 15];
        break;
      case 8:
        for (int x = 0; x < w; ++x) dst[x] = palette[row[x]];
        break;
      default:
        if (default24) {
          for (int x = 0; x < w; ++x, row += 3) {
            dst[x] = 0xFF000000u | (std::uint32_t{row[2]} << 16) | (std::uint32_t{row[1]} << 8) | row[0];
          }
        } else if (default32) {
          for (int x = 0; x < w; ++x, row += 4) {
            const std::uint32_t v = littleEndian(row, 4);
            dst[x] = v;
            alphaSeen |= v;
          }
        } else {
          const int size = h.bitCount / 8;
          for (int x = 0; x < w; ++x, row += size) {
            const std::uint32_t v = littleEndian(row, size);
            const std::uint32_t a = h.masks[3] ? alpha(v) : 255;
            alphaSeen |= a << 24;
            dst[x] = (a << 24) | (red(v) << 16) | (green(v) << 8) | blue(v);
          }
        }
        break;
    }
  }
  const bool alphaFromFile = h.masks[3] != 0 && h.bitCount > 8 && (alphaSeen >> 24) != 0;
  // With an alpha channel that is 0 everywhere the writer did not use it.
  if (h.masks[3] != 0 && h.bitCount > 8 && !alphaFromFile) {
    for (int y = 0; y < h.height; ++y) {
      std::uint32_t* dst = out + static_cast<std::size_t>(y) * stride;
      for (int x = 0; x < h.width; ++x) dst[x] |= 0xFF000000u;
    }
  }
  return alphaFromFile;
}

// RLE8, RLE4 and 24-bit RLE: runs, absolute runs and the escapes for the end
// of a line, the end of the picture and a jump. Rows go up from the bottom;
// a stream that ends between codes leaves the rest transparent.
std::optional<std::string> decodeRle(std::span<const std::uint8_t> bytes, const DibHeader& h, std::uint32_t* out,
                                     std::size_t stride, std::uint64_t& end) {
  const ByteReader in(bytes);
  const std::int64_t width = h.width, height = h.height;
  for (std::int64_t y = 0; y < height; ++y) std::fill_n(out + y * static_cast<std::int64_t>(stride), width, 0u);
  const std::uint32_t* const palette = h.palette.data();
  std::uint64_t p = h.pixelsAt;
  std::int64_t x = 0, y = 0;
  const auto put = [&](std::uint32_t color) {
    if (x < width) out[static_cast<std::size_t>(height - 1 - y) * stride + static_cast<std::size_t>(x)] = color;
    ++x;
  };
  const auto color24 = [&](std::uint64_t at) {
    return 0xFF000000u | (std::uint32_t{bytes[at + 2]} << 16) | (std::uint32_t{bytes[at + 1]} << 8) | bytes[at];
  };
  while (y < height) {
    if (p >= bytes.size()) break;
    if (!in.has(p, 2)) return "the pixel data is cut off";
    const unsigned count = bytes[p], code = bytes[p + 1];
    p += 2;
    if (count > 0) {
      const unsigned run = std::min<std::int64_t>(count, std::max<std::int64_t>(width - x, 0));
      switch (h.coding) {
        case DibCoding::Rle8:
          for (unsigned i = 0; i < run; ++i) put(palette[code]);
          break;
        case DibCoding::Rle4:
          for (unsigned i = 0; i < run; ++i) put(palette[i % 2 == 0 ? code >> 4 : code & 15]);
          break;
        default:  // the run's colour is the three bytes after the count
          if (!in.has(p - 1, 3)) return "the pixel data is cut off";
          for (unsigned i = 0; i < run; ++i) put(color24(p - 1));
          p += 2;
          break;
      }
      x = std::min<std::int64_t>(x + count - run, width);
      continue;
    }
    if (code == 0) {  // end of line
      x = 0;
      ++y;
    } else if (code == 1) {  // end of picture
      break;
    } else if (code == 2) {  // jump right and up
      if (!in.has(p, 2)) return "the pixel data is cut off";
      x = std::min<std::int64_t>(x + bytes[p], width);
      y += bytes[p + 1];
      p += 2;
    } else {  // `code` pixels stored one by one, padded to a 16-bit boundary
      const std::uint64_t size = h.coding == DibCoding::Rle8   ? code
                                 : h.coding == DibCoding::Rle4 ? (code + 1) / 2
                                                               : 3 * std::uint64_t{code};
      if (!in.has(p, size)) return "the pixel data is cut off";
      for (unsigned i = 0; i < code && x < width; ++i) {
        switch (h.coding) {
          case DibCoding::Rle8:
            put(palette[bytes[p + i]]);
            break;
          case DibCoding::Rle4:
            put(palette[i % 2 == 0 ? bytes[p + i / 2] >> 4 : bytes[p + i / 2] & 15]);
            break;
          default:
            put(color24(p + 3 * std::uint64_t{i}));
            break;
        }
      }
      x = std::min<std::int64_t>(x, width);
      p += size + (size & 1);
    }
  }
  end = std::min<std::uint64_t>(p, bytes.size());
  return std::nullopt;
}

}  // namespace

std::optional<DibDimensions> readDibDimensions(std::span<const std::uint8_t> bytes) {
  const ByteReader in(bytes);
  const std::uint64_t at = isFileHeader(bytes) ? kBmpFileHeaderSize : 0;
  const auto headerSize = in.u32(at);
  if (!headerSize || !knownHeaderSize(*headerSize)) return std::nullopt;
  DibDimensions d;
  d.headerSize = *headerSize;
  if (*headerSize == 12) {
    if (!in.has(at, 12)) return std::nullopt;
    d.width = *in.u16(at + 4);
    d.storedHeight = *in.u16(at + 6);
    d.bitCount = *in.u16(at + 10);
  } else {
    if (!in.has(at, 16)) return std::nullopt;
    d.width = *in.i32(at + 4);
    d.storedHeight = *in.i32(at + 8);
    d.bitCount = *in.u16(at + 14);
  }
  return d;
}

DibHeaderResult readDibHeader(std::span<const std::uint8_t> bytes, int rows) {
  DibHeader header;
  if (auto error = parse(bytes, rows, true, header)) return {std::nullopt, std::move(*error)};
  return {std::move(header), {}};
}

DibPixelsResult decodeDibPixels(std::span<const std::uint8_t> bytes, const DibHeader& header, std::uint32_t* out,
                                std::size_t stride) {
  DibPixelsResult result;
  if (header.coding == DibCoding::Plain) {
    result.alphaFromFile = decodePlain(bytes, header, out, stride);
    result.end = header.pixelsAt + header.pixelBytes;
  } else if (auto error = decodeRle(bytes, header, out, stride, result.end)) {
    result.error = std::move(*error);
  }
  return result;
}

DibDecodeResult decodeDib(std::span<const std::uint8_t> bytes, int rows) {
  DibHeaderResult read = readDibHeader(bytes, rows);
  if (!read.header) return {std::nullopt, std::move(read.error)};
  const DibHeader& header = *read.header;
  DibPicture picture;
  picture.width = header.width;
  picture.height = header.height;
  picture.bitCount = header.bitCount;
  picture.argb.resize(static_cast<std::size_t>(header.width) * static_cast<std::size_t>(header.height));
  DibPixelsResult pixels = decodeDibPixels(bytes, header, picture.argb.data(), static_cast<std::size_t>(header.width));
  if (!pixels.error.empty()) return {std::nullopt, std::move(pixels.error)};
  picture.alphaFromFile = pixels.alphaFromFile;
  picture.pixelEnd = pixels.end;
  return {std::move(picture), {}};
}

std::optional<std::uint64_t> dibExtent(std::span<const std::uint8_t> bytes, int rows) {
  DibHeader header;
  if (parse(bytes, rows, false, header) || header.coding != DibCoding::Plain) return std::nullopt;
  return header.pixelsAt + header.pixelBytes;
}

bool looksLikeBitmap(std::span<const std::uint8_t> bytes) {
  if (isFileHeader(bytes)) return true;
  const ByteReader in(bytes);
  const auto size = in.u32(0);
  if (!size || !knownHeaderSize(*size)) return false;
  const auto planes = *size == 12 ? in.u16(8) : in.u16(12);
  return planes && *planes == 1;
}

}  // namespace quillet
