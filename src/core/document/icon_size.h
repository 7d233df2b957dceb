#pragma once
#include <array>
#include <string_view>
#include <variant>

namespace quillet {

struct IconSize {
  int width = 0;
  int height = 0;
  bool operator==(const IconSize&) const = default;
};

// The square sizes the icon size dialog offers, by option; the option after
// them is the custom size.
inline constexpr std::array<int, 5> kPresetIconSizes{16, 24, 32, 48, 64};
inline constexpr int kCustomSizeOption = static_cast<int>(kPresetIconSizes.size());

// Why a typed custom size is refused.
enum class IconSizeProblem { TooSmall, TooLarge, WidthNotMultipleOfFour };

// A custom size typed as texts, each read by its leading number (a text
// without one is 0). Either the size, rounded half to even, or what refuses
// it, from the first check that fails: both at least 4, both at most 64, the
// rounded width a multiple of 4. Heights may be odd.
using IconSizeChoice = std::variant<IconSize, IconSizeProblem>;
IconSizeChoice customIconSize(std::string_view widthText, std::string_view heightText);

}  // namespace quillet
