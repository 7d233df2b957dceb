#include "ui/shell/dialog_look.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPushButton>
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

}  // namespace quillet::ui
