/*
 * Exposes each SkinPanel to screen readers as a tool bar whose children are its painted buttons. A
 * factory, installed once, makes the tool-bar interface. That interface builds one button
 * interface per index on first request, registers it, and caches its id, so later queries return
 * the same object. Button interfaces keep a guarded pointer to the panel plus their index, and ask
 * the panel for the name, rectangle and states on every query. The announce functions find a
 * button through the panel's interface and post focus, checked and name events, doing nothing
 * while no assistive client is active.
 */
#include "ui/shell/skin_panel_accessible.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>
#include <QWindow>

#include "ui/shell/skin_panel.h"

namespace quillet::ui {

namespace {

// One button of a panel. It has no object of its own: the panel draws it.
class SkinButtonAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  SkinButtonAccessible(SkinPanel* panel, int index) : panel_(panel), index_(index) {}

  // Valid only while the panel exists and the index still names a button; after a skin change with
  // fewer buttons, the higher indices turn invalid. Every query that reads name() checks this
  // first.
  bool isValid() const override { return panel_ && index_ < panel_->buttonNames().size(); }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return panel_ ? panel_->window()->windowHandle() : nullptr; }

  // The parent is the interface the factory made for the panel, so walking up from a button
  // reaches the tool bar.
  QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(panel_.data()); }
  QAccessibleInterface* child(int) const override { return nullptr; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }

  // Only the name is given. It comes from the panel's spoken-name source, so it follows the
  // current language.
  QString text(QAccessible::Text t) const override {
    if (!isValid() || t != QAccessible::Name) return {};
    return panel_->spokenName(name());
  }
  void setText(QAccessible::Text, const QString&) override {}
  // Button rectangles are in panel coordinates, but readers expect screen ones: a button at (20,
  // 0) in a panel whose corner is at (100, 200) on screen reports (120, 200).
  QRect rect() const override {
    if (!isValid()) return {};
    const QRect r = panel_->buttonRect(name());
    return QRect(panel_->mapToGlobal(r.topLeft()), r.size());
  }
  QAccessible::Role role() const override { return QAccessible::Button; }
  QAccessible::State state() const override {
    QAccessible::State s;
    if (!isValid()) {
      s.invalid = true;
      return s;
    }
    const QString n = name();
    s.focusable = true;
    // Focused needs both the panel's keyboard focus and the panel's focus mark on this button.
    s.focused = panel_->hasFocus() && panel_->focusedButton() == n;
    s.disabled = panel_->isButtonDisabled(n);
    s.invisible = !panel_->isVisible();
    s.checkable = panel_->isButtonCheckable(n);
    // A button that is not checkable is never reported as checked, whatever name the panel holds
    // as checked.
    s.checked = s.checkable && panel_->isButtonChecked(n);
    return s;
  }

  void* interface_cast(QAccessible::InterfaceType t) override {
    return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
  }

  // The single press action goes through pressButton, which does nothing for a disabled or unknown
  // button.
  QStringList actionNames() const override { return {pressAction()}; }
  void doAction(const QString& action) override {
    if (action == pressAction() && isValid()) panel_->pressButton(name());
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  // Indexes without a check, so callers test isValid first.
  QString name() const { return panel_->buttonNames().at(index_); }

  // Guarded because a registered interface can outlive the panel; the pointer then reads null and
  // isValid turns false.
  QPointer<SkinPanel> panel_;
  int index_;
};

class SkinPanelAccessible : public QAccessibleWidget {
 public:
  explicit SkinPanelAccessible(SkinPanel* panel) : QAccessibleWidget(panel, QAccessible::ToolBar) {}
  // Button interfaces are registered with the accessibility system, so they are deleted by id
  // together with the panel's interface.
  ~SkinPanelAccessible() override {
    for (QAccessible::Id id : std::as_const(children_)) QAccessible::deleteAccessibleInterface(id);
  }

  int childCount() const override { return panel()->buttonNames().size(); }
  // Built on first request and cached by index, so repeated queries give the same interface and
  // id. After a skin change an index keeps its interface, which reads whatever button now has that
  // index.
  QAccessibleInterface* child(int index) const override {
    if (index < 0 || index >= childCount()) return nullptr;
    if (const auto it = children_.constFind(index); it != children_.cend())
      return QAccessible::accessibleInterface(*it);
    auto* button = new SkinButtonAccessible(panel(), index);
    children_.insert(index, QAccessible::registerAccessibleInterface(button));
    return button;
  }
  // Only cached children can match; any other interface gives -1.
  int indexOfChild(const QAccessibleInterface* child) const override {
    for (auto it = children_.cbegin(); it != children_.cend(); ++it)
      if (QAccessible::accessibleInterface(*it) == child) return it.key();
    return -1;
  }
  // Takes screen coordinates, as rect() returns them. It builds each button's interface as it
  // tests it, and the first hit wins.
  QAccessibleInterface* childAt(int x, int y) const override {
    for (int i = 0; i < childCount(); ++i)
      if (child(i)->rect().contains(x, y)) return child(i);
    return nullptr;
  }
  // An empty or unknown focused name makes indexOf give -1, and so no child.
  QAccessibleInterface* focusChild() const override {
    if (!panel()->hasFocus()) return nullptr;
    const int at = panel()->buttonNames().indexOf(panel()->focusedButton());
    return at >= 0 ? child(at) : nullptr;
  }

 private:
  SkinPanel* panel() const { return static_cast<SkinPanel*>(widget()); }
  // Mutable because the const child() fills it.
  mutable QHash<int, QAccessible::Id> children_;
};

QAccessibleInterface* skinPanelFactory(const QString&, QObject* object) {
  // Any other object gets null, leaving it to other factories.
  if (auto* panel = qobject_cast<SkinPanel*>(object)) return new SkinPanelAccessible(panel);
  return nullptr;
}

QAccessibleInterface* buttonOf(SkinPanel* panel, int index) {
  // While no reader is active this returns null, so announcements build no interfaces; otherwise
  // the event targets the cached child.
  if (!QAccessible::isActive() || index < 0) return nullptr;
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(panel);
  return iface ? iface->child(index) : nullptr;
}

}  // namespace

void installSkinPanelAccessibility() {
  // The static is initialised once, so repeated calls never install the factory twice.
  static const bool installed = [] {
    QAccessible::installFactory(skinPanelFactory);
    return true;
  }();
  (void)installed;
}

void announceSkinButtonFocus(SkinPanel* panel, int index) {
  if (QAccessibleInterface* button = buttonOf(panel, index)) {
    QAccessibleEvent event(button, QAccessible::Focus);
    QAccessible::updateAccessibility(&event);
  }
}

void announceSkinButtonChecked(SkinPanel* panel, int index) {
  if (QAccessibleInterface* button = buttonOf(panel, index)) {
    // Only the checked flag is marked as changed; the reader fetches the new value from state().
    QAccessible::State changed;
    changed.checked = true;
    QAccessibleStateChangeEvent event(button, changed);
    QAccessible::updateAccessibility(&event);
  }
}

void announceSkinButtonNames(SkinPanel* panel) {
  for (int i = 0; i < panel->buttonNames().size(); ++i)
    if (QAccessibleInterface* button = buttonOf(panel, i)) {
      QAccessibleEvent event(button, QAccessible::NameChanged);
      QAccessible::updateAccessibility(&event);
    }
}

}  // namespace quillet::ui
