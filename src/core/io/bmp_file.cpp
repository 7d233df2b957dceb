// encodeBmp24 and bitmapFileIsComplete, declared with the icon codecs.
#include <cstdlib>

#include "core/io/byte_reader.h"
#include "core/io/byte_writer.h"
#include "core/io/dib_layout.h"
#include "core/io/icon_file.h"

namespace quillet {

std::vector<std::uint8_t> encodeBmp24(const ImageRaster& image) {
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

  out.resize(pixelOffset + imageBytes, 0);
  for (int y = 0; y < h; ++y) {
    std::uint8_t* row = out.data() + pixelOffset + static_cast<std::size_t>(h - 1 - y) * stride;
    for (int x = 0; x < w; ++x) {
      const ColorRef c = static_cast<ColorRef>(image.point(x, y));
      *row++ = static_cast<std::uint8_t>(blueOf(c));
      *row++ = static_cast<std::uint8_t>(greenOf(c));
      *row++ = static_cast<std::uint8_t>(redOf(c));
    }
  }
  return out;
}

bool bitmapFileIsComplete(std::span<const std::uint8_t> bytes) {
  const ByteReader in(bytes);
  if (!in.has(0, kBmpFileHeaderSize + kBitmapInfoHeaderSize) || bytes[0] != 'B' || bytes[1] != 'M') return true;
  if (*in.u32(14) < kBitmapInfoHeaderSize) return true;  // the old OS/2 header: left to the reader
  const std::int64_t width = *in.i32(18);
  const std::int64_t height = std::abs(static_cast<std::int64_t>(*in.i32(22)));
  const int bitCount = *in.u16(28);
  const std::uint32_t compression = *in.u32(30);
  constexpr std::uint32_t kRgb = 0, kBitFields = 3, kAlphaBitFields = 6;
  if (compression != kRgb && compression != kBitFields && compression != kAlphaBitFields) return true;
  if (width <= 0 || bitCount == 0) return true;  // no pixel array to measure; readers refuse these
  const std::uint64_t pixelsAt = *in.u32(10);
  const std::uint64_t rowBytes = (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(bitCount) + 31) / 32 * 4;
  if (pixelsAt > bytes.size()) return false;
  return static_cast<std::uint64_t>(height) <= (bytes.size() - pixelsAt) / rowBytes;
}

}  // namespace quillet
