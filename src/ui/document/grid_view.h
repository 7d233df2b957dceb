#pragma once
#include <QImage>
#include <QWidget>
#include <optional>

#include "core/document/grid_picture.h"
#include "core/tools/shapes.h"

namespace quillet::ui {

// The enlarged grid (picContainer): shows the picture the core computed and
// reports the mouse in grid units.
class GridView : public QWidget {
  Q_OBJECT
 public:
  GridView(const GridPicture& picture, QWidget* parent = nullptr);

  // Grid units of a point on the widget, and back.
  QPointF toGrid(const QPointF& devicePos) const;
  QPoint toDevice(double gridX, double gridY) const;

  // Device pixels covering the cells from (left, top) to (right, bottom).
  QRect cellsRect(int left, int top, int right, int bottom, int cellWidth, int cellHeight) const;

  // The shape tools' rubber band, drawn over the grid when visible.
  void setRubberBand(const RubberBand* band) { band_ = band; }

  // The selection's marquee in grid units, drawn by inverting the grid
  // under a dotted or a dash-dot border; nullopt hides it.
  void setMarquee(const std::optional<QRectF>& marquee, bool dashDot);
  // A pasted block floating over the grid: `block` has one pixel per image
  // pixel (transparent where the image shows through), drawn as solid cells
  // covering the grid units of `area`. A null block hides it.
  void setFloatingBlock(const QImage& block, const QRectF& area);

 signals:
  void mouseMovedOnGrid(double gridX, double gridY, Qt::MouseButtons buttons);
  void mousePressedOnGrid(double gridX, double gridY, Qt::MouseButton button);
  void mouseReleasedOnGrid(double gridX, double gridY, Qt::MouseButton button);

 protected:
  void paintEvent(QPaintEvent*) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  // The core's picture laid out on the screen pixels of a scaled display.
  QImage screenPicture(qreal ratio) const;

  const GridPicture& picture_;
  void drawSelection(QPainter& p) const;

  const RubberBand* band_ = nullptr;
  std::optional<QRectF> marquee_;
  bool marqueeDashDot_ = false;
  QImage block_;
  QRectF blockArea_;
};

}  // namespace quillet::ui
