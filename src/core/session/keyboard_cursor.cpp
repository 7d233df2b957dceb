#include "core/session/keyboard_cursor.h"

#include <algorithm>
#include <variant>

#include "core/session/editor_session.h"

namespace quillet {

namespace {

// The distance Shift+arrow moves, in cells.
constexpr int kLongStep = 4;

bool isShapeDrag(const DragState& drag) {
  return std::holds_alternative<drag::Shape>(drag) || std::holds_alternative<drag::Selecting>(drag);
}

}  // namespace

PixelPos KeyboardCursor::cell() const {
  const Document& doc = session_.document();
  return {std::clamp(x_, 0, doc.width() - 1), std::clamp(y_, 0, doc.height() - 1)};
}

// The middle grid unit of the cell, a whole number: the one pixel mapping
// gives back this cell for any cell size, and it never lies on a grid line.
double KeyboardCursor::gridX() const {
  const int w = session_.document().cellWidth();
  return double(cell().x) * w + w / 2;
}

double KeyboardCursor::gridY() const {
  const int h = session_.document().cellHeight();
  return double(cell().y) * h + h / 2;
}

void KeyboardCursor::placeAtGrid(double gridX, double gridY) {
  const Document& doc = session_.document();
  if (gridX < 0 || gridY < 0) return;
  const PixelPos at = gridToPixel(gridX, gridY, doc.cellWidth(), doc.cellHeight());
  if (at.x >= doc.width() || at.y >= doc.height()) return;
  x_ = at.x;
  y_ = at.y;
}

bool KeyboardCursor::shapePending() const { return hold_ == Hold::Shape && isShapeDrag(session_.dragState()); }

bool KeyboardCursor::busy() const { return hold_ == Hold::Press || shapePending(); }

bool KeyboardCursor::keyDown(GridKey key, bool shift, bool ctrl, bool autoRepeat) {
  const Document& doc = session_.document();
  switch (key) {
    case GridKey::Left:
    case GridKey::Right:
    case GridKey::Up:
    case GridKey::Down: {
      if (ctrl) return false;  // Ctrl+arrows shift the image
      const int step = shift ? kLongStep : 1;
      const int dx = key == GridKey::Left ? -step : key == GridKey::Right ? step : 0;
      const int dy = key == GridKey::Up ? -step : key == GridKey::Down ? step : 0;
      moveBy(dx, dy);
      return true;
    }
    // Home and End go to the ends of the row, with Ctrl to the first and the
    // last cell of the image; Page Up and Page Down to the ends of the column.
    case GridKey::Home: moveTo(0, ctrl ? 0 : cell().y); return true;
    case GridKey::End: moveTo(doc.width() - 1, ctrl ? doc.height() - 1 : cell().y); return true;
    case GridKey::PageUp: moveTo(cell().x, 0); return true;
    case GridKey::PageDown: moveTo(cell().x, doc.height() - 1); return true;
    case GridKey::Space:
      if (ctrl) return false;
      if (!autoRepeat) pressSpace(shift ? kRightButton : kLeftButton);
      return true;
    case GridKey::Escape:
      if (!shapePending()) return false;
      hold_ = Hold::None;
      session_.abortPress();
      return true;
  }
  return false;
}

bool KeyboardCursor::keyUp(GridKey key, bool autoRepeat) {
  if (key != GridKey::Space) return false;
  if (!autoRepeat && hold_ == Hold::Press) releaseHeld();
  return true;
}

void KeyboardCursor::pressSpace(int button) {
  if (shapePending()) {
    // The second Space ends the shape where the cursor is now.
    hold_ = Hold::None;
    session_.move(gridX(), gridY(), button_);
    session_.release(gridX(), gridY(), button_);
    return;
  }
  // A press whose release never came (the focus went away meanwhile).
  if (hold_ == Hold::Press) releaseHeld();
  hold_ = Hold::None;
  // Whatever the mouse still holds ends first, so the two never share a drag.
  session_.abortPress();
  button_ = button;
  session_.press(gridX(), gridY(), button);
  if (isShapeDrag(session_.dragState())) {
    hold_ = Hold::Shape;
    // The band shows at once, one cell big, and ends there if the cursor stays.
    session_.move(gridX(), gridY(), button);
  } else {
    hold_ = Hold::Press;
  }
}

void KeyboardCursor::releaseHeld() {
  hold_ = Hold::None;
  session_.release(gridX(), gridY(), button_);
}

void KeyboardCursor::moveBy(int dx, int dy) {
  const PixelPos at = cell();
  moveTo(at.x + dx, at.y + dy);
}

void KeyboardCursor::moveTo(int x, int y) {
  const Document& doc = session_.document();
  x_ = std::clamp(x, 0, doc.width() - 1);
  y_ = std::clamp(y, 0, doc.height() - 1);
  followCursor();
}

void KeyboardCursor::followCursor() {
  if (busy())
    session_.move(gridX(), gridY(), button_);  // the button numbers are their own button states
  else
    session_.hover(gridX(), gridY());
}

void KeyboardCursor::showReadouts() { session_.hover(gridX(), gridY()); }

void KeyboardCursor::yieldToMouse() {
  if (hold_ == Hold::Press) {
    releaseHeld();
  } else if (shapePending()) {
    hold_ = Hold::None;
    session_.abortPress();
  }
  hold_ = Hold::None;
}

void KeyboardCursor::focusLost(bool keepShape) {
  if (hold_ == Hold::Press) {
    releaseHeld();
  } else if (shapePending() && !keepShape) {
    hold_ = Hold::None;
    session_.abortPress();
  }
}

}  // namespace quillet
