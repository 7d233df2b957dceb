#pragma once
#include <QObject>

#include "ui/app/ui_context.h"

namespace quillet::ui {

// Undo and Redo, from the Edit menu, their keys and the tool bar; and the
// clipboard's state that the tool bar's Paste button shows.
class HistoryController : public QObject {
  Q_OBJECT
 public:
  explicit HistoryController(UiContext& ui);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void showAvailability();

  UiContext& ui_;
};

}  // namespace quillet::ui
