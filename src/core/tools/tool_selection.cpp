#include "tools/tool_selection.h"

namespace quillet {

ToolTraits toolTraits(Command tool) {
  switch (tool) {
    case Command::Pencil: return {"cmdPencil", BrushBox::Shown, kPointerPencil, true, false};
    case Command::Eraser: return {"cmdErase", BrushBox::Shown, kPointerEraser, true, false};
    case Command::Line: return {"cmdLine", BrushBox::Shown, kPointerPencil, true, false};
    case Command::Flood: return {"cmdFlood", BrushBox::Hidden, kPointerPencil, true, false};
    case Command::Ellipse: return {"cmdCircleDraw", BrushBox::Shown, kPointerCross, true, false};
    case Command::FilledEllipse: return {"cmdFillCircleDraw", BrushBox::Hidden, kPointerCross, true, true};
    case Command::Rect: return {"cmdRect", BrushBox::Shown, kPointerCross, true, false};
    case Command::FilledRect: return {"cmdFillBox", BrushBox::Hidden, kPointerCross, true, true};
    case Command::Text: return {"cmdText", BrushBox::Hidden, kPointerText, true, false};
    case Command::Picker: return {"cmdPicker", BrushBox::Hidden, kPointerPencil, false, false};
    case Command::Changer: return {"cmdChanger", BrushBox::Hidden, kPointerPencil, true, false};
    case Command::Region: return {"cmdRegion", BrushBox::Unchanged, kPointerCross, false, false};
    default: return {"", BrushBox::Unchanged, kPointerPencil, false, false};
  }
}

void setSwitchesFalse(EditorState& s) {
  s.okToMove = s.eraseIt = s.rectDraw = s.lineDraw = s.floodDraw = s.fillBoxDraw = false;
  s.circleDraw = s.fillCircleDraw = s.pixelDraw = s.textDraw = s.selRegion = s.ChangeColor = s.pickColor = false;
}

void selectToolSwitches(EditorState& s, Command tool) {
  setSwitchesFalse(s);
  s.lineOKDraw = s.rectOKDraw = s.circleOKDraw = false;
  switch (tool) {
    case Command::Pencil: s.pixelDraw = true; break;
    case Command::Eraser: s.pixelDraw = s.eraseIt = true; break;
    case Command::Line: s.lineDraw = true; break;
    case Command::Flood: s.floodDraw = true; break;
    case Command::Ellipse: s.circleDraw = true; break;
    case Command::FilledEllipse: s.fillCircleDraw = true; break;
    case Command::Rect: s.rectDraw = true; break;
    case Command::FilledRect: s.fillBoxDraw = true; break;
    case Command::Text: s.textDraw = true; break;
    case Command::Picker: s.pickColor = true; break;
    case Command::Changer: s.ChangeColor = true; break;
    case Command::Region: s.selRegion = true; break;
    default: break;
  }
}

}  // namespace quillet
