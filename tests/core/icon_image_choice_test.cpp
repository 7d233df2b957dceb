/*
 * Tests the helpers that choose and handle single images in a listed icon file. They count the
 * readable images and find the first one, optionally by asking the caller's own decoder in file
 * order. They also tell which images carry alpha, choose a save depth, cut one image out as a file
 * of its own and replace one image in place. Most tests run on mixed(), whose four entries are a
 * cut-off PNG, an 8-bit and a 32-bit bitmap and a one-pixel PNG; one runs on a small two-image
 * cursor built the same way.
 */
#include "core/io/icon_image_choice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/io/icon_file.h"
#include "support/icon_bytes.h"

using namespace quillet;
using quillet::testing::IconEntry;
using quillet::testing::iconFileOf;
using quillet::testing::tinyPng;

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr ColorRef kClear = kStartTransparentColor;

// Fills a side x side square with one colour, sets pixel (0, 0) to kClear and encodes it at the
// given depth with kClear as the transparent colour, so that one pixel reads back as transparent.
Bytes iconOf(int side, int depth, ColorRef colour) {
  ImageRaster r(side, side, colour);
  r.pset(0, 0, kClear);
  return encodeIcon(r, kClear, depth);
}

// Keeps only the data bytes of a file's single entry, so they can be placed under a different
// directory entry in mixed().
Bytes dataOf(const Bytes& oneImageFile) { return entryDataOf(oneImageFile)->data; }

// A cut-off PNG, an 8-bit 16 x 16 bitmap, a 32-bit 32 x 32 one and a PNG.
// (The PNGs are the fixed one-pixel one: GCC 12 misreads a whole PNG written
// here as an overflow.)
Bytes mixed() {
  const Bytes whole = tinyPng();
  // The first 20 bytes of a valid PNG: enough to be listed, but not enough for the image to count
  // as readable.
  const Bytes cut(whole.begin(), whole.begin() + 20);
  return iconFileOf({{16, 16, 1, 32, cut, {}},
                     {16, 16, 1, 8, dataOf(iconOf(16, 8, rgb(0, 0, 255))), {}},
                     {32, 32, 1, 32, dataOf(iconOf(32, 32, rgb(255, 0, 0))), {}},
                     {1, 1, 1, 32, tinyPng(), {}}});
}

TEST(IconImageChoice, CountsAndOffersOnlyImagesThatRead) {
  const IconImageList list = listIconImages(mixed());
  ASSERT_EQ(list.images.size(), 4u);
  // Entry 0 is the cut PNG, so three of the four entries read and the first readable one is index
  // 1; an empty list has none.
  EXPECT_EQ(readableImageCount(list), 3u);
  EXPECT_EQ(firstReadableImage(list), std::optional<std::size_t>(1));
  EXPECT_EQ(firstReadableImage(IconImageList{}), std::nullopt);
}

// A PNG whose header reads can still be damaged further on: the first image
// the caller's own decoder reads is the one offered, asked in file order and
// no further than that one.
TEST(IconImageChoice, TheFirstImageOfferedIsTheFirstThatDecodes) {
  const IconImageList list = listIconImages(mixed());
  struct Case {
    const char* name;
    std::vector<std::size_t> failing;
    std::optional<std::size_t> offered;
    std::vector<std::size_t> asked;
  };
  const Case cases[] = {
      {"all decode", {}, 1, {1}},
      {"the first readable fails", {1}, 2, {1, 2}},
      {"only the last decodes", {1, 2}, 3, {1, 2, 3}},
      {"none decodes", {1, 2, 3}, std::nullopt, {1, 2, 3}},
  };
  // failing lists the indices the callback refuses, and asked records each index it is given. The
  // calls must run in file order, stop at the first success and never include the unreadable index
  // 0.
  for (const Case& c : cases) {
    std::vector<std::size_t> asked;
    const auto decodes = [&](std::size_t index) {
      asked.push_back(index);
      return std::find(c.failing.begin(), c.failing.end(), index) == c.failing.end();
    };
    EXPECT_EQ(firstReadableImage(list, decodes), c.offered) << c.name;
    EXPECT_EQ(asked, c.asked) << c.name;
  }
}

TEST(IconImageChoice, AlphaMeansThirtyTwoBitsOrPng) {
  const IconImageList list = listIconImages(mixed());
  struct Row {
    std::size_t index;
    bool alpha;
  };
  // Image 1 is 8-bit, so it has no alpha; the 32-bit bitmap and the PNG both count as having
  // alpha.
  for (const Row& row : {Row{1, false}, Row{2, true}, Row{3, true}})
    EXPECT_EQ(imageHasAlpha(list.images[row.index]), row.alpha) << "image " << row.index;
}

