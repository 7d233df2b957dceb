/*
 * Keeps whole-picture snapshots on two stacks; undo and redo each move one entry across and hand
 * back the new top.
 */
#include "core/edit/history.h"

namespace quillet {

void History::record(const ImageRaster& picture) { undo_.push_back(picture); }

void History::clear() {
  undo_.clear();
  redo_.clear();
}

const ImageRaster* History::undo() {
  if (!canUndo()) return nullptr;
  // The current picture goes to redo; the entry below it becomes current.
  redo_.push_back(std::move(undo_.back()));
  undo_.pop_back();
  return &undo_.back();
}

const ImageRaster* History::redo() {
  if (!canRedo()) return nullptr;
  undo_.push_back(std::move(redo_.back()));
  redo_.pop_back();
  return &undo_.back();
}

}  // namespace quillet
