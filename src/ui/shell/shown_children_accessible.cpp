/*
 * Hides from screen readers the children of a container that are hidden, have an empty size or are
 * windows of their own. The container is marked with a dynamic property, and a factory installed
 * on the first call gives each marked widget an interface whose child list is rebuilt from its
 * current children.
 */
#include "ui/shell/shown_children_accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QDialog>
#include <QWidget>

namespace quillet::ui {

namespace {

constexpr const char* kShownChildrenOnly = "quilletShownChildrenOnly";

class ShownChildrenAccessible : public QAccessibleWidget {
 public:
  // A dialog stays a dialog to the reader; any other container is a client area.
  explicit ShownChildrenAccessible(QWidget* w)
      : QAccessibleWidget(w, qobject_cast<QDialog*>(w) ? QAccessible::Dialog : QAccessible::Client) {}

  int childCount() const override { return shownChildren().size(); }
  QAccessibleInterface* child(int index) const override {
    const QList<QWidget*> shown = shownChildren();
    // An index outside the shown list gives nullptr rather than reaching past it.
    return index >= 0 && index < shown.size() ? QAccessible::queryAccessibleInterface(shown[index]) : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    if (!child) return -1;
    // A child that is not among the shown widgets gives -1 from indexOf.
    return shownChildren().indexOf(qobject_cast<QWidget*>(child->object()));
  }

 private:
  QList<QWidget*> shownChildren() const {
    QList<QWidget*> shown;
    for (QObject* o : widget()->children()) {
      auto* w = qobject_cast<QWidget*>(o);
      // The list is rebuilt on each query, so a child shown or hidden later counts at once, in the
      // order of children().
      if (w && !w->isWindow() && !w->isHidden() && !w->size().isEmpty()) shown.append(w);
    }
    return shown;
  }
};

QAccessibleInterface* shownChildrenFactory(const QString&, QObject* object) {
  auto* w = qobject_cast<QWidget*>(object);
  return w && w->property(kShownChildrenOnly).toBool() ? new ShownChildrenAccessible(w) : nullptr;
}

}  // namespace

void showOnlyShownChildrenToScreenReaders(QWidget* container) {
  static const bool installed = [] {
    QAccessible::installFactory(shownChildrenFactory);
    return true;
  }();
  (void)installed;
  container->setProperty(kShownChildrenOnly, true);
}

}  // namespace quillet::ui
