#pragma once
#include <cstdint>
#include <span>
#include <string>

namespace quillet {

// Where the first image of a GIF lies on its logical screen.
struct GifFrameArea {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

// What a walk through a GIF up to the end of its first image found.
struct GifCheck {
  std::string error;  // empty when the first image is whole; else what is wrong
  int screenWidth = 0;
  int screenHeight = 0;
  GifFrameArea firstImage;

  bool ok() const { return error.empty(); }
};

// "GIF87a" or "GIF89a".
bool looksLikeGif(std::span<const std::uint8_t> bytes);

// Walks the blocks to the first image and runs its LZW codes without
// decoding them: a code not yet in the table, codes that make more pixels
// than the image holds, or data that ends before the image is full make it
// damaged. Toolkit readers show such an image half drawn and call it read.
// Survives any bytes; reads nothing past the end.
GifCheck checkGif(std::span<const std::uint8_t> bytes);

}  // namespace quillet
