#include "ui/document/grid_view.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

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

namespace {

// For each screen pixel along one axis of the grid: the device pixel of the
// core's picture it shows, or -1 where it draws a grid line. Each line gets
// exactly one screen pixel, the one holding the middle of its device pixel;
// the outer lines keep to the first and last screen pixels, closing the grid
// as the core does. Between two lines a cell's screen pixels show the nearest
// device pixel inside that cell, never a line's.
std::vector<int> screenAxis(int screenPixels, qreal ratio, const std::function<bool(int)>& isLine) {
  std::vector<int> lines;  // device positions
  for (int d = 0; d < kGridDevicePixels; ++d)
    if (isLine(d)) lines.push_back(d);
  auto screenOf = [&](int d) {
    if (d == 0) return 0;
    if (d == kGridDevicePixels - 1) return screenPixels - 1;
    return std::clamp(int(std::floor((d + 0.5) * ratio)), 1, screenPixels - 2);
  };
  std::vector<int> axis(static_cast<std::size_t>(screenPixels), -1);
  for (std::size_t k = 0; k + 1 < lines.size(); ++k) {
    const int from = lines[k], to = lines[k + 1];
    const int firstInside = from + 1, lastInside = to - 1;
    for (int s = screenOf(from) + 1; s < screenOf(to); ++s) {
      const int nearest = int(std::floor((s + 0.5) / ratio));
      // A cell too narrow for a pixel of its own shows as line, as in the core's picture.
      axis[static_cast<std::size_t>(s)] = firstInside <= lastInside ? std::clamp(nearest, firstInside, lastInside) : -1;
    }
  }
  return axis;
}

}  // namespace

QImage GridView::screenPicture(qreal ratio) const {
  const int size = qRound(kGridDevicePixels * ratio);
  const std::vector<int> columns = screenAxis(size, ratio, [this](int d) { return picture_.isLineColumn(d); });
  const std::vector<int> rows = screenAxis(size, ratio, [this](int d) { return picture_.isLineRow(d); });
  const QRgb line = toDisplayRgb(picture_.lineColor());
  QImage out(size, size, QImage::Format_RGB32);
  for (int y = 0; y < size; ++y) {
    auto* to = reinterpret_cast<QRgb*>(out.scanLine(y));
    const int row = rows[static_cast<std::size_t>(y)];
    if (row < 0) {
      std::fill(to, to + size, line);
      continue;
    }
    const std::uint32_t* from = picture_.data() + static_cast<std::size_t>(row) * kGridDevicePixels;
    for (int x = 0; x < size; ++x) {
      const int column = columns[static_cast<std::size_t>(x)];
      to[x] = column < 0 ? line : from[column];
    }
  }
  out.setDevicePixelRatio(ratio);
  return out;
}

void GridView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const qreal ratio = devicePixelRatioF();
  if (ratio == 1.0) {
    // Wraps the core's pixels without a copy.
    const QImage image(reinterpret_cast<const uchar*>(picture_.data()), kGridDevicePixels, kGridDevicePixels,
                       kGridDevicePixels * 4, QImage::Format_RGB32);
    p.drawImage(0, 0, image);
  } else {
    // Scaled, the device pixels cover one or two screen pixels by turns:
    // the picture is laid out again on the screen's own pixels, so every
    // line is one screen pixel wide.
    p.drawImage(QPointF(0, 0), screenPicture(ratio));
  }
  drawSelection(p);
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

void GridView::setMarquee(const std::optional<QRectF>& marquee, bool dashDot) {
  if (marquee_ == marquee && marqueeDashDot_ == dashDot) return;
  marquee_ = marquee;
  marqueeDashDot_ = dashDot;
  update();
}

void GridView::setFloatingBlock(const QImage& block, const QRectF& area) {
  block_ = block;
  blockArea_ = area;
  update();
}

void GridView::drawSelection(QPainter& p) const {
  const auto onDevice = [&](const QRectF& r) {
    return QRectF(QPointF(toDevice(r.left(), r.top())), QPointF(toDevice(r.right(), r.bottom())));
  };
  if (!block_.isNull()) {
    // Solid cells without grid lines; the image shows where the block is transparent.
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.drawImage(onDevice(blockArea_), block_);
    p.restore();
  }
  if (!marquee_) return;
  p.save();
  // White XOR the grid inverts it, so the border shows on any colour.
  p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  QPen pen(Qt::white, 0, marqueeDashDot_ ? Qt::DashDotLine : Qt::DotLine);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  const QRectF r = onDevice(*marquee_);
  p.drawRect(QRectF(r.left(), r.top(), std::max(0.0, r.width() - 1), std::max(0.0, r.height() - 1)));
  p.restore();
}

void GridView::mouseMoveEvent(QMouseEvent* e) {
  const QPointF g = toGrid(e->position());
  emit mouseMovedOnGrid(g.x(), g.y(), e->buttons());
}

void GridView::mousePressEvent(QMouseEvent* e) {
  const QPointF g = toGrid(e->position());
  emit mousePressedOnGrid(g.x(), g.y(), e->button());
}

void GridView::mouseReleaseEvent(QMouseEvent* e) {
  const QPointF g = toGrid(e->position());
  emit mouseReleasedOnGrid(g.x(), g.y(), e->button());
}

}  // namespace quillet::ui
