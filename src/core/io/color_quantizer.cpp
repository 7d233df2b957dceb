#include "core/io/color_quantizer.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace quillet {

namespace {

struct ColorCount {
  ColorRef color;
  std::uint32_t count;
};

int channel(ColorRef c, int axis) { return axis == 0 ? redOf(c) : axis == 1 ? greenOf(c) : blueOf(c); }

// A box of the median cut: a run of `ColorCount`s, with what choosing and
// splitting it needs.
struct Box {
  std::size_t begin = 0;
  std::size_t end = 0;
  double squaredError = 0;  // sum over its pixels of the squared distance to its mean
  int axis = 0;             // the channel with the largest spread
  ColorRef mean = 0;
};

Box makeBox(const std::vector<ColorCount>& entries, std::size_t begin, std::size_t end) {
  Box box{begin, end};
  double n = 0;
  std::array<double, 3> sum{}, sumSq{};
  for (std::size_t i = begin; i < end; ++i) {
    const double w = entries[i].count;
    n += w;
    for (int a = 0; a < 3; ++a) {
      const double v = channel(entries[i].color, a);
      sum[a] += w * v;
      sumSq[a] += w * v * v;
    }
  }
  double widest = -1;
  std::array<int, 3> mean{};
  for (int a = 0; a < 3; ++a) {
    const double spread = std::max(0.0, sumSq[a] - sum[a] * sum[a] / n);
    box.squaredError += spread;
    if (spread > widest) {
      widest = spread;
      box.axis = a;
    }
    mean[a] = static_cast<int>(std::lround(sum[a] / n));
  }
  box.mean = rgb(mean[0], mean[1], mean[2]);
  return box;
}

// Median cut of `entries` (distinct colours, more of them than `boxes`) into
// `boxes` means.
std::vector<ColorRef> medianCut(std::vector<ColorCount> entries, std::size_t boxes) {
  if (boxes == 0 || entries.empty()) return {};
  std::vector<Box> cut{makeBox(entries, 0, entries.size())};
  while (cut.size() < boxes) {
    Box* worst = nullptr;
    for (Box& b : cut) {
      if (b.end - b.begin >= 2 && (!worst || b.squaredError > worst->squaredError)) worst = &b;
    }
    if (!worst) break;  // every box is one colour: cannot happen with more colours than boxes
    const Box box = *worst;
    const int axis = box.axis;
    std::sort(entries.begin() + static_cast<std::ptrdiff_t>(box.begin),
              entries.begin() + static_cast<std::ptrdiff_t>(box.end), [axis](const ColorCount& a, const ColorCount& b) {
                const int ca = channel(a.color, axis), cb = channel(b.color, axis);
                return ca != cb ? ca < cb : a.color < b.color;
              });
    std::uint64_t total = 0;
    for (std::size_t i = box.begin; i < box.end; ++i) total += entries[i].count;
    // The first split point where at least half the pixels lie before it;
    // both halves keep at least one colour.
    std::size_t split = box.begin + 1;
    std::uint64_t seen = entries[box.begin].count;
    while (split < box.end - 1 && seen * 2 < total) seen += entries[split++].count;
    *worst = makeBox(entries, box.begin, split);
    cut.push_back(makeBox(entries, split, box.end));
  }
  std::vector<ColorRef> means;
  means.reserve(cut.size());
  for (const Box& b : cut) means.push_back(b.mean);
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

IndexedColors quantizeColors(std::span<const ColorRef> colors, std::size_t maxColors,
                             std::optional<ColorRef> keepExact) {
  maxColors = std::clamp<std::size_t>(maxColors, 1, 256);
  IndexedColors out;
  if (colors.empty()) return out;

  std::vector<ColorRef> sorted(colors.begin(), colors.end());
  for (ColorRef& c : sorted) c &= 0x00FFFFFFu;
  std::sort(sorted.begin(), sorted.end());
  std::vector<ColorCount> distinct;
  for (ColorRef c : sorted) {
    if (!distinct.empty() && distinct.back().color == c) {
      ++distinct.back().count;
    } else {
      distinct.push_back({c, 1});
    }
  }

  // The palette entry of each distinct colour, in the order of `distinct`.
  std::vector<std::uint8_t> entryOf(distinct.size());
  if (distinct.size() <= maxColors) {
    for (std::size_t i = 0; i < distinct.size(); ++i) {
      out.palette.push_back(distinct[i].color);
      entryOf[i] = static_cast<std::uint8_t>(i);
    }
  } else {
    std::vector<ColorCount> rest;
    rest.reserve(distinct.size());
    for (const ColorCount& d : distinct) {
      if (keepExact && d.color == (*keepExact & 0x00FFFFFFu)) {
        out.palette.push_back(d.color);
      } else {
        rest.push_back(d);
      }
    }
    // `rest` still has more colours than the boxes left for it, so every box
    // gets used.
    const std::vector<ColorRef> means = medianCut(std::move(rest), maxColors - out.palette.size());
    out.palette.insert(out.palette.end(), means.begin(), means.end());
    for (std::size_t i = 0; i < distinct.size(); ++i) {
      entryOf[i] = static_cast<std::uint8_t>(nearestColorIndex(out.palette, distinct[i].color));
    }
  }

  out.indices.reserve(colors.size());
  for (ColorRef c : colors) {
    const ColorRef key = c & 0x00FFFFFFu;
    const auto it = std::lower_bound(distinct.begin(), distinct.end(), key,
                                     [](const ColorCount& d, ColorRef k) { return d.color < k; });
    out.indices.push_back(entryOf[static_cast<std::size_t>(it - distinct.begin())]);
  }
  return out;
}

}  // namespace quillet
