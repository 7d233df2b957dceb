#pragma once
#include <QAccessible>

class QWidget;

namespace quillet::ui {

// A custom-drawn control told apart by its role (a picture, a canvas)
// rather than the toolkit's plain "client area". Call it before the control
// is named: naming builds the control's accessible interface, and the role
// is fixed when it is built.
void setAccessibleRole(QWidget* control, QAccessible::Role role);

}  // namespace quillet::ui
