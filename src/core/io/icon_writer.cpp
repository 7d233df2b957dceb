#include "core/io/byte_reader.h"
#include "core/io/byte_writer.h"
#include "core/io/color_quantizer.h"
#include "core/io/dib_layout.h"
#include "core/io/icon_directory.h"
#include "core/io/icon_file.h"
#include "core/document/palette.h"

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
    static const PaletteLookup sixteen(out.table);
    // Most colours the table answers; the others are tried once per
    // distinct colour, since pictures repeat their colours.
    out.indices.resize(colors.size());
    std::vector<std::size_t> undecided;
    std::vector<ColorRef> undecidedColors;
    for (std::size_t i = 0; i < colors.size(); ++i) {
      const int known = sixteen.tableEntry(colors[i]);
      if (known >= 0) {
        out.indices[i] = static_cast<std::uint8_t>(known);
      } else {
        undecided.push_back(i);
        undecidedColors.push_back(colors[i]);
      }
    }
    const ColorCensus census = takeColorCensus(undecidedColors);
    std::vector<std::uint8_t> entryOf(census.colors.size());
    for (std::size_t k = 0; k < census.colors.size(); ++k)
      entryOf[k] = static_cast<std::uint8_t>(nearestColorIndex(out.table, census.colors[k]));
    for (std::size_t k = 0; k < undecided.size(); ++k) out.indices[undecided[k]] = entryOf[census.colorOf[k]];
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

// The image's pixels split into colours and the mask: transparent pixels
// become black, as the file stores them. The mask is set where the alpha is
// below half (only 0 at 32 bits, where `alpha` keeps the rest).
struct MaskedPixels {
  std::vector<ColorRef> colors;
  std::vector<std::uint8_t> isTransparent;
  std::vector<std::uint8_t> alpha;  // at 32 bits only
};

MaskedPixels separateTransparency(const ImageRaster& image, ColorRef transparent, bool keepAlpha) {
  const std::size_t pixelCount = image.pixels().size();
  MaskedPixels out{std::vector<ColorRef>(pixelCount), std::vector<std::uint8_t>(pixelCount), {}};
  if (keepAlpha) out.alpha.resize(pixelCount);
  const ColorRef key = colorPart(transparent);
  for (std::size_t i = 0; i < pixelCount; ++i) {
    const ColorRef pixel = image.pixels()[i];
    const int alpha = isPartlyTransparent(pixel) ? alphaOf(pixel, transparent) : colorPart(pixel) == key ? 0 : 255;
    out.isTransparent[i] = keepAlpha ? alpha == 0 : alpha < 128;
    out.colors[i] = out.isTransparent[i] ? kBlack : colorPart(pixel);
    if (keepAlpha) out.alpha[i] = static_cast<std::uint8_t>(alpha);
  }
  return out;
}

// The sizes of the parts of a one-image icon file.
struct IconLayout {
  int width = 0, height = 0, bitDepth = 0;
  std::size_t tableBytes = 0;
  std::size_t colorStride = 0, maskStride = 0;
  std::size_t colorBytes = 0, maskBytes = 0;
  std::size_t resourceBytes = 0;  // the bitmap header and everything after it
};

IconLayout layoutFor(int width, int height, int bitDepth) {
  IconLayout l{width, height, bitDepth};
  l.tableBytes = bitDepth >= 24 ? 0 : (std::size_t{1} << bitDepth) * 4;
  l.colorStride = dibRowBytes(width, bitDepth);
  l.maskStride = dibRowBytes(width, 1);
  l.colorBytes = l.colorStride * static_cast<std::size_t>(height);
  l.maskBytes = l.maskStride * static_cast<std::size_t>(height);
  l.resourceBytes = kBitmapInfoHeaderSize + l.tableBytes + l.colorBytes + l.maskBytes;
  return l;
}

// The directory with its one entry.
void putDirectory(ByteWriter& put, const IconLayout& l) {
  // Reserved, type 1 (icon), one image.
  put.u16(0);
  put.u16(1);
  put.u16(1);
  const IconEntryFields record = iconRecord(l.width, l.height, l.bitDepth);
  put.u8(record.width);
  put.u8(record.height);
  put.u8(record.colorCount);
  put.u8(record.reserved);
  put.u16(record.field4);
  put.u16(record.field6);
  put.u32(static_cast<std::uint32_t>(l.resourceBytes));
  put.u32(kIconDirectorySize + kIconEntrySize);
}

