#pragma once
#include <QDialog>
#include <array>
#include <optional>

#include "core/document/icon_size.h"
#include "platform/message_boxes.h"

class QLineEdit;
class QRadioButton;

namespace quillet {
struct Skin;
}

namespace quillet::ui {

class Localization;

// "Icon Size" (frmSize): a preset size or a custom one typed as width and
// height. OK and Cancel hide it, so the choice and the typed sizes are there
// the next time.
class IconSizeDialog : public QDialog {
  Q_OBJECT
 public:
  IconSizeDialog(platform::MessageBoxes* messages, const Localization& texts, const Skin& skin,
                 QWidget* owner = nullptr);

  // Shows the dialog modally with its last choice: the size chosen, or
  // nothing when it was cancelled. A custom size it refuses keeps it open
  // with a message saying why.
  std::optional<IconSize> ask();

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void fitTitle();
  void ok();
  void showCustomBoxes();

  platform::MessageBoxes* messages_;
  const Localization& texts_;
  const Skin& skin_;
  QWidget* content_ = nullptr;  // the controls, at their drawn width, centred
  std::array<QRadioButton*, kPresetIconSizes.size() + 1> sizeOptions_{};
  QLineEdit* widthBox_;
  QLineEdit* heightBox_;
  bool shownBefore_ = false;
  std::optional<IconSize> chosen_;
};

}  // namespace quillet::ui
