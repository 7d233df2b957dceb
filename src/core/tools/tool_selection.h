#pragma once
#include "document/editor_state.h"
#include "tools/commands.h"

namespace quillet {

enum class BrushBox { Shown, Hidden, Unchanged };

// Grid pointers: 0 pencil, 1 eraser, 2 cross, 4 text.
inline constexpr int kPointerPencil = 0;
inline constexpr int kPointerEraser = 1;
inline constexpr int kPointerCross = 2;
inline constexpr int kPointerText = 4;

struct ToolTraits {
  const char* buttonName;  // the hidden button the marker bars frame
  BrushBox brushBox;
  int pointer;
  bool gridTakesFocus;
  bool solidFill;          // ellipse/rectangle tools: the shapes' fill style
};

ToolTraits toolTraits(Command tool);

// Clears every tool switch (drag-in-progress flags stay as they are).
void setSwitchesFalse(EditorState& state);

// Sets the switches of `tool` after clearing the others. A shape drag still
// held is ended, so its rubber band does not outlive its tool.
void selectToolSwitches(EditorState& state, Command tool);

}  // namespace quillet
