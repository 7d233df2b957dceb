#pragma once
#include <QObject>
#include <QString>

#include "ui/app/ui_context.h"

class QMainWindow;

namespace quillet::ui {

// The language chooser and what a language changes: the main window's
// texts, the messages, the tool buttons' tooltips and the stored choice.
class LanguageController : public QObject {
  Q_OBJECT
 public:
  LanguageController(UiContext& ui, QMainWindow* window, QString dataDir);

  // Start-up: the stored language, the chooser filled (not a user's choice).
  void loadStoredLanguage();
  // The user picked entry `index` of the chooser.
  void choose(int index);

 private:
  void fillChooser(const QString& current);
  void apply(const QString& language);

  UiContext& ui_;
  QMainWindow* window_;
  QString dataDir_;
};

}  // namespace quillet::ui
