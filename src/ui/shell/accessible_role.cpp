/*
 * Gives a widget a chosen accessible role: the role is stored as a dynamic property, and a factory
 * installed on the first call builds an accessible widget with that role.
 */
#include "ui/shell/accessible_role.h"

#include <QAccessibleWidget>
#include <QWidget>

namespace quillet::ui {

namespace {

constexpr const char* kRoleProperty = "quilletAccessibleRole";

QAccessibleInterface* roleFactory(const QString&, QObject* object) {
  auto* w = qobject_cast<QWidget*>(object);
  if (!w) return nullptr;
  const QVariant role = w->property(kRoleProperty);
  // A widget without the property gets nullptr, so the toolkit's other factories or defaults build
  // its interface.
  return role.isValid() ? new QAccessibleWidget(w, static_cast<QAccessible::Role>(role.toInt())) : nullptr;
}

}  // namespace

void setAccessibleRole(QWidget* control, QAccessible::Role role) {
  static const bool installed = (QAccessible::installFactory(roleFactory), true);
  (void)installed;
  control->setProperty(kRoleProperty, static_cast<int>(role));
}

}  // namespace quillet::ui
