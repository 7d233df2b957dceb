// libFuzzer target for the GIF and JPEG checks: any bytes give an answer,
// never a read past the end. The input is also tried behind a GIF header and
// a JPEG start marker, so the walks past them are reached without seeds.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "core/io/gif_check.h"
#include "core/io/jpeg_check.h"

using namespace quillet;

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

void checkGifOf(std::span<const std::uint8_t> bytes) {
  const GifCheck check = checkGif(bytes);
  if (!looksLikeGif(bytes)) require(!check.ok());
  // A whole first image has pixels, and a file at least as long as its data.
  if (check.ok()) require(check.firstImage.width > 0 && check.firstImage.height > 0 && bytes.size() > 13);
}

void checkJpegOf(std::span<const std::uint8_t> bytes) {
  const std::string error = checkJpegEnd(bytes);
  // A complete file ends its walk on an end marker somewhere after the start.
  if (error.empty()) require(bytes.size() >= 4 && bytes[0] == 0xFF && bytes[1] == 0xD8);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  checkGifOf(bytes);
  checkJpegOf(bytes);
  std::vector<std::uint8_t> gif{'G', 'I', 'F', '8', '9', 'a'};
  gif.insert(gif.end(), bytes.begin(), bytes.end());
  checkGifOf(gif);
  std::vector<std::uint8_t> jpeg{0xFF, 0xD8};
  jpeg.insert(jpeg.end(), bytes.begin(), bytes.end());
  checkJpegOf(jpeg);
  return 0;
}
