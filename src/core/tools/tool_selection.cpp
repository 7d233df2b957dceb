/*
 * Per-tool settings and the two-way link between tools and commands. toolTraits gives each tool
 * its button name, brush-box visibility, grid pointer, focus and fill flags. One table maps
 * commands to tools in both directions.
 */
#include "core/tools/tool_selection.h"

namespace quillet {

ToolTraits toolTraits(Tool tool) {
  switch (tool) {
    // Fields in ToolTraits order: button name, brush box, pointer, whether the grid takes focus,
    // solid fill. Only the two filled shapes set solidFill.
    case Tool::Pencil: return {"cmdPencil", BrushBox::Shown, kPointerPencil, true, false};
    case Tool::Eraser: return {"cmdErase", BrushBox::Shown, kPointerEraser, true, false};
    case Tool::Line: return {"cmdLine", BrushBox::Shown, kPointerPencil, true, false};
    case Tool::Flood: return {"cmdFlood", BrushBox::Hidden, kPointerPencil, true, false};
    case Tool::Ellipse: return {"cmdCircleDraw", BrushBox::Shown, kPointerCross, true, false};
    case Tool::FilledEllipse: return {"cmdFillCircleDraw", BrushBox::Hidden, kPointerCross, true, true};
    case Tool::Rect: return {"cmdRect", BrushBox::Shown, kPointerCross, true, false};
    case Tool::FilledRect: return {"cmdFillBox", BrushBox::Hidden, kPointerCross, true, true};
    case Tool::Text: return {"cmdText", BrushBox::Hidden, kPointerText, true, false};
    case Tool::Picker: return {"cmdPicker", BrushBox::Hidden, kPointerPencil, false, false};
    case Tool::Changer: return {"cmdChanger", BrushBox::Hidden, kPointerPencil, true, false};
    // Region leaves the brush box as it was, and like Picker it does not give the grid focus.
    case Tool::Region: return {"cmdRegion", BrushBox::Unchanged, kPointerCross, false, false};
  }
  // Reached only for a Tool value outside the listed cases: no button name, and nothing changed.
  return {"", BrushBox::Unchanged, kPointerPencil, false, false};
}

namespace {
// The one list that both toolForCommand and commandForTool scan. Each tool appears once, so the
// two directions agree.
constexpr struct {
  Command command;
  Tool tool;
} kToolCommands[] = {
    {Command::Pencil, Tool::Pencil},         {Command::Eraser, Tool::Eraser},
    {Command::Line, Tool::Line},             {Command::Flood, Tool::Flood},
    {Command::FilledRect, Tool::FilledRect}, {Command::Rect, Tool::Rect},
    {Command::FilledEllipse, Tool::FilledEllipse}, {Command::Ellipse, Tool::Ellipse},
    {Command::Text, Tool::Text},             {Command::Region, Tool::Region},
    {Command::Changer, Tool::Changer},       {Command::Picker, Tool::Picker},
};
}  // namespace

std::optional<Tool> toolForCommand(Command c) {
  for (const auto& t : kToolCommands)
    if (t.command == c) return t.tool;
  return std::nullopt;
}

Command commandForTool(Tool tool) {
  for (const auto& t : kToolCommands)
    if (t.tool == tool) return t.command;
  return Command::None;
}

// The tools drawn by dragging a rubber band. Text, Region and the others are not shape tools.
bool isShapeTool(Tool tool) {
  switch (tool) {
    case Tool::Line:
    case Tool::Rect:
    case Tool::FilledRect:
    case Tool::Ellipse:
    case Tool::FilledEllipse: return true;
    default: return false;
  }
}

}  // namespace quillet
