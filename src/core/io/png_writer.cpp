#include "core/io/png_writer.h"

#include <zlib.h>

#include <array>
#include <cstdlib>
#include <string_view>

namespace quillet {
namespace {

void putU32BigEndian(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v >> 24));
  out.push_back(static_cast<std::uint8_t>(v >> 16));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
  out.push_back(static_cast<std::uint8_t>(v));
}

void putChunk(std::vector<std::uint8_t>& out, std::string_view type, std::span<const std::uint8_t> data) {
  putU32BigEndian(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t typeAt = out.size();
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), data.begin(), data.end());
  // The check sum covers the type and the data.
  uLong crc = crc32(0L, Z_NULL, 0);
  crc = crc32(crc, out.data() + typeAt, static_cast<uInt>(out.size() - typeAt));
  putU32BigEndian(out, static_cast<std::uint32_t>(crc));
}

int paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a);
  const int pb = std::abs(p - b);
  const int pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

// Each row as filtered by the five filters, the one whose bytes (read as
// signed) add up to the least kept.
std::vector<std::uint8_t> filteredRows(int width, int height, std::span<const std::uint8_t> rgba) {
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
  std::vector<std::uint8_t> out;
  out.reserve((rowBytes + 1) * static_cast<std::size_t>(height));
  std::array<std::vector<std::uint8_t>, 5> candidates;
  for (auto& c : candidates) c.resize(rowBytes);
  const std::vector<std::uint8_t> zeroRow(rowBytes, 0);
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row = rgba.data() + rowBytes * static_cast<std::size_t>(y);
    const std::uint8_t* above = y > 0 ? row - rowBytes : zeroRow.data();
    std::array<long, 5> cost{};
    for (std::size_t i = 0; i < rowBytes; ++i) {
      const int x = row[i];
      const int a = i >= 4 ? row[i - 4] : 0;
      const int b = above[i];
      const int c = i >= 4 ? above[i - 4] : 0;
      const std::array<int, 5> values = {x, x - a, x - b, x - (a + b) / 2, x - paeth(a, b, c)};
      for (std::size_t f = 0; f < 5; ++f) {
        const auto byte = static_cast<std::uint8_t>(values[f] & 0xFF);
        candidates[f][i] = byte;
        cost[f] += byte < 128 ? byte : 256 - byte;
      }
    }
    std::size_t best = 0;
    for (std::size_t f = 1; f < 5; ++f)
      if (cost[f] < cost[best]) best = f;
    out.push_back(static_cast<std::uint8_t>(best));
    out.insert(out.end(), candidates[best].begin(), candidates[best].end());
  }
  return out;
}

}  // namespace

std::vector<std::uint8_t> encodePngRgba(int width, int height, std::span<const std::uint8_t> rgba) {
  if (width < 1 || height < 1 || width > 65535 || height > 65535) return {};
  if (rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) return {};

  const std::vector<std::uint8_t> raw = filteredRows(width, height, rgba);
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::vector<std::uint8_t> packed(packedSize);
  if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), Z_DEFAULT_COMPRESSION) !=
      Z_OK)
    return {};
  packed.resize(packedSize);

  std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> header;
  putU32BigEndian(header, static_cast<std::uint32_t>(width));
  putU32BigEndian(header, static_cast<std::uint32_t>(height));
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits a sample, RGBA, deflate, filters per row, no interlace
  putChunk(out, "IHDR", header);
  putChunk(out, "IDAT", packed);
  putChunk(out, "IEND", {});
  return out;
}

}  // namespace quillet
