#include "ui/document/grid_view.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFocusEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace quillet::ui {

namespace {

// The grid as assistive technology sees it: a canvas named by its size,
// whose description tells the keyboard cursor's cell.
class GridAccessible : public QAccessibleWidget {
 public:
  explicit GridAccessible(GridView* grid) : QAccessibleWidget(grid, QAccessible::Canvas) {}
  QString text(QAccessible::Text t) const override {
    const auto* grid = static_cast<const GridView*>(widget());
    if (t == QAccessible::Name && !grid->spokenName().isEmpty()) return grid->spokenName();
    if (t == QAccessible::Description) return grid->cellCursorText();
    return QAccessibleWidget::text(t);
  }
};

QAccessibleInterface* gridAccessible(const QString&, QObject* object) {
  if (auto* grid = qobject_cast<GridView*>(object)) return new GridAccessible(grid);
  return nullptr;
}

// Shows that the grid has the keyboard focus: a ring in the desktop's
// highlight colour on the border around the grid, so the grid's own lines
// and cells stay as they are.
class FocusFrame : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setPen(QPen(palette().color(QPalette::Active, QPalette::Highlight), kWidth, Qt::SolidLine, Qt::SquareCap,
                  Qt::MiterJoin));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(rect()).adjusted(kWidth / 2.0, kWidth / 2.0, -kWidth / 2.0, -kWidth / 2.0));
  }

 public:
  static constexpr int kWidth = 2;
};

std::optional<GridKey> gridKeyOf(int key) {
  switch (key) {
    case Qt::Key_Left: return GridKey::Left;
    case Qt::Key_Right: return GridKey::Right;
    case Qt::Key_Up: return GridKey::Up;
    case Qt::Key_Down: return GridKey::Down;
    case Qt::Key_Home: return GridKey::Home;
    case Qt::Key_End: return GridKey::End;
    case Qt::Key_PageUp: return GridKey::PageUp;
    case Qt::Key_PageDown: return GridKey::PageDown;
    case Qt::Key_Space: return GridKey::Space;
    case Qt::Key_Escape: return GridKey::Escape;
    default: return std::nullopt;
  }
}

}  // namespace

GridView::GridView(const GridPicture& picture, QWidget* parent) : QWidget(parent), picture_(picture) {
  static const bool accessible = (QAccessible::installFactory(gridAccessible), true);
  (void)accessible;
  setObjectName("picContainer");
  setFixedSize(kGridDevicePixels, kGridDevicePixels);
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Tab reaches it too: every tool works from the keys.
  setFocusPolicy(Qt::StrongFocus);
  if (parent) {
    focusFrame_ = new FocusFrame(parent);
    focusFrame_->setAttribute(Qt::WA_TransparentForMouseEvents);
    focusFrame_->hide();
    focusFrame_->stackUnder(this);
    focusFrame_->setGeometry(geometry().adjusted(-FocusFrame::kWidth, -FocusFrame::kWidth, FocusFrame::kWidth,
                                                 FocusFrame::kWidth));
  }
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
  if (band_ && band_->visible) drawBand(p);
  drawCellCursor(p);
}

void GridView::drawBand(QPainter& p) const {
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

void GridView::drawCellCursor(QPainter& p) const {
  if (!cellCursorShown() || cellOutline_.isNull()) return;
  // White on the grid lines around the cell and black one pixel further
  // out: it shows on any colour and leaves the cell's own pixels in view.
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(Qt::black, 0));
  p.drawRect(cellOutline_.adjusted(0, 0, -1, -1));
  p.setPen(QPen(Qt::white, 0));
  p.drawRect(cellOutline_.adjusted(1, 1, -2, -2));
  p.restore();
}

void GridView::setCellCursor(const QRect& outline, const QString& where) {
  if (outline != cellOutline_) {
    if (cellCursorShown()) update(cellOutline_);
    cellOutline_ = outline;
    if (cellCursorShown()) update(cellOutline_);
  }
  if (where != cellText_) {
    cellText_ = where;
    tellAccessibility(QAccessible::DescriptionChanged);
  }
}

void GridView::setSpokenName(const QString& name) {
  if (name == spokenName_) return;
  spokenName_ = name;
  tellAccessibility(QAccessible::NameChanged);
}

void GridView::tellAccessibility(int event) const {
  if (!QAccessible::isActive()) return;
  QAccessibleEvent e(const_cast<GridView*>(this), static_cast<QAccessible::Event>(event));
  QAccessible::updateAccessibility(&e);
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
  if (keysInUse_) {
    // The mouse is drawing now: the cell cursor waits for the next key.
    keysInUse_ = false;
    update(cellOutline_);
  }
  const QPointF g = toGrid(e->position());
  emit mousePressedOnGrid(g.x(), g.y(), e->button());
}

void GridView::mouseReleaseEvent(QMouseEvent* e) {
  const QPointF g = toGrid(e->position());
  emit mouseReleasedOnGrid(g.x(), g.y(), e->button());
}

bool GridView::handleKey(QKeyEvent* e, bool down) {
  const std::optional<GridKey> key = gridKeyOf(e->key());
  if (!key || !keyHandler_) return false;
  const Qt::KeyboardModifiers m = e->modifiers();
  if (m & (Qt::AltModifier | Qt::MetaModifier)) return false;
  const bool handled =
      keyHandler_(*key, down, m.testFlag(Qt::ShiftModifier), m.testFlag(Qt::ControlModifier), e->isAutoRepeat());
  if (handled && down && !keysInUse_) {
    keysInUse_ = true;
    update(cellOutline_);
  }
  return handled;
}

void GridView::keyPressEvent(QKeyEvent* e) {
  if (handleKey(e, true))
    e->accept();
  else
    QWidget::keyPressEvent(e);
}

void GridView::keyReleaseEvent(QKeyEvent* e) {
  if (handleKey(e, false))
    e->accept();
  else
    QWidget::keyReleaseEvent(e);
}

void GridView::focusInEvent(QFocusEvent* e) {
  QWidget::focusInEvent(e);
  const Qt::FocusReason reason = e->reason();
  const bool byKeyboard =
      reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
  if (byKeyboard) keysInUse_ = true;
  if (focusFrame_) focusFrame_->show();
  update(cellOutline_);
  emit focusEntered(byKeyboard);
}

void GridView::focusOutEvent(QFocusEvent* e) {
  QWidget::focusOutEvent(e);
  const Qt::FocusReason reason = e->reason();
  if (focusFrame_) focusFrame_->hide();
  update(cellOutline_);
  emit focusLeft(reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason);
}

void GridView::moveEvent(QMoveEvent* e) {
  QWidget::moveEvent(e);
  if (focusFrame_)
    focusFrame_->setGeometry(geometry().adjusted(-FocusFrame::kWidth, -FocusFrame::kWidth, FocusFrame::kWidth,
                                                 FocusFrame::kWidth));
}

}  // namespace quillet::ui
