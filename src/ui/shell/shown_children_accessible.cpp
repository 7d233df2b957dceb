#include "ui/shell/shown_children_accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

namespace quillet::ui {

namespace {

constexpr const char* kShownChildrenOnly = "quilletShownChildrenOnly";

class ShownChildrenAccessible : public QAccessibleWidget {
 public:
  explicit ShownChildrenAccessible(QWidget* w) : QAccessibleWidget(w) {}

  int childCount() const override { return shownChildren().size(); }
  QAccessibleInterface* child(int index) const override {
    const QList<QWidget*> shown = shownChildren();
    return index >= 0 && index < shown.size() ? QAccessible::queryAccessibleInterface(shown[index]) : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    if (!child) return -1;
    return shownChildren().indexOf(qobject_cast<QWidget*>(child->object()));
  }

 private:
  QList<QWidget*> shownChildren() const {
    QList<QWidget*> shown;
    for (QObject* o : widget()->children()) {
      auto* w = qobject_cast<QWidget*>(o);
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
