#pragma once
#include <QList>
#include <QString>
#include <cstdint>
#include <span>

#include "core/cursor/ani_file.h"
#include "platform/pointer.h"

namespace quillet::ui {

// An animated cursor's steps as pointer frames, in play order; empty when a
// frame's picture cannot be made.
QList<platform::PointerFrame> pointerFrames(const AnimatedCursor& cursor);

// An animated cursor file's bytes as pointer frames; empty, with the reason
// in `*why`, when they cannot be shown.
QList<platform::PointerFrame> animatedPointerFrames(std::span<const std::uint8_t> bytes, QString* why);

}  // namespace quillet::ui
