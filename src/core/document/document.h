#pragma once
#include <string>

#include "document/color.h"
#include "document/editor_state.h"
#include "document/geometry.h"
#include "document/grid_picture.h"
#include "document/image_raster.h"

namespace quillet {

inline constexpr int kMinImageSize = 1;
inline constexpr int kMaxImageSize = 64;
inline constexpr int kStartImageSize = 32;

// The one document the editor holds, with the globals that go with it.
struct Document {
  int imageWidth = kStartImageSize;
  int imageHeight = kStartImageSize;
  int cellWidth = cellSizeFor(kStartImageSize);
  int cellHeight = cellSizeFor(kStartImageSize);
  int brushRadius = 0;  // 0..4: brush squares of 1..9 pixels
  bool documentModified = false;
  ColorRef transparentColor = kStartTransparentColor;
  // The grid's background: the transparent colour as it stood at start or at
  // the last New. Only the grid line colour depends on it.
  ColorRef gridBackground = kStartTransparentColor;
  // Full path of the file, empty while the document was never saved.
  std::string path;
  ImageRaster raster{kStartImageSize, kStartImageSize, kStartTransparentColor};

  // Sets the size and cell sizes; the raster follows at the next repaint.
  void requestSize(int width, int height, EditorState& state);
};

// Brings the raster to imageWidth x imageHeight, stretching what it holds
// (nearest neighbour), and clears Resize_it.
void RESIZE_PIX(Document& doc, EditorState& state);

// Recomputes the grid from the document, resizing first when requested.
void MyPaint(Document& doc, EditorState& state, GridPicture& grid);

}  // namespace quillet
