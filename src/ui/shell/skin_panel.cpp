/*
 * Draws a skin's panel of picture buttons as one widget and handles them by name. applySkin builds
 * the button list and colours from a skin element, paintEvent draws faces, edges, pictures and the
 * keyboard mark, and mouse, key and tooltip events become buttonClicked and pointerRestedOnButton
 * signals. Inside, buttons are addressed by index (hover_, pressed_ and focusMark_, with -1
 * meaning none). Outside, they are addressed by name, and each lookup takes the first button with
 * that name. The checked button is kept by name, so it survives a new skin, and changes of focus
 * and check are announced to assistive technology.
 */
#include "ui/shell/skin_panel.h"

#include <QHelpEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <cstdlib>
#include <limits>

#include "ui/shell/skin_panel_accessible.h"

namespace quillet::ui {

namespace {

QColor toQColor(ColorRef c) { return QColor(redOf(c), greenOf(c), blueOf(c)); }

// A button's picture, opaque where the skin gives a colour. Written row by
// row: the panels build some thirty of these at every start. Every pixel is
// either opaque or clear, so it is the same premultiplied, the form the
// painter draws without converting.
QImage pictureOf(const SkinPicture& from) {
  QImage image(from.width, from.height, QImage::Format_ARGB32_Premultiplied);
  const auto* pixel = from.pixels.data();
  // Skin pixels are read in one pass in row order, so from.pixels must hold width × height
  // entries. A pixel with a colour becomes opaque and one without becomes 0, fully clear.
  for (int y = 0; y < from.height; ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < from.width; ++x, ++pixel)
      row[x] = *pixel ? qRgb(redOf(**pixel), greenOf(**pixel), blueOf(**pixel)) : 0;
  }
  return image;
}

// A disabled button's picture: faded to grey where it is not transparent.
QImage greyedOf(const QImage& picture) {
  QImage grey = picture;  // detached by the first row written
  for (int y = 0; y < grey.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(grey.scanLine(y));
    for (int x = 0; x < grey.width(); ++x) {
      if (qAlpha(row[x]) == 0) continue;
      // Grey runs from 150 to 235: black (gray 0) gives 150 and white (gray 255) gives 150 + 85 =
      // 235, so a disabled picture stays light and low in contrast.
      const int g = 150 + qGray(row[x]) / 3;
      row[x] = qRgb(g, g, g);
    }
  }
  return grey;
}

}  // namespace

SkinPanel::SkinPanel(const QString& objectName, QWidget* parent) : QWidget(parent) {
  setObjectName(objectName);
  // Tracking lets mouseMoveEvent follow the hover with no mouse button held.
  setMouseTracking(true);
  // No Tab stop until the skin gives it buttons.
  setFocusPolicy(Qt::NoFocus);
  installSkinPanelAccessibility();
}

void SkinPanel::applySkin(const Skin& skin, const SkinElement* element) {
  const char* names[] = {"panel", "panel-border", "button-face", "button-light", "button-shadow", "button-hover",
                         "button-down"};
  const ColorRef fallbacks[] = {0xD6D6D6, 0x9A9A9A, 0xEDEDED, 0xFFFFFF, 0x8C8C8C, 0xF7E3CF, 0xEAC8A9};
  // Names and fallbacks pair by position: each of the seven colours comes from the skin by its
  // name, else from the fallback at the same index.
  for (int i = 0; i < 7; ++i) look_[names[i]] = toQColor(skin.color(names[i], fallbacks[i]));
  // The old buttons, with their disabled flags, tooltips and cached grey pictures, are discarded,
  // and each new button's tooltip starts as its own name.
  buttons_.clear();
  if (element) {
    for (const auto& b : element->buttons) {
      Button button;
      button.name = QString::fromStdString(b.name);
      button.rect = QRect(b.x, b.y, b.width, b.height);
      button.toolTip = button.name;
      // A zero-width picture leaves the image null, and paintEvent then draws only the face and
      // edges.
      if (b.picture.width > 0) button.picture = pictureOf(b.picture);
      buttons_.append(button);
    }
  }
  // Indexes into the old list would be stale, so hover, press and focus mark are reset; checked_
  // is a name and is kept.
  hover_ = pressed_ = focusMark_ = -1;
  // Tab reaches a panel with buttons; a click on one leaves the focus where it was.
  setFocusPolicy(buttons_.isEmpty() ? Qt::NoFocus : Qt::TabFocus);
  update();
}

