#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/io/icon_file.h"

namespace quillet {

// Animated cursor (.ani) files: a RIFF "ACON" form holding an "anih" header
// and a "fram" list of whole cursor files, optionally with a "rate" chunk (a
// time per step) and a "seq " chunk (the frame shown at each step). Plain
// functions over bytes, like the icon codec.

// The texts every animated cursor Quillet writes carries: its name and its
// artist. Both have an odd length, so with their zero byte no pad follows.
inline constexpr std::string_view kAniNameText = "__Animated___Cursur___Created___With___Vexa_Quillet________  ";
inline constexpr std::string_view kAniArtistText = " Quillet ";

// The display rate, in 1/60 s, for an interval typed as text: the whole part
// of its leading number (leadingNumber) divided by 10 when above 0, else 1
// ("25" -> 2, "9" -> 1, "abc" -> 1). Values past 32 bits give 0xFFFFFFFF.
std::uint32_t aniDisplayRate(std::string_view intervalText);

// A whole animated cursor file: the frames (cursor files) copied unchanged,
// each shown `rate` sixtieths of a second, in order. The header, name and
// artist are always the same; no chunk is padded, so a frame of odd length is
// followed directly by the next one (the editor's cursor files are all of
// even length). Empty when there are no frames or the file would not fit the
// 32-bit RIFF size.
std::vector<std::uint8_t> encodeAni(const std::vector<std::vector<std::uint8_t>>& frameFiles, std::uint32_t rate);

// An animated cursor read back: its frames and the steps that play them.
struct AnimatedCursor {
  // Every "icon" chunk of the frame list, in file order, whatever number the
  // header announces. PNG frames keep their bytes in `png` for the caller.
  std::vector<DecodedIcon> frames;
  // The frame shown at each step (an index into `frames`) and how long, in
  // 1/60 s, never 0; both as long as the animation has steps, at least one.
  // Without a "seq " chunk every frame is one step, in order.
  std::vector<int> sequence;
  std::vector<std::uint32_t> rates;
};

struct AniDecodeResult {
  std::optional<AnimatedCursor> cursor;
  // Why there is no cursor: a short lower-case English phrase. A frame that
  // cannot be read is named by its place, counted from 1 ("frame 2 cannot be
  // read: ...").
  std::string error;
};

// Reads an animated cursor file; any bytes give a cursor or an error, and
// nothing is allocated by a count the file announces. Lenient where writers
// are known to be sloppy: the RIFF size is not trusted (the whole file is
// read), chunks may come in any order, unknown chunks are skipped, a missing
// pad byte after an odd-sized chunk and a wrong "INFO" list size are
// recovered from. Frames the header announces but the file lacks are not
// looked for; a zero rate falls back to the header's rate, and a zero header
// rate to kAniDefaultRate.
AniDecodeResult decodeAni(std::span<const std::uint8_t> bytes);

// The time of a step, in 1/60 s, when neither the step nor the header gives one.
inline constexpr std::uint32_t kAniDefaultRate = 10;

}  // namespace quillet
