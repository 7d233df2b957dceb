#pragma once
#include <cstddef>
#include <vector>

#include "document/document.h"

namespace quillet {

// One recorded state: the whole picture and its size.
struct HistoryEntry {
  ImageRaster picture;
  int width = 0;
  int height = 0;
};

// Snapshot undo/redo. The top of the undo list is always the current
// document, so undo is available only with two entries or more. A new record
// does not empty the redo list: after Undo, an edit and Redo, the undone state
// comes back on top of the edit.
class History {
 public:
  void RecordState(const Document& doc);
  void ClearHistory();
  // False (and nothing changes) when there is nothing to step to.
  bool UndoStep(Document& doc, EditorState& state);
  bool RedoStep(Document& doc, EditorState& state);

  // The availability flags as last set by a record or a step; clearing the
  // history leaves them, New and Open mark undo unavailable themselves.
  bool undoAvailable() const { return undoAvailable_; }
  bool redoAvailable() const { return redoAvailable_; }
  void markUndoUnavailable() { undoAvailable_ = false; }

  std::size_t undoDepth() const { return undo_.size(); }
  std::size_t redoDepth() const { return redo_.size(); }

 private:
  static void restore(const HistoryEntry& entry, Document& doc, EditorState& state);
  void updateFlags();

  std::vector<HistoryEntry> undo_;
  std::vector<HistoryEntry> redo_;
  bool undoAvailable_ = false;
  bool redoAvailable_ = false;
};

}  // namespace quillet
