#include "ui/shell/dialog_look.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QWidget>
#include <algorithm>

#include "core/shell/skin.h"
#include "ui/app/form_widgets.h"
#include "ui/shell/localization.h"
#include "ui/shell/translator.h"

namespace quillet::ui {

int titleBarWidth(const QString& title) {
  // Title bars set the caption bold, a little larger than the dialogs' own
  // print; the close box, the icon and the bar's margins take the rest.
  constexpr int kBarAllowance = 88;
  QFont font = QApplication::font();
  font.setBold(true);
  font.setPointSizeF(std::max(font.pointSizeF(), 10.0) + 1);
  return QFontMetrics(font).horizontalAdvance(title) + kBarAllowance;
}

int buttonWidthFor(const QPushButton* button) {
  const QStyle* style = button->style();
  const int frame = 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button) +
                    style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
  // "&&" shows as one "&"; a single "&" marks the mnemonic and is not drawn.
  QString shown = button->text();
  shown.replace("&&", QChar(0xE000)).remove('&').replace(QChar(0xE000), "&");
  return button->fontMetrics().horizontalAdvance(shown) + frame;
}

void prepareDialog(QWidget* dialog, const QString& section, const Localization& texts, const Skin& skin) {
  translateWindow(dialog, texts.profile(), section);
  dialog->setAutoFillBackground(true);
  setBoxColor(dialog, skin.color("window", 0xE4E4E4));
}

void makeOkTheDefault(QPushButton* ok) {
  // An auto-default button becomes the default while it has the focus and
  // hands the part back to `ok` when the focus leaves it.
  for (QPushButton* b : ok->window()->findChildren<QPushButton*>()) b->setAutoDefault(true);
  ok->setDefault(true);
}

QRadioButton* tabToChosenOptions(QWidget* dialog) {
  // Options that exclude one another share a parent: each parent is a group.
  QList<QWidget*> groups;
  for (QRadioButton* option : dialog->findChildren<QRadioButton*>())
    if (option->autoExclusive() && !groups.contains(option->parentWidget())) groups.append(option->parentWidget());
  QRadioButton* first = nullptr;
  for (QWidget* group : groups) {
    const QList<QRadioButton*> options = group->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly);
    const auto chosen = std::find_if(options.begin(), options.end(), [](QRadioButton* o) { return o->isChecked(); });
    if (chosen == options.end()) continue;
    for (QRadioButton* o : options) {
      if (!o->autoExclusive()) continue;
      o->setFocusPolicy(o == *chosen ? Qt::FocusPolicy(o->focusPolicy() | Qt::TabFocus)
                                     : Qt::FocusPolicy(o->focusPolicy() & ~Qt::TabFocus));
    }
    if (!first) first = *chosen;
  }
  return first;
}

}  // namespace quillet::ui
