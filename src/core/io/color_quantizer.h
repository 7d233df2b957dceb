#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/document/color.h"

namespace quillet {

struct IndexedColors {
  std::vector<ColorRef> palette;      // at most the requested number of entries
  std::vector<std::uint8_t> indices;  // one per input colour, into `palette`
};

// Indexes `colors` (one per pixel) with a palette of at most `maxColors`
// (1..256) entries. When there are no more distinct colours than that, the
// palette is exactly those colours in ascending 0x00BBGGRR order, so nothing
// is lost. Otherwise the palette comes from a median cut: the box of colours
// with the largest squared error around its mean is split at the pixel-count
// median of its widest channel (by variance) until there are enough boxes,
// each box gives its mean, and every colour takes its nearest entry by
// squared RGB distance. `keepExact`, when it occurs among the colours, keeps
// an entry of its own in either case (the icon writer needs black exactly).
IndexedColors quantizeColors(std::span<const ColorRef> colors, std::size_t maxColors,
                             std::optional<ColorRef> keepExact = std::nullopt);

// Index of the entry nearest to `c` by squared RGB distance; the first of
// equally near entries. `palette` must not be empty.
std::size_t nearestColorIndex(std::span<const ColorRef> palette, ColorRef c);

int squaredColorDistance(ColorRef a, ColorRef b);

}  // namespace quillet
