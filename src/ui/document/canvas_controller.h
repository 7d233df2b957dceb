#pragma once
#include <QObject>

#include "ui/app/ui_context.h"

namespace quillet::ui {

// The grid and the 1:1 preview: the grid's mouse and keys go to the session
// (the keys through its keyboard cursor), and what the session reports
// changed is repainted there, cells or whole; the readouts, the size text,
// the grid's spoken name and its cell cursor follow.
class CanvasController : public QObject {
  Q_OBJECT
 public:
  explicit CanvasController(UiContext& ui);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void repaintCells(int left, int top, int right, int bottom);
  void repaintAll();
  void followSize();
  void showReadouts();
  void showSizeText();
  void showCellCursor();

  UiContext& ui_;
};

}  // namespace quillet::ui