// When names repeat, the first match wins; an unknown name gives -1.
int SkinPanel::buttonIndex(const QString& name) const {
  for (int i = 0; i < buttons_.size(); ++i)
    if (buttons_[i].name == name) return i;
  return -1;
}

// Buttons are tested in list order, so where rects overlap the earlier button takes the point.
int SkinPanel::buttonAt(const QPoint& p) const {
  for (int i = 0; i < buttons_.size(); ++i)
    if (buttons_[i].rect.contains(p)) return i;
  return -1;
}

QStringList SkinPanel::buttonNames() const {
  QStringList names;
  for (const auto& b : buttons_) names << b.name;
  return names;
}

QRect SkinPanel::buttonRect(const QString& name) const {
  const int i = buttonIndex(name);
  return i < 0 ? QRect() : buttons_[i].rect;
}

bool SkinPanel::isButtonDisabled(const QString& name) const {
  const int i = buttonIndex(name);
  return i >= 0 && buttons_[i].disabled;
}

void SkinPanel::setButtonDisabled(const QString& name, bool disabled) {
  const int i = buttonIndex(name);
  if (i < 0) return;
  buttons_[i].disabled = disabled;
  update(buttons_[i].rect);
}

QString SkinPanel::buttonToolTip(const QString& name) const {
  const int i = buttonIndex(name);
  return i < 0 ? QString() : buttons_[i].toolTip;
}

void SkinPanel::setButtonToolTip(const QString& name, const QString& tip) {
  const int i = buttonIndex(name);
  if (i >= 0) buttons_[i].toolTip = tip;
}

// Same rule as a click: an unknown or disabled button gives false and emits nothing.
bool SkinPanel::pressButton(const QString& name) {
  const int i = buttonIndex(name);
  if (i < 0 || buttons_[i].disabled) return false;
  emit buttonClicked(buttons_[i].name);
  return true;
}

QString SkinPanel::focusedButton() const { return focusMark_ < 0 ? QString() : buttons_[focusMark_].name; }

void SkinPanel::setFocusedButton(const QString& name) { moveFocusMark(buttonIndex(name)); }

void SkinPanel::setCheckableTest(std::function<bool(const QString&)> test) { checkable_ = std::move(test); }

bool SkinPanel::isButtonCheckable(const QString& name) const {
  // False unless the name passes hasButton, a test has been set, and that test returns true.
  return hasButton(name) && checkable_ && checkable_(name);
}

void SkinPanel::setCheckedButton(const QString& name) {
  if (name == checked_) return;
  const int before = buttonIndex(checked_);
  checked_ = name;
  // Both the previous and the new checked button are announced; a name the panel lacks reaches the
  // announcer as index -1.
  announceSkinButtonChecked(this, before);
  announceSkinButtonChecked(this, buttonIndex(name));
}

// An empty name is never checked, even while checked_ is itself empty.
bool SkinPanel::isButtonChecked(const QString& name) const { return !name.isEmpty() && name == checked_; }

void SkinPanel::setSpokenNameSource(std::function<QString(const QString&)> source) {
  spokenNames_ = std::move(source);
}

// Without a source, a button is spoken by its own name.
QString SkinPanel::spokenName(const QString& name) const { return spokenNames_ ? spokenNames_(name) : name; }

void SkinPanel::announceSpokenNames() { announceSkinButtonNames(this); }

// Finds the enabled button nearest ahead of `from` in direction (dx, dy). `along` is the distance
// ahead on that axis, buttons at or behind (along ≤ 0) are skipped, and the sideways offset is
// added as a penalty. On a tie the earlier index is kept, and -1 means nothing lies ahead.
int SkinPanel::neighbour(int from, int dx, int dy) const {
  const QPoint origin = buttons_[from].rect.center();
  int best = -1;
  int bestScore = std::numeric_limits<int>::max();
  for (int i = 0; i < buttons_.size(); ++i) {
    if (i == from || buttons_[i].disabled) continue;
    const QPoint d = buttons_[i].rect.center() - origin;
    const int along = d.x() * dx + d.y() * dy;
    if (along <= 0) continue;
    // The nearest ahead, off the line by as little as it lies ahead: a
    // button set between two rows is still reached.
    const int score = along + std::abs(dx != 0 ? d.y() : d.x());
    // Moving right from a centre at (10,10): a button at (30,14) scores 20 + 4 = 24, one at
    // (20,40) scores 10 + 30 = 40, and one at (10,50) has along 0 and is skipped, so the first is
    // chosen.
    if (score < bestScore) {
      bestScore = score;
      best = i;
    }
  }
  return best;
}

