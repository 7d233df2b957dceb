#pragma once
#include <QObject>
#include <QTimer>

#include "ui/app/ui_context.h"

class QWidget;

namespace quillet::ui {

// The region tool's selections on the grid, the clipboard both ways, and a
// pasted block floating until it is dropped: Cut, Copy, Paste, Delete,
// Cancel Select, Clear Clipboard and Select All from the Edit menu, the
// selection's pop-up menu, the tool bar and the keys.
class SelectionController : public QObject {
  Q_OBJECT
 public:
  SelectionController(UiContext& ui, QWidget* window);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void copy();
  void cut();
  void paste();
  void clearClipboard();
  void showSelection();
  void showMessage(int messageId);
  void followClipboard();

  UiContext& ui_;
  QWidget* window_;
  QTimer marqueeTimer_;  // the marquee's animation
  bool dashDot_ = false;
};

}  // namespace quillet::ui
