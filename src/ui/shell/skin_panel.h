#pragma once
#include <QHash>
#include <QWidget>

#include "core/shell/skin.h"

namespace quillet::ui {

// A panel of named buttons drawn from the skin (the tool bar or the tool
// box). A click on an enabled button reports its name; a disabled one
// ignores clicks. Tooltips are asked for each time the pointer rests on a
// button, so they follow the current language.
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

  QList<Button> buttons_;
  QHash<QString, QColor> look_;
  int hover_ = -1;
  int pressed_ = -1;
};

}  // namespace quillet::ui
