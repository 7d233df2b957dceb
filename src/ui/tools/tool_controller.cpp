#include "ui/tools/tool_controller.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <iterator>

#include "core/session/editor_session.h"
#include "ui/app/command_router.h"
#include "ui/app/form_widgets.h"
#include "ui/app/main_form.h"
#include "ui/app/session_signals.h"
#include "ui/app/twips.h"
#include "core/tools/tool_selection.h"
#include "ui/document/grid_view.h"
#include "ui/shell/skin_panel.h"
#include "ui/tools/pointers.h"

namespace quillet::ui {

ToolController::ToolController(UiContext& ui) : ui_(ui) {
  for (int c = static_cast<int>(Command::Pencil); c <= static_cast<int>(Command::Picker); ++c) {
    const auto command = static_cast<Command>(c);
    const Tool tool = *toolForCommand(command);
    ui.router.add(command, this, [this, tool] { ui_.session.selectTool(tool); });
  }
  connect(&ui.events, &SessionSignals::toolChanged, this, &ToolController::showTool);
  connect(&ui.router, &CommandRouter::commandRan, this, &ToolController::followEffect);
  // The tool box's tool buttons are checkable; the current tool's is checked.
  ui.form.toolBox->setCheckableTest(
      [](const QString& name) { return toolForCommand(skinButtonCommand(name.toStdString())).has_value(); });

  QComboBox* brush = ui.form.brushWidthBox;
  new WheelNeedsFocus(brush);
  connect(brush, &QComboBox::currentIndexChanged, this, [this, brush](int index) {
    if (index >= 0) ui_.session.setBrushRadius(brush->itemText(index).toInt() - 1);
  });
}

void ToolController::showTool() {
  const ToolTraits traits = toolTraits(ui_.session.tool());
  if (traits.brushBox != BrushBox::Unchanged) ui_.form.brushWidthFrame->setVisible(traits.brushBox == BrushBox::Shown);
  moveMarkers(traits.buttonName);
  SkinPanel* box = ui_.form.toolBox;
  QString checked;
  for (const QString& name : box->buttonNames())
    if (toolForCommand(skinButtonCommand(name.toStdString())) == ui_.session.tool()) checked = name;
  box->setCheckedButton(checked);
  if (traits.gridTakesFocus) ui_.form.grid->setFocus();
  ui_.form.grid->setCursor(gridPointer(traits.pointer));
}

void ToolController::followEffect(Command command) {
  // The shifts and most filters put the brush-width box away, as choosing a
  // tool without a brush does; the flips, the turns and Sharp leave it.
  constexpr Command kHideBrushWidth[] = {Command::MoveUp, Command::MoveDown, Command::MoveLeft, Command::MoveRight,
                                         Command::Gray,   Command::Inverse,  Command::Blur};
  if (std::find(std::begin(kHideBrushWidth), std::end(kHideBrushWidth), command) != std::end(kHideBrushWidth))
    ui_.form.brushWidthFrame->hide();
}

void ToolController::moveMarkers(const char* buttonName) {
  const QPushButton* button = ui_.form.toolButton(buttonName);
  if (!button) return;
  // One bar on the window left of the button, one in the tool box right of it.
  const QPoint at = button->pos();
  QLabel* outer = ui_.form.markerOnWindow;
  outer->move(at.x() - px(15), at.y() - px(45));
  ui_.form.markerInToolBox->move(outer->x() + px(480), outer->y() - px(960));
}

}  // namespace quillet::ui
