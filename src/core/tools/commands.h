#pragma once
#include <string_view>

namespace quillet {

// Everything a hot key, a tool-box or tool-bar button can ask for.
enum class Command {
  None,
  // tools
  Pencil, Eraser, Line, Flood, FilledRect, Rect, FilledEllipse, Ellipse, Text, Region, Changer, Picker,
  // whole-image actions
  Inverse, Gray, Sharp, Blur, MoveUp, MoveDown, MoveRight, MoveLeft,
  // commands of the tool bar and the menus
  New, Open, Save, Cut, Copy, Paste, Delete, Undo, Redo, Help, CancelSelect,
  // commands of the menus only
  Extract, SaveAs, IconSize, Associate, Exit, ClearClipboard, SelectAll, FlipHorizontal, FlipVertical,
  RotateLeft, RotateRight, CreateAnimatedCursor, ViewAnimatedCursor, About, SaveIconSet, SaveCursorSet,
  ExportXCursor,
};

// Shift state bits of a key press.
inline constexpr int kShiftBit = 1;
inline constexpr int kCtrlBit = 2;
inline constexpr int kAltBit = 4;

// Key codes (the desktop's classic virtual-key numbers): letters are their
// capitals' codes, 27 Esc, 37..40 Left/Up/Right/Down, 112.. the function keys.
inline constexpr int kKeyEscape = 27;
inline constexpr int kKeyLeft = 37;
inline constexpr int kKeyUp = 38;
inline constexpr int kKeyRight = 39;
inline constexpr int kKeyDown = 40;
inline constexpr int kKeyF1 = 112;

// The main window's hot keys. A letter is matched on the key code folded to
// upper case, so Caps Lock does not matter and any key whose code folds onto
// a letter acts like that letter.
Command hotKeyCommand(int keyCode, int shiftState);

// The command of a skinned button, by its exact name (case included);
// None for any other name.
Command skinButtonCommand(std::string_view name);

// Whether a command selects a tool.
bool isToolCommand(Command c);

}  // namespace quillet
