#pragma once
#include <QDialog>
#include <QPointer>
#include <optional>

class QRadioButton;

namespace quillet {
struct Skin;
}

namespace quillet::ui {

class Localization;

// "Save As" (Form2): the bits per pixel of an icon. OK hides it with the
// choice made; Enter anywhere in it is OK.
class SaveOptionsDialog : public QDialog {
  Q_OBJECT
 public:
  explicit SaveOptionsDialog(QWidget* owner = nullptr);

  // Bits per pixel of the selected option: 1, 4, 8 or 24.
  int bitDepth() const;

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  QRadioButton* oneBitOption_;
  QRadioButton* fourBitOption_;
  QRadioButton* eightBitOption_;
  QRadioButton* trueColorOption_;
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
  // chosen, or nothing when it was cancelled.
  std::optional<int> ask(QWidget* owner);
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
