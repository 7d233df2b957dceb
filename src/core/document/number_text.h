#pragma once
#include <string_view>

namespace quillet {

// Leading number of a text, the way a BASIC Val() reads it: blanks skipped,
// optional sign, digits with an optional fraction and exponent; anything
// after that is ignored, and no number at all is 0. Sizes, intervals and the
// language files' counts are read this way.
double leadingNumber(std::string_view text);

}  // namespace quillet
