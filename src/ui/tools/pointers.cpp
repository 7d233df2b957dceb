#include "ui/tools/pointers.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "core/tools/tool_selection.h"

namespace quillet::ui {

namespace {

QPixmap canvas() {
  QPixmap pm(32, 32);
  pm.fill(Qt::transparent);
  return pm;
}

// A pencil lying from the bottom-left tip to the top right; hot spot at the tip.
QCursor pencil() {
  QPixmap pm = canvas();
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing, false);
  const QPolygon body{{4, 22}, {19, 7}, {24, 12}, {9, 27}};
  p.setPen(Qt::black);
  p.setBrush(QColor(240, 192, 32));
  p.drawPolygon(body);
  p.setBrush(QColor(232, 200, 144));
  p.drawPolygon(QPolygon{{4, 22}, {9, 27}, {1, 30}});
  p.setBrush(QColor(240, 160, 176));
  p.drawPolygon(QPolygon{{19, 7}, {22, 4}, {27, 9}, {24, 12}});
  p.end();
  return QCursor(pm, 1, 30);
}

// An eraser block; hot spot at its lower-left working corner.
QCursor eraser() {
  QPixmap pm = canvas();
  QPainter p(&pm);
  p.setPen(Qt::black);
  p.setBrush(QColor(240, 160, 176));
  p.drawPolygon(QPolygon{{2, 22}, {12, 12}, {18, 18}, {8, 28}});
  p.setBrush(QColor(144, 192, 240));
  p.drawPolygon(QPolygon{{12, 12}, {20, 4}, {26, 10}, {18, 18}});
  p.end();
  return QCursor(pm, 3, 26);
}

// A thin cross with a gap in the middle, white-edged to show on any colour.
QCursor cross() {
  QPixmap pm = canvas();
  QPainter p(&pm);
  for (const auto& [color, w] : {std::pair{QColor(Qt::white), 3}, std::pair{QColor(Qt::black), 1}}) {
    p.setPen(QPen(color, w));
    p.drawLine(15, 2, 15, 12);
    p.drawLine(15, 18, 15, 28);
    p.drawLine(2, 15, 12, 15);
    p.drawLine(18, 15, 28, 15);
  }
  p.end();
  return QCursor(pm, 15, 15);
}

// An I-beam; hot spot in its middle.
QCursor text() {
  QPixmap pm = canvas();
  QPainter p(&pm);
  for (const auto& [color, w] : {std::pair{QColor(Qt::white), 3}, std::pair{QColor(Qt::black), 1}}) {
    p.setPen(QPen(color, w));
    p.drawLine(15, 6, 15, 24);
    p.drawLine(11, 5, 19, 5);
    p.drawLine(11, 25, 19, 25);
  }
  p.end();
  return QCursor(pm, 15, 15);
}

}  // namespace

QCursor gridPointer(int index) {
  switch (index) {
    case kPointerEraser: return eraser();
    case kPointerCross: return cross();
    case kPointerText: return text();
    default: return pencil();
  }
}

}  // namespace quillet::ui
