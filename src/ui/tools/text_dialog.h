#pragma once
#include <QDialog>

#include "platform/dialogs.h"
#include "platform/message_boxes.h"

class QLineEdit;
class QPushButton;

namespace quillet::ui {

// "Text Editing" (Form4): one line of text with its font and colour. OK and
// Cancel hide it, so the font and colour stay for the next click.
class TextDialog : public QDialog {
  Q_OBJECT
 public:
  TextDialog(platform::FontDialog* fonts, QWidget* parent = nullptr);

  QLineEdit* textBox() const { return textBox_; }
  QColor textColor() const;
  void setTextColor(const QColor& c);
  bool accepted() const { return accepted_; }
  // Closed with its close box: it is not kept for the next click.
  bool closedByUser() const { return closedByUser_; }

  // Before showing: forget the last answer; the keys go to the text.
  void prepare();

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  void chooseFont();
  void ok();

  platform::FontDialog* fonts_;
  QLineEdit* textBox_;
  bool accepted_ = false;
  bool closedByUser_ = false;
};

}  // namespace quillet::ui
