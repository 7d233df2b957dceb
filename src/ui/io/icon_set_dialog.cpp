/*
 * Builds the set dialog once: a check box for each entry of kSetSizes, the PNG and 8-bit options,
 * a choice of how to scale up, and the hot-spot boxes. ask re-applies texts and skin, shows or
 * hides the hot-spot part for a cursor or an icon, runs the dialog modally and returns chosen_.
 * Only ok fills chosen_, so Cancel or closing the window gives no choice. updateOk keeps OK
 * disabled while no size is checked.
 */
#include "ui/io/icon_set_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "core/shell/language.h"
#include "ui/shell/dialog_look.h"
#include "ui/shell/localization.h"

namespace quillet::ui {

IconSetDialog::IconSetDialog(const Localization& texts, const Skin& skin, QWidget* owner)
    : QDialog(owner, kFixedDialogFlags), texts_(texts), skin_(skin) {
  setObjectName("frmIconSet");
  setWindowTitle("Icon Set");
  setModal(true);

  auto* layout = new QVBoxLayout(this);
  auto* sizes = new QGroupBox("Sizes", this);
  sizes->setObjectName("fraSizes");
  auto* sizeGrid = new QGridLayout(sizes);
  for (std::size_t i = 0; i < sizeBoxes_.size(); ++i) {
    const int side = kSetSizes[i];
    auto* box = new QCheckBox(QString("%1 X %1").arg(side), sizes);
    box->setObjectName(QString::fromStdString(controlKey("chkSize", static_cast<int>(i))));
    // A box starts checked only when its side is among kDefaultSetSizes. Later openings keep
    // whatever the user left checked, since the boxes are built once.
    box->setChecked(std::find(std::begin(kDefaultSetSizes), std::end(kDefaultSetSizes), side) !=
                    std::end(kDefaultSetSizes));
    // The boxes fill five rows per column: the box at i = 6 goes to row 1, column 1.
    sizeGrid->addWidget(box, static_cast<int>(i % 5), static_cast<int>(i / 5));
    connect(box, &QCheckBox::toggled, this, &IconSetDialog::updateOk);
    sizeBoxes_[i] = box;
  }
  layout->addWidget(sizes);

  pngBox_ = new QCheckBox("Store the images above 64 pixels as PNG", this);
  pngBox_->setObjectName("chkPngAbove64");
  layout->addWidget(pngBox_);
  eightBitBox_ = new QCheckBox("Add 8-bit images at 16, 32 and 48 pixels", this);
  eightBitBox_->setObjectName("chkEightBit");
  layout->addWidget(eightBitBox_);

  auto* scaling = new QGroupBox("Sizes above the picture's", this);
  scaling->setObjectName("fraScaleUp");
  auto* scalingLayout = new QVBoxLayout(scaling);
  smoothOption_ = new QRadioButton("Smooth", scaling);
  smoothOption_->setObjectName("optSmooth");
  blocksOption_ = new QRadioButton("Pixel blocks (pixel art)", scaling);
  blocksOption_->setObjectName("optBlocks");
  // Smooth is the initial choice, so exactly one of the two options is checked.
  smoothOption_->setChecked(true);
  scalingLayout->addWidget(smoothOption_);
  scalingLayout->addWidget(blocksOption_);
  layout->addWidget(scaling);

  hotSpotPart_ = new QWidget(this);
  auto* hotLayout = new QHBoxLayout(hotSpotPart_);
  hotLayout->setContentsMargins(0, 0, 0, 0);
  auto* hotCaption = new QLabel("Hot spot:", hotSpotPart_);
  hotCaption->setObjectName("lblHotSpot");
  auto* xCaption = new QLabel("X:", hotSpotPart_);
  xCaption->setObjectName("lblHotX");
  hotXBox_ = new QSpinBox(hotSpotPart_);
  hotXBox_->setObjectName("spnHotX");
  auto* yCaption = new QLabel("Y:", hotSpotPart_);
  yCaption->setObjectName("lblHotY");
  hotYBox_ = new QSpinBox(hotSpotPart_);
  hotYBox_->setObjectName("spnHotY");
  xCaption->setBuddy(hotXBox_);
  yCaption->setBuddy(hotYBox_);
  for (QWidget* w : std::initializer_list<QWidget*>{hotCaption, xCaption, hotXBox_, yCaption, hotYBox_})
    hotLayout->addWidget(w);
  hotLayout->addStretch();
  layout->addWidget(hotSpotPart_);

  auto* buttons = new QHBoxLayout;
  auto* okButton = new QPushButton("OK", this);
  okButton->setObjectName("cmdOK");
  auto* cancel = new QPushButton("Cancel", this);
  cancel->setObjectName("cmdCancel");
  okButton->setDefault(true);
  buttons->addStretch();
  buttons->addWidget(okButton);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  // A fixed size lets the dialog shrink when the hot-spot part is hidden for an icon set.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  okButton_ = okButton;

  connect(okButton, &QPushButton::clicked, this, &IconSetDialog::ok);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

std::optional<IconSetChoice> IconSetDialog::ask(bool cursor, int hotX, int hotY, int documentWidth,
                                                int documentHeight) {
  // This runs on every ask, not once in the constructor, so texts and skin are applied anew for
  // each opening.
  prepareDialog(this, "frmIconSet", texts_, skin_);
  // One dialog for both sets: the title says which.
  setWindowTitle(cursor ? texts_.text("frmIconSet", "CursorSet", "Save Cursor Set")
                        : texts_.text("frmIconSet", "IconSet", "Save Icon Set"));
  hotSpotPart_->setVisible(cursor);
  // Hidden, the boxes are no stops: neither Tab nor a screen reader is
  // offered them.
  for (QSpinBox* box : {hotXBox_, hotYBox_}) box->setFocusPolicy(cursor ? Qt::WheelFocus : Qt::NoFocus);
  // The range is 0 to one less than the side, and a zero-wide document still gets 0 to 0.
  hotXBox_->setRange(0, std::max(0, documentWidth - 1));
  hotYBox_->setRange(0, std::max(0, documentHeight - 1));
  // The range is set before the value, so a hot spot outside the image is clamped: 40 with a width
  // of 32 becomes 31.
  hotXBox_->setValue(hotX);
  hotYBox_->setValue(hotY);
  // The boxes keep their checks from the last opening, so OK's state is worked out again here.
  updateOk();
  // Reset so that a choice from an earlier opening is not returned after a cancel.
  chosen_.reset();
  exec();
  return chosen_;
}

void IconSetDialog::updateOk() {
  okButton_->setEnabled(std::any_of(sizeBoxes_.begin(), sizeBoxes_.end(), [](QCheckBox* b) { return b->isChecked(); }));
}

void IconSetDialog::ok() {
  IconSetChoice choice;
  for (std::size_t i = 0; i < sizeBoxes_.size(); ++i)
    if (sizeBoxes_[i]->isChecked()) choice.sizes.push_back(kSetSizes[i]);
  // OK is disabled with no size checked; this check keeps that rule even if ok is reached anyway.
  if (choice.sizes.empty()) return;
  choice.pngAbove64 = pngBox_->isChecked();
  choice.extraEightBit = eightBitBox_->isChecked();
  choice.upscale = blocksOption_->isChecked() ? SetUpscale::PixelBlocks : SetUpscale::Smooth;
  // Both coordinates are read for an icon set too; saveSet uses them only for a cursor.
  choice.hotX = hotXBox_->value();
  choice.hotY = hotYBox_->value();
  chosen_ = choice;
  accept();
}

}  // namespace quillet::ui
