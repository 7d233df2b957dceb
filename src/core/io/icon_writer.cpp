#include "core/io/byte_reader.h"
#include "core/io/byte_writer.h"
#include "core/io/color_quantizer.h"
#include "core/io/dib_layout.h"
#include "core/io/icon_file.h"
#include "core/tools/paint_colors.h"

namespace quillet {

namespace {

constexpr ColorRef kBlack = 0;

// 1 bit: black or white by luminance (ITU-R BT.601 weights), white from
// half brightness up, so yellow stays visible and pure blue turns black the
// way the eye sees them.
std::uint8_t blackOrWhite(ColorRef c) {
  const int luma1000 = 299 * redOf(c) + 587 * greenOf(c) + 114 * blueOf(c);
  return luma1000 * 2 >= 255 * 1000 ? 1 : 0;
}

struct IndexedPixels {
  std::vector<ColorRef> table;
  std::vector<std::uint8_t> indices;  // row-major, top row first
};

// The colour table and each pixel's index at 1, 4 or 8 bits. `colors` has the
// transparent pixels already black, and black always maps to an entry that is
// exactly black.
IndexedPixels indexPixels(const std::vector<ColorRef>& colors, int bitDepth) {
  IndexedPixels out;
  if (bitDepth == 1) {
    out.table = {kBlack, rgb(255, 255, 255)};
    for (ColorRef c : colors) out.indices.push_back(blackOrWhite(c));
  } else if (bitDepth == 4) {
    out.table.assign(kPaletteColors.begin(), kPaletteColors.end());
    for (ColorRef c : colors) out.indices.push_back(static_cast<std::uint8_t>(nearestColorIndex(out.table, c)));
  } else {
    IndexedColors indexed = quantizeColors(colors, 256, kBlack);
    out.table = std::move(indexed.palette);
    out.indices = std::move(indexed.indices);
  }
  out.table.resize(std::size_t{1} << bitDepth, 0);  // unused entries stay zero
  return out;
}

// Sets bit `x` of a row packed most significant bit first (leftmost pixel in
// bit 7 of the first byte).
void setRowBit(std::uint8_t* row, int x) { row[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8)); }

}  // namespace

