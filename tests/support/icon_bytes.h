#pragma once
// Hand-made icon and bitmap bytes for tests, samples and the fuzz corpus:
// shapes the editor's own writer never produces (32-bit entries, longer
// bitmap headers, PNG entries) and fields patched into lies.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace quillet::testing {

inline void putU16(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  if (b.size() < at + 2) b.resize(at + 2, 0);
  b[at] = static_cast<std::uint8_t>(v & 0xFF);
  b[at + 1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
}
inline void putU32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  putU16(b, at, v & 0xFFFF);
  putU16(b, at + 2, v >> 16);
}
inline std::uint32_t getU32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
inline std::uint16_t getU16(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

struct BitmapFields {
  std::uint32_t headerSize = 40;
  std::int32_t width = 1;
  std::int32_t storedHeight = 2;  // colour rows plus mask rows
  std::uint16_t bitCount = 32;
  std::uint32_t compression = 0;
  std::uint32_t colorsUsed = 0;
  std::vector<std::uint8_t> table;  // blue, green, red, 0 per entry
  std::vector<std::uint8_t> rows;   // colour rows then mask rows, bottom first, padded
};

// The header (zero-filled up to `headerSize`), the table and the rows.
inline std::vector<std::uint8_t> bitmapBytes(const BitmapFields& s) {
  std::vector<std::uint8_t> b(s.headerSize >= 40 ? s.headerSize : 40, 0);
  putU32(b, 0, s.headerSize);
  putU32(b, 4, static_cast<std::uint32_t>(s.width));
  putU32(b, 8, static_cast<std::uint32_t>(s.storedHeight));
  putU16(b, 12, 1);
  putU16(b, 14, s.bitCount);
  putU32(b, 16, s.compression);
  putU32(b, 32, s.colorsUsed);
  b.insert(b.end(), s.table.begin(), s.table.end());
  b.insert(b.end(), s.rows.begin(), s.rows.end());
  return b;
}

// A one-entry directory (type 1 icon, 2 cursor) with `data` right after it.
inline std::vector<std::uint8_t> iconFileAround(const std::vector<std::uint8_t>& data, std::uint8_t width,
                                                std::uint8_t height, std::uint16_t type = 1, std::uint16_t field10 = 0,
                                                std::uint16_t field12 = 0) {
  std::vector<std::uint8_t> b(22, 0);
  // Room for the data first: GCC 12 misreads the growing insert as out of bounds.
  b.reserve(22 + data.size());
  putU16(b, 2, type);
  putU16(b, 4, 1);
  b[6] = width;
  b[7] = height;
  putU16(b, 10, field10);
  putU16(b, 12, field12);
  putU32(b, 14, static_cast<std::uint32_t>(data.size()));
  putU32(b, 18, 22);
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

// A directory of several entries (type 1 icon, 2 cursor), their data after
// it in order.
struct IconEntry {
  std::uint8_t width = 4;
  std::uint8_t height = 2;
  std::uint16_t field4 = 0;  // planes, or a cursor's hot spot x
  std::uint16_t field6 = 0;  // bit count, or a cursor's hot spot y
  std::vector<std::uint8_t> data;
  std::optional<std::uint32_t> offset;  // where the data is said to be, when not where it is
};
inline std::vector<std::uint8_t> iconFileOf(const std::vector<IconEntry>& entries, std::uint16_t type = 1) {
  std::vector<std::uint8_t> b(6 + 16 * entries.size(), 0);
  putU16(b, 2, type);
  putU16(b, 4, static_cast<std::uint32_t>(entries.size()));
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const IconEntry& e = entries[i];
    const std::size_t at = 6 + 16 * i;
    b[at] = e.width;
    b[at + 1] = e.height;
    putU16(b, at + 4, e.field4);
    putU16(b, at + 6, e.field6);
    putU32(b, at + 8, static_cast<std::uint32_t>(e.data.size()));
    putU32(b, at + 12, e.offset.value_or(static_cast<std::uint32_t>(b.size())));
    b.insert(b.end(), e.data.begin(), e.data.end());
  }
  return b;
}

// A 1x1 PNG (an opaque red pixel), for PNG entries.
inline std::vector<std::uint8_t> tinyPng() {
  return {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
          0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00, 0x00, 0x90, 0x77, 0x53, 0xDE, 0x00, 0x00, 0x00,
          0x0C, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0xF8, 0xCF, 0xC0, 0x00, 0x00, 0x03, 0x01, 0x01, 0x00, 0xC9,
          0xFE, 0x92, 0xEF, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
}

// A PNG of `width` x `height` opaque pixels of one colour, written by hand:
// 8-bit RGBA rows behind filter byte 0, kept in stored (uncompressed) deflate
// blocks, with the CRCs and the Adler-32 the format asks for.
inline std::vector<std::uint8_t> solidPng(std::uint32_t width, std::uint32_t height, std::uint8_t red = 255,
                                          std::uint8_t green = 0, std::uint8_t blue = 0) {
  const auto putBig = [](std::vector<std::uint8_t>& b, std::uint32_t v) {
    for (int shift : {24, 16, 8, 0}) b.push_back(static_cast<std::uint8_t>((v >> shift) & 0xFF));
  };
  const auto crc32 = [](const std::uint8_t* p, std::size_t n) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < n; ++i) {
      c ^= p[i];
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    return c ^ 0xFFFFFFFFu;
  };
  std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  const auto chunk = [&](const char* type, const std::vector<std::uint8_t>& data) {
    putBig(png, static_cast<std::uint32_t>(data.size()));
    std::vector<std::uint8_t> typed(type, type + 4);
    typed.insert(typed.end(), data.begin(), data.end());
    png.insert(png.end(), typed.begin(), typed.end());
    putBig(png, crc32(typed.data(), typed.size()));
  };
  std::vector<std::uint8_t> header;
  putBig(header, width);
  putBig(header, height);
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter choice, no interlace
  chunk("IHDR", header);

  const std::size_t stride = 1 + 4 * static_cast<std::size_t>(width);
  std::vector<std::uint8_t> raw(stride * height, 0);
  for (std::size_t y = 0; y < height; ++y) {
    for (std::size_t x = 0; x < width; ++x) {
      std::uint8_t* pixel = &raw[y * stride + 1 + 4 * x];
      pixel[0] = red;
      pixel[1] = green;
      pixel[2] = blue;
      pixel[3] = 255;
    }
  }
  std::vector<std::uint8_t> zlib = {0x78, 0x01};
  std::size_t at = 0;
  do {
    const std::size_t n = std::min<std::size_t>(raw.size() - at, 65535);
    zlib.push_back(at + n == raw.size() ? 1 : 0);
    zlib.insert(zlib.end(), {static_cast<std::uint8_t>(n & 0xFF), static_cast<std::uint8_t>(n >> 8),
                             static_cast<std::uint8_t>(~n & 0xFF), static_cast<std::uint8_t>((~n >> 8) & 0xFF)});
    zlib.insert(zlib.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                raw.begin() + static_cast<std::ptrdiff_t>(at + n));
    at += n;
  } while (at < raw.size());
  std::uint32_t a = 1, b = 0;
  for (std::uint8_t v : raw) {
    a = (a + v) % 65521;
    b = (b + a) % 65521;
  }
  putBig(zlib, (b << 16) | a);
  chunk("IDAT", zlib);
  chunk("IEND", {});
  return png;
}

}  // namespace quillet::testing
