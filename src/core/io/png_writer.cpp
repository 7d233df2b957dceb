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

// The byte filter `f` gives from the pixel's byte `x`, the one before it `a`,
// above it `b` and above-before `c`.
inline std::uint8_t filteredByte(int f, int x, int a, int b, int c) {
  switch (f) {
    case 1:
      return static_cast<std::uint8_t>(x - a);
    case 2:
      return static_cast<std::uint8_t>(x - b);
    case 3:
      return static_cast<std::uint8_t>(x - (a + b) / 2);
    case 4:
      return static_cast<std::uint8_t>(x - paeth(a, b, c));
    default:
      return static_cast<std::uint8_t>(x);
  }
}

inline int signedSize(std::uint8_t byte) { return byte < 128 ? byte : 256 - byte; }

// Each row with the filter whose bytes (read as signed) add up to the least.
std::vector<std::uint8_t> filteredRows(int width, int height, std::span<const std::uint8_t> rgba) {
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
  std::vector<std::uint8_t> out((rowBytes + 1) * static_cast<std::size_t>(height));
  const std::vector<std::uint8_t> zeroRow(rowBytes, 0);
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row = rgba.data() + rowBytes * static_cast<std::size_t>(y);
    const std::uint8_t* above = y > 0 ? row - rowBytes : zeroRow.data();
    // The first pixel has nothing before it; the rest of the row is
    // measured in one branch-free pass per filter.
    std::array<long, 5> cost{};
    for (std::size_t i = 0; i < 4; ++i) {
      cost[0] += signedSize(row[i]);
      cost[1] += signedSize(row[i]);
      cost[2] += signedSize(static_cast<std::uint8_t>(row[i] - above[i]));
      cost[3] += signedSize(static_cast<std::uint8_t>(row[i] - above[i] / 2));
      cost[4] += signedSize(static_cast<std::uint8_t>(row[i] - above[i]));
    }
    for (std::size_t i = 4; i < rowBytes; ++i) {
      const int x = row[i], a = row[i - 4], b = above[i], c = above[i - 4];
      cost[0] += signedSize(static_cast<std::uint8_t>(x));
      cost[1] += signedSize(static_cast<std::uint8_t>(x - a));
      cost[2] += signedSize(static_cast<std::uint8_t>(x - b));
      cost[3] += signedSize(static_cast<std::uint8_t>(x - (a + b) / 2));
      cost[4] += signedSize(static_cast<std::uint8_t>(x - paeth(a, b, c)));
    }
    int best = 0;
    for (int f = 1; f < 5; ++f)
      if (cost[static_cast<std::size_t>(f)] < cost[static_cast<std::size_t>(best)]) best = f;
    std::uint8_t* to = out.data() + (rowBytes + 1) * static_cast<std::size_t>(y);
    *to++ = static_cast<std::uint8_t>(best);
    for (std::size_t i = 0; i < rowBytes; ++i)
      to[i] = filteredByte(best, row[i], i >= 4 ? row[i - 4] : 0, above[i], i >= 4 ? above[i - 4] : 0);
  }
  return out;
}

// The filtered rows compressed. Filtering leaves mostly runs and small
// differences, which the fastest level packs within a few per cent of the
// default at a third of its time (a set is made while the user waits).
bool deflated(const std::vector<std::uint8_t>& raw, std::vector<std::uint8_t>& packed) {
  z_stream stream{};
  if (deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return false;
  packed.resize(deflateBound(&stream, static_cast<uLong>(raw.size())));
  stream.next_in = const_cast<Bytef*>(raw.data());
  stream.avail_in = static_cast<uInt>(raw.size());
  stream.next_out = packed.data();
  stream.avail_out = static_cast<uInt>(packed.size());
  const int status = deflate(&stream, Z_FINISH);
  packed.resize(stream.total_out);
  deflateEnd(&stream);
  return status == Z_STREAM_END;
}

}  // namespace

std::vector<std::uint8_t> encodePngRgba(int width, int height, std::span<const std::uint8_t> rgba) {
  if (width < 1 || height < 1 || width > 65535 || height > 65535) return {};
  if (rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) return {};

  const std::vector<std::uint8_t> raw = filteredRows(width, height, rgba);
  std::vector<std::uint8_t> packed;
  if (!deflated(raw, packed)) return {};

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