// Disabled buttons are skipped, from either end; the result is -1 when all are disabled or there
// are none.
int SkinPanel::firstEnabled(bool fromEnd) const {
  for (int k = 0; k < buttons_.size(); ++k) {
    const int i = fromEnd ? buttons_.size() - 1 - k : k;
    if (!buttons_[i].disabled) return i;
  }
  return -1;
}

void SkinPanel::moveFocusMark(int to) {
  // An out-of-range target, including -1 from a failed neighbour search, leaves the mark where it
  // is, so an arrow with nothing ahead does nothing.
  if (to < 0 || to >= buttons_.size() || to == focusMark_) return;
  // Both the old and the new rect are repainted, so the old frame is erased.
  if (focusMark_ >= 0) update(buttons_[focusMark_].rect);
  focusMark_ = to;
  update(buttons_[to].rect);
  // Announced only while focused: a mark moved by setFocusedButton on an unfocused panel is
  // silent.
  if (hasFocus()) announceSkinButtonFocus(this, to);
}

void SkinPanel::keyPressEvent(QKeyEvent* e) {
  // Arrows with Ctrl and the like are the window's hot keys, not moves.
  if ((e->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || buttons_.isEmpty()) {
    QWidget::keyPressEvent(e);
    return;
  }
  // With no mark yet, moves start from the first enabled button; with none enabled, arrows pass -1
  // and do nothing.
  const int from = focusMark_ >= 0 ? focusMark_ : firstEnabled(false);
  switch (e->key()) {
    case Qt::Key_Left: moveFocusMark(from < 0 ? -1 : neighbour(from, -1, 0)); break;
    case Qt::Key_Right: moveFocusMark(from < 0 ? -1 : neighbour(from, 1, 0)); break;
    case Qt::Key_Up: moveFocusMark(from < 0 ? -1 : neighbour(from, 0, -1)); break;
    case Qt::Key_Down: moveFocusMark(from < 0 ? -1 : neighbour(from, 0, 1)); break;
    case Qt::Key_Home: moveFocusMark(firstEnabled(false)); break;
    case Qt::Key_End: moveFocusMark(firstEnabled(true)); break;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // A held key presses once.
      if (!e->isAutoRepeat() && focusMark_ >= 0) pressButton(buttons_[focusMark_].name);
      break;
    // Other keys go to the base class, and the return skips the accept below.
    default: QWidget::keyPressEvent(e); return;
  }
  // Accepting keeps a handled key from travelling on to the parent widgets.
  e->accept();
}

void SkinPanel::focusInEvent(QFocusEvent* e) {
  // Tabbing in starts on the checked button, as an option group starts on its choice.
  const int checked = buttonIndex(checked_);
  const bool byTab = e->reason() == Qt::TabFocusReason || e->reason() == Qt::BacktabFocusReason;
  // Only Tab or Backtab lands on the checked button, and only if it is enabled. Otherwise the
  // existing mark is kept unless it is unset or disabled, in which case the first enabled button
  // is used, which may be -1.
  if (checked >= 0 && !buttons_[checked].disabled && byTab)
    focusMark_ = checked;
  else if (focusMark_ < 0 || buttons_[focusMark_].disabled)
    focusMark_ = firstEnabled(false);
  // The whole panel is repainted because the mark is drawn only while the panel has focus.
  update();
  QWidget::focusInEvent(e);
  // The focus may be announced with -1 when no button is enabled.
  announceSkinButtonFocus(this, focusMark_);
}

void SkinPanel::focusOutEvent(QFocusEvent* e) {
  // This repaint removes the focus frame, which paintEvent draws only while the panel has focus.
  update();
  QWidget::focusOutEvent(e);
}

void SkinPanel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), look_.value("panel"));
  p.setPen(look_.value("panel-border"));
  p.drawRect(rect().adjusted(0, 0, -1, -1));
  for (int i = 0; i < buttons_.size(); ++i) {
    Button& b = buttons_[i];
    // A button looks pressed only while the pointer is still over the one that was pressed,
    // matching the release rule that a click needs the same button.
    const bool down = i == pressed_ && i == hover_ && !b.disabled;
    QColor face = look_.value("button-face");
    if (down)
      face = look_.value("button-down");
    else if (i == hover_ && !b.disabled)
      face = look_.value("button-hover");
    p.fillRect(b.rect, face);
    // Raised edge, sunk while pressed: one-pixel lines, filled as rectangles,
    // which the painter does far quicker than lines.
    const QColor light = look_.value("button-light"), shadow = look_.value("button-shadow");
    const QRect& r = b.rect;
    // Raised, the top and left edges are light and the bottom and right are in shadow; pressed,
    // the two swap.
    p.fillRect(r.left(), r.top(), r.width(), 1, down ? shadow : light);
    p.fillRect(r.left(), r.top(), 1, r.height(), down ? shadow : light);
    p.fillRect(r.left(), r.bottom(), r.width(), 1, down ? light : shadow);
    p.fillRect(r.right(), r.top(), 1, r.height(), down ? light : shadow);
    if (!b.picture.isNull()) {
      // For a 16×16 picture on a button centred at (20,20), `at` is (20 - 7, 20 - 7) = (13,13),
      // one pixel right and down of exact centring, and (14,14) while pressed.
      QPoint at = b.rect.center() - QPoint(b.picture.width() / 2 - 1, b.picture.height() / 2 - 1);
      if (down) at += QPoint(1, 1);
      if (b.disabled) {
        // Made once, at the first paint that shows the button disabled.
        if (b.greyed.isNull()) b.greyed = greyedOf(b.picture);
        p.drawImage(at, b.greyed);
      } else {
        p.drawImage(at, b.picture);
      }
    }
  }
  // The keyboard's mark, only while the keys come here.
  if (hasFocus() && focusMark_ >= 0) {
    p.setPen(QPen(palette().color(QPalette::Highlight), 2));
    p.setBrush(Qt::NoBrush);
    // The 2-pixel highlight frame is inset 2 pixels, so it sits inside the button's edge lines.
    p.drawRect(QRectF(buttons_[focusMark_].rect).adjusted(2, 2, -2, -2));
  }
}

