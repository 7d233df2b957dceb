#pragma once
// Sizes and hot spots as a user types them (quillet-cli's --size, --sizes and
// --hotspot): whole decimal numbers and their separator, nothing else, so
// that "8x8px" or "3,5junk" is refused rather than read as far as it goes.
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace quillet {

// Decimal digits only (no sign, space, base prefix or unit), at most `most`.
std::optional<int> parseWholeNumber(std::string_view text, int most);

// "WxH", each side from 1 to `most`.
std::optional<std::pair<int, int>> parseSize(std::string_view text, int most);

// "X,Y", each from 0 to 65535 (what a cursor's record holds).
std::optional<std::pair<int, int>> parseHotSpot(std::string_view text);

// "16,24,32": sizes from 1 to `most` separated by commas, in the order typed.
std::optional<std::vector<int>> parseSizeList(std::string_view text, int most);

}  // namespace quillet
