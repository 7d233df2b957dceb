#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "core/io/icon_directory.h"
#include "core/io/icon_set.h"

// What the parts of the icon set share: where a source goes on a square
// of a set size, and the images a set keeps from the file it came from.
namespace quillet::icon_set_parts {

inline bool validImage(const RgbaImage& image) {
  return image.width > 0 && image.height > 0 &&
         image.rgba.size() == static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4;
}

// Where an image of `width` x `height` lies in a square of `size`, its
// proportions kept, centred.
struct Placement {
  int width = 0, height = 0, left = 0, top = 0;
};

Placement fitted(int width, int height, int size);

// `image` put at (left, top) on a transparent square of `size`.
RgbaImage placedOnSquare(const RgbaImage& image, int size, int left, int top);

// A source brought to a square of `size`, and where its own pixels went (for
// the hot spot).
struct SquareImage {
  RgbaImage image;
  Placement placement;
};

// The picture or document a set falls back to, brought to each size. The
// sizes scaled smoothly are all made in one pass over the source the first
// time one is needed: a large picture is read once, not once a size.
class SquareSource {
 public:
  SquareSource(const RgbaImage& source, const std::vector<int>& sizes, SetUpscale upscale)
      : source_(source), sizes_(sizes), upscale_(upscale) {}

  SquareImage at(int size) {
    Placement p = fitted(source_.width, source_.height, size);
    if (byBlocks(size)) {
      const int factor = size / std::max(source_.width, source_.height);
      p = {source_.width * factor, source_.height * factor, (size - source_.width * factor) / 2,
           (size - source_.height * factor) / 2};
      return {placedOnSquare(scaledByBlocks(source_, factor), size, p.left, p.top), p};
    }
    if (p.width == source_.width && p.height == source_.height)
      return {placedOnSquare(source_, size, p.left, p.top), p};
    if (scaled_.empty()) scaleAll();
    const auto found = std::find(scaledSizes_.begin(), scaledSizes_.end(), size);
    return {placedOnSquare(scaled_[static_cast<std::size_t>(found - scaledSizes_.begin())], size, p.left, p.top), p};
  }

 private:
  bool byBlocks(int size) const {
    return upscale_ == SetUpscale::PixelBlocks && std::max(source_.width, source_.height) < size;
  }
  void scaleAll() {
    std::vector<std::pair<int, int>> targets;
    for (const int size : sizes_) {
      const Placement p = fitted(source_.width, source_.height, size);
      if (byBlocks(size) || (p.width == source_.width && p.height == source_.height)) continue;
      scaledSizes_.push_back(size);
      targets.emplace_back(p.width, p.height);
    }
    scaled_ = scaledSmoothToSizes(source_, targets);
  }

  const RgbaImage& source_;
  const std::vector<int>& sizes_;
  SetUpscale upscale_;
  std::vector<int> scaledSizes_;
  std::vector<RgbaImage> scaled_;
};

// A hot spot in the document's pixels, on the image the document's picture
// was placed as: the pixel whose area holds the hot spot's top-left corner.
int scaledHotSpot(int hot, int documentSide, int placedSide, int offset, int size);

struct KeptImage {
  IconImageInfo info;
  std::span<const std::uint8_t> data;
};

std::vector<KeptImage> keptImagesOf(std::span<const std::uint8_t> file, std::optional<std::size_t> edited,
                                    IconFileType& type);

// A kept bitmap's pixels with their alpha: from its own alpha at 32 bits
// when it has any, else from its mask.
std::optional<RgbaImage> decodedKeptBitmap(const KeptImage& kept);

}  // namespace quillet::icon_set_parts
