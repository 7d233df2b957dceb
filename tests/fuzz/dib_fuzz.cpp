// libFuzzer target for the bitmap decoder: any bytes must give a picture or a
// reason, never a crash, and what decodes must hold together.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "core/io/dib_decoder.h"

using namespace quillet;

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

void checkPicture(std::span<const std::uint8_t> bytes, const DibDecodeResult& result, int rows) {
  if (!result.picture) {
    require(!result.error.empty());
    return;
  }
  const DibPicture& p = *result.picture;
  require(p.width >= 1 && p.width <= kMaxDibSide && p.height >= 1 && p.height <= kMaxDibSide);
  require(rows == 0 || p.height == rows);
  require(p.argb.size() == static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height));
  require(p.bitCount == 1 || p.bitCount == 2 || p.bitCount == 4 || p.bitCount == 8 || p.bitCount == 16 ||
          p.bitCount == 24 || p.bitCount == 32);
  require(p.pixelEnd <= bytes.size() + 3);  // a last row may lack its padding

  // Decoding into rows further apart gives the same pixels, and nothing
  // lands between the rows.
  const DibHeaderResult header = readDibHeader(bytes, rows);
  require(header.header.has_value());
  const std::size_t stride = static_cast<std::size_t>(p.width) + 3;
  std::vector<std::uint32_t> spaced(stride * static_cast<std::size_t>(p.height), 0xDEADBEEFu);
  const DibPixelsResult again = decodeDibPixels(bytes, *header.header, spaced.data(), stride);
  require(again.error.empty() && again.alphaFromFile == p.alphaFromFile && again.end == p.pixelEnd);
  for (int y = 0; y < p.height; ++y) {
    for (std::size_t x = 0; x < stride; ++x) {
      const std::uint32_t got = spaced[static_cast<std::size_t>(y) * stride + x];
      if (x < static_cast<std::size_t>(p.width)) {
        require(got == p.argb[static_cast<std::size_t>(y) * static_cast<std::size_t>(p.width) + x]);
      } else {
        require(got == 0xDEADBEEFu);
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  checkPicture(bytes, decodeDib(bytes), 0);
  const int rows = static_cast<int>(size % 5);  // as an icon decides its rows
  checkPicture(bytes, decodeDib(bytes, rows), rows);
  if (const auto extent = dibExtent(bytes)) require(*extent > 0);
  if (const auto dims = readDibDimensions(bytes)) require(dims->headerSize >= 12);
  (void)looksLikeBitmap(bytes);
  return 0;
}
