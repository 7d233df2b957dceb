#pragma once
#include <QImage>
#include <QWidget>
#include <functional>
#include <optional>

#include "core/document/grid_picture.h"
#include "core/session/keyboard_cursor.h"
#include "core/tools/shapes.h"

namespace quillet::ui {

// The enlarged grid (picContainer): shows the picture the core computed and
// reports the mouse in grid units and its keys. With the keyboard focus it
// has a frame around it and, once keys are used on it, a cell cursor.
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

  // The keyboard cursor's outline (device pixels, around the cell), drawn
  // while the grid has the focus and the keys are in use; `where` tells it
  // in words ("Cell 3, 5") to assistive technology.
  void setCellCursor(const QRect& outline, const QString& where);
  // Whether the keys are in use: the cell cursor is drawn (a mouse press
  // hides it until the next key).
  bool cellCursorShown() const { return keysInUse_ && hasFocus(); }
  // The grid's spoken name ("Grid, 32 x 32").
  void setSpokenName(const QString& name);
  const QString& spokenName() const { return spokenName_; }
  const QString& cellCursorText() const { return cellText_; }

  // Handles a grid key: whether it was the grid's. Keys it does not take
  // go on to the window.
  using KeyHandler = std::function<bool(GridKey key, bool down, bool shift, bool ctrl, bool autoRepeat)>;
  void setKeyHandler(KeyHandler handler) { keyHandler_ = std::move(handler); }

 signals:
  void mouseMovedOnGrid(double gridX, double gridY, Qt::MouseButtons buttons);
  void mousePressedOnGrid(double gridX, double gridY, Qt::MouseButton button);
  void mouseReleasedOnGrid(double gridX, double gridY, Qt::MouseButton button);
  // The focus came: `byKeyboard` when Tab or a shortcut brought it.
  void focusEntered(bool byKeyboard);
  // The focus went: `comingBack` when a menu or another window took it for now.
  void focusLeft(bool comingBack);

 protected:
  void paintEvent(QPaintEvent*) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void moveEvent(QMoveEvent* e) override;

 private:
  // The core's picture laid out on the screen pixels of a scaled display.
  QImage screenPicture(qreal ratio) const;

  const GridPicture& picture_;
  void drawSelection(QPainter& p) const;
  void drawBand(QPainter& p) const;
  void drawCellCursor(QPainter& p) const;
  bool handleKey(QKeyEvent* e, bool down);
  void tellAccessibility(int event) const;

  const RubberBand* band_ = nullptr;
  std::optional<QRectF> marquee_;
  bool marqueeDashDot_ = false;
  QImage block_;
  QRectF blockArea_;
  QRect cellOutline_;
  QString cellText_;
  QString spokenName_;
  bool keysInUse_ = false;
  KeyHandler keyHandler_;
  QWidget* focusFrame_ = nullptr;  // beside the grid, around it
};

}  // namespace quillet::ui
