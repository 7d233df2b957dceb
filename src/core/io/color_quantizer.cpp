#include "core/io/color_quantizer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <queue>
#include <utility>

namespace quillet {

namespace {

struct ColorCount {
  ColorRef color;
  std::uint32_t count;
  std::uint32_t id = 0;  // which colour of the caller's list
};

// Red, green or blue: the low, middle or high byte of 0x00BBGGRR.
int channel(ColorRef c, int axis) { return static_cast<int>((c >> (8 * axis)) & 0xFFu); }

// Pixel count and the sums of each channel and of its square over a set of
// colours. Integers, so a box's are its halves' added up exactly.
struct Moments {
  std::uint64_t n = 0;
  std::array<std::uint64_t, 3> sum{}, sumSq{};
};

Moments momentsOf(const std::vector<ColorCount>& entries, std::size_t begin, std::size_t end) {
  Moments m;
  for (std::size_t i = begin; i < end; ++i) {
    const std::uint64_t w = entries[i].count;
    m.n += w;
    for (int a = 0; a < 3; ++a) {
      const std::uint64_t v = static_cast<std::uint64_t>(channel(entries[i].color, a));
      m.sum[a] += w * v;
      m.sumSq[a] += w * v * v;
    }
  }
  return m;
}

Moments operator-(Moments a, const Moments& b) {
  a.n -= b.n;
  for (int i = 0; i < 3; ++i) {
    a.sum[i] -= b.sum[i];
    a.sumSq[i] -= b.sumSq[i];
  }
  return a;
}

// A box of the median cut: a run of `ColorCount`s, with what choosing and
// splitting it needs.
struct Box {
  std::size_t begin = 0;
  std::size_t end = 0;
  Moments moments;
  double squaredError = 0;  // sum over its pixels of the squared distance to its mean
  int axis = 0;             // the channel with the largest spread
  ColorRef mean = 0;
};

Box makeBox(std::size_t begin, std::size_t end, const Moments& m) {
  Box box{begin, end, m};
  // Doubles hold these sums and the square of each sum exactly (all stay
  // below 2^53), so the spread is the same whatever order they came in.
  const double n = static_cast<double>(m.n);
  double widest = -1;
  std::array<int, 3> mean{};
  for (int a = 0; a < 3; ++a) {
    const double sum = static_cast<double>(m.sum[a]), sumSq = static_cast<double>(m.sumSq[a]);
    const double spread = std::max(0.0, sumSq - sum * sum / n);
    box.squaredError += spread;
    if (spread > widest) {
      widest = spread;
      box.axis = a;
    }
    // sum / n rounded half up, in integers: a quotient of numbers this
    // size is never near enough a half for the double's rounding to tell.
    mean[a] = static_cast<int>((2 * m.sum[a] + m.n) / (2 * m.n));
  }
  box.mean = rgb(mean[0], mean[1], mean[2]);
  return box;
}

// Reorders the box's entries so that those before the returned split point
// are exactly the ones that come first when the box is ordered by its axis
// channel, then by colour, up to the first point where at least half the
// pixels lie before it; both halves keep at least one colour. Only the split
// depends on that order, and a box's mean and error depend only on which
// colours it holds, so instead of sorting the box this counts the pixels per
// channel value and orders just the entries of the one value where the half
// falls.
std::size_t splitBox(std::vector<ColorCount>& entries, const Box& box) {
  const int axis = box.axis;
  const std::uint64_t total = box.moments.n;
  const auto first = entries.begin() + static_cast<std::ptrdiff_t>(box.begin);
  const auto last = entries.begin() + static_cast<std::ptrdiff_t>(box.end);
  const auto byAxisThenColor = [axis](const ColorCount& a, const ColorCount& b) {
    const int ca = channel(a.color, axis), cb = channel(b.color, axis);
    return ca != cb ? ca < cb : a.color < b.color;
  };
  if (box.end - box.begin <= 8) {
    // A small box is simply put in that order.
    std::sort(first, last, byAxisThenColor);
    std::size_t split = box.begin;
    std::uint64_t seen = 0;
    do {
      seen += entries[split++].count;
    } while (split < box.end - 1 && seen * 2 < total);
    return split;
  }
  std::array<std::uint64_t, 256> pixelsAt{};
  int lowest = 255;
  for (auto it = first; it != last; ++it) {
    const int v = channel(it->color, axis);
    pixelsAt[static_cast<std::size_t>(v)] += it->count;
    lowest = std::min(lowest, v);
  }
  // The channel value whose entries take the running count to half.
  int half = lowest;
  std::uint64_t before = 0;  // pixels of the values below `half`
  while (half < 255 && (before + pixelsAt[static_cast<std::size_t>(half)]) * 2 < total)
    before += pixelsAt[static_cast<std::size_t>(half++)];
  // One pass puts the entries below that value first and those above it last.
  auto below = first, beyond = last;
  for (auto it = first; it != beyond;) {
    const int v = channel(it->color, axis);
    if (v < half) {
      std::iter_swap(it++, below++);
    } else if (v > half) {
      std::iter_swap(it, --beyond);
    } else {
      ++it;
    }
  }
  std::sort(below, beyond, byAxisThenColor);
  // Walk the value's entries in order, as the walk over the whole ordered
  // box would: at least one entry before the split, at least one after.
  std::size_t split = static_cast<std::size_t>(below - entries.begin());
  if (split >= box.end - 1) return box.end - 1;  // the walk would have stopped at the last entry
  std::uint64_t seen = before;
  do {
    seen += entries[split++].count;
  } while (split < box.end - 1 && seen * 2 < total);
  return split;
}

// Median cut of `entries` (distinct colours, more of them than `boxes`) into
// `boxes` means. `entries` ends up grouped by box: `ranges[j]` is the run of
// box j, whose mean is the j-th returned.
std::vector<ColorRef> medianCut(std::vector<ColorCount>& entries, std::size_t boxes,
                                std::vector<std::pair<std::size_t, std::size_t>>& ranges) {
  if (boxes == 0 || entries.empty()) return {};
  std::vector<Box> cut{makeBox(0, entries.size(), momentsOf(entries, 0, entries.size()))};
  // The boxes of two colours or more by their error, the first of the
  // largest on top: the box each round splits.
  using Candidate = std::pair<double, std::size_t>;  // error, place in `cut`
  const auto splitsLater = [](const Candidate& a, const Candidate& b) {
    return a.first != b.first ? a.first < b.first : a.second > b.second;
  };
  std::priority_queue<Candidate, std::vector<Candidate>, decltype(splitsLater)> queue(splitsLater);
  const auto offer = [&](std::size_t at) {
    if (cut[at].end - cut[at].begin >= 2) queue.push({cut[at].squaredError, at});
  };
  offer(0);
  while (cut.size() < boxes) {
    if (queue.empty()) break;  // every box is one colour: cannot happen with more colours than boxes
    const std::size_t worstAt = queue.top().second;
    queue.pop();
    Box* const worst = &cut[worstAt];
    const Box box = *worst;
    const std::size_t split = splitBox(entries, box);
    // Sum up the smaller half; the other is what remains of the box.
    if (split - box.begin <= box.end - split) {
      const Moments low = momentsOf(entries, box.begin, split);
      *worst = makeBox(box.begin, split, low);
      cut.push_back(makeBox(split, box.end, box.moments - low));
    } else {
      const Moments high = momentsOf(entries, split, box.end);
      *worst = makeBox(box.begin, split, box.moments - high);
      cut.push_back(makeBox(split, box.end, high));
    }
    offer(worstAt);
    offer(cut.size() - 1);
  }
  std::vector<ColorRef> means;
  means.reserve(cut.size());
  for (const Box& b : cut) {
    ranges.emplace_back(b.begin, b.end);
    means.push_back(b.mean);
  }
  return means;
}

}  // namespace

int squaredColorDistance(ColorRef a, ColorRef b) {
  const int dr = redOf(a) - redOf(b), dg = greenOf(a) - greenOf(b), db = blueOf(a) - blueOf(b);
  return dr * dr + dg * dg + db * db;
}

std::size_t nearestColorIndex(std::span<const ColorRef> palette, ColorRef c) {
  std::size_t best = 0;
  int bestDistance = squaredColorDistance(palette[0], c);
  for (std::size_t i = 1; i < palette.size() && bestDistance > 0; ++i) {
    const int d = squaredColorDistance(palette[i], c);
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return best;
}

NearestColorSearch::NearestColorSearch(std::span<const ColorRef> palette) {
  byRed_.reserve(palette.size());
  for (std::size_t i = 0; i < palette.size(); ++i)
    byRed_.push_back({redOf(palette[i]), greenOf(palette[i]), blueOf(palette[i]), static_cast<std::uint32_t>(i)});
  std::stable_sort(byRed_.begin(), byRed_.end(), [](const Entry& a, const Entry& b) { return a.red < b.red; });
  positionOf_.resize(palette.size());
  for (std::size_t at = 0; at < byRed_.size(); ++at) positionOf_[byRed_[at].index] = at;
  // The entries by cell, blue cells within a green cell within a red one.
  const auto cellOf = [](const Entry& e) {
    return static_cast<std::size_t>(((e.red / kCellWidth) * kCellsPerChannel + e.green / kCellWidth) * kCellsPerChannel +
                                    e.blue / kCellWidth);
  };
  cellStart_.assign(kCellsPerChannel * kCellsPerChannel * kCellsPerChannel + 1, 0);
  for (const Entry& e : byRed_) ++cellStart_[cellOf(e) + 1];
  for (std::size_t cell = 1; cell < cellStart_.size(); ++cell) cellStart_[cell] += cellStart_[cell - 1];
  byCell_.resize(byRed_.size());
  {
    std::vector<std::uint32_t> next(cellStart_.begin(), cellStart_.end() - 1);
    for (const Entry& e : byRed_) byCell_[next[cellOf(e)]++] = e;
  }
  // The first entry of each red value or above.
  std::size_t at = 0;
  for (int red = 0; red <= 256; ++red) {
    while (at < byRed_.size() && byRed_[at].red < red) ++at;
    firstFromRed_[static_cast<std::size_t>(red)] = at;
  }
}

std::size_t NearestColorSearch::nearest(ColorRef c) { return nearest(c, last_); }

std::size_t NearestColorSearch::nearest(ColorRef c, std::size_t hint) {
  const int r = redOf(c), g = greenOf(c), b = blueOf(c);
  // Distance above, palette index below: the smallest key is the first of
  // the nearest entries, and taking the minimum needs no branch.
  const auto keyOf = [r, g, b](const Entry& e) {
    const int d = (e.red - r) * (e.red - r) + (e.green - g) * (e.green - g) + (e.blue - b) * (e.blue - b);
    return (static_cast<std::uint64_t>(d) << 32) | e.index;
  };
  // Any entry bounds the search; a near one bounds it tightly.
  std::uint64_t best = keyOf(byRed_[positionOf_[hint]]);
  const auto bestDistance = [&best] { return static_cast<int>(best >> 32); };
  const std::size_t start = firstFromRed_[static_cast<std::size_t>(r)];
  // Upwards, then downwards. Once the red difference alone squares to more
  // than the best distance nothing further out can be as near; an equal one
  // still can, so only "more" stops.
  for (std::size_t at = start; at < byRed_.size() && (byRed_[at].red - r) * (byRed_[at].red - r) <= bestDistance(); ++at)
    best = std::min(best, keyOf(byRed_[at]));
  for (std::size_t at = start; at > 0 && (r - byRed_[at - 1].red) * (r - byRed_[at - 1].red) <= bestDistance(); --at)
    best = std::min(best, keyOf(byRed_[at - 1]));
  const auto index = static_cast<std::size_t>(best & 0xFFFFFFFFu);
  last_ = index;
  return index;
}

void NearestColorSearch::nearestInBox(std::span<const ColorRef> colors, std::size_t hint,
                                      std::vector<std::size_t>& answers) {
  answers.clear();
  if (colors.empty()) return;
  std::array<int, 3> low{255, 255, 255}, high{0, 0, 0};
  for (ColorRef c : colors) {
    const std::array<int, 3> v{redOf(c), greenOf(c), blueOf(c)};
    for (int a = 0; a < 3; ++a) {
      low[a] = std::min(low[a], v[a]);
      high[a] = std::max(high[a], v[a]);
    }
  }
  // No colour of the box lies farther from the hint than the box's far
  // corner does, so its nearest entry (and any as near) lies no farther than
  // that from the box itself.
  const Entry& h = byRed_[positionOf_[hint]];
  const std::array<int, 3> hv{h.red, h.green, h.blue};
  int reach = 0;
  for (int a = 0; a < 3; ++a) {
    const int far = std::max(std::abs(hv[a] - low[a]), std::abs(high[a] - hv[a]));
    reach += far * far;
  }
  const auto gap = [](int v, int lo, int hi) { return v < lo ? lo - v : v > hi ? v - hi : 0; };
  // Only cells within `radius` of the box on every channel can hold one.
  int radius = static_cast<int>(std::sqrt(static_cast<double>(reach)));
  while (radius * radius < reach) ++radius;
  std::array<int, 3> firstCell{}, lastCell{};
  for (int a = 0; a < 3; ++a) {
    firstCell[a] = std::max(0, low[a] - radius) / kCellWidth;
    lastCell[a] = std::min(255, high[a] + radius) / kCellWidth;
  }
  // An entry also has to be as near as the hint to some point of the box:
  // d(p, e) - d(p, h) = |e|^2 - |h|^2 - 2 p.(e - h) is linear in p, so its
  // least value over the box is at the corner that each channel's sign picks.
  const int hintNorm = h.red * h.red + h.green * h.green + h.blue * h.blue;
  const auto beatenByHintEverywhere = [&](const Entry& e) {
    const std::array<int, 3> ev{e.red, e.green, e.blue};
    int least = ev[0] * ev[0] + ev[1] * ev[1] + ev[2] * ev[2] - hintNorm;
    for (int a = 0; a < 3; ++a) least -= 2 * (ev[a] - hv[a]) * (ev[a] > hv[a] ? high[a] : low[a]);
    return least > 0;
  };
  candidates_.clear();
  for (int cr = firstCell[0]; cr <= lastCell[0]; ++cr) {
    for (int cg = firstCell[1]; cg <= lastCell[1]; ++cg) {
      // The blue cells of one red and green cell follow each other.
      const std::size_t row = static_cast<std::size_t>((cr * kCellsPerChannel + cg) * kCellsPerChannel);
      const std::size_t from = cellStart_[row + static_cast<std::size_t>(firstCell[2])];
      const std::size_t to = cellStart_[row + static_cast<std::size_t>(lastCell[2]) + 1];
      for (std::size_t at = from; at < to; ++at) {
        const Entry& e = byCell_[at];
        const int dr = gap(e.red, low[0], high[0]), dg = gap(e.green, low[1], high[1]),
                  db = gap(e.blue, low[2], high[2]);
        if (dr * dr + dg * dg + db * db <= reach && !beatenByHintEverywhere(e)) candidates_.push_back(e);
      }
    }
  }
  for (ColorRef c : colors) {
    const int r = redOf(c), g = greenOf(c), b = blueOf(c);
    std::uint64_t best = ~std::uint64_t{0};
    for (const Entry& e : candidates_) {
      const int d = (e.red - r) * (e.red - r) + (e.green - g) * (e.green - g) + (e.blue - b) * (e.blue - b);
      best = std::min(best, (static_cast<std::uint64_t>(d) << 32) | e.index);
    }
    answers.push_back(static_cast<std::size_t>(best & 0xFFFFFFFFu));
  }
}

PaletteLookup::PaletteLookup(std::span<const ColorRef> palette) : palette_(palette.begin(), palette.end()) {
  cells_.assign(32 * 32 * 32, kMixed);
  if (palette_.empty() || palette_.size() >= kMixed) return;
  // The entry strictly nearest to a point, or kMixed on a tie.
  const auto strictlyNearest = [this](int r, int g, int b) {
    int best = 1 << 30;
    std::size_t bestIndex = 0;
    bool tie = false;
    for (std::size_t i = 0; i < palette_.size(); ++i) {
      const int d = squaredColorDistance(palette_[i], rgb(r, g, b));
      if (d < best) {
        best = d;
        bestIndex = i;
        tie = false;
      } else if (d == best) {
        tie = true;
      }
    }
    return tie ? kMixed : static_cast<std::uint8_t>(bestIndex);
  };
  // Each cell's corners are channel values 8k and 8k + 7.
  std::vector<std::uint8_t> corner(64 * 64 * 64);
  const auto cornerValue = [](int k) { return (k / 2) * 8 + (k % 2) * 7; };
  for (int r = 0; r < 64; ++r)
    for (int g = 0; g < 64; ++g)
      for (int b = 0; b < 64; ++b)
        corner[static_cast<std::size_t>((r * 64 + g) * 64 + b)] =
            strictlyNearest(cornerValue(r), cornerValue(g), cornerValue(b));
  for (int r = 0; r < 32; ++r)
    for (int g = 0; g < 32; ++g)
      for (int b = 0; b < 32; ++b) {
        const std::uint8_t first = corner[static_cast<std::size_t>((2 * r * 64 + 2 * g) * 64 + 2 * b)];
        bool same = first != kMixed;
        for (int k = 1; k < 8 && same; ++k) {
          const int cr = 2 * r + (k & 1), cg = 2 * g + ((k >> 1) & 1), cb = 2 * b + ((k >> 2) & 1);
          same = corner[static_cast<std::size_t>((cr * 64 + cg) * 64 + cb)] == first;
        }
        if (same) cells_[static_cast<std::size_t>((r * 32 + g) * 32 + b)] = first;
      }
}

std::size_t PaletteLookup::nearest(ColorRef c) const {
  const int known = tableEntry(c);
  return known >= 0 ? static_cast<std::size_t>(known) : nearestColorIndex(palette_, c);
}

ColorCensus takeColorCensus(std::span<const ColorRef> colors) {
  ColorCensus census;
  census.colorOf.resize(colors.size());
  // Open addressing over a table at most half full; the key's empty value
  // cannot be a colour, whose top byte is cleared.
  constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;
  std::size_t slots = 16;
  while (slots < 2 * colors.size()) slots *= 2;
  int shift = 32;
  for (std::size_t s = slots; s > 1; s /= 2) --shift;
  std::vector<std::uint32_t> keys(slots, kEmpty);
  std::vector<std::uint32_t> entry(slots);
  for (std::size_t i = 0; i < colors.size(); ++i) {
    const std::uint32_t c = colors[i] & 0x00FFFFFFu;
    std::size_t at = static_cast<std::size_t>((c * 0x9E3779B1u) >> shift);
    while (keys[at] != kEmpty && keys[at] != c) at = (at + 1) & (slots - 1);
    if (keys[at] == kEmpty) {
      keys[at] = c;
      entry[at] = static_cast<std::uint32_t>(census.colors.size());
      census.colors.push_back(c);
      census.counts.push_back(0);
    }
    ++census.counts[entry[at]];
    census.colorOf[i] = entry[at];
  }
  return census;
}

IndexedColors quantizeColors(std::span<const ColorRef> colors, std::size_t maxColors,
                             std::optional<ColorRef> keepExact) {
  maxColors = std::clamp<std::size_t>(maxColors, 1, 256);
  IndexedColors out;
  if (colors.empty()) return out;

  const ColorCensus census = takeColorCensus(colors);
  const std::size_t distinct = census.colors.size();
  // The palette entry of each distinct colour, in the order of the census.
  std::vector<std::uint8_t> entryOf(distinct);
  if (distinct <= maxColors) {
    std::vector<std::uint32_t> order(distinct);
    for (std::size_t i = 0; i < distinct; ++i) order[i] = static_cast<std::uint32_t>(i);
    std::sort(order.begin(), order.end(),
              [&census](std::uint32_t a, std::uint32_t b) { return census.colors[a] < census.colors[b]; });
    for (std::size_t rank = 0; rank < distinct; ++rank) {
      out.palette.push_back(census.colors[order[rank]]);
      entryOf[order[rank]] = static_cast<std::uint8_t>(rank);
    }
  } else {
    std::vector<ColorCount> rest;
    rest.reserve(distinct);
    std::size_t keptAt = distinct;  // the census index of the colour kept exactly, if any
    for (std::size_t i = 0; i < distinct; ++i) {
      if (keepExact && census.colors[i] == (*keepExact & 0x00FFFFFFu)) {
        keptAt = i;
        out.palette.push_back(census.colors[i]);
      } else {
        rest.push_back({census.colors[i], census.counts[i], static_cast<std::uint32_t>(i)});
      }
    }
    const std::size_t kept = out.palette.size();
    // `rest` still has more colours than the boxes left for it, so every box
    // gets used.
    std::vector<std::pair<std::size_t, std::size_t>> ranges;
    const std::vector<ColorRef> means = medianCut(rest, maxColors - kept, ranges);
    out.palette.insert(out.palette.end(), means.begin(), means.end());
    NearestColorSearch search(out.palette);
    if (keptAt < distinct) entryOf[keptAt] = static_cast<std::uint8_t>(search.nearest(census.colors[keptAt], 0));
    // The colours of one box at a time, against the entries that can be
    // nearest to anything in that box.
    std::vector<ColorRef> boxColors;
    std::vector<std::size_t> answers;
    for (std::size_t j = 0; j < ranges.size(); ++j) {
      boxColors.clear();
      for (std::size_t i = ranges[j].first; i < ranges[j].second; ++i) boxColors.push_back(rest[i].color);
      search.nearestInBox(boxColors, kept + j, answers);
      for (std::size_t k = 0; k < answers.size(); ++k)
        entryOf[rest[ranges[j].first + k].id] = static_cast<std::uint8_t>(answers[k]);
    }
  }

  out.indices.resize(colors.size());
  for (std::size_t i = 0; i < colors.size(); ++i) out.indices[i] = entryOf[census.colorOf[i]];
  return out;
}

}  // namespace quillet
