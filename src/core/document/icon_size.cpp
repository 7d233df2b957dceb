#include "core/document/icon_size.h"

#include "core/document/document.h"
#include "core/document/geometry.h"
#include "core/document/number_text.h"

namespace quillet {

namespace {
constexpr double kMinCustomSize = 4;
constexpr int kWidthStep = 4;
}  // namespace

IconSizeChoice customIconSize(std::string_view widthText, std::string_view heightText) {
  const double w = leadingNumber(widthText);
  const double h = leadingNumber(heightText);
  // The limits apply to the numbers as typed; only then are they rounded.
  if (w < kMinCustomSize || h < kMinCustomSize) return IconSizeProblem::TooSmall;
  if (w > kMaxImageSize || h > kMaxImageSize) return IconSizeProblem::TooLarge;
  const int width = static_cast<int>(roundHalfEven(w));
  if (width % kWidthStep != 0) return IconSizeProblem::WidthNotMultipleOfFour;
  return IconSize{width, static_cast<int>(roundHalfEven(h))};
}

}  // namespace quillet
