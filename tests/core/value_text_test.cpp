// The text of sizes and hot spots as a user types them on the command line:
// whole decimal numbers and their separator, nothing more.
#include "core/io/value_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace quillet;

namespace {

using Pair = std::optional<std::pair<int, int>>;

}  // namespace

// The bound passed is 256, so "256" is the largest number accepted and "257" is refused. A leading
// zero is still read as decimal ("0256" gives 256). Signs, spaces, units, hex, exponents, decimals
// and a number too large for an int are all refused.
TEST(ValueText, WholeNumbers) {
  struct Case {
    const char* text;
    std::optional<int> number;
  };
  const Case cases[] = {
      {"0", 0},
      {"7", 7},
      {"256", 256},
      {"0256", 256},
      {"", std::nullopt},
      {"257", std::nullopt},
      {"-1", std::nullopt},
      {"+3", std::nullopt},
      {" 3", std::nullopt},
      {"3 ", std::nullopt},
      {"3px", std::nullopt},
      {"0x10", std::nullopt},
      {"1e2", std::nullopt},
      {"2.0", std::nullopt},
      {"99999999999999999999", std::nullopt},
  };
  // The quoted text is streamed after the check, so a failing case names its own input.
  for (const Case& c : cases) EXPECT_EQ(parseWholeNumber(c.text, 256), c.number) << '"' << c.text << '"';
}

// Only a lower-case x joins width and height. Each side must lie from 1 to the bound of 65535, so
// "0x8" fails as a size of zero width rather than being read as hex, and "65536x1" fails on its
// width.
TEST(ValueText, SizesAreWidthXHeight) {
  struct Case {
    const char* text;
    Pair size;
  };
  const Case cases[] = {
      {"8x8", std::pair{8, 8}},     {"1x65535", std::pair{1, 65535}},
      {"32x16", std::pair{32, 16}}, {"8x8px", std::nullopt},
      {"8px", std::nullopt},        {"8x8x8", std::nullopt},
      {"8X8", std::nullopt},        {"8 x 8", std::nullopt},
      {"x8", std::nullopt},         {"8x", std::nullopt},
      {"0x8", std::nullopt},        {"8x0", std::nullopt},
      {"65536x1", std::nullopt},    {"-8x8", std::nullopt},
      {"8,8", std::nullopt},        {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(parseSize(c.text, 65535), c.size) << '"' << c.text << '"';
}

// Here no bound is passed. The cases show that 0 is allowed on both axes and 65535 is the largest
// accepted. A comma is the only separator, and any text, sign or space around either number
// refuses the whole spot.
TEST(ValueText, HotSpotsAreXCommaY) {
  struct Case {
    const char* text;
    Pair spot;
  };
  const Case cases[] = {
      {"3,5", std::pair{3, 5}},  {"0,0", std::pair{0, 0}},  {"65535,65535", std::pair{65535, 65535}},
      {"3,5junk", std::nullopt}, {"3junk,5", std::nullopt}, {"3,5,", std::nullopt},
      {"3,5,7", std::nullopt},   {"3, 5", std::nullopt},    {"3,+5", std::nullopt},
      {"-1,0", std::nullopt},    {"65536,0", std::nullopt}, {"3x5", std::nullopt},
      {",5", std::nullopt},      {"3,", std::nullopt},      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(parseHotSpot(c.text), c.spot) << '"' << c.text << '"';
}

// Each item follows the whole-number rules with the bound 256 and must also be at least 1, so
// "0,16" fails. Order and duplicates are kept as written ("32,16,32"). An empty item from a
// leading, trailing or doubled comma refuses the whole list.
TEST(ValueText, SizeListsAreCommaSeparated) {
  struct Case {
    const char* text;
    std::optional<std::vector<int>> sizes;
  };
  const Case cases[] = {
      {"16", std::vector<int>{16}},
      {"16,24,32,48,64,256", std::vector<int>{16, 24, 32, 48, 64, 256}},
      {"32,16,32", std::vector<int>{32, 16, 32}},
      {"16,512", std::nullopt},
      {"0,16", std::nullopt},
      {"16,", std::nullopt},
      {",16", std::nullopt},
      {"16,,32", std::nullopt},
      {"16px", std::nullopt},
      {"16 32", std::nullopt},
      {"010", std::vector<int>{10}},
      {"0x10", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(parseSizeList(c.text, 256), c.sizes) << '"' << c.text << '"';
}
