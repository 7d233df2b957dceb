#pragma once
#include <QHash>
#include <QWidget>
#include <functional>

#include "core/shell/skin.h"

namespace quillet::ui {

// A panel of named buttons drawn from the skin (the tool bar or the tool
// box). A click on an enabled button reports its name; a disabled one
// ignores clicks. Tooltips are asked for each time the pointer rests on a
// button, so they follow the current language.
// From the keyboard the panel is one Tab stop: the arrow keys move a focus
// mark over its enabled buttons and Space or Enter presses the marked one.
// Screen readers see each button as a pressable element of its own.
class SkinPanel : public QWidget {
  Q_OBJECT
 public:
  SkinPanel(const QString& objectName, QWidget* parent = nullptr);

  // Lays out the buttons of `element` with the skin's look.
  void applySkin(const Skin& skin, const SkinElement* element);

  QStringList buttonNames() const;
  QRect buttonRect(const QString& name) const;
  bool hasButton(const QString& name) const { return buttonIndex(name) >= 0; }
  bool isButtonDisabled(const QString& name) const;
  void setButtonDisabled(const QString& name, bool disabled);
  QString buttonToolTip(const QString& name) const;
  void setButtonToolTip(const QString& name, const QString& tip);

  // Does what a click on an enabled button does; false for a disabled or unknown one.
  bool pressButton(const QString& name);
  // The button the keyboard's focus mark is on; empty for none.
  QString focusedButton() const;
  void setFocusedButton(const QString& name);

  // Tool buttons are checkable and the current tool's is checked. The test
  // and the name outlive a change of skin.
  void setCheckableTest(std::function<bool(const QString&)> test);
  bool isButtonCheckable(const QString& name) const;
  void setCheckedButton(const QString& name);
  bool isButtonChecked(const QString& name) const;

  // The words a screen reader speaks for a button, in the current language
  // (the button's name while no source is set).
  void setSpokenNameSource(std::function<QString(const QString&)> source);
  QString spokenName(const QString& name) const;
  // The language changed: screen readers are told the buttons' new names.
  void announceSpokenNames();

 signals:
  void buttonClicked(const QString& name);
  // The pointer rests on a button: the receiver may set its tooltip now.
  void pointerRestedOnButton(const QString& name);

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void leaveEvent(QEvent*) override;
  void keyPressEvent(QKeyEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  bool event(QEvent* e) override;

 private:
  struct Button {
    QString name;
    QRect rect;
    QImage picture;
    QImage greyed;  // the picture faded, once it has been shown disabled
    bool disabled = false;
    QString toolTip;
  };
  int buttonIndex(const QString& name) const;
  int buttonAt(const QPoint& p) const;
  // The nearest enabled button from `from` in the direction (dx, dy); -1 for none.
  int neighbour(int from, int dx, int dy) const;
  int firstEnabled(bool fromEnd) const;
  void moveFocusMark(int to);

  QList<Button> buttons_;
  QHash<QString, QColor> look_;
  int hover_ = -1;
  int pressed_ = -1;
  int focusMark_ = -1;
  QString checked_;
  std::function<bool(const QString&)> checkable_;
  std::function<QString(const QString&)> spokenNames_;
};

}  // namespace quillet::ui
