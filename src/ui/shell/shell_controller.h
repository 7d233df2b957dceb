#pragma once
#include <QObject>
#include <QString>

#include "ui/app/ui_context.h"

class QWidget;

namespace quillet::ui {

// What the program does with the desktop around it: making itself the
// opener of icon files, the help pages and the About box.
class ShellController : public QObject {
  Q_OBJECT
 public:
  ShellController(UiContext& ui, QWidget* window, QString dataDir);

  // The help page of the current language, else the English one; the
  // language's own path when neither exists.
  QString helpPage() const;

 private:
  void associate();
  void showHelp();
  void showAbout();
  void showError(const QString& text);

  UiContext& ui_;
  QWidget* window_;
  QString dataDir_;
};

}  // namespace quillet::ui
