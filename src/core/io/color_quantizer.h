#pragma once
#include <array>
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
// equally near entries. `palette` must not be empty. Tries every entry.
std::size_t nearestColorIndex(std::span<const ColorRef> palette, ColorRef c);

// The same answer as nearestColorIndex, ties included, found faster: the
// entries are kept in order of their red value, and the search walks out
// from the query's red value both ways, stopping each way once the red
// difference alone is farther than the best entry so far. Queries in a row
// that are near each other start from the previous answer, or from a hint.
class NearestColorSearch {
 public:
  explicit NearestColorSearch(std::span<const ColorRef> palette);
  std::size_t nearest(ColorRef c);
  // The same, starting from the entry `hint`, best one known to lie near.
  std::size_t nearest(ColorRef c, std::size_t hint);
  // The nearest entry of each of `colors`, found among the few entries that
  // can be nearest to anything in the colours' bounding box; `hint` is an
  // entry near all of them (the mean of their median-cut box).
  void nearestInBox(std::span<const ColorRef> colors, std::size_t hint, std::vector<std::size_t>& answers);

 private:
  struct Entry {
    int red, green, blue;
    std::uint32_t index;  // in the palette
  };
  std::vector<Entry> byRed_;
  std::vector<std::size_t> positionOf_;  // of each palette entry in byRed_
  std::array<std::size_t, 257> firstFromRed_{};  // the first of byRed_ with at least that red
  std::size_t last_ = 0;  // the previous answer, a palette index
  // The entries sorted into cells of kCellWidth on each channel, for
  // nearestInBox: the entries of cell k are byCell_[cellStart_[k]] up to
  // byCell_[cellStart_[k + 1]].
  static constexpr int kCellWidth = 32;
  static constexpr int kCellsPerChannel = 256 / kCellWidth;
  std::vector<Entry> byCell_;
  std::vector<std::uint32_t> cellStart_;
  std::vector<Entry> candidates_;  // nearestInBox's, kept for their memory
};

// nearestColorIndex for a small palette used again and again (the 16
// colours): a table over the colour cube in cells of 8 x 8 x 8 holds the
// answer wherever a whole cell has one entry strictly nearest (true when
// all eight corners do, the entry's region being convex); colours in the
// other cells try every entry, once per distinct colour.
class PaletteLookup {
 public:
  explicit PaletteLookup(std::span<const ColorRef> palette);
  std::size_t nearest(ColorRef c) const;
  // The table's answer, or -1 where the cell of `c` has none.
  int tableEntry(ColorRef c) const {
    const std::uint8_t cell =
        cells_[static_cast<std::size_t>(((redOf(c) >> 3) * 32 + (greenOf(c) >> 3)) * 32 + (blueOf(c) >> 3))];
    return cell == kMixed ? -1 : cell;
  }
  std::span<const ColorRef> palette() const { return palette_; }

 private:
  static constexpr std::uint8_t kMixed = 0xFF;
  std::vector<ColorRef> palette_;
  std::vector<std::uint8_t> cells_;  // 32 x 32 x 32: an entry, or kMixed
};

// The distinct colours of a picture, and which of them each pixel has.
struct ColorCensus {
  std::vector<ColorRef> colors;  // distinct, alpha byte cleared, in the order they first occur
  std::vector<std::uint32_t> counts;  // pixels of each
  std::vector<std::uint32_t> colorOf;  // per pixel, an index into `colors`
};
ColorCensus takeColorCensus(std::span<const ColorRef> colors);

int squaredColorDistance(ColorRef a, ColorRef b);

}  // namespace quillet