// BITMAPINFOHEADER; the height counts the colour rows and the mask rows.
void putBitmapHeader(ByteWriter& put, const IconLayout& l) {
  put.u32(kBitmapInfoHeaderSize);
  put.i32(l.width);
  put.i32(2 * l.height);
  put.u16(1);
  put.u16(static_cast<std::uint32_t>(l.bitDepth));
  put.u32(0);  // BI_RGB
  put.u32(static_cast<std::uint32_t>(l.colorBytes + l.maskBytes));
  put.u32(0);
  put.u32(0);
  // Colours used: the whole table at 8 bits; 0 (all of it) at 1 and 4 bits.
  put.u32(l.bitDepth == 8 ? 256 : 0);
  put.u32(0);
}

void putColorTable(ByteWriter& put, const std::vector<ColorRef>& table) {
  for (ColorRef c : table) {
    put.u8(static_cast<std::uint32_t>(blueOf(c)));
    put.u8(static_cast<std::uint32_t>(greenOf(c)));
    put.u8(static_cast<std::uint32_t>(redOf(c)));
    put.u8(0);
  }
}

// Colour rows, then mask rows, both bottom row first, into `rows` (zeroed,
// so the padding stays zero).
void putRows(std::uint8_t* rows, const IconLayout& l, const MaskedPixels& pixels, const IndexedPixels& indexed) {
  std::uint8_t* const maskRows = rows + l.colorBytes;
  for (int y = 0; y < l.height; ++y) {
    const std::size_t fileRow = static_cast<std::size_t>(l.height - 1 - y);
    std::uint8_t* const colorRow = rows + fileRow * l.colorStride;
    std::uint8_t* const maskRow = maskRows + fileRow * l.maskStride;
    for (int x = 0; x < l.width; ++x) {
      const std::size_t i =
          static_cast<std::size_t>(y) * static_cast<std::size_t>(l.width) + static_cast<std::size_t>(x);
      if (pixels.isTransparent[i]) setRowBit(maskRow, x);
      switch (l.bitDepth) {
        case 1:
          if (indexed.indices[i]) setRowBit(colorRow, x);
          break;
        case 4:
          colorRow[x / 2] |= static_cast<std::uint8_t>(x % 2 == 0 ? indexed.indices[i] << 4 : indexed.indices[i]);
          break;
        case 8:
          colorRow[x] = indexed.indices[i];
          break;
        case 24: {
          const ColorRef c = pixels.colors[i];
          colorRow[3 * x] = static_cast<std::uint8_t>(blueOf(c));
          colorRow[3 * x + 1] = static_cast<std::uint8_t>(greenOf(c));
          colorRow[3 * x + 2] = static_cast<std::uint8_t>(redOf(c));
          break;
        }
        default: {  // 32: straight (not premultiplied) alpha
          const ColorRef c = pixels.colors[i];
          colorRow[4 * x] = static_cast<std::uint8_t>(blueOf(c));
          colorRow[4 * x + 1] = static_cast<std::uint8_t>(greenOf(c));
          colorRow[4 * x + 2] = static_cast<std::uint8_t>(redOf(c));
          colorRow[4 * x + 3] = pixels.alpha[i];
          break;
        }
      }
    }
  }
}

}  // namespace

std::vector<std::uint8_t> encodeIcon(const ImageRaster& image, ColorRef transparent, int bitDepth) {
  if (bitDepth != 1 && bitDepth != 4 && bitDepth != 8 && bitDepth != 24 && bitDepth != 32) return {};
  const int w = image.width(), h = image.height();
  // The directory keeps each side in one byte, 0 standing for 256.
  if (w < 1 || h < 1 || w > 256 || h > 256) return {};

  const MaskedPixels pixels = separateTransparency(image, transparent, bitDepth == 32);
  const IconLayout layout = layoutFor(w, h, bitDepth);
  const IndexedPixels indexed = bitDepth >= 24 ? IndexedPixels{} : indexPixels(pixels.colors, bitDepth);

  std::vector<std::uint8_t> out;
  out.reserve(kIconDirectorySize + kIconEntrySize + layout.resourceBytes);
  ByteWriter put(out);
  putDirectory(put, layout);
  putBitmapHeader(put, layout);
  putColorTable(put, indexed.table);
  const std::size_t rowsStart = out.size();
  out.resize(rowsStart + layout.colorBytes + layout.maskBytes, 0);
  putRows(out.data() + rowsStart, layout, pixels, indexed);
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
