#pragma once
#include <QColor>
#include <QEvent>
#include <QLabel>
#include <QObject>
#include <QPalette>
#include <QPushButton>
#include <QWidget>

#include "core/document/color.h"

namespace quillet::ui {

inline QColor toQColor(ColorRef c) { return QColor::fromRgb(toDisplayRgb(c)); }

// A dialog's plain-text label at its place; a wrapped one breaks long texts
// onto lines from its top-left corner.
inline QLabel* makeDialogLabel(QWidget* parent, const char* name, const char* text, const QRect& place,
                               bool wrapped = false) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setTextFormat(Qt::PlainText);
  if (wrapped) {
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  }
  label->setGeometry(place);
  return label;
}

inline QPushButton* makeDialogButton(QWidget* parent, const char* name, const char* text, const QRect& place) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(name);
  button->setGeometry(place);
  return button;
}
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
