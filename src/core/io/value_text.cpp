/*
 * Parses typed sizes, hot spots and size lists. Each rejects the whole text on any stray
 * character, empty part or out-of-range number. Every number goes through parseWholeNumber. pairOf
 * splits at the first separator, so a second separator lands in a half and fails there as a
 * non-digit.
 */
#include "core/io/value_text.h"

namespace quillet {

namespace {

// The two numbers around the only `separator`, each from `least` to `most`.
std::optional<std::pair<int, int>> pairOf(std::string_view text, char separator, int least, int most) {
  // A missing separator fails, so "16" is not a size.
  const std::size_t at = text.find(separator);
  if (at == std::string_view::npos) return std::nullopt;
  const std::optional<int> first = parseWholeNumber(text.substr(0, at), most);
  const std::optional<int> second = parseWholeNumber(text.substr(at + 1), most);
  // The upper bound was already checked by parseWholeNumber; only the lower bound is left, which
  // is 1 for sizes and 0 for hot spots.
  if (!first || !second || *first < least || *second < least) return std::nullopt;
  return std::pair{*first, *second};
}

}  // namespace

std::optional<int> parseWholeNumber(std::string_view text, int most) {
  if (text.empty()) return std::nullopt;
  long long value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    // Checking after each digit keeps the long long small. With most 256, "300" goes 3, 30, 300
    // and stops. Leading zeros pass, so "007" is 7.
    if (value > most) return std::nullopt;
  }
  return static_cast<int>(value);
}

std::optional<std::pair<int, int>> parseSize(std::string_view text, int most) { return pairOf(text, 'x', 1, most); }

std::optional<std::pair<int, int>> parseHotSpot(std::string_view text) { return pairOf(text, ',', 0, 65535); }

std::optional<std::vector<int>> parseSizeList(std::string_view text, int most) {
  std::vector<int> sizes;
  for (;;) {
    const std::size_t at = text.find(',');
    // On the last item, at is npos and substr takes the rest of the text. An empty item, as in
    // "16,,32" or "16,", fails here.
    const std::optional<int> size = parseWholeNumber(text.substr(0, at), most);
    // Zero is refused. Duplicates are kept in the order typed.
    if (!size || *size < 1) return std::nullopt;
    sizes.push_back(*size);
    if (at == std::string_view::npos) return sizes;
    text.remove_prefix(at + 1);
  }
}

}  // namespace quillet
