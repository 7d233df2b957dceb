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
}

QPointF GridView::toGrid(const QPointF& p) const {
  return {p.x() * picture_.unitsWide() / kGridDevicePixels, p.y() * picture_.unitsHigh() / kGridDevicePixels};
}

QPoint GridView::toDevice(double gridX, double gridY) const {
  return {gridToDevice(gridX, picture_.unitsWide()), gridToDevice(gridY, picture_.unitsHigh())};
}

void GridView::paintEvent(QPaintEvent*) {
  // Wraps the core's pixels without a copy.
  const QImage image(reinterpret_cast<const uchar*>(picture_.data()), kGridDevicePixels, kGridDevicePixels,
                     kGridDevicePixels * 4, QImage::Format_RGB32);
  QPainter(this).drawImage(0, 0, image);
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
