#pragma once
#include <Qt>

namespace quillet::ui {

// The classic virtual-key number of a toolkit key (letters as capitals,
// digits, keypad digits, Esc, arrows, function keys); 0 for the rest.
int virtualKeyCode(int qtKey, Qt::KeyboardModifiers modifiers);
// Shift state: 1 Shift, 2 Ctrl, 4 Alt.
int shiftState(Qt::KeyboardModifiers modifiers);

// Mouse buttons as numbers: 1 left, 2 right, 4 middle; a button state adds them up.
int mouseButtonNumber(Qt::MouseButton button);
int mouseButtonsNumber(Qt::MouseButtons buttons);

}  // namespace quillet::ui
