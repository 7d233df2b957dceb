#pragma once
#include <QDialog>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QString>
#include <optional>

#include "platform/image_chooser.h"

class QListWidget;

namespace quillet {
struct Skin;
}

namespace quillet::ui {

class Localization;

// "Images of the File" (frmImages): which image of an icon or cursor file
// with several to open. Each image is shown at 1:1 with its size, depth,
// "PNG" where it is one, and a cursor's hot spot. Enter anywhere is OK, a
// double click on an image too; the dialog knows no file format.
class ImageChooserDialog : public QDialog {
  Q_OBJECT
 public:
  using Image = platform::ChoosableImage;

  ImageChooserDialog(const Localization& texts, const Skin& skin, QWidget* owner = nullptr);

  // Shows the dialog modally, centred on the screen, with `preselected`
  // chosen: the image picked, or nothing when it was cancelled.
  std::optional<int> choose(const QList<Image>& images, int preselected);

  // The image chosen now (-1 when none).
  int chosenImage() const;

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  QString describe(const Image& image) const;

  const Localization& texts_;
  const Skin& skin_;
  QListWidget* list_;
};

// The choice of image as the editor asks it: its own dialog.
class DialogImageChooser final : public platform::ImageChooser {
 public:
  DialogImageChooser(const Localization& texts, const Skin& skin) : texts_(texts), skin_(skin) {}
  std::optional<int> choose(QWidget* parent, const QList<platform::ChoosableImage>& images, int preselected) override {
    ImageChooserDialog dialog(texts_, skin_, parent);
    return dialog.choose(images, preselected);
  }

 private:
  const Localization& texts_;
  const Skin& skin_;
};

}  // namespace quillet::ui
