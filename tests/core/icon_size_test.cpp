#include "core/document/icon_size.h"

#include <gtest/gtest.h>

#include <string>

#include "core/shell/message_table.h"

using namespace quillet;

namespace {

// "ok" or the message number, so a table row reads as the outcome.
std::string outcome(const IconSizeChoice& c) {
  if (const auto* size = std::get_if<IconSize>(&c))
    return std::to_string(size->width) + "x" + std::to_string(size->height);
  return "message " + std::to_string(std::get<int>(c));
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
      {"3", "10", "message 35"},
      {"10", "3", "message 35"},
      {"68", "16", "message 36"},
      {"16", "65", "message 36"},
      {"30", "30", "message 37"},
      {"36", "17", "36x17"},  // odd heights are allowed
      {"4", "64", "4x64"},
      {"64", "64", "64x64"},
      // Too small wins over too large, too large over the width's step.
      {"3", "68", "message 35"},
      {"66", "3", "message 35"},
      {"65", "30", "message 36"},
      // No leading number reads as 0.
      {"abc", "32", "message 35"},
      {"", "", "message 35"},
      {"32", "x7", "message 35"},
      // Leading numbers: blanks, trailing text, fractions and exponents.
      {" 32px", "16 high", "32x16"},
      {"1.6e1", "2e1", "16x20"},
      // The limits see the typed value; the width's step sees it rounded
      // half to even, and the size is the rounded values.
      {"31.5", "31.5", "32x32"},
      {"30.5", "8", "message 37"},
      {"33.9", "8", "message 37"},
      {"3.9", "8", "message 35"},
      {"64.4", "8", "message 36"},
      {"8", "4.5", "8x4"},
      {"8", "5.5", "8x6"},
      {"-8", "8", "message 35"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(outcome(customIconSize(c.width, c.height)), c.expected) << c.width << " x " << c.height;
}
