#include "core/document/icon_size.h"

#include <gtest/gtest.h>

#include <string>

#include "core/shell/message_table.h"

using namespace quillet;

namespace {

// The size or what refuses it, so a table row reads as the outcome.
std::string outcome(const IconSizeChoice& c) {
  if (const auto* size = std::get_if<IconSize>(&c))
    return std::to_string(size->width) + "x" + std::to_string(size->height);
  switch (std::get<IconSizeProblem>(c)) {
    case IconSizeProblem::TooSmall: return "too small";
    case IconSizeProblem::TooLarge: return "too large";
    case IconSizeProblem::WidthNotMultipleOfFour: return "width not a multiple of 4";
  }
  return "?";
}

}  // namespace

TEST(IconSize, CustomSizesAreCheckedInOrder) {
  struct Case {
    const char* width;
    const char* height;
    std::string expected;
  };
  const Case cases[] = {
      {"4", "4", "4x4"},
      {"3", "10", "too small"},
      {"10", "3", "too small"},
      {"68", "16", "too large"},
      {"16", "65", "too large"},
      {"30", "30", "width not a multiple of 4"},
      {"36", "17", "36x17"},  // odd heights are allowed
      {"4", "64", "4x64"},
      {"64", "64", "64x64"},
      // Too small wins over too large, too large over the width's step.
      {"3", "68", "too small"},
      {"66", "3", "too small"},
      {"65", "30", "too large"},
      // No leading number reads as 0.
      {"abc", "32", "too small"},
      {"", "", "too small"},
      {"32", "x7", "too small"},
      // Leading numbers: blanks, trailing text, fractions and exponents.
      {" 32px", "16 high", "32x16"},
      {"1.6e1", "2e1", "16x20"},
      // The limits see the typed value; the width's step sees it rounded
      // half to even, and the size is the rounded values.
      {"31.5", "31.5", "32x32"},
      {"30.5", "8", "width not a multiple of 4"},
      {"33.9", "8", "width not a multiple of 4"},
      {"3.9", "8", "too small"},
      {"64.4", "8", "too large"},
      {"8", "4.5", "8x4"},
      {"8", "5.5", "8x6"},
      {"-8", "8", "too small"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(outcome(customIconSize(c.width, c.height)), c.expected) << c.width << " x " << c.height;
}
