#pragma once
#include <variant>

#include "core/document/color.h"
#include "core/document/geometry.h"
#include "core/document/image_raster.h"
#include "core/edit/selection.h"

namespace quillet {

// What the mouse is doing on the grid. Exactly one holds at a time.
namespace drag {
struct Idle {};
// Pencil or eraser held down; each move joins on from the last pixel.
struct Stroke {
  PixelPos last;
};
// A shape's rubber band follows the mouse from where the press was.
struct Shape {
  double startX = 0;
  double startY = 0;
};
// The colour changer was pressed; its release records.
struct ColorChange {};
// The text tool was clicked and waits for the text to draw.
struct TextPlacement {
  PixelPos at;
  ColorRef color = 0;
};
// The region tool is dragging out a selection from the anchor cell.
struct Selecting {
  double anchorX = 0;
  double anchorY = 0;
  SelectionCorners corners;
  bool shown = false;  // the marquee appears with the first move
};
// A finished selection: the marquee frames it from one grid unit beyond, and
// until a filter or a cancel hides it, an overlay over its cells takes the
// clicks that open its pop-up menu.
struct Selected {
  GridRect frame;
  GridRect overlay;
  bool overlayShown = true;
};
// A pasted block floats over the grid until it is dragged and dropped. Its
// marquee is 4 grid units larger than the block and leads it.
struct FloatingBlock {
  ImageRaster block;
  ColorRef transparent = 0;  // the block's pixels of this colour are left out
  GridRect frame;
  bool frameShown = true;
  bool moving = false;
  PixelPos prev;  // the cell under the pointer at the last drag step (gridToCell)
  double grabX = 0;  // where in the frame the block was grabbed
  double grabY = 0;
};
}  // namespace drag
using DragState = std::variant<drag::Idle, drag::Stroke, drag::Shape, drag::ColorChange, drag::TextPlacement,
                               drag::Selecting, drag::Selected, drag::FloatingBlock>;

}  // namespace quillet
