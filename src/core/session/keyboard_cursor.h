#pragma once
#include "core/document/geometry.h"

namespace quillet {

class EditorSession;

// The keys the grid answers when it has the keyboard focus.
enum class GridKey { Left, Right, Up, Down, Home, End, PageUp, PageDown, Space, Escape };

// The grid's keyboard: a cell cursor that the arrows move and Space presses
// at, so every tool works without a mouse. It feeds the session the same
// press / move / release a mouse would, at the centre of the cursor's cell.
//
// Space is a press and release of the left button (Shift+Space: the right
// one); held down, the arrows drag with it. A shape or a selection starts at
// one Space and ends at the next, its rubber band following the cursor in
// between; Escape drops it. Ctrl+arrows are left to the image shifts.
class KeyboardCursor {
 public:
  explicit KeyboardCursor(EditorSession& session) : session_(session) {}
  KeyboardCursor(const KeyboardCursor&) = delete;
  KeyboardCursor& operator=(const KeyboardCursor&) = delete;

  // The cursor's cell, always inside the image (a smaller image pulls it in).
  PixelPos cell() const;
  // The centre of that cell in grid units, where the keys press.
  double gridX() const;
  double gridY() const;
  // The mouse pressed or released there: the cursor follows it onto the
  // image; a position off the image leaves it where it was.
  void placeAtGrid(double gridX, double gridY);

  // A key went down or up. `autoRepeat` marks the copies a held key sends,
  // which never start or end a press. Answers whether the key was the grid's.
  bool keyDown(GridKey key, bool shift, bool ctrl, bool autoRepeat);
  bool keyUp(GridKey key, bool autoRepeat);

  // The readouts tell the cursor's cell (the grid got the keyboard focus).
  void showReadouts();

  // Whether the keys hold a button down or a shape waits for its end: the
  // mouse's own moves then leave the grid alone.
  bool busy() const;
  // Whether a shape or a selection waits for the Space that ends it.
  bool shapePending() const;

  // A mouse press on the grid: a held key press is released where the
  // cursor is and a pending shape is dropped, before the mouse takes over.
  void yieldToMouse();
  // The grid lost the focus, so the Space release will not come: a held
  // press is released; a pending shape is dropped unless `keepShape` (the
  // focus will come back, as from a menu).
  void focusLost(bool keepShape);

 private:
  enum class Hold { None, Press, Shape };

  void moveBy(int dx, int dy);
  void moveTo(int x, int y);
  void followCursor();
  void pressSpace(int button);
  void releaseHeld();

  EditorSession& session_;
  int x_ = 0;  // unclamped; cell() keeps it on the image
  int y_ = 0;
  Hold hold_ = Hold::None;
  int button_ = 0;  // the button the hold is of
};

}  // namespace quillet
