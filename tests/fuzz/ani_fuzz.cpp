// libFuzzer target for the animated cursor reader: any bytes must give a
// cursor or an error, never a crash, and what decodes must hold together.
// The same bytes are also written as the frames of a file by the writer, which
// must read back exactly as the icon reader reads them alone; the icon seeds
// make that check bite.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "core/cursor/ani_file.h"
#include "core/io/icon_file.h"

using namespace quillet;

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

void requireConsistent(const AnimatedCursor& cursor, std::size_t inputSize) {
  require(!cursor.frames.empty() && !cursor.sequence.empty());
  require(cursor.sequence.size() == cursor.rates.size());
  // Never more steps than the file could list, whatever its header says.
  require(cursor.sequence.size() <= cursor.frames.size() + inputSize / 4);
  for (int index : cursor.sequence) require(index >= 0 && static_cast<std::size_t>(index) < cursor.frames.size());
  for (std::uint32_t rate : cursor.rates) require(rate > 0);
  for (const DecodedIcon& frame : cursor.frames) {
    require(frame.width >= 1 && frame.height >= 1);
    if (frame.png.empty()) {
      // A PNG frame has its own size, which may be larger.
      require(frame.width <= 256 && frame.height <= 256);
      const std::size_t n = static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height);
      require(frame.pixels.size() == n && frame.transparent.size() == n);
    } else {
      require(frame.pixels.empty() && frame.png.size() <= inputSize);
    }
  }
}

bool sameFrame(const DecodedIcon& a, const DecodedIcon& b) {
  return a.width == b.width && a.height == b.height && a.pixels == b.pixels && a.transparent == b.transparent &&
         a.isCursor == b.isCursor && a.hotX == b.hotX && a.hotY == b.hotY && a.png == b.png;
}

// The frames written by encodeAni read back as decodeIcon reads each alone,
// every one a step at `rate` (or the default for 0); a frame it refuses makes
// the whole file refused.
void checkWritten(const std::vector<std::vector<std::uint8_t>>& frames, std::uint32_t rate) {
  const AniDecodeResult result = decodeAni(encodeAni(frames, rate));
  std::vector<DecodedIcon> alone;
  for (const auto& frame : frames) {
    IconDecodeResult icon = decodeIcon(frame);
    if (!icon.icon) {
      require(!result.cursor && !result.error.empty());
      return;
    }
    alone.push_back(std::move(*icon.icon));
  }
  require(result.cursor.has_value());
  const AnimatedCursor& cursor = *result.cursor;
  require(cursor.frames.size() == alone.size());
  for (std::size_t i = 0; i < alone.size(); ++i) {
    require(sameFrame(cursor.frames[i], alone[i]));
    require(cursor.sequence[i] == static_cast<int>(i));
    require(cursor.rates[i] == (rate != 0 ? rate : kAniDefaultRate));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  const AniDecodeResult result = decodeAni(bytes);
  if (result.cursor) {
    requireConsistent(*result.cursor, size);
  } else {
    require(!result.error.empty());
  }

  const std::vector<std::uint8_t> all(bytes.begin(), bytes.end());
  const std::uint32_t rate = size > 1 ? data[1] % 4 : 1;
  checkWritten({all}, rate);
  // Twice over: an odd-sized frame is followed by the next without a pad.
  checkWritten({all, all}, rate);
  return 0;
}
