// encodeBmp24, declared with the icon codecs.
#include "core/io/byte_writer.h"
#include "core/io/dib_layout.h"
#include "core/io/icon_file.h"

namespace quillet {

// Writes the file header, the info header, then h rows of dibRowBytes(w, 24) bytes each; an image
// without pixels gives an empty vector rather than a file.
std::vector<std::uint8_t> encodeBmp24(const ImageRaster& image, ColorRef transparent) {
  const int w = image.width(), h = image.height();
  if (w < 1 || h < 1) return {};
  constexpr std::uint32_t kPixelsPerMetre = 2835;  // 72 dots per inch
  const std::size_t stride = dibRowBytes(w, 24);
  const std::size_t imageBytes = stride * static_cast<std::size_t>(h);
  const std::uint32_t pixelOffset = kBmpFileHeaderSize + kBitmapInfoHeaderSize;

  std::vector<std::uint8_t> out;
  out.reserve(pixelOffset + imageBytes);
  ByteWriter put(out);
  put.u8('B');
  put.u8('M');
  // The whole file's size, headers plus pixel data; the two zero words after it are reserved.
  put.u32(static_cast<std::uint32_t>(pixelOffset + imageBytes));
  put.u16(0);
  put.u16(0);
  put.u32(pixelOffset);
  put.u32(kBitmapInfoHeaderSize);
  put.i32(w);
  put.i32(h);  // positive: bottom row first
  put.u16(1);
  put.u16(24);
  put.u32(0);  // BI_RGB
  put.u32(static_cast<std::uint32_t>(imageBytes));
  put.u32(kPixelsPerMetre);
  put.u32(kPixelsPerMetre);
  put.u32(0);
  put.u32(0);

  // Zero-filling first means any bytes past 3 * w in a row stay zero, since the loop writes only
  // the pixels.
  out.resize(pixelOffset + imageBytes, 0);
  for (int y = 0; y < h; ++y) {
    // Image row y lands at file row h - 1 - y: with h = 4, row 0 starts at pixelOffset + 3 *
    // stride.
    std::uint8_t* row = out.data() + pixelOffset + static_cast<std::size_t>(h - 1 - y) * stride;
    for (int x = 0; x < w; ++x) {
      // No alpha at 24 bits: a partly transparent pixel is cut at half.
      const ColorRef c = alphaCutAtHalf(static_cast<ColorRef>(image.point(x, y)), transparent);
      *row++ = static_cast<std::uint8_t>(blueOf(c));
      *row++ = static_cast<std::uint8_t>(greenOf(c));
      *row++ = static_cast<std::uint8_t>(redOf(c));
    }
  }
  return out;
}

}  // namespace quillet
