#include "document/document.h"

#include <algorithm>

#include "document/geometry.h"

namespace quillet {

void Document::requestSize(int width, int height, EditorState& state) {
  imageWidth = std::clamp(width, kMinImageSize, kMaxImageSize);
  imageHeight = std::clamp(height, kMinImageSize, kMaxImageSize);
  cellWidth = cellSizeFor(imageWidth);
  cellHeight = cellSizeFor(imageHeight);
  state.Resize_it = true;
}

void RESIZE_PIX(Document& doc, EditorState& state) {
  if (doc.raster.width() != doc.imageWidth || doc.raster.height() != doc.imageHeight)
    doc.raster = doc.raster.scaled(doc.imageWidth, doc.imageHeight);
  state.Resize_it = false;
}

void MyPaint(Document& doc, EditorState& state, GridPicture& grid) {
  if (state.Resize_it) RESIZE_PIX(doc, state);
  grid.render(doc.raster, doc.cellWidth, doc.cellHeight, doc.gridBackground);
}

}  // namespace quillet
