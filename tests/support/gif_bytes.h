#pragma once
// A small GIF writer for tests: the blocks of the GIF89a layout and an LZW
// encoder as GIF encoders use it (growing code sizes, a clear code when the
// table fills, or a full table kept as it is). The codes are a list, so a
// test can break them before they are packed.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace quillet::testing {

struct LzwCode {
  int value = 0;
  int bits = 0;
};

// The codes of `indices`: a clear code first and the end code last.
inline std::vector<LzwCode> lzwCodes(const std::vector<std::uint8_t>& indices, int minBits, bool clearWhenFull = true) {
  const int clear = 1 << minBits;
  const int end = clear + 1;
  std::vector<LzwCode> codes;
  int bits = minBits + 1;
  int next = clear + 2;
  std::map<std::pair<int, int>, int> table;
  codes.push_back({clear, bits});
  if (indices.empty()) {
    codes.push_back({end, bits});
    return codes;
  }
  int prefix = indices[0];
  bool firstAfterClear = true;
  for (std::size_t i = 1; i < indices.size(); ++i) {
    const int pixel = indices[i];
    const auto found = table.find({prefix, pixel});
    if (found != table.end()) {
      prefix = found->second;
      continue;
    }
    codes.push_back({prefix, bits});
    firstAfterClear = false;
    if (next < 4096) {
      table[{prefix, pixel}] = next++;
      // The decoder adds its entry one code later, so it widens its codes
      // when this side has made one entry more than the width holds.
      if (next > (1 << bits) && bits < 12) ++bits;
      if (next == 4096 && clearWhenFull) {
        codes.push_back({clear, bits});
        table.clear();
        bits = minBits + 1;
        next = clear + 2;
        firstAfterClear = true;
      }
    }
    prefix = pixel;
  }
  codes.push_back({prefix, bits});
  // The decoder's entry for the last code may widen the end code.
  if (!firstAfterClear && next + 1 > (1 << bits) && bits < 12) ++bits;
  codes.push_back({end, bits});
  return codes;
}

// Least significant bit first, the last byte padded with zeros.
inline std::vector<std::uint8_t> packCodes(const std::vector<LzwCode>& codes) {
  std::vector<std::uint8_t> out;
  std::uint32_t buffer = 0;
  int count = 0;
  for (const LzwCode& code : codes) {
    buffer |= static_cast<std::uint32_t>(code.value) << count;
    count += code.bits;
    while (count >= 8) {
      out.push_back(static_cast<std::uint8_t>(buffer & 0xFF));
      buffer >>= 8;
      count -= 8;
    }
  }
  if (count > 0) out.push_back(static_cast<std::uint8_t>(buffer & 0xFF));
  return out;
}

// Sub-blocks of at most 255 bytes and the empty one that ends them.
inline void appendSubBlocks(std::vector<std::uint8_t>& out, const std::vector<std::uint8_t>& data) {
  for (std::size_t at = 0; at < data.size(); at += 255) {
    const std::size_t size = std::min<std::size_t>(255, data.size() - at);
    out.push_back(static_cast<std::uint8_t>(size));
    out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(at),
               data.begin() + static_cast<std::ptrdiff_t>(at + size));
  }
  out.push_back(0);
}

// The bits of a colour table's size field: 2^(n + 1) entries hold `colours`.
inline int tableSizeBits(std::size_t colours) {
  int n = 0;
  while ((std::size_t{2} << n) < colours && n < 7) ++n;
  return n;
}

struct GifImage {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> indices;     // row by row
  int transparent = -1;                  // an index, written in a graphic control extension
  std::vector<std::uint8_t> localTable;  // red, green, blue per entry; none when empty
  int minBits = 0;                       // 0: from the colour table, at least 2
  std::vector<LzwCode> codes;            // when not empty, written instead of the indices' codes
  std::vector<std::uint8_t> data;        // when not empty, written instead of any codes
};

struct GifFile {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> table;  // the global colour table: red, green, blue per entry
  int background = 0;
  std::vector<GifImage> images;
};

inline void appendU16(std::vector<std::uint8_t>& out, int value) {
  out.push_back(static_cast<std::uint8_t>(value & 0xFF));
  out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

inline void appendTable(std::vector<std::uint8_t>& out, const std::vector<std::uint8_t>& table) {
  out.insert(out.end(), table.begin(), table.end());
  // Padded with black to the size its field states.
  const std::size_t colours = table.size() / 3;
  const std::size_t stated = std::size_t{2} << tableSizeBits(colours);
  out.insert(out.end(), (stated - colours) * 3, 0);
}

inline std::vector<std::uint8_t> gifBytes(const GifFile& file) {
  std::vector<std::uint8_t> out{'G', 'I', 'F', '8', '9', 'a'};
  appendU16(out, file.width);
  appendU16(out, file.height);
  const bool global = !file.table.empty();
  out.push_back(static_cast<std::uint8_t>(global ? 0x80 | 0x70 | tableSizeBits(file.table.size() / 3) : 0x70));
  out.push_back(static_cast<std::uint8_t>(file.background));
  out.push_back(0);
  if (global) appendTable(out, file.table);
  for (const GifImage& image : file.images) {
    if (image.transparent >= 0) {
      out.insert(out.end(), {0x21, 0xF9, 4, 0x01, 10, 0, static_cast<std::uint8_t>(image.transparent), 0});
    }
    out.push_back(0x2C);
    appendU16(out, image.left);
    appendU16(out, image.top);
    appendU16(out, image.width);
    appendU16(out, image.height);
    const bool local = !image.localTable.empty();
    out.push_back(static_cast<std::uint8_t>(local ? 0x80 | tableSizeBits(image.localTable.size() / 3) : 0));
    if (local) appendTable(out, image.localTable);
    const std::size_t colours = (local ? image.localTable.size() : file.table.size()) / 3;
    const int minBits = image.minBits > 0 ? image.minBits : std::max(2, tableSizeBits(colours) + 1);
    out.push_back(static_cast<std::uint8_t>(minBits));
    if (!image.data.empty()) {
      appendSubBlocks(out, image.data);
    } else {
      appendSubBlocks(out, packCodes(image.codes.empty() ? lzwCodes(image.indices, minBits) : image.codes));
    }
  }
  out.push_back(0x3B);
  return out;
}

}  // namespace quillet::testing
