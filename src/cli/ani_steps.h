#pragma once
#include <cstdint>
#include <vector>

namespace quillet::cli {

// An animated cursor whose steps may show frames in any order, each for its
// own time: the frames (whole cursor files) in a "fram" list, a "rate" chunk
// when `rates` is given (one per step, in 1/60 s) and a "seq " chunk when
// `sequence` is given (a frame index per step). With neither, it is the
// plain one-rate form. Steps follow `sequence`, else `rates`, else the
// frames. Empty when there are no frames, a sequence index names no frame,
// both lists are given with different lengths, or the file would pass the
// 32-bit RIFF size.
std::vector<std::uint8_t> encodeAniSteps(const std::vector<std::vector<std::uint8_t>>& frameFiles, std::uint32_t rate,
                                         const std::vector<std::uint32_t>& rates, const std::vector<int>& sequence);

}  // namespace quillet::cli
