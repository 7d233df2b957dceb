#include "ui/io/save_options_dialog.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

#include "ui/shell/dialog_look.h"

namespace quillet::ui {

namespace {

constexpr int kGap = 8;
constexpr int kRow = 20;
constexpr int kButtonWidth = 70;
constexpr int kButtonHeight = 24;
constexpr int kClientWidth = 200;

QRadioButton* makeOption(QWidget* frame, const char* name, const char* caption, int row) {
  auto* option = new QRadioButton(caption, frame);
  option->setObjectName(name);
  option->setGeometry(12, 20 + row * kRow, kClientWidth - 2 * kGap - 24, kRow - 2);
  return option;
}

}  // namespace

SaveOptionsDialog::SaveOptionsDialog(QWidget* owner) : QDialog(owner, kFixedDialogFlags) {
  setObjectName("Form2");
  setWindowTitle("Save As");
  setModal(true);
  // The main window's small print: the captions of every language fit,
  // whatever the desktop's font.
  QFont small = font();
  small.setPixelSize(11);
  setFont(small);

  auto* frame = new QGroupBox("Saving Options", this);
  frame->setObjectName("Frame1");
  frame->setGeometry(kGap, 6, kClientWidth - 2 * kGap, 20 + 4 * kRow + 6);
  oneBitOption_ = makeOption(frame, "opt1Bit", "1 Bit - B/W", 0);
  fourBitOption_ = makeOption(frame, "opt4Bit", "4 Bit - 16 Colors", 1);
  eightBitOption_ = makeOption(frame, "opt8Bit", "8 Bit - 256 Colors", 2);
  trueColorOption_ = makeOption(frame, "opt24Bit", "24 Bit - True Color", 3);
  eightBitOption_->setChecked(true);

  const int buttonsTop = frame->geometry().bottom() + 1 + kGap;
  auto* okButton = new QPushButton("OK", this);
  okButton->setObjectName("cmdOK");
  okButton->setGeometry(kClientWidth / 2 - kGap / 2 - kButtonWidth, buttonsTop, kButtonWidth, kButtonHeight);
  auto* cancel = new QPushButton("Cancel", this);
  cancel->setObjectName("cmdCancel");
  cancel->setGeometry(kClientWidth / 2 + kGap / 2, buttonsTop, kButtonWidth, kButtonHeight);
  // Enter is OK wherever the focus is, never a click of the focused button.
  for (QPushButton* b : {okButton, cancel}) b->setAutoDefault(false);
  setFixedSize(kClientWidth, buttonsTop + kButtonHeight + kGap);

  connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

int SaveOptionsDialog::bitDepth() const {
  if (oneBitOption_->isChecked()) return 1;
  if (fourBitOption_->isChecked()) return 4;
  if (trueColorOption_->isChecked()) return 24;
  return 8;
}

void SaveOptionsDialog::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    accept();
    return;
  }
  QDialog::keyPressEvent(e);
}

SaveOptions::SaveOptions(const Localization& texts, const Skin& skin) : texts_(texts), skin_(skin) {}

SaveOptions::~SaveOptions() { close(); }

std::optional<int> SaveOptions::ask(QWidget* owner) {
  if (!dialog_) dialog_ = new SaveOptionsDialog(owner);
  prepareDialog(dialog_, "Form2", texts_, skin_);
  const QScreen* screen = owner && owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
  if (screen) dialog_->move(screen->availableGeometry().center() - dialog_->rect().center());
  const bool accepted = dialog_->exec() == QDialog::Accepted;
  if (!dialog_) return std::nullopt;  // its owner went while it was open
  if (accepted) return dialog_->bitDepth();
  delete dialog_;
  return std::nullopt;
}

void SaveOptions::close() {
  if (!dialog_) return;
  dialog_->close();
  delete dialog_;
}

}  // namespace quillet::ui
