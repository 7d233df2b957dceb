#pragma once

namespace quillet {

// The main window's tool switches and drag state. Exactly one tool group is
// on at a time; everything starts off/zero.
struct EditorState {
  bool pixelDraw = false;   // pencil or eraser
  bool eraseIt = false;     // with pixelDraw: the eraser
  bool canDraw = false;     // a pencil/eraser stroke is held
  bool floodDraw = false;
  bool pickColor = false;
  bool ChangeColor = false;
  bool lineDraw = false;
  bool lineOKDraw = false;  // a line drag is held
  bool rectDraw = false;
  bool fillBoxDraw = false;
  bool rectOKDraw = false;  // a rectangle drag is held
  bool circleDraw = false;
  bool fillCircleDraw = false;
  bool circleOKDraw = false;  // an ellipse drag is held
  bool textDraw = false;
  bool selRegion = false;
  bool okToMove = false;  // a pasted block floats and can be dragged
  short prevX = 0;
  short prevY = 0;
  // Selection corners, grid units.
  double XLo = 0, XHi = 0, YLo = 0, YHi = 0;
  // Area a cut or delete clears.
  double xDelLo = 0, xdelHi = 0, yDelLo = 0, ydelHi = 0;
  // The raster must be brought to the document size before the next repaint.
  bool Resize_it = false;
};

}  // namespace quillet
