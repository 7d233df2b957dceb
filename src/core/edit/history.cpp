#include "edit/history.h"

namespace quillet {

void History::updateFlags() {
  undoAvailable_ = undo_.size() > 1;
  redoAvailable_ = !redo_.empty();
}

void History::RecordState(const Document& doc) {
  undo_.push_back({doc.raster, doc.imageWidth, doc.imageHeight});
  updateFlags();
}

void History::ClearHistory() {
  undo_.clear();
  redo_.clear();
}

void History::restore(const HistoryEntry& entry, Document& doc, EditorState& state) {
  // The entry holds the whole picture at its size, so nothing is scaled.
  if (entry.width != doc.imageWidth || entry.height != doc.imageHeight) {
    doc.requestSize(entry.width, entry.height, state);
    state.Resize_it = false;
  }
  doc.raster = entry.picture;
}

bool History::UndoStep(Document& doc, EditorState& state) {
  if (undo_.size() <= 1) return false;
  redo_.push_back(std::move(undo_.back()));
  undo_.pop_back();
  restore(undo_.back(), doc, state);
  updateFlags();
  return true;
}

bool History::RedoStep(Document& doc, EditorState& state) {
  if (redo_.empty()) return false;
  undo_.push_back(std::move(redo_.back()));
  redo_.pop_back();
  restore(undo_.back(), doc, state);
  updateFlags();
  return true;
}

}  // namespace quillet