std::vector<std::uint8_t> encodeIcon(const ImageRaster& image, ColorRef transparent, int bitDepth) {
  if (bitDepth != 1 && bitDepth != 4 && bitDepth != 8 && bitDepth != 24) return {};
  const int w = image.width(), h = image.height();
  // The directory keeps each side in one byte, 0 standing for 256.
  if (w < 1 || h < 1 || w > 256 || h > 256) return {};

  const std::size_t pixelCount = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
  std::vector<std::uint8_t> isTransparent(pixelCount);
  std::vector<ColorRef> colors(pixelCount);
  for (std::size_t i = 0; i < pixelCount; ++i) {
    const ColorRef c = image.pixels()[i] & 0x00FFFFFFu;
    isTransparent[i] = c == (transparent & 0x00FFFFFFu);
    colors[i] = isTransparent[i] ? kBlack : c;
  }

  const std::size_t tableEntries = bitDepth == 24 ? 0 : std::size_t{1} << bitDepth;
  const std::size_t tableBytes = tableEntries * 4;
  const std::size_t xorStride = dibRowBytes(w, bitDepth);
  const std::size_t andStride = dibRowBytes(w, 1);
  const std::size_t xorBytes = xorStride * static_cast<std::size_t>(h);
  const std::size_t andBytes = andStride * static_cast<std::size_t>(h);
  const std::size_t resourceBytes = kBitmapInfoHeaderSize + tableBytes + xorBytes + andBytes;
  const std::uint32_t dataOffset = kIconDirectorySize + kIconEntrySize;

  std::vector<std::uint8_t> out;
  out.reserve(dataOffset + resourceBytes);
  ByteWriter put(out);
  // Directory: reserved, type 1 (icon), one image.
  put.u16(0);
  put.u16(1);
  put.u16(1);
  // Its entry. Planes and bit count stay 0 at 4 and 8 bits, as the classic
  // writers leave them; readers take the depth from the bitmap header.
  put.u8(static_cast<std::uint32_t>(w & 0xFF));
  put.u8(static_cast<std::uint32_t>(h & 0xFF));
  put.u8(bitDepth == 1 ? 2 : bitDepth == 4 ? 16 : 0);
  put.u8(0);
  put.u16(bitDepth == 24 ? 1 : 0);
  put.u16(bitDepth == 1 ? 1 : bitDepth == 24 ? 24 : 0);
  put.u32(static_cast<std::uint32_t>(resourceBytes));
  put.u32(dataOffset);
  // BITMAPINFOHEADER; the height counts the colour rows and the mask rows.
  put.u32(kBitmapInfoHeaderSize);
  put.i32(w);
  put.i32(2 * h);
  put.u16(1);
  put.u16(static_cast<std::uint32_t>(bitDepth));
  put.u32(0);  // BI_RGB
  put.u32(static_cast<std::uint32_t>(xorBytes + andBytes));
  put.u32(0);
  put.u32(0);
  put.u32(0);
  put.u32(0);

  IndexedPixels indexed;
  if (bitDepth != 24) {
    indexed = indexPixels(colors, bitDepth);
    for (ColorRef c : indexed.table) {
      put.u8(static_cast<std::uint32_t>(blueOf(c)));
      put.u8(static_cast<std::uint32_t>(greenOf(c)));
      put.u8(static_cast<std::uint32_t>(redOf(c)));
      put.u8(0);
    }
  }

  // Colour rows, then mask rows, both bottom row first; padding stays zero.
  const std::size_t xorStart = out.size();
  out.resize(xorStart + xorBytes + andBytes, 0);
  std::uint8_t* const xorRows = out.data() + xorStart;
  std::uint8_t* const andRows = xorRows + xorBytes;
  for (int y = 0; y < h; ++y) {
    const std::size_t fileRow = static_cast<std::size_t>(h - 1 - y);
    std::uint8_t* const xorRow = xorRows + fileRow * xorStride;
    std::uint8_t* const andRow = andRows + fileRow * andStride;
    for (int x = 0; x < w; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x);
      if (isTransparent[i]) setRowBit(andRow, x);
      switch (bitDepth) {
        case 1:
          if (indexed.indices[i]) setRowBit(xorRow, x);
          break;
        case 4:
          xorRow[x / 2] |= static_cast<std::uint8_t>(x % 2 == 0 ? indexed.indices[i] << 4 : indexed.indices[i]);
          break;
        case 8:
          xorRow[x] = indexed.indices[i];
          break;
        default:
          xorRow[3 * x] = static_cast<std::uint8_t>(blueOf(colors[i]));
          xorRow[3 * x + 1] = static_cast<std::uint8_t>(greenOf(colors[i]));
          xorRow[3 * x + 2] = static_cast<std::uint8_t>(redOf(colors[i]));
          break;
      }
    }
  }
  return out;
}

std::optional<std::vector<std::uint8_t>> cursorFromIcon(std::span<const std::uint8_t> icon, int hotX, int hotY,
                                                        std::string* error) {
  const auto fail = [error](std::string why) -> std::optional<std::vector<std::uint8_t>> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  constexpr std::uint32_t kHeaderBytes = kIconDirectorySize + kIconEntrySize;
  const ByteReader in(icon);
  if (!in.has(0, kHeaderBytes)) return fail("the file is too short for an icon directory");
  const std::uint16_t type = *in.u16(2);
  if (*in.u16(0) != 0 || (type != 1 && type != 2)) return fail("the file is not an icon");
  if (*in.u16(4) != 1) return fail("the icon does not hold exactly one image");
  if (*in.u32(18) != kHeaderBytes) return fail("the image data does not follow the directory");
  const std::uint32_t resourceBytes = *in.u32(14);
  if (resourceBytes == 0) return fail("the image data is empty");
  if (!in.has(kHeaderBytes, resourceBytes)) return fail("the image data runs past the end of the file");
  if (hotX < 0 || hotY < 0 || hotX > 0xFFFF || hotY > 0xFFFF) return fail("the hot spot is out of range");

  std::vector<std::uint8_t> out(icon.begin(), icon.begin() + kHeaderBytes + resourceBytes);
  out[2] = 2;
  out[3] = 0;
  out[10] = static_cast<std::uint8_t>(hotX & 0xFF);
  out[11] = static_cast<std::uint8_t>(hotX >> 8);
  out[12] = static_cast<std::uint8_t>(hotY & 0xFF);
  out[13] = static_cast<std::uint8_t>(hotY >> 8);
  return out;
}

}  // namespace quillet
