/*
 * Draws a three-line ring over one of a palette's 16 swatches and keeps track of which one it
 * marks. Key handling asks stepped() for the next index and passes it to setCurrent(), which moves
 * the ring and reports the change to screen readers; followFocus() shows the ring only while the
 * palette has the focus.
 */
#include "ui/tools/swatch_focus_mark.h"

#include <QAccessible>
#include <QFrame>
#include <QPainter>
#include <algorithm>

namespace quillet::ui {

SwatchFocusMark::SwatchFocusMark(QWidget* palette, const std::array<QFrame*, kCount>& swatches)
    : QWidget(palette), swatches_(swatches) {
  setObjectName("paletteFocusMark");
  // Clicks and moves go through to the swatch under the ring.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  hide();
  // current_ already starts at 0, so this call only places the ring over the first swatch and
  // sends no accessibility events.
  setCurrent(0);
}

int SwatchFocusMark::indexOf(const QObject* swatch) const {
  const auto it = std::find(swatches_.begin(), swatches_.end(), swatch);
  return it == swatches_.end() ? -1 : static_cast<int>(it - swatches_.begin());
}

void SwatchFocusMark::setCurrent(int i) {
  // Clamping keeps swatch(i) inside the array, whatever index the caller passes.
  i = std::clamp(i, 0, kCount - 1);
  const int old = current_;
  current_ = i;
  setGeometry(swatch(i)->geometry());
  raise();
  if (old == i || !QAccessible::isActive()) return;
  // The swatch left and the one reached change their selected state (and
  // their focused one while the palette has the focus).
  QAccessible::State changed;
  changed.selected = true;
  changed.focused = parentWidget()->hasFocus();
  // Both the swatch left and the swatch reached get one event each, so a screen reader can update
  // both.
  for (int k : {old, i}) {
    QAccessibleStateChangeEvent event(swatch(k), changed);
    QAccessible::updateAccessibility(&event);
  }
  if (parentWidget()->hasFocus()) tellFocus();
}

int SwatchFocusMark::stepped(int dx, int dy) const {
  // Example: from index 7 (row 1, column 3), dx = 1 stays in column 3 and gives 7 again, while dy
  // = 1 gives 11.
  const int column = std::clamp(current_ % kColumns + dx, 0, kColumns - 1);
  const int row = std::clamp(current_ / kColumns + dy, 0, kCount / kColumns - 1);
  return row * kColumns + column;
}

void SwatchFocusMark::followFocus() {
  const bool focused = parentWidget()->hasFocus();
  setVisible(focused);
  if (focused) tellFocus();
}

void SwatchFocusMark::tellFocus() const {
  if (!QAccessible::isActive()) return;
  QAccessibleEvent focus(swatch(current_), QAccessible::Focus);
  QAccessible::updateAccessibility(&focus);
}

void SwatchFocusMark::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QRect r = rect();
  const Qt::GlobalColor rings[] = {Qt::black, Qt::white, Qt::black};
  for (int i = 0; i < 3; ++i) {
    p.setPen(rings[i]);
    // Each pass draws one pixel further in on every side; the extra -1 keeps the right and bottom
    // lines inside the widget.
    p.drawRect(r.adjusted(i, i, -1 - i, -1 - i));
  }
}

SwatchFocusMark* swatchFocusMarkOf(const QWidget* palette) {
  // Only the palette's direct children are searched, and a null palette gives null.
  return palette ? palette->findChild<SwatchFocusMark*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

}  // namespace quillet::ui
