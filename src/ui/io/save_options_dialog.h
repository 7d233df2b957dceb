#pragma once
#include <QDialog>
#include <QPointer>
#include <optional>

class QCheckBox;
class QGroupBox;
class QRadioButton;

namespace quillet {
struct Skin;
}

namespace quillet::ui {

class Localization;

// "Save As" (Form2): the bits per pixel of an icon or cursor. OK hides it with the
// choice made; Enter is OK unless another button has the focus.
class SaveOptionsDialog : public QDialog {
  Q_OBJECT
 public:
  explicit SaveOptionsDialog(QWidget* owner = nullptr);

  // Bits per pixel of the selected option: 1, 4, 8, 24 or 32.
  int bitDepth() const;
  // Selects the option of `depth` (one of those five).
  void setBitDepth(int depth);

  // "Keep the other images of the file": shown, ticked as `keep`, when the
  // document came from a file of several images; hidden otherwise.
  void offerKeepImages(std::optional<bool> keep);
  bool keepImages() const;

 private:
  QRadioButton* oneBitOption_;
  QRadioButton* fourBitOption_;
  QRadioButton* eightBitOption_;
  QRadioButton* trueColorOption_;
  QRadioButton* alphaOption_;
  QGroupBox* frame_;
  QCheckBox* keepImagesBox_;
};

// Form2 from one Save As to the next: after OK the same dialog, with its
// choice, comes back the next time; Cancel, Esc or the close box drop it, so
// the next time starts again at 8 bits.
class SaveOptions {
 public:
  SaveOptions(const Localization& texts, const Skin& skin);
  ~SaveOptions();
  SaveOptions(const SaveOptions&) = delete;
  SaveOptions& operator=(const SaveOptions&) = delete;

  // Shows the dialog modally, centred on the screen: the bits per pixel
  // chosen, or nothing when it was cancelled. With `keepImages` the dialog
  // offers to keep the other images of the file, ticked as it says, and
  // gives back the choice there on OK. `startAt` selects that depth first
  // (the depth of the image opened) instead of the last choice.
  std::optional<int> ask(QWidget* owner, bool* keepImages = nullptr, std::optional<int> startAt = std::nullopt);
  // The dialog kept from the last OK (nullptr when none is).
  SaveOptionsDialog* dialog() const { return dialog_; }
  // Shutdown: the next use starts afresh.
  void close();

 private:
  const Localization& texts_;
  const Skin& skin_;
  QPointer<SaveOptionsDialog> dialog_;
};

}  // namespace quillet::ui
