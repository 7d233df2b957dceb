#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/io/picture_limits.h"

namespace quillet {

// Device-independent bitmaps: BMP files (with their 14-byte 'BM' file header)
// and bare DIBs (header first, as the clipboard and icon entries hold them).
// Headers of 12 and 16/64 bytes (the two old forms) and of 40, 52, 56, 108
// and 124 bytes; 1, 2, 4, 8, 16, 24 and 32 bits per pixel; bit-field masks;
// RLE8, RLE4 and 24-bit RLE. Every read is bounds-checked, and nothing is
// allocated from a size the data cannot back.

// Each side is at most this many pixels.
inline constexpr int kMaxDibSide = 65535;
// At most as many pixels in all as the largest picture opened.
inline constexpr std::uint64_t kMaxDibPixels = std::uint64_t{kMaxPictureSide} * kMaxPictureSide;
// An RLE stream of a few bytes can describe a picture of any size, so a
// compressed picture is held to this (4096 x 4096).
inline constexpr std::uint64_t kMaxRleDibPixels = std::uint64_t{4096} * 4096;

enum class DibCoding { Plain, Rle8, Rle4, Rle24 };

// The sizes a bitmap header gives, read without checking them: the header's
// size in bytes, the width and the stored height (negative for top-down rows)
// and the bits per pixel. For callers that decide the rows themselves.
struct DibDimensions {
  std::uint32_t headerSize = 0;
  std::int64_t width = 0;
  std::int64_t storedHeight = 0;
  int bitCount = 0;
};

// What a bitmap's headers say, checked: everything the pixels are decoded by.
struct DibHeader {
  int width = 0;
  int height = 0;  // the rows decoded
  int bitCount = 0;
  bool topDown = false;
  DibCoding coding = DibCoding::Plain;
  // Red, green, blue and alpha masks at 16, 24 and 32 bits; alpha 0 for none.
  std::uint32_t masks[4] = {0, 0, 0, 0};
  // At 1 to 8 bits, 2^bitCount colours as 0xAARRGGBB: opaque for those the
  // table lists, 0 (transparent) for indices past its end.
  std::vector<std::uint32_t> palette;
  // Where the pixel data starts in the bytes handed in, and for plain rows
  // how many bytes the padded rows take.
  std::uint64_t pixelsAt = 0;
  std::uint64_t pixelBytes = 0;
};

struct DibHeaderResult {
  std::optional<DibHeader> header;
  // Why there is none: a short lower-case English phrase naming the cause.
  std::string error;
};

// The dimensions of the bitmap at the start of `bytes` (a 'BM' file or a bare
// DIB); nothing when its header is not there or of a size not read
// (readDibHeader says which).
std::optional<DibDimensions> readDibDimensions(std::span<const std::uint8_t> bytes);

// Reads and checks the headers and the colour table, and that plain pixel
// rows are all there. `rows`, when not 0, replaces the header's height (an
// icon's header counts its mask rows too).
DibHeaderResult readDibHeader(std::span<const std::uint8_t> bytes, int rows = 0);

struct DibPixelsResult {
  // Whether the alpha came from the file (32 bits, or an alpha mask, with
  // some pixel's alpha not 0); otherwise every pixel the data gives is opaque.
  bool alphaFromFile = false;
  // The offset just past the pixel data read.
  std::uint64_t end = 0;
  std::string error;  // empty when the pixels were decoded
};

// Decodes the pixels of `bytes` (the same bytes the header came from) into
// `out`: header.height rows, top row first, `stride` pixels apart, each
// 0xAARRGGBB. Pixels the data leaves out (an index past the colour table,
// those an RLE stream skips or never reaches) are 0, transparent.
DibPixelsResult decodeDibPixels(std::span<const std::uint8_t> bytes, const DibHeader& header, std::uint32_t* out,
                                std::size_t stride);

struct DibPicture {
  int width = 0;
  int height = 0;
  int bitCount = 0;
  std::vector<std::uint32_t> argb;  // top row first, 0xAARRGGBB
  bool alphaFromFile = false;
  std::uint64_t pixelEnd = 0;  // as DibPixelsResult::end
};

struct DibDecodeResult {
  std::optional<DibPicture> picture;
  std::string error;
};

// readDibHeader and decodeDibPixels into a picture of its own.
DibDecodeResult decodeDib(std::span<const std::uint8_t> bytes, int rows = 0);

// How many bytes a bare, uncompressed DIB at the start of `bytes` takes for
// `rows` rows (0: the header's): header, masks, colour table and padded pixel
// rows, whether or not `bytes` holds them all. Nothing when the header or
// colour table is unreadable or the pixels are compressed.
std::optional<std::uint64_t> dibExtent(std::span<const std::uint8_t> bytes, int rows = 0);

// Whether `bytes` start like a bitmap: a 'BM' file header, or a bare DIB
// header of a known size with one plane.
bool looksLikeBitmap(std::span<const std::uint8_t> bytes);

}  // namespace quillet
