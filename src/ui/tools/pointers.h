#pragma once
#include <QCursor>

namespace quillet::ui {

// The grid's pointers, drawn here: 0 pencil, 1 eraser, 2 cross, 4 text.
QCursor gridPointer(int index);

}  // namespace quillet::ui
