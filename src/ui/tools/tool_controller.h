#pragma once
#include <QObject>

#include "core/tools/commands.h"
#include "ui/app/ui_context.h"

namespace quillet::ui {

// Choosing tools: the tool box's and the hot keys' tool commands, the brush
// width box, the marker bars beside the chosen tool, the tool box's checked
// button and the grid's pointer.
class ToolController : public QObject {
  Q_OBJECT
 public:
  explicit ToolController(UiContext& ui);

 private:
  void showTool();
  void followEffect(Command command);
  void moveMarkers(const char* buttonName);

  UiContext& ui_;
};

}  // namespace quillet::ui
