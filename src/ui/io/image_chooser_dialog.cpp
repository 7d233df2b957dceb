/*
 * Lists the images of one file, each with its picture as the item's icon and the words from
 * describe, and returns the row the user accepts. choose rebuilds the list on every call, disables
 * each image that cannot be read or has no picture, sizes the icon room from the largest picture,
 * lays out the list and buttons by hand, centres the dialog and runs it. chosenImage then turns
 * the current row into the answer, or -1 for a disabled row. Enter, OK and a double click on an
 * enabled item all end in accept.
 */
#include "ui/io/image_chooser_dialog.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <algorithm>

#include "ui/app/form_widgets.h"
#include "ui/shell/dialog_look.h"
#include "ui/shell/localization.h"

namespace quillet::ui {

namespace {

constexpr const char* kSection = "frmImages";
constexpr int kGap = 8;
constexpr int kButtonWidth = 70;
constexpr int kButtonHeight = 24;
constexpr int kCaptionHeight = 18;
// Room beside each picture for its three lines of words.
constexpr int kTextWidth = 170;
// The largest picture a directory entry can give; the list shows it whole.
constexpr int kLargestPicture = 256;
constexpr int kListHeight = 330;

}  // namespace

ImageChooserDialog::ImageChooserDialog(const Localization& texts, const Skin& skin, QWidget* owner)
    : QDialog(owner, kFixedDialogFlags), texts_(texts), skin_(skin) {
  setObjectName(kSection);
  setWindowTitle("Images of the File");
  setModal(true);
  QFont small = font();
  small.setPixelSize(11);
  setFont(small);

  QLabel* caption = makeDialogLabel(this, "Label1", "Choose the image to open:", QRect(kGap, kGap, 300, kCaptionHeight));
  list_ = new QListWidget(this);
  list_->setObjectName("lstImages");
  // The caption labels the list for a screen reader, but a list speaks only
  // a name of its own.
  caption->setBuddy(list_);
  list_->setAccessibleName("Images");
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setUniformItemSizes(false);
  list_->setWordWrap(true);

  auto* okButton = new QPushButton("OK", this);
  okButton->setObjectName("cmdOK");
  auto* cancel = new QPushButton("Cancel", this);
  cancel->setObjectName("cmdCancel");
  // Enter is OK wherever the focus is, never a click of the focused button.
  for (QPushButton* b : {okButton, cancel}) b->setAutoDefault(false);
  connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(list_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
    if (item->flags() & Qt::ItemIsEnabled) accept();
  });
}

// Up to three lines: the size, then the depth with ", PNG" when it is one, then the hot spot, e.g.
// "32 x 32\n8 bits, PNG\nHot spot 3, 4". An unreadable image gets its size and the error instead,
// with no depth or hot spot.
QString ImageChooserDialog::describe(const Image& image) const {
  QString words = QString("%1 x %2").arg(image.width).arg(image.height);
  if (!image.error.isEmpty()) return words + "\n" + texts_.text(kSection, "Unreadable", "Cannot be read:") + " " + image.error;
  words += "\n" + texts_.text(kSection, "Depth", "%1 bits").arg(image.bitCount);
  if (image.png) words += ", PNG";
  if (image.hotSpot)
    words += "\n" + texts_.text(kSection, "HotSpot", "Hot spot %1, %2").arg(image.hotSpot->x()).arg(image.hotSpot->y());
  return words;
}

std::optional<int> ImageChooserDialog::choose(const QList<Image>& images, int preselected) {
  list_->clear();
  // Starts at 16, so a list with no pictures still keeps a 16-pixel icon room. Pictures of 16, 32
  // and 48 give 48, and one of 512 is held to 256 below.
  int largest = 16;
  for (const Image& image : images) {
    auto* item = new QListWidgetItem(describe(image), list_);
    if (!image.picture.isNull()) {
      item->setIcon(QIcon(QPixmap::fromImage(image.picture)));
      largest = std::max({largest, image.picture.width(), image.picture.height()});
    }
    // An image that cannot be read is listed, not offered.
    if (!image.error.isEmpty() || image.picture.isNull()) item->setFlags(Qt::NoItemFlags);
  }
  largest = std::min(largest, kLargestPicture);
  // Pictures at 1:1: never scaled up to the largest one's room.
  list_->setIconSize(QSize(largest, largest));
  list_->setCurrentRow(preselected);

  prepareDialog(this, kSection, texts_, skin_);
  // With largest 48 the list is 48 + 170 + 16 = 234 wide and the dialog 250. The list top is 30
  // and the buttons sit at 368, with OK at x 51 and Cancel at 129. The whole dialog is 400 high.
  const int listWidth = largest + kTextWidth + 2 * kGap;
  const int clientWidth = listWidth + 2 * kGap;
  const int listTop = kGap + kCaptionHeight + 4;
  list_->setGeometry(kGap, listTop, listWidth, kListHeight);
  const int buttonsTop = listTop + kListHeight + kGap;
  findChild<QPushButton*>("cmdOK")->setGeometry(clientWidth / 2 - kGap / 2 - kButtonWidth, buttonsTop, kButtonWidth,
                                                kButtonHeight);
  findChild<QPushButton*>("cmdCancel")->setGeometry(clientWidth / 2 + kGap / 2, buttonsTop, kButtonWidth, kButtonHeight);
  findChild<QLabel*>("Label1")->resize(listWidth, kCaptionHeight);
  setFixedSize(clientWidth, buttonsTop + kButtonHeight + kGap);
  // Centred on the owner's screen, else on the primary one; with neither, the dialog keeps its
  // position.
  const QScreen* screen =
      parentWidget() && parentWidget()->screen() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
  if (screen) move(screen->availableGeometry().center() - rect().center());
  list_->setFocus();
  // Enter accepts whatever row is current, so a disabled row can be accepted; it still gives
  // nothing, because chosenImage reports -1 for it.
  if (exec() != QDialog::Accepted) return std::nullopt;
  const int chosen = chosenImage();
  return chosen >= 0 ? std::optional<int>(chosen) : std::nullopt;
}

int ImageChooserDialog::chosenImage() const {
  const QListWidgetItem* item = list_->currentItem();
  if (!item || !(item->flags() & Qt::ItemIsEnabled)) return -1;
  return list_->row(item);
}

// Return and Enter accept here before QDialog's own handling sees them; every other key goes on to
// QDialog.
void ImageChooserDialog::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    accept();
    return;
  }
  QDialog::keyPressEvent(e);
}

}  // namespace quillet::ui
