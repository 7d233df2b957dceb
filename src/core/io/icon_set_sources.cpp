#include "core/io/icon_set_parts.h"

#include <algorithm>
#include <cmath>

#include "core/io/dib_decoder.h"
#include "core/io/icon_file.h"

// Where each source goes on a square of a set size, and the images a set
// keeps from the file the document came from.

namespace quillet::icon_set_parts {

// `image` put at (left, top) on a transparent square of `size`.
RgbaImage placedOnSquare(const RgbaImage& image, int size, int left, int top) {
  RgbaImage out{size, size, std::vector<std::uint8_t>(static_cast<std::size_t>(size) * size * 4, 0)};
  for (int y = 0; y < image.height; ++y) {
    const int ty = top + y;
    if (ty < 0 || ty >= size) continue;
    for (int x = 0; x < image.width; ++x) {
      const int tx = left + x;
      if (tx < 0 || tx >= size) continue;
      const std::size_t from = (static_cast<std::size_t>(y) * image.width + x) * 4;
      const std::size_t to = (static_cast<std::size_t>(ty) * size + tx) * 4;
      std::copy_n(image.rgba.begin() + static_cast<std::ptrdiff_t>(from), 4,
                  out.rgba.begin() + static_cast<std::ptrdiff_t>(to));
    }
  }
  return out;
}

Placement fitted(int width, int height, int size) {
  Placement p;
  if (width >= height) {
    p.width = size;
    p.height = std::max(1, static_cast<int>(std::lround(static_cast<double>(size) * height / width)));
  } else {
    p.height = size;
    p.width = std::max(1, static_cast<int>(std::lround(static_cast<double>(size) * width / height)));
  }
  p.left = (size - p.width) / 2;
  p.top = (size - p.height) / 2;
  return p;
}

// A hot spot in the document's pixels, on the image the document's picture
// was placed as: the pixel whose area holds the hot spot's top-left corner.
int scaledHotSpot(int hot, int documentSide, int placedSide, int offset, int size) {
  if (documentSide <= 0) return 0;
  const auto scaled =
      static_cast<int>(static_cast<std::int64_t>(std::clamp(hot, 0, documentSide - 1)) * placedSide / documentSide);
  return std::clamp(offset + scaled, 0, size - 1);
}

std::vector<KeptImage> keptImagesOf(std::span<const std::uint8_t> file, std::optional<std::size_t> edited,
                                    IconFileType& type) {
  std::vector<KeptImage> out;
  if (file.empty()) return out;
  const IconImageList list = listIconImages(file);
  type = list.type;
  for (const IconImageInfo& info : list.images) {
    if (info.index == edited || !info.readable() || !info.dataInFile || info.width != info.height || info.width < 1 ||
        info.width > kMaxSetSize)
      continue;
    out.push_back({info, file.subspan(info.offset, info.size)});
  }
  return out;
}

// A kept bitmap's pixels with their alpha: from its own alpha at 32 bits
// when it has any, else from its mask.
std::optional<RgbaImage> decodedKeptBitmap(const KeptImage& kept) {
  IconImageEntry entry{kept.info.fields, std::vector<std::uint8_t>(kept.data.begin(), kept.data.end())};
  const std::vector<std::uint8_t> single = joinIconImages(IconFileType::Icon, std::span(&entry, 1));
  const IconDecodeResult decoded = decodeIcon(single);
  if (!decoded.icon || !decoded.icon->png.empty()) return std::nullopt;
  const DecodedIcon& icon = *decoded.icon;
  if (icon.width != kept.info.width || icon.height != kept.info.height) return std::nullopt;
  RgbaImage out{icon.width, icon.height, std::vector<std::uint8_t>(icon.pixels.size() * 4, 0)};
  if (icon.bitCount == 32) {
    const DibDecodeResult dib = decodeDib(kept.data, icon.height);
    if (dib.picture && dib.picture->alphaFromFile && dib.picture->argb.size() == icon.pixels.size()) {
      for (std::size_t i = 0; i < icon.pixels.size(); ++i) {
        const std::uint32_t argb = dib.picture->argb[i];
        const auto a = static_cast<std::uint8_t>(argb >> 24);
        if (a == 0) continue;
        out.rgba[i * 4] = static_cast<std::uint8_t>(argb >> 16);
        out.rgba[i * 4 + 1] = static_cast<std::uint8_t>(argb >> 8);
        out.rgba[i * 4 + 2] = static_cast<std::uint8_t>(argb);
        out.rgba[i * 4 + 3] = a;
      }
      return out;
    }
  }
  for (std::size_t i = 0; i < icon.pixels.size(); ++i) {
    if (icon.transparent[i]) continue;
    const ColorRef p = icon.pixels[i];
    out.rgba[i * 4] = static_cast<std::uint8_t>(redOf(p));
    out.rgba[i * 4 + 1] = static_cast<std::uint8_t>(greenOf(p));
    out.rgba[i * 4 + 2] = static_cast<std::uint8_t>(blueOf(p));
    out.rgba[i * 4 + 3] = static_cast<std::uint8_t>(255 - static_cast<int>(p >> 24));
  }
  return out;
}

}  // namespace quillet::icon_set_parts
