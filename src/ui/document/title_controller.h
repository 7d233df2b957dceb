#pragma once
#include <QObject>

#include "ui/app/ui_context.h"

class QMainWindow;

namespace quillet::ui {

// The document's name where the user sees it: the window caption, the
// title line and the hidden path label.
class TitleController : public QObject {
  Q_OBJECT
 public:
  TitleController(UiContext& ui, QMainWindow* window);

 private:
  void show();

  UiContext& ui_;
  QMainWindow* window_;
};

}  // namespace quillet::ui
