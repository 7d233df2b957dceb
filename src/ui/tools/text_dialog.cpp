#include "ui/tools/text_dialog.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include "ui/app/twips.h"
#include "ui/shell/dialog_look.h"

namespace quillet::ui {

TextDialog::TextDialog(platform::FontDialog* fonts, QWidget* parent)
    : QDialog(parent, kFixedDialogFlags), fonts_(fonts) {
  setObjectName("Form4");
  setWindowTitle("Text Editing");
  // One row for the text, one for the buttons, 8 pixels around and between
  // them. That is 9 pixels taller than the layout's client area
  // (px(1245) - 20), which cut off the buttons' lower edge.
  constexpr int kGap = 8;
  constexpr int kRow = 24;
  constexpr int buttonsTop = kGap + kRow + kGap;
  setFixedSize(px(3480), buttonsTop + kRow + kGap);
  setModal(true);

  textBox_ = new QLineEdit("Text", this);
  textBox_->setObjectName("Text1");
  textBox_->setGeometry(kGap, kGap, width() - 2 * kGap, kRow);
  // The field has no caption beside it; this is what a screen reader says.
  textBox_->setAccessibleName("Text");
  auto* font = new QPushButton("Font...", this);
  font->setObjectName("cmdFont");
  auto* okButton = new QPushButton("OK", this);
  okButton->setObjectName("cmdOK");
  auto* cancel = new QPushButton("Cancel", this);
  cancel->setObjectName("cmdCancel");
  // Cancel keeps its place at the right; OK is narrower, so "Font..." has
  // the room its longer captions ("Schriftart...") need.
  cancel->setGeometry(width() - kGap - 70, buttonsTop, 70, kRow);
  okButton->setGeometry(cancel->x() - kGap - 54, buttonsTop, 54, kRow);
  font->setGeometry(kGap, buttonsTop, okButton->x() - 2 * kGap, kRow);
  for (QPushButton* b : {font, okButton, cancel}) {
    // The main window's small print: the captions of every language fit,
    // whatever the desktop's font.
    QFont small = b->font();
    small.setPixelSize(11);
    b->setFont(small);
    b->setAutoDefault(false);
  }

  connect(font, &QPushButton::clicked, this, &TextDialog::chooseFont);
  connect(okButton, &QPushButton::clicked, this, &TextDialog::ok);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(textBox_, &QLineEdit::returnPressed, this, &TextDialog::ok);
}

QColor TextDialog::textColor() const { return textBox_->palette().color(QPalette::Text); }

void TextDialog::setTextColor(const QColor& c) {
  QPalette pal = textBox_->palette();
  pal.setColor(QPalette::Text, c);
  textBox_->setPalette(pal);
}

void TextDialog::prepare() {
  accepted_ = closedByUser_ = false;
  textBox_->setFocus();
}

void TextDialog::chooseFont() {
  const auto choice = fonts_->chooseFont(this, textBox_->font());
  if (!choice) return;  // cancelled: nothing changes
  textBox_->setFont(choice->font);
  // The colour changes only when one was chosen in the dialog.
  if (choice->color) setTextColor(*choice->color);
}

void TextDialog::ok() {
  accepted_ = true;
  accept();
}

void TextDialog::closeEvent(QCloseEvent* e) {
  closedByUser_ = true;
  QDialog::closeEvent(e);
}

void TextDialog::keyPressEvent(QKeyEvent* e) {
  // Enter belongs to the text box (it means OK there), never to a default button.
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    ok();
    return;
  }
  QDialog::keyPressEvent(e);
}

}  // namespace quillet::ui