TEST(IconImageChoice, AnImageIsSavedAtItsOwnDepthOrTheNearestAbove) {
  const auto info = [](int bitCount, bool png = false) {
    IconImageInfo i;
    i.bitCount = bitCount;
    i.png = png;
    return i;
  };
  // Each depth rounds up to the next of 1, 4, 8, 24 and 32: 2 gives 4, and 16 gives 24. A PNG
  // saves at 32 whatever its bit count, while bit count 0 and an image carrying an error give no
  // depth.
  const std::pair<IconImageInfo, std::optional<int>> cases[] = {
      {info(1), 1},   {info(2), 4},        {info(4), 4},
      {info(8), 8},   {info(16), 24},      {info(24), 24},
      {info(32), 32}, {info(8, true), 32}, {info(0), std::nullopt},
  };
  for (const auto& [image, depth] : cases) EXPECT_EQ(saveDepthOf(image), depth) << image.bitCount;
  IconImageInfo unreadable = info(4);
  unreadable.error = "the bitmap is cut off";
  EXPECT_EQ(saveDepthOf(unreadable), std::nullopt);
  const IconImageList list = listIconImages(mixed());
  EXPECT_EQ(saveDepthOf(list.images[1]), 8);
  EXPECT_EQ(saveDepthOf(list.images[2]), 32);
}

TEST(IconImageChoice, AnImageAsAFileOfItsOwnDecodesAsItself) {
  const Bytes file = mixed();
  const IconImageList list = listIconImages(file);
  // Index 2 is the red 32 x 32 bitmap. On its own it decodes with pixel 5 red and pixel 0, drawn
  // in kClear, transparent. Index 4 is past the list, so the result is empty bytes.
  const Bytes single = singleImageFileOf(file, list, 2);
  const IconDecodeResult decoded = decodeIcon(single);
  ASSERT_TRUE(decoded.icon);
  EXPECT_EQ(decoded.icon->width, 32);
  EXPECT_EQ(decoded.icon->pixels[5], rgb(255, 0, 0));
  EXPECT_EQ(decoded.icon->transparent[0], 1);
  EXPECT_TRUE(singleImageFileOf(file, list, 4).empty());
}

TEST(IconImageChoice, ACursorImageKeepsItsHotSpotOnItsOwn) {
  const Bytes cursor = iconFileOf({{16, 16, 3, 4, dataOf(iconOf(16, 24, rgb(0, 0, 255))), {}},
                                   {32, 32, 9, 10, dataOf(iconOf(32, 24, rgb(0, 0, 255))), {}}},
                                  2);
  const IconImageList list = listIconImages(cursor);
  // The single-image file keeps the cursor type and the chosen entry's own hot spot (9, 10), in
  // the fields that hold it.
  const IconImageList single = listIconImages(singleImageFileOf(cursor, list, 1));
  ASSERT_EQ(single.images.size(), 1u);
  EXPECT_EQ(single.type, IconFileType::Cursor);
  EXPECT_EQ(single.images[0].fields.field4, 9);
  EXPECT_EQ(single.images[0].fields.field6, 10);
}

TEST(IconImageChoice, ReplacingKeepsEveryOtherImageAndRefusesAnotherKind) {
  const Bytes file = mixed();
  const Bytes edited = iconOf(24, 8, rgb(0, 255, 0));
  std::string error;
  // Entry 2 is replaced by a 24 x 24 8-bit icon. Every other entry keeps its fields and data
  // bytes; they are compared from each list's own offset, because the data may move.
  const auto replaced = withImageReplaced(file, 2, edited, &error);
  ASSERT_TRUE(replaced) << error;
  const IconImageList before = listIconImages(file);
  const IconImageList after = listIconImages(*replaced);
  ASSERT_EQ(after.images.size(), 4u);
  for (std::size_t i : {0u, 1u, 3u}) {
    EXPECT_EQ(after.images[i].fields, before.images[i].fields);
    EXPECT_TRUE(std::equal(file.begin() + before.images[i].offset,
                           file.begin() + before.images[i].offset + before.images[i].size,
                           replaced->begin() + after.images[i].offset))
        << "image " << i;
  }
  EXPECT_EQ(after.images[2].width, 24);
  EXPECT_EQ(after.images[2].bitCount, 8);

  // A cursor file as the replacement is refused with a reason, and so are three bytes that are no
  // icon. A null error pointer is accepted.
  const auto cursor = cursorFromIcon(edited, 1, 1, nullptr);
  ASSERT_TRUE(cursor);
  EXPECT_FALSE(withImageReplaced(file, 2, *cursor, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(withImageReplaced(file, 2, Bytes{1, 2, 3}, nullptr));
}

}  // namespace
