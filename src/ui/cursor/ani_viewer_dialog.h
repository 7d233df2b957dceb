#pragma once
#include <QDialog>

#include "platform/services.h"

class QPushButton;

namespace quillet {
struct Skin;
}

namespace quillet::ui {

class Localization;

// "View Animated Cursor" (ViewAni): an animated cursor file chosen with
// "Open .ani file" becomes the pointer over the whole screen, animated, until
// the next click. Exit, Esc and the close box end a pointer still shown.
class AniViewerDialog : public QDialog {
  Q_OBJECT
 public:
  // Files bigger than this are refused before they are read.
  static constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;

  AniViewerDialog(const platform::Services& services, const Localization& texts, const Skin& skin,
                  QWidget* owner = nullptr);
  ~AniViewerDialog() override;

  // Shows the viewer modally, centred on the screen, until it is closed.
  void run();

  void done(int result) override;

 private:
  void openFile();
  void endPointer();

  platform::Services services_;
  const Localization& texts_;
  const Skin& skin_;
  bool pointerShown_ = false;  // ours to end
  QPushButton* openButton_;
  QPushButton* exitButton_;
};

}  // namespace quillet::ui
