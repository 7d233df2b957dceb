/*
 * Asks for the bits per pixel of a saved icon or cursor through five radio buttons laid out by
 * hand, plus an optional tick for keeping the file's other images. SaveOptions holds one
 * SaveOptionsDialog at a time through a QPointer. ask creates it on first use, applies the start
 * depth and the texts, lays out the keep box, centres the dialog and runs it. An accepted dialog
 * is kept for the next ask and a rejected one is deleted; the QPointer turns null when the dialog
 * goes, whether by delete or with its owner.
 */
#include "ui/io/save_options_dialog.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <algorithm>

#include "ui/shell/dialog_look.h"
#include "ui/shell/shown_children_accessible.h"

namespace quillet::ui {

namespace {

constexpr int kGap = 8;
constexpr int kRow = 20;
constexpr int kButtonWidth = 70;
constexpr int kButtonHeight = 24;
constexpr int kClientWidth = 200;

// Each option is one 20-pixel row inside the frame: x 12, y 20 + row * 20, 160 wide and 18 high,
// so row 4 sits at y 100.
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

  frame_ = new QGroupBox("Saving Options", this);
  QGroupBox* frame = frame_;
  frame->setObjectName("Frame1");
  // Five rows make it 20 + 5 * 20 + 6 = 126 high from y 6, so its bottom is at 131 and the buttons
  // start at 140.
  frame->setGeometry(kGap, 6, kClientWidth - 2 * kGap, 20 + 5 * kRow + 6);
  oneBitOption_ = makeOption(frame, "opt1Bit", "1 Bit - B/W", 0);
  fourBitOption_ = makeOption(frame, "opt4Bit", "4 Bit - 16 Colors", 1);
  eightBitOption_ = makeOption(frame, "opt8Bit", "8 Bit - 256 Colors", 2);
  trueColorOption_ = makeOption(frame, "opt24Bit", "24 Bit - True Color", 3);
  alphaOption_ = makeOption(frame, "opt32Bit", "32 bits (alpha)", 4);
  eightBitOption_->setChecked(true);

  keepImagesBox_ = new QCheckBox("Keep the other images of the file", this);
  keepImagesBox_->setObjectName("chkKeepImages");
  keepImagesBox_->hide();
  // Shown only for a file of several images; until then no reader meets it.
  showOnlyShownChildrenToScreenReaders(this);

  const int buttonsTop = frame->geometry().bottom() + 1 + kGap;
  auto* okButton = new QPushButton("OK", this);
  okButton->setObjectName("cmdOK");
  // The buttons straddle the middle with an 8-pixel gap: OK at 100 - 4 - 70 = 26 and Cancel at
  // 104, in a dialog 140 + 24 + 8 = 172 high.
  okButton->setGeometry(kClientWidth / 2 - kGap / 2 - kButtonWidth, buttonsTop, kButtonWidth, kButtonHeight);
  auto* cancel = new QPushButton("Cancel", this);
  cancel->setObjectName("cmdCancel");
  cancel->setGeometry(kClientWidth / 2 + kGap / 2, buttonsTop, kButtonWidth, kButtonHeight);
  makeOkTheDefault(okButton);
  setFixedSize(kClientWidth, buttonsTop + kButtonHeight + kGap);

  connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Eight is also the answer when none of the options is checked.
int SaveOptionsDialog::bitDepth() const {
  if (oneBitOption_->isChecked()) return 1;
  if (fourBitOption_->isChecked()) return 4;
  if (trueColorOption_->isChecked()) return 24;
  if (alphaOption_->isChecked()) return 32;
  return 8;
}

// Any depth but 1, 4, 24 or 32 selects 8 bits.
void SaveOptionsDialog::setBitDepth(int depth) {
  switch (depth) {
    case 1:
      oneBitOption_->setChecked(true);
      break;
    case 4:
      fourBitOption_->setChecked(true);
      break;
    case 24:
      trueColorOption_->setChecked(true);
      break;
    case 32:
      alphaOption_->setChecked(true);
      break;
    default:
      eightBitOption_->setChecked(true);
      break;
  }
}

// Lays out from the frame's bottom every time, so repeated calls do not pile up; without the box
// the dialog falls back to 200 wide with the buttons right under the frame. With it, a caption
// hint of 250 pixels makes the dialog 266 wide and the frame 250, and moves the buttons down by 24
// with OK at x 59.
void SaveOptionsDialog::offerKeepImages(std::optional<bool> keep) {
  auto* okButton = findChild<QPushButton*>("cmdOK");
  auto* cancel = findChild<QPushButton*>("cmdCancel");
  int below = frame_->geometry().bottom() + 1 + kGap;
  int clientWidth = kClientWidth;
  keepImagesBox_->setVisible(keep.has_value());
  if (keep) {
    keepImagesBox_->setChecked(*keep);
    // Its caption whole in every language: the dialog widens for it.
    const QSize wanted = keepImagesBox_->sizeHint();
    clientWidth = std::max(kClientWidth, wanted.width() + 2 * kGap);
    keepImagesBox_->setGeometry(kGap, below, wanted.width(), kRow);
    below += kRow + kGap / 2;
  }
  frame_->resize(clientWidth - 2 * kGap, frame_->height());
  okButton->move(clientWidth / 2 - kGap / 2 - kButtonWidth, below);
  cancel->move(clientWidth / 2 + kGap / 2, below);
  setFixedSize(clientWidth, below + kButtonHeight + kGap);
}

// Uses isHidden rather than isVisible because this is read after exec has hidden the dialog, when
// every child counts as not visible. A hidden box never reports a tick.
bool SaveOptionsDialog::keepImages() const { return !keepImagesBox_->isHidden() && keepImagesBox_->isChecked(); }

SaveOptions::SaveOptions(const Localization& texts, const Skin& skin) : texts_(texts), skin_(skin) {}

SaveOptions::~SaveOptions() { close(); }

std::optional<int> SaveOptions::ask(QWidget* owner, bool* keepImages, std::optional<int> startAt) {
  // The dialog's parent is the owner given to the call that creates it; later calls with another
  // owner reuse the same dialog.
  if (!dialog_) dialog_ = new SaveOptionsDialog(owner);
  // Without startAt, a kept dialog shows the depth chosen at the last OK.
  if (startAt) dialog_->setBitDepth(*startAt);
  prepareDialog(dialog_, "Form2", texts_, skin_);
  // After the texts: the box is as wide as its language's caption.
  dialog_->offerKeepImages(keepImages ? std::optional<bool>(*keepImages) : std::nullopt);
  if (QRadioButton* chosen = tabToChosenOptions(dialog_)) chosen->setFocus();
  const QScreen* screen = owner && owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
  if (screen) dialog_->move(screen->availableGeometry().center() - dialog_->rect().center());
  const bool accepted = dialog_->exec() == QDialog::Accepted;
  if (!dialog_) return std::nullopt;  // its owner went while it was open
  if (accepted) {
    if (keepImages) *keepImages = dialog_->keepImages();
    return dialog_->bitDepth();
  }
  // Cancel, Esc and the close box all land here. Dropping the dialog makes the next ask start at 8
  // bits, and the QPointer clears itself.
  delete dialog_;
  return std::nullopt;
}

// Deleting is enough to clear dialog_, since the QPointer nulls when its object goes; the
// destructor calls this too.
void SaveOptions::close() {
  if (!dialog_) return;
  dialog_->close();
  delete dialog_;
}

}  // namespace quillet::ui
