#include "ui/shell/skin_panel.h"

#include <QHelpEvent>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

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
      const int g = 150 + qGray(row[x]) / 3;
      row[x] = qRgb(g, g, g);
    }
  }
  return grey;
}

}  // namespace

SkinPanel::SkinPanel(const QString& objectName, QWidget* parent) : QWidget(parent) {
  setObjectName(objectName);
  setMouseTracking(true);
}

void SkinPanel::applySkin(const Skin& skin, const SkinElement* element) {
  const char* names[] = {"panel", "panel-border", "button-face", "button-light", "button-shadow", "button-hover",
                         "button-down"};
  const ColorRef fallbacks[] = {0xD6D6D6, 0x9A9A9A, 0xEDEDED, 0xFFFFFF, 0x8C8C8C, 0xF7E3CF, 0xEAC8A9};
  for (int i = 0; i < 7; ++i) look_[names[i]] = toQColor(skin.color(names[i], fallbacks[i]));
  buttons_.clear();
  if (element) {
    for (const auto& b : element->buttons) {
      Button button;
      button.name = QString::fromStdString(b.name);
      button.rect = QRect(b.x, b.y, b.width, b.height);
      button.toolTip = button.name;
      if (b.picture.width > 0) button.picture = pictureOf(b.picture);
      buttons_.append(button);
    }
  }
  hover_ = pressed_ = -1;
  update();
}

int SkinPanel::buttonIndex(const QString& name) const {
  for (int i = 0; i < buttons_.size(); ++i)
    if (buttons_[i].name == name) return i;
  return -1;
}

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

void SkinPanel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), look_.value("panel"));
  p.setPen(look_.value("panel-border"));
  p.drawRect(rect().adjusted(0, 0, -1, -1));
  for (int i = 0; i < buttons_.size(); ++i) {
    Button& b = buttons_[i];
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
    p.fillRect(r.left(), r.top(), r.width(), 1, down ? shadow : light);
    p.fillRect(r.left(), r.top(), 1, r.height(), down ? shadow : light);
    p.fillRect(r.left(), r.bottom(), r.width(), 1, down ? light : shadow);
    p.fillRect(r.right(), r.top(), 1, r.height(), down ? light : shadow);
    if (!b.picture.isNull()) {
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
}

void SkinPanel::mousePressEvent(QMouseEvent* e) {
  pressed_ = buttonAt(e->position().toPoint());
  update();
}

void SkinPanel::mouseReleaseEvent(QMouseEvent* e) {
  const int at = buttonAt(e->position().toPoint());
  const int pressed = pressed_;
  pressed_ = -1;
  update();
  if (at < 0 || at != pressed || e->button() != Qt::LeftButton) return;
  if (buttons_[at].disabled) return;  // a disabled button ignores clicks
  emit buttonClicked(buttons_[at].name);
}

void SkinPanel::mouseMoveEvent(QMouseEvent* e) {
  const int at = buttonAt(e->position().toPoint());
  if (at != hover_) {
    hover_ = at;
    update();
  }
}

void SkinPanel::leaveEvent(QEvent*) {
  hover_ = -1;
  update();
}

bool SkinPanel::event(QEvent* e) {
  if (e->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(e);
    const int at = buttonAt(help->pos());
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
