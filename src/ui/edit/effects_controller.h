#pragma once
#include <QObject>

#include "ui/app/ui_context.h"

namespace quillet::ui {

// The Effects menu's flips and quarter turns, the shifts (tool box, tool bar,
// Ctrl+arrows) and the filters Gray, Inverse, Blur and Sharp (tool box, tool
// bar, hot keys).
class EffectsController : public QObject {
  Q_OBJECT
 public:
  explicit EffectsController(UiContext& ui);

 private:
  UiContext& ui_;
};

}  // namespace quillet::ui
