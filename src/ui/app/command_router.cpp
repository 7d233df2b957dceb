#include "ui/app/command_router.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include "ui/app/keys.h"
#include "ui/shell/skin_panel.h"

namespace quillet::ui {

namespace {
// The tool bar's buttons whose enabled state the editor changes.
constexpr struct {
  const char* name;
  Command command;
} kStatefulButtons[] = {
    {"Undo", Command::Undo}, {"Redo", Command::Redo},   {"Cut", Command::Cut},
    {"Copy", Command::Copy}, {"Paste", Command::Paste}, {"Delete", Command::Delete},
};
}  // namespace

CommandRouter::CommandRouter(Availability available, QObject* parent)
    : QObject(parent), available_(std::move(available)) {}

void CommandRouter::add(Command command, QObject* context, std::function<void()> handler) {
  Route& route = routes_[command];
  route.handler = std::move(handler);
  route.context = context;
  // Only this command's items can change: each controller adds its routes
  // at start, and refreshing every item each time grows with their square.
  const bool enabled = isEnabled(command);
  for (const QPointer<QAction>& a : route.actions)
    if (a) a->setEnabled(enabled);
}

void CommandRouter::bindAction(Command command, QAction* action) {
  routes_[command].actions.append(action);
  connect(action, &QAction::triggered, this, [this, command] { run(command); });
  action->setEnabled(isEnabled(command));
}

void CommandRouter::attachToolBar(SkinPanel* toolBar) {
  toolBar_ = toolBar;
  connect(toolBar, &SkinPanel::buttonClicked, this, &CommandRouter::skinClicked);
  refresh();
}

void CommandRouter::attachToolBox(SkinPanel* toolBox) {
  connect(toolBox, &SkinPanel::buttonClicked, this, &CommandRouter::skinClicked);
}

bool CommandRouter::isEnabled(Command command) const {
  const auto it = routes_.constFind(command);
  return it != routes_.cend() && it->handler && it->context && available_(command);
}

bool CommandRouter::run(Command command) {
  if (!isEnabled(command)) return false;
  // A copy: the handler may register or drop routes.
  const auto handler = routes_.value(command).handler;
  handler();
  emit commandRan(command);
  return true;
}

void CommandRouter::refresh() {
  for (auto it = routes_.cbegin(); it != routes_.cend(); ++it) {
    const bool enabled = isEnabled(it.key());
    for (const QPointer<QAction>& a : it->actions)
      if (a) a->setEnabled(enabled);
  }
  // The edit buttons show what the editor can do, whether or not the command
  // is built yet: Paste lights up for a picture on the clipboard.
  if (toolBar_)
    for (const auto& b : kStatefulButtons) toolBar_->setButtonDisabled(b.name, !available_(b.command));
}

void CommandRouter::skinClicked(const QString& name) {
  // Disabled buttons never report clicks; the name must match exactly.
  run(skinButtonCommand(name.toStdString()));
}

void CommandRouter::hotKey(int keyCode, int shiftState) { run(hotKeyCommand(keyCode, shiftState)); }

void CommandRouter::installKeyPreview(QWidget* window) {
  window_ = window;
  window->installEventFilter(this);
  for (QWidget* w : window->findChildren<QWidget*>()) w->installEventFilter(this);
}

bool CommandRouter::menuClaims(const QKeyEvent* key) const {
  const QKeySequence pressed(QKeyCombination(key->modifiers() & ~Qt::KeypadModifier, Qt::Key(key->key())));
  for (const Route& route : routes_)
    for (const QPointer<QAction>& a : route.actions)
      if (a && !a->shortcut().isEmpty() && a->shortcut() == pressed) return true;
  return false;
}

bool CommandRouter::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ChildAdded && watched->isWidgetType()) {
    // Controls made later (a tooltip's owner, a combo box's list) get the filter too.
    if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child())) child->installEventFilter(this);
    return false;
  }
  if (event->type() != QEvent::KeyPress || !window_) return false;
  auto* w = qobject_cast<QWidget*>(watched);
  if (!w || w->window() != window_) return false;  // dialogs and pop-ups have their own keys
  // A key goes first to the focused control, then up through its parents if
  // the control ignores it: the window previews it only at the first of them.
  QWidget* focus = window_->focusWidget();
  const bool first = focus ? w == focus || !w->isAncestorOf(focus) : w == window_;
  if (!first) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  if (!menuClaims(key)) hotKey(virtualKeyCode(key->key(), key->modifiers()), shiftState(key->modifiers()));
  return false;
}

}  // namespace quillet::ui
