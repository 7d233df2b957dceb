#pragma once
#include <QDialog>

class QLabel;

namespace quillet {
struct Skin;
}

namespace quillet::ui {

class Localization;

// "About Quillet" (frmAbout): what the program is, its version and maker.
class AboutDialog : public QDialog {
  Q_OBJECT
 public:
  AboutDialog(const Localization& texts, const Skin& skin, QWidget* owner = nullptr);

  // Shows it modally over its owner, in the current language, until OK,
  // Esc or the close box.
  void run();

 private:
  const Localization& texts_;
  const Skin& skin_;
  QLabel* version_;
  QLabel* contact_;
};

}  // namespace quillet::ui
