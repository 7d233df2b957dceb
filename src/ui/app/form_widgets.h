#pragma once
#include <QColor>
#include <QEvent>
#include <QObject>
#include <QPalette>
#include <QWidget>

#include "core/document/color.h"

namespace quillet::ui {

inline QColor toQColor(ColorRef c) { return QColor::fromRgb(toDisplayRgb(c)); }
inline ColorRef fromQColor(const QColor& c) { return rgb(c.red(), c.green(), c.blue()); }

// Swatches and panels hold their colour as their background.
inline void setBoxColor(QWidget* box, ColorRef color) {
  QPalette pal = box->palette();
  pal.setColor(QPalette::Window, toQColor(color));
  box->setPalette(pal);
  box->update();
}
inline ColorRef boxColor(const QWidget* box) { return fromQColor(box->palette().color(QPalette::Window)); }

// Choosers change only on purpose: the mouse wheel passing over one does
// nothing unless it has the keyboard focus.
class WheelNeedsFocus : public QObject {
 public:
  explicit WheelNeedsFocus(QWidget* box) : QObject(box) {
    box->setFocusPolicy(Qt::StrongFocus);
    box->installEventFilter(this);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Wheel) return false;
    auto* w = static_cast<QWidget*>(watched);
    if (w->hasFocus()) return false;
    event->ignore();
    return true;
  }
};

}  // namespace quillet::ui
