#pragma once
#include <QObject>

#include "ui/app/ui_context.h"

class QWidget;

namespace quillet::ui {

// The Animated Cursur menu: the builder ("&Create", Ctrl+R) and the viewer
// ("&View", Ctrl+W), each a modal dialog over the main window.
class CursorController : public QObject {
  Q_OBJECT
 public:
  CursorController(UiContext& ui, QWidget* window);

 private:
  UiContext& ui_;
  QWidget* window_;
};

}  // namespace quillet::ui
