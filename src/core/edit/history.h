#pragma once
#include <cstddef>
#include <vector>

#include "core/document/image_raster.h"

namespace quillet {

// Snapshot undo/redo: each entry is the whole picture at its size. The top of
// the undo list is always the current document, so undo is available only
// with two entries or more. A new record does not empty the redo list: after
// Undo, an edit and Redo, the undone state comes back on top of the edit.
class History {
 public:
  void record(const ImageRaster& picture);
  void clear();
  // The picture to restore, or null (and nothing changes) when there is
  // nothing to step to. The pointer is valid until the next change.
  const ImageRaster* undo();
  const ImageRaster* redo();

  bool canUndo() const { return undo_.size() > 1; }
  bool canRedo() const { return !redo_.empty(); }
  std::size_t undoDepth() const { return undo_.size(); }
  std::size_t redoDepth() const { return redo_.size(); }

 private:
  std::vector<ImageRaster> undo_;
  std::vector<ImageRaster> redo_;
};

}  // namespace quillet
