#pragma once
#include <QDialog>
#include <array>
#include <optional>

#include "core/io/icon_set.h"

class QCheckBox;
class QLabel;
class QRadioButton;
class QSpinBox;

namespace quillet {
struct Skin;
}

namespace quillet::ui {

class Localization;

// What the set dialog asks for.
struct IconSetChoice {
  std::vector<int> sizes;
  bool pngAbove64 = false;
  bool extraEightBit = false;
  SetUpscale upscale = SetUpscale::Smooth;
  int hotX = 0;  // cursor sets only, in the document's pixels
  int hotY = 0;
};

// "Save Icon Set..." and "Save Cursor Set..." (frmIconSet): the sizes to
// tick, PNG above 64 pixels, the extra 8-bit images, how to scale up; for a
// cursor also the hot spot. OK and Cancel hide it, so its ticks are there the
// next time.
class IconSetDialog : public QDialog {
  Q_OBJECT
 public:
  IconSetDialog(const Localization& texts, const Skin& skin, QWidget* owner = nullptr);

  // Shows the dialog modally: the choice, or nothing when it was cancelled.
  // A cursor set shows the hot spot boxes, starting at (hotX, hotY) and held
  // inside a document of `documentWidth` x `documentHeight`.
  std::optional<IconSetChoice> ask(bool cursor, int hotX, int hotY, int documentWidth, int documentHeight);

 private:
  void ok();
  void updateOk();

  const Localization& texts_;
  const Skin& skin_;
  std::array<QCheckBox*, std::size(kSetSizes)> sizeBoxes_{};
  QCheckBox* pngBox_;
  QCheckBox* eightBitBox_;
  QRadioButton* smoothOption_;
  QRadioButton* blocksOption_;
  QWidget* hotSpotPart_;
  QSpinBox* hotXBox_;
  QSpinBox* hotYBox_;
  QWidget* okButton_;
  std::optional<IconSetChoice> chosen_;
};

}  // namespace quillet::ui
