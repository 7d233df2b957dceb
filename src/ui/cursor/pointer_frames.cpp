/*
 * Turns a decoded animated cursor into timed pointer frames. Every frame picture is converted
 * first. Each sequence step then picks a picture by index and takes its duration from the matching
 * rate. Any bad picture or index empties the whole result, and animatedPointerFrames reports that
 * as a reason.
 */
#include "ui/cursor/pointer_frames.h"

#include <algorithm>
#include <vector>

#include "platform/qt/qt_picture_loader.h"

namespace quillet::ui {

QList<platform::PointerFrame> pointerFrames(const AnimatedCursor& cursor) {
  std::vector<platform::LoadedPicture> pictures;
  pictures.reserve(cursor.frames.size());
  for (const DecodedIcon& frame : cursor.frames) {
    pictures.push_back(platform::pictureFromIcon(frame));
    if (!pictures.back().ok()) return {};
  }
  QList<platform::PointerFrame> steps;
  // Entries past the shorter of the sequence and the rates have no partner and are dropped.
  const std::size_t count = std::min(cursor.sequence.size(), cursor.rates.size());
  for (std::size_t i = 0; i < count; ++i) {
    const int index = cursor.sequence[i];
    if (index < 0 || static_cast<std::size_t>(index) >= pictures.size()) return {};
    const platform::LoadedPicture& picture = pictures[static_cast<std::size_t>(index)];
    // Rates count sixtieths of a second; a step shows at least one of them.
    const auto sixtieths = std::max<std::uint32_t>(cursor.rates[i], 1);
    // Duration in milliseconds, capped at one minute. A rate of 6 gives 100 ms; a rate of 0 is
    // raised to 1 and gives 16 ms.
    steps.append({picture.image, picture.hotSpot.value_or(QPoint(0, 0)),
                  static_cast<int>(std::min<std::uint64_t>(sixtieths * 1000ull / 60, 60'000))});
  }
  return steps;
}

QList<platform::PointerFrame> animatedPointerFrames(std::span<const std::uint8_t> bytes, QString* why) {
  const AniDecodeResult decoded = decodeAni(bytes);
  if (!decoded.cursor) {
    *why = QString::fromStdString(decoded.error);
    return {};
  }
  QList<platform::PointerFrame> frames = pointerFrames(*decoded.cursor);
  if (frames.isEmpty()) *why = QStringLiteral("a frame is not a picture");
  return frames;
}

}  // namespace quillet::ui
