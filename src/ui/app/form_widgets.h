#pragma once
#include <QColor>
#include <QPalette>
#include <QWidget>

#include "document/color.h"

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

}  // namespace quillet::ui
