#pragma once
#include <QImage>
#include <QList>
#include <QPoint>
#include <QString>
#include <optional>

class QWidget;

namespace quillet::platform {

// One image of an icon or cursor file, as the choice of image shows it.
struct ChoosableImage {
  QImage picture;  // null when it could not be read
  int width = 0;
  int height = 0;
  int bitCount = 0;
  bool png = false;
  std::optional<QPoint> hotSpot;  // cursors only
  QString error;                  // why it cannot be opened; empty when it can
};

// Asks which image of a file with several to open, modally, `preselected`
// offered first: the index chosen, nothing when the user cancels.
class ImageChooser {
 public:
  virtual ~ImageChooser() = default;
  virtual std::optional<int> choose(QWidget* parent, const QList<ChoosableImage>& images, int preselected) = 0;
};

}  // namespace quillet::platform
