/*
 * Checks the colour quantizer against slow references. The NearestColorSearch and PaletteLookup
 * answers must equal nearestColorIndex for every query, including ties between equally near or
 * repeated entries, so both must choose the same one of the tied entries. takeColorCensus must
 * list the distinct colours in order of first appearance, ignoring the alpha byte, with a count
 * for each colour and an index for each pixel. quantizeColors must stay within its limit, keep the
 * given colour exactly, index every pixel as nearestColorIndex does, and build the same palette,
 * in the same order, as the local plainMedianCutPalette. Every input comes from an mt19937 with a
 * fixed seed, so each run sees the same colours.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/io/color_quantizer.h"
#include "core/tools/paint_colors.h"

using namespace quillet;

namespace {

// Colours on a coarse lattice when `step` is large, so that many queries lie
// exactly as far from two or more entries.
ColorRef randomColor(std::mt19937& gen, int step) {
  // Each channel is rounded down to a multiple of step. With step 64, a draw of 200 gives 200 / 64
  // * 64 = 192, so only 0, 64, 128 and 192 occur; step 1 leaves every value possible.
  const auto channel = [&] { return static_cast<int>(gen() % 256) / step * step; };
  // Separate declarators are initialised in order, so r, g and b take the generator's values in a
  // fixed sequence. Passing three channel() calls straight to rgb would leave their order
  // unspecified, and one seed could give different colours on different compilers.
  const int r = channel(), g = channel(), b = channel();
  return rgb(r, g, b);
}

}  // namespace

// Each case runs under 8 seeds. The first mismatch stops the test and prints the case, the seed
// and the colour in hex.
TEST(NearestColorSearch, AgreesWithTryingEveryEntryTiesIncluded) {
  struct Case {
    const char* what;
    int entries;
    int paletteStep;  // lattice of the palette's channels
    int queryStep;
    bool duplicates;  // some entries repeated, so ties between equal entries
  } cases[] = {
      {"256 entries anywhere", 256, 1, 1, false},
      {"256 entries on a coarse lattice, queries too", 256, 64, 32, true},
      {"the 16 colours' size, fine queries", 16, 1, 1, false},
      {"a few entries on a lattice", 5, 85, 17, true},
      {"one entry", 1, 1, 1, false},
      {"entries sharing their red values", 200, 128, 8, true},
  };
  for (const Case& c : cases) {
    for (unsigned seed = 0; seed < 8; ++seed) {
      // Adding the entry count to the seed stops cases that share a seed number from drawing the
      // same colours.
      std::mt19937 gen(seed * 977 + static_cast<unsigned>(c.entries));
      std::vector<ColorRef> palette;
      while (static_cast<int>(palette.size()) < c.entries) {
        // With duplicates on, after the first entry about one draw in five copies an existing
        // entry. Equal colours then sit at two indices, and both searches must pick the same one
        // of them.
        if (c.duplicates && !palette.empty() && gen() % 5 == 0) {
          palette.push_back(palette[gen() % palette.size()]);
        } else {
          palette.push_back(randomColor(gen, c.paletteStep));
        }
      }
      NearestColorSearch search(palette);
      // Queries in a random order and in a sweep, since the search starts
      // from its previous answer.
      std::vector<ColorRef> queries;
      // The queries are 3000 random colours, then 86 along a sweep, then every entry itself, whose
      // nearest distance is zero.
      for (int i = 0; i < 3000; ++i) queries.push_back(randomColor(gen, c.queryStep));
      for (int v = 0; v < 256; v += 3) queries.push_back(rgb(v, 255 - v, (v * 7) % 256));
      queries.insert(queries.end(), palette.begin(), palette.end());
      for (ColorRef q : queries) {
        // One search object answers all the queries in turn, and it is compared with the reference
        // after each one.
        ASSERT_EQ(search.nearest(q), nearestColorIndex(palette, q))
            << c.what << ", seed " << seed << ", colour " << std::hex << q;
      }
    }
  }
}

// Steps of 5 give 52 values per channel from 0 to 255, so 52 cubed, that is 140608 colours, are
// checked against the fixed 16-colour palette.
TEST(NearestColorSearch, TheSixteenColoursAgreeEverywhereOnALattice) {
  const std::vector<ColorRef> palette(kPaletteColors.begin(), kPaletteColors.end());
  NearestColorSearch search(palette);
  for (int r = 0; r < 256; r += 5)
    for (int g = 0; g < 256; g += 5)
      for (int b = 0; b < 256; b += 5)
        ASSERT_EQ(search.nearest(rgb(r, g, b)), nearestColorIndex(palette, rgb(r, g, b))) << r << "," << g << "," << b;
}

// The expected lists show the census layout: colours in order of first appearance, counts beside
// them, and colorOf giving each pixel's position in colors. The pixel with 0xFF in its alpha byte
// counts as a third rgb(1, 2, 3).
TEST(ColorCensus, CountsEachDistinctColourAndNamesItForEveryPixel) {
  // The alpha byte does not make a colour of its own.
  const std::vector<ColorRef> pixels{rgb(1, 2, 3), rgb(9, 9, 9), rgb(1, 2, 3) | 0xFF000000u, rgb(0, 0, 0),
                                     rgb(9, 9, 9), rgb(1, 2, 3)};
  const ColorCensus census = takeColorCensus(pixels);
  EXPECT_EQ(census.colors, (std::vector<ColorRef>{rgb(1, 2, 3), rgb(9, 9, 9), rgb(0, 0, 0)}));
  EXPECT_EQ(census.counts, (std::vector<std::uint32_t>{3, 2, 1}));
  EXPECT_EQ(census.colorOf, (std::vector<std::uint32_t>{0, 1, 0, 2, 1, 0}));
  // An empty picture gives an empty colour list.
  EXPECT_TRUE(takeColorCensus({}).colors.empty());
}

TEST(ColorCensus, ManyColoursEachFoundAgain) {
  std::mt19937 gen(5);
  std::vector<ColorRef> pixels;
  // The masks clear the alpha byte of 65536 random colours. Some colours may repeat, so the
  // distinct count must match a std::set of the same values.
  for (int i = 0; i < 65536; ++i) pixels.push_back(gen() & 0x00FFFFFFu);
  const ColorCensus census = takeColorCensus(pixels);
  EXPECT_EQ(census.colors.size(), std::set<ColorRef>(pixels.begin(), pixels.end()).size());
  // Every pixel must lead back to its own colour through colorOf.
  for (std::size_t i = 0; i < pixels.size(); ++i) ASSERT_EQ(census.colors[census.colorOf[i]], pixels[i]) << i;
}

TEST(QuantizeColors, EveryColourTakesTheFirstNearestEntryOfItsPalette) {
  // More colours than entries: each pixel's index is what trying every entry
  // gives, and black keeps an entry of its own.
  for (const int step : {1, 16, 64}) {
    std::mt19937 gen(static_cast<unsigned>(step));
    std::vector<ColorRef> pixels;
    for (int i = 0; i < 4096; ++i) pixels.push_back(randomColor(gen, step));
    // Black is appended last, so indices.back() is its index and must name an exact black entry.
    pixels.push_back(0);
    // The second argument is the palette limit and the third is the colour to keep exactly.
    const IndexedColors indexed = quantizeColors(pixels, 256, ColorRef{0});
    ASSERT_LE(indexed.palette.size(), 256u);
    ASSERT_EQ(indexed.indices.size(), pixels.size());
    EXPECT_EQ(indexed.palette[indexed.indices.back()], 0u) << "black stays exact";
    // Each pixel's index must be the one nearestColorIndex picks in the returned palette, even on
    // lattices full of ties.
    for (std::size_t i = 0; i < pixels.size(); ++i)
      ASSERT_EQ(indexed.indices[i], nearestColorIndex(indexed.palette, pixels[i])) << "step " << step << ", pixel " << i;
  }
}

// Four colours within a limit of 4 become the palette themselves, in the order black, red, green,
// blue. Each pixel's index points at its own colour, so the second pixel, rgb(0, 0, 9), gets 3.
TEST(QuantizeColors, FewColoursAreTheirOwnPaletteInAscendingOrder) {
  const std::vector<ColorRef> pixels{rgb(9, 0, 0), rgb(0, 0, 9), rgb(9, 0, 0), rgb(0, 9, 0), rgb(0, 0, 0)};
  const IndexedColors indexed = quantizeColors(pixels, 4);
  EXPECT_EQ(indexed.palette, (std::vector<ColorRef>{rgb(0, 0, 0), rgb(9, 0, 0), rgb(0, 9, 0), rgb(0, 0, 9)}));
  EXPECT_EQ(indexed.indices, (std::vector<std::uint8_t>{1, 3, 1, 2, 0}));
}

// The pixels are black plus 500 random colours. The palette must reach exactly maxColors even at
// 1, where keeping black leaves no room for any other entry.
TEST(QuantizeColors, TheSmallestPalettesStillIndexEveryColour) {
  std::mt19937 gen(11);
  std::vector<ColorRef> pixels{0};
  for (int i = 0; i < 500; ++i) pixels.push_back(randomColor(gen, 1));
  struct Case {
    std::size_t maxColors;
    bool keepBlack;
    std::size_t paletteSize;
  } cases[] = {{1, true, 1}, {1, false, 1}, {2, true, 2}, {3, false, 3}, {16, true, 16}};
  for (const Case& c : cases) {
    // std::nullopt asks for no kept colour; when black is kept it must come first.
    const IndexedColors indexed =
        quantizeColors(pixels, c.maxColors, c.keepBlack ? std::optional<ColorRef>(0) : std::nullopt);
    ASSERT_EQ(indexed.palette.size(), c.paletteSize) << c.maxColors;
    if (c.keepBlack) {
      EXPECT_EQ(indexed.palette.front(), 0u) << c.maxColors;
    }
    for (std::size_t i = 0; i < pixels.size(); ++i)
      ASSERT_EQ(indexed.indices[i], nearestColorIndex(indexed.palette, pixels[i])) << c.maxColors << ", pixel " << i;
  }
}

// Each palette is checked over 256 x 86 x 52 colours. The second palette holds black at both index
// 0 and index 4, and its entries lie close together, so many colours are equally near two entries.
TEST(PaletteLookup, AgreesWithTryingEveryEntryOverTheWholeCube) {
  // Every red value and a lattice of green and blue, for the 16 colours and
  // for a palette full of ties.
  std::vector<std::vector<ColorRef>> palettes{std::vector<ColorRef>(kPaletteColors.begin(), kPaletteColors.end()),
                                              {rgb(0, 0, 0), rgb(16, 0, 0), rgb(0, 16, 0), rgb(16, 16, 0),
                                               rgb(0, 0, 0), rgb(8, 8, 8), rgb(255, 255, 255)}};
  for (const auto& palette : palettes) {
    const PaletteLookup lookup(palette);
    for (int r = 0; r < 256; ++r)
      for (int g = 0; g < 256; g += 3)
        for (int b = 0; b < 256; b += 5)
          ASSERT_EQ(lookup.nearest(rgb(r, g, b)), nearestColorIndex(palette, rgb(r, g, b))) << r << "," << g << "," << b;
  }
}

namespace {

// The median cut done plainly, every box sorted whole before its split,
// for comparison with the counting one.
std::vector<ColorRef> plainMedianCutPalette(const std::vector<ColorRef>& pixels, std::size_t maxColors, ColorRef kept) {
  // A std::map counts each colour once and gives the colours in ascending order. That order fills
  // the first box and so decides the tie-breaks below.
  std::map<ColorRef, std::uint64_t> counts;
  for (ColorRef p : pixels) ++counts[p];
  std::vector<ColorRef> palette;
  // Each box holds colours with their pixel counts. error is the squared deviation summed over the
  // three channels, axis is the channel with the largest deviation, and mean is the count-weighted
  // average colour.
  struct Box {
    std::vector<std::pair<ColorRef, std::uint64_t>> colors;
    double error = 0;
    int axis = 0;
    ColorRef mean = 0;
  };
  // Channel a of c is byte a, counting from the low byte.
  const auto channel = [](ColorRef c, int axis) { return static_cast<int>((c >> (8 * axis)) & 0xFFu); };
  // measure adds to error instead of setting it, so it is called once on each newly made box.
  const auto measure = [&channel](Box& box) {
    std::uint64_t n = 0;
    std::array<std::uint64_t, 3> sum{}, sumSq{};
    for (const auto& [color, count] : box.colors) {
      n += count;
      for (int a = 0; a < 3; ++a) {
        const std::uint64_t v = static_cast<std::uint64_t>(channel(color, a));
        sum[a] += count * v;
        sumSq[a] += count * v * v;
      }
    }
    double widest = -1;
    std::array<int, 3> mean{};
    for (int a = 0; a < 3; ++a) {
      const double s = static_cast<double>(sum[a]);
      // sumSq - sum * sum / n is n times the variance: for two pixels at 0 and 10 it is 100 - 100
      // / 2 = 50. Taking the max with 0 absorbs a slightly negative result from floating-point
      // rounding.
      const double spread = std::max(0.0, static_cast<double>(sumSq[a]) - s * s / static_cast<double>(n));
      box.error += spread;
      // Strict > keeps the lowest axis when spreads are equal.
      if (spread > widest) {
        widest = spread;
        box.axis = a;
      }
      // lround rounds halves away from zero, so a mean of 2.5 becomes 3.
      mean[a] = static_cast<int>(std::lround(s / static_cast<double>(n)));
    }
    box.mean = rgb(mean[0], mean[1], mean[2]);
  };
  std::vector<Box> boxes(1);
  // The kept colour, if any pixel has it, goes straight into the palette and never into a box, so
  // it stays exact and comes first.
  for (const auto& entry : counts) {
    if (entry.first == kept) {
      palette.push_back(kept);
    } else {
      boxes[0].colors.push_back(entry);
    }
  }
  measure(boxes[0]);
  // With black present and a limit of 256, this leaves 255 boxes to make.
  const std::size_t wanted = maxColors - palette.size();
  while (boxes.size() < wanted) {
    // The first of the boxes with the largest error among those that split.
    std::size_t worst = boxes.size();
    // Only a box with at least two colours can split, and strict > picks the earliest box among
    // equal errors.
    for (std::size_t i = 0; i < boxes.size(); ++i)
      if (boxes[i].colors.size() >= 2 && (worst == boxes.size() || boxes[i].error > boxes[worst].error)) worst = i;
    if (worst == boxes.size()) break;  // every box one colour: a palette too short, which the test reports
    Box& box = boxes[worst];
    const int axis = box.axis;
    // Ties on the axis fall back to the whole colour value, so the order, and therefore the split,
    // never depends on how the sort treats equal keys.
    std::sort(box.colors.begin(), box.colors.end(), [&](const auto& a, const auto& b) {
      const int ca = channel(a.first, axis), cb = channel(b.first, axis);
      return ca != cb ? ca < cb : a.first < b.first;
    });
    std::uint64_t total = 0, seen = 0;
    for (const auto& entry : box.colors) total += entry.second;
    std::size_t split = 0;
    // At least one colour always goes to each half, and the loop stops once the lower half holds
    // half of the pixels. Counts 1, 1, 5 give split 2: after two colours only 2 of 7 pixels are
    // seen, but only one colour is left. Counts 5, 1, 1 give split 1.
    do {
      seen += box.colors[split++].second;
    } while (split < box.colors.size() - 1 && seen * 2 < total);
    Box upper, lower;
    lower.colors.assign(box.colors.begin(), box.colors.begin() + static_cast<std::ptrdiff_t>(split));
    upper.colors.assign(box.colors.begin() + static_cast<std::ptrdiff_t>(split), box.colors.end());
    measure(lower);
    measure(upper);
    // The lower half replaces the split box in place and the upper half goes to the end. This
    // order is the palette order that the test compares exactly.
    boxes[worst] = std::move(lower);
    boxes.push_back(std::move(upper));
  }
  for (const Box& box : boxes) palette.push_back(box.mean);
  return palette;
}

}  // namespace

TEST(QuantizeColors, AgreesWithAPlainMedianCutAndTryingEveryEntry) {
  // Pictures of 64 x 64 pixels: colours anywhere, on coarse lattices (many
  // equal channel values and ties), and smooth gradients; black in some.
  for (unsigned picture = 0; picture < 36; ++picture) {
    std::mt19937 gen(picture * 131 + 7);
    // The pictures cycle through lattice steps 1, 4, 16 and 2.
    const int step = std::array<int, 4>{1, 4, 16, 2}[picture % 4];
    std::vector<ColorRef> pixels;
    for (int y = 0; y < 64; ++y) {
      for (int x = 0; x < 64; ++x) {
        // Every third picture is a smooth gradient instead of random colours.
        ColorRef c = picture % 3 == 2 ? rgb((x * 4 + static_cast<int>(picture)) % 256, y * 4, (x * 7 + y * 13) % 256)
                                      : randomColor(gen, step);
        // In even pictures, about one pixel in 19 is set to black.
        if (picture % 2 == 0 && gen() % 19 == 0) c = 0;
        pixels.push_back(c);
      }
    }
    const std::vector<ColorRef> palette = plainMedianCutPalette(pixels, 256, 0);
    const IndexedColors indexed = quantizeColors(pixels, 256, ColorRef{0});
    // The palettes must match entry for entry, order included.
    ASSERT_EQ(indexed.palette, palette) << "picture " << picture;
    for (std::size_t i = 0; i < pixels.size(); ++i)
      ASSERT_EQ(indexed.indices[i], nearestColorIndex(palette, pixels[i])) << "picture " << picture << ", pixel " << i;
  }
}
