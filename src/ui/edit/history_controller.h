#pragma once
#include <QObject>

#include "ui/app/ui_context.h"

namespace quillet::ui {

// Undo and Redo, from the Edit menu, their keys and the tool bar.
class HistoryController : public QObject {
  Q_OBJECT
 public:
  explicit HistoryController(UiContext& ui);

 private:
  UiContext& ui_;
};

}  // namespace quillet::ui
