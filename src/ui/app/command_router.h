#pragma once
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

#include "core/tools/commands.h"

class QAction;
class QKeyEvent;
class QWidget;

namespace quillet::ui {

class SkinPanel;

// One table from each command to its handler, its menu items, its skinned
// button and its hot key. A command runs only while it has a handler and the
// availability test allows it; the items and the tool bar's edit buttons show
// that state at every change.
class CommandRouter : public QObject {
  Q_OBJECT
 public:
  using Availability = std::function<bool(Command)>;

  explicit CommandRouter(Availability available, QObject* parent = nullptr);

  // A feature's controller registers what it does; `context` ends the
  // registration when it is destroyed.
  void add(Command command, QObject* context, std::function<void()> handler);
  void bindAction(Command command, QAction* action);
  // Skinned buttons: clicks run their command by exact name; the tool bar's
  // edit buttons follow the commands' states.
  void attachToolBar(SkinPanel* toolBar);
  void attachToolBox(SkinPanel* toolBox);
  // The window sees each key before its focused control (key preview).
  void installKeyPreview(QWidget* window);

  bool isEnabled(Command command) const;
  // Runs the command if it is enabled; true when it ran.
  bool run(Command command);
  // The key preview's entry: a key code and shift state, as hot keys read them.
  void hotKey(int keyCode, int shiftState);
  // Brings menu items and the tool bar up to the current states.
  void refresh();

 signals:
  // A command has just run (its handler has returned).
  void commandRan(Command command);

 private:
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool menuClaims(const QKeyEvent* key) const;
  void skinClicked(const QString& name);

  struct Route {
    std::function<void()> handler;
    QPointer<QObject> context;
    QList<QPointer<QAction>> actions;
  };
  Availability available_;
  QHash<Command, Route> routes_;
  QPointer<SkinPanel> toolBar_;
  QPointer<QWidget> window_;
};

}  // namespace quillet::ui