void SkinPanel::mousePressEvent(QMouseEvent* e) {
  // Any mouse button records the press; a press off every button stores -1.
  pressed_ = buttonAt(e->position().toPoint());
  update();
}

void SkinPanel::mouseReleaseEvent(QMouseEvent* e) {
  const int at = buttonAt(e->position().toPoint());
  const int pressed = pressed_;
  pressed_ = -1;
  update();
  // A click needs the left button, released over the same button that was pressed; a release
  // elsewhere only clears the pressed look.
  if (at < 0 || at != pressed || e->button() != Qt::LeftButton) return;
  if (buttons_[at].disabled) return;  // a disabled button ignores clicks
  emit buttonClicked(buttons_[at].name);
}

void SkinPanel::mouseMoveEvent(QMouseEvent* e) {
  const int at = buttonAt(e->position().toPoint());
  // Repaints only when the hovered button changes, not on every move.
  if (at != hover_) {
    hover_ = at;
    update();
  }
}

void SkinPanel::leaveEvent(QEvent*) {
  // Leaving the panel clears the hover, so no button stays lit.
  hover_ = -1;
  update();
}

bool SkinPanel::event(QEvent* e) {
  // The signal comes first, so a listener can set the tip with setButtonToolTip before it is read.
  // Passing the rect to showText hides the tip once the pointer leaves that button.
  if (e->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(e);
    const int at = buttonAt(help->pos());
    // Off every button, any shown tip is hidden and the event is ignored without the base class's
    // own tooltip handling.
    if (at < 0) {
      QToolTip::hideText();
      e->ignore();
      return true;
    }
    emit pointerRestedOnButton(buttons_[at].name);
    QToolTip::showText(help->globalPos(), buttons_[at].toolTip, this, buttons_[at].rect);
    return true;
  }
  return QWidget::event(e);
}

}  // namespace quillet::ui
