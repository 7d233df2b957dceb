#pragma once
#include <QList>

#include "core/cursor/ani_file.h"
#include "platform/pointer.h"

namespace quillet::ui {

// An animated cursor's steps as pointer frames, in play order; empty when a
// frame's picture cannot be made.
QList<platform::PointerFrame> pointerFrames(const AnimatedCursor& cursor);

}  // namespace quillet::ui
