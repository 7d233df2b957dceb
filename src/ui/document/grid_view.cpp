#include "document/grid_view.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>

namespace quillet::ui {

GridView::GridView(const GridPicture& picture, QWidget* parent) : QWidget(parent), picture_(picture) {
  setObjectName("picContainer");
  setFixedSize(kGridDevicePixels, kGridDevicePixels);
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::ClickFocus);
}

QPointF GridView::toGrid(const QPointF& p) const {
  return {p.x() * picture_.unitsWide() / kGridDevicePixels, p.y() * picture_.unitsHigh() / kGridDevicePixels};
}

QPoint GridView::toDevice(double gridX, double gridY) const {
  return {gridToDevice(gridX, picture_.unitsWide()), gridToDevice(gridY, picture_.unitsHigh())};
}

QRect GridView::cellsRect(int left, int top, int right, int bottom, int cellWidth, int cellHeight) const {
  const QPoint from = toDevice(double(left) * cellWidth, double(top) * cellHeight);
  const QPoint to = toDevice(double(right + 1) * cellWidth, double(bottom + 1) * cellHeight);
  return QRect(from, to).adjusted(-1, -1, 1, 1);
}

void GridView::paintEvent(QPaintEvent*) {
  // Wraps the core's pixels without a copy.
  const QImage image(reinterpret_cast<const uchar*>(picture_.data()), kGridDevicePixels, kGridDevicePixels,
                     kGridDevicePixels * 4, QImage::Format_RGB32);
  QPainter p(this);
  p.drawImage(0, 0, image);
  if (!band_ || !band_->visible) return;
  const double sx = double(kGridDevicePixels) / picture_.unitsWide();
  const double sy = double(kGridDevicePixels) / picture_.unitsHigh();
  const QColor color = QColor::fromRgb(toDisplayRgb(band_->color));
  QPen pen(color, band_->lineWidthDevice, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
  p.setPen(pen);
  p.setBrush(band_->filled ? QBrush(color) : Qt::NoBrush);
  const QRectF box(band_->left * sx, band_->top * sy, band_->width * sx, band_->height * sy);
  switch (band_->kind) {
    case RubberBand::Kind::Line:
      p.drawLine(QPointF(band_->x1 * sx, band_->y1 * sy), QPointF(band_->x2 * sx, band_->y2 * sy));
      break;
    case RubberBand::Kind::Rect: p.drawRect(box); break;
    case RubberBand::Kind::Oval: p.drawEllipse(box); break;
  }
}

void GridView::mouseMoveEvent(QMouseEvent* e) {
  const QPointF g = toGrid(e->position());
  emit gridMouseMove(g.x(), g.y(), e->buttons());
}

void GridView::mousePressEvent(QMouseEvent* e) {
  const QPointF g = toGrid(e->position());
  emit gridMousePress(g.x(), g.y(), e->button());
}

void GridView::mouseReleaseEvent(QMouseEvent* e) {
  const QPointF g = toGrid(e->position());
  emit gridMouseRelease(g.x(), g.y(), e->button());
}

}  // namespace quillet::ui
