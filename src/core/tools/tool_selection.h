#pragma once
#include <optional>

#include "core/tools/commands.h"

namespace quillet {

// The drawing tools; exactly one is current.
enum class Tool { Pencil, Eraser, Line, Flood, FilledRect, Rect, FilledEllipse, Ellipse, Text, Region, Changer, Picker };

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
  bool solidFill;  // ellipse/rectangle tools: the shapes' fill style
};

ToolTraits toolTraits(Tool tool);

// The tool a command selects, if it selects one.
std::optional<Tool> toolForCommand(Command c);
Command commandForTool(Tool tool);

bool isShapeTool(Tool tool);

}  // namespace quillet
