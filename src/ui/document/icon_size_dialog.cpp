#include "ui/document/icon_size_dialog.h"

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>

#include "core/shell/language.h"
#include "ui/app/program_title.h"
#include "ui/shell/dialog_look.h"
#include "ui/shell/localization.h"

namespace quillet::ui {

namespace {

constexpr int kClientWidth = 162;
constexpr int kRow = 18;
constexpr int kBoxHeight = 20;

QLabel* makeCaption(QWidget* parent, const char* name, const char* text, const QRect& rect) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  label->setGeometry(rect);
  return label;
}

QLineEdit* makeSizeBox(QWidget* parent, const char* name, const QRect& rect) {
  auto* box = new QLineEdit("32", parent);
  box->setObjectName(name);
  box->setGeometry(rect);
  return box;
}

}  // namespace

IconSizeDialog::IconSizeDialog(platform::MessageBoxes* messages, const Localization& texts, const Skin& skin,
                               QWidget* owner)
    : QDialog(owner, kFixedDialogFlags), messages_(messages), texts_(texts), skin_(skin) {
  setObjectName("frmSize");
  setWindowTitle("Icon Size");
  setModal(true);
  // The main window's small print: the captions of every language fit,
  // whatever the desktop's font.
  QFont small = font();
  small.setPixelSize(11);
  setFont(small);

  content_ = new QWidget(this);
  auto* frame = new QGroupBox("Size", content_);
  frame->setObjectName("Frame1");
  frame->setGeometry(6, 4, kClientWidth - 12, 142);
  // The presets in two columns, "Custom" across the frame below them with
  // its two boxes, the height above the width.
  const char* captions[] = {"16 X 16", "24 X 24", "32 X 32", "48 X 48", "64 X 64", "Custom"};
  for (int i = 0; i < static_cast<int>(sizeOptions_.size()); ++i) {
    auto* option = new QRadioButton(captions[i], frame);
    option->setObjectName(QString::fromStdString(controlKey("optSize", i)));
    if (i < kCustomSizeOption)
      option->setGeometry(i < 3 ? 10 : 80, 18 + (i % 3) * kRow, 64, kRow - 2);
    else
      option->setGeometry(10, 18 + 3 * kRow + 2, frame->width() - 20, kRow - 2);
    sizeOptions_[static_cast<std::size_t>(i)] = option;
  }
  const int heightTop = 18 + 4 * kRow + 6;
  QLabel* heightCaption = makeCaption(frame, "Label2", "Height:", QRect(26, heightTop, 52, kBoxHeight));
  heightBox_ = makeSizeBox(frame, "lblH", QRect(82, heightTop, 40, kBoxHeight));
  const int widthTop = heightTop + kBoxHeight + 4;
  QLabel* widthCaption = makeCaption(frame, "Label1", "Width:", QRect(26, widthTop, 52, kBoxHeight));
  widthBox_ = makeSizeBox(frame, "lblW", QRect(82, widthTop, 40, kBoxHeight));
  // Each box is read out by its own caption, not by the frame's title (and
  // without the caption's colon).
  heightCaption->setBuddy(heightBox_);
  widthCaption->setBuddy(widthBox_);
  heightBox_->setAccessibleName("Height");
  widthBox_->setAccessibleName("Width");
  sizeOptions_[2]->setChecked(true);
  showCustomBoxes();

  const int buttonsTop = frame->geometry().bottom() + 1 + 6;
  auto* okButton = new QPushButton("OK", content_);
  okButton->setObjectName("cmdOK");
  okButton->setGeometry(12, buttonsTop, 66, 24);
  auto* cancel = new QPushButton("Cancel", content_);
  cancel->setObjectName("cmdCancel");
  cancel->setGeometry(kClientWidth - 12 - 66, buttonsTop, 66, 24);
  makeOkTheDefault(okButton);
  content_->setGeometry(0, 0, kClientWidth, buttonsTop + 24 + 6);
  fitTitle();

  for (QRadioButton* option : sizeOptions_)
    connect(option, &QRadioButton::toggled, this, &IconSizeDialog::showCustomBoxes);
  connect(okButton, &QPushButton::clicked, this, &IconSizeDialog::ok);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

std::optional<IconSize> IconSizeDialog::ask() {
  // The language file gives the boxes their first values; after that they
  // keep what was last typed, so its texts are put back after translating.
  const QString width = widthBox_->text();
  const QString height = heightBox_->text();
  prepareDialog(this, "frmSize", texts_, skin_);
  if (shownBefore_) {
    widthBox_->setText(width);
    heightBox_->setText(height);
  }
  shownBefore_ = true;
  if (QRadioButton* chosen = tabToChosenOptions(this)) chosen->setFocus();
  chosen_.reset();
  exec();
  return chosen_;
}

void IconSizeDialog::changeEvent(QEvent* event) {
  if (event->type() == QEvent::WindowTitleChange) fitTitle();
  QDialog::changeEvent(event);
}

// The controls are drawn narrow; a window manager's title bar needs the
// room for the title of every language, so the window widens around them.
void IconSizeDialog::fitTitle() {
  if (!content_) return;  // the built-in title is set before the controls exist
  const int width = std::max(kClientWidth, titleBarWidth(windowTitle()));
  setFixedSize(width, content_->height());
  content_->move((width - kClientWidth) / 2, 0);
}

void IconSizeDialog::showCustomBoxes() {
  const bool custom = sizeOptions_[kCustomSizeOption]->isChecked();
  widthBox_->setEnabled(custom);
  heightBox_->setEnabled(custom);
}

namespace {

int messageFor(IconSizeProblem problem) {
  switch (problem) {
    case IconSizeProblem::TooSmall: return msg::SizeTooSmall;
    case IconSizeProblem::TooLarge: return msg::SizeTooLarge;
    case IconSizeProblem::WidthNotMultipleOfFour: return msg::WidthNotMultipleOfFour;
  }
  return msg::SizeTooSmall;
}

}  // namespace

void IconSizeDialog::ok() {
  IconSize size;
  if (sizeOptions_[kCustomSizeOption]->isChecked()) {
    const IconSizeChoice choice = customIconSize(widthBox_->text().toStdString(), heightBox_->text().toStdString());
    if (const IconSizeProblem* refusal = std::get_if<IconSizeProblem>(&choice)) {
      messages_->show(this, texts_.message(messageFor(*refusal)), kProgramTitle, platform::Buttons::Ok,
                      platform::Icon::None);
      return;
    }
    size = std::get<IconSize>(choice);
  } else {
    for (int i = 0; i < kCustomSizeOption; ++i)
      if (sizeOptions_[static_cast<std::size_t>(i)]->isChecked())
        size = {kPresetIconSizes[static_cast<std::size_t>(i)], kPresetIconSizes[static_cast<std::size_t>(i)]};
  }
  chosen_ = size;
  accept();
}

}  // namespace quillet::ui
