/*
 * Copies the accepted prefix (sign, digits, optional fraction, optional exponent) into a string
 * that strtod then parses. A prefix without any digit gives 0, and so does a result that is not
 * finite, such as an exponent too large for a double.
 */
#include "core/document/number_text.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>

namespace quillet {

double leadingNumber(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  std::string num;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) num += s[i++];
  bool digits = false;
  while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
    num += s[i++];
    digits = true;
  }
  if (i < s.size() && s[i] == '.') {
    num += s[i++];
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
      num += s[i++];
      digits = true;
    }
  }
  if (!digits) return 0.0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    std::string exp = "e";
    std::size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) exp += s[j++];
    bool expDigits = false;
    // The exponent text stays under six characters, 'e' and its sign included. An 'e' with no
    // digit after it is left out, so "3e" reads as 3.
    while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j])) && exp.size() < 6) {
      exp += s[j++];
      expDigits = true;
    }
    if (expDigits) num += exp;
  }
  const double v = std::strtod(num.c_str(), nullptr);
  return std::isfinite(v) ? v : 0.0;
}

}  // namespace quillet
