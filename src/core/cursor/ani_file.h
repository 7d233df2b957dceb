#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/io/icon_file.h"

namespace quillet {

// The texts every animated cursor Quillet writes carries: its name and its
// artist. Both have an odd length, so with their zero byte no pad follows.
inline constexpr std::string_view kAniNameText = "__Animated___Cursur___Created___With___Vexa_Quillet________  ";
inline constexpr std::string_view kAniArtistText = " Quillet ";

// The display rate, in 1/60 s, for an interval typed as text: the whole part
// of its leading number divided by 10 when above 0, else 1 ("25" -> 2).
std::uint32_t aniDisplayRate(std::string_view intervalText);

// A whole animated cursor file: the frames (cursor files) copied unchanged,
// each shown `rate` sixtieths of a second, in order.
std::vector<std::uint8_t> encodeAni(const std::vector<std::vector<std::uint8_t>>& frameFiles, std::uint32_t rate);

// An animated cursor read back: its frames and the steps that play them.
struct AnimatedCursor {
  std::vector<DecodedIcon> frames;
  // The frame shown at each step (an index into `frames`) and how long, in
  // 1/60 s; both as long as the animation has steps.
  std::vector<int> sequence;
  std::vector<std::uint32_t> rates;
};

struct AniDecodeResult {
  std::optional<AnimatedCursor> cursor;
  // Why there is no cursor: a short lower-case English phrase.
  std::string error;
};

// Reads an animated cursor file; any bytes give a cursor or an error.
AniDecodeResult decodeAni(std::span<const std::uint8_t> bytes);

}  // namespace quillet
