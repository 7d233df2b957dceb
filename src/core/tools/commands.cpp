/*
 * Maps input to Command values. Hot keys are resolved from a key code and an exact shift state,
 * and skinned buttons from their names. isToolCommand relies on the order of the Command enum.
 * Each function is a pure lookup with no shared state.
 */
#include "core/tools/commands.h"

#include <array>
#include <utility>

namespace quillet {

Command hotKeyCommand(int keyCode, int shiftState) {
  // Escape cancels the selection whatever shift keys are held.
  if (keyCode == kKeyEscape) return Command::CancelSelect;
  // The shift state must be exactly Ctrl. Ctrl+Shift+Right falls through and, since 39 is not a
  // letter, ends as None.
  if (shiftState == kCtrlBit) {
    switch (keyCode) {
      case kKeyRight: return Command::MoveRight;
      case kKeyLeft: return Command::MoveLeft;
      case kKeyUp: return Command::MoveUp;
      case kKeyDown: return Command::MoveDown;
      default: break;
    }
  }
  // Letter matching needs a code that fits one byte. Larger codes never match.
  if (keyCode < 0 || keyCode > 255) return Command::None;
  char ch = static_cast<char>(keyCode);
  // Folding maps 'a'..'z' onto the capitals. For example, code 99 ('c') becomes 'C': Ellipse with
  // no shift, FilledEllipse with Shift.
  if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  // Exact comparison here and below: any extra bit, such as Alt or Ctrl together with a letter,
  // gives None.
  if (shiftState == 0) {
    switch (ch) {
      case 'P': return Command::Pencil;
      case 'E': return Command::Eraser;
      case 'F': return Command::Flood;
      case 'R': return Command::Rect;
      case 'C': return Command::Ellipse;
      case 'L': return Command::Line;
      case 'T': return Command::Text;
      case 'G': return Command::Changer;
      case 'I': return Command::Region;
      case 'Y': return Command::Gray;
      case 'S': return Command::Inverse;
      case 'B': return Command::Blur;
      case 'H': return Command::Sharp;
      default: return Command::None;
    }
  }
  if (shiftState == kShiftBit) {
    switch (ch) {
      case 'P': return Command::Picker;
      case 'R': return Command::FilledRect;
      case 'C': return Command::FilledEllipse;
      default: return Command::None;
    }
  }
  return Command::None;
}

Command skinButtonCommand(std::string_view name) {
  // The count in the array type must match the number of entries listed. Names are compared
  // exactly, so "pencil" or "MoveUp" give None.
  static constexpr std::array<std::pair<std::string_view, Command>, 30> kRoutes{{
      {"Help", Command::Help},         {"Pencil", Command::Pencil},
      {"Eraser", Command::Eraser},     {"Line", Command::Line},
      {"Flood", Command::Flood},       {"FilledRect", Command::FilledRect},
      {"Rect", Command::Rect},         {"FilledEllipse", Command::FilledEllipse},
      {"Ellipse", Command::Ellipse},   {"Text", Command::Text},
      {"Region", Command::Region},     {"Changer", Command::Changer},
      {"Picker", Command::Picker},     {"Inverse", Command::Inverse},
      {"Gray", Command::Gray},         {"Sharp", Command::Sharp},
      {"Blur", Command::Blur},         {"MoveU", Command::MoveUp},
      {"MoveD", Command::MoveDown},    {"MoveR", Command::MoveRight},
      {"MoveL", Command::MoveLeft},    {"New", Command::New},
      {"Open", Command::Open},         {"Save", Command::Save},
      {"Cut", Command::Cut},           {"Copy", Command::Copy},
      {"Paste", Command::Paste},       {"Delete", Command::Delete},
      {"Undo", Command::Undo},         {"Redo", Command::Redo},
  }};
  for (const auto& [n, c] : kRoutes)
    if (n == name) return c;
  return Command::None;
}

// Depends on the tools being contiguous in Command, from Pencil to Picker. A tool placed outside
// that range, or another command placed inside it, changes the answer.
bool isToolCommand(Command c) { return c >= Command::Pencil && c <= Command::Picker; }

}  // namespace quillet
