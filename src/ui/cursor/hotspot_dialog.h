#pragma once
#include <QCursor>
#include <QDialog>
#include <QImage>
#include <functional>
#include <optional>

#include "platform/message_boxes.h"

class QCheckBox;
class QLabel;
class QLineEdit;

namespace quillet {
struct Skin;
}

namespace quillet::ui {

class Localization;
class HotspotPicture;
class HotspotTestArea;
class PixelIndexValidator;

// "Set Cursor Hotspots" (Form3): the picture at 1:1; each mouse release on
// it writes the cursor with the hot spot under the pointer, and the test area
// below then wears the new pointer. From the keyboard the hot spot is typed
// into X and Y or moved with the arrows on the picture, and written the same
// way. The dialog knows no file format: writing the cursor is the caller's.
class HotspotDialog : public QDialog {
  Q_OBJECT
 public:
  enum class Result { Ok, Cancelled };
  // Writes the cursor with its hot spot at pixel (x, y) and gives back the
  // pointer it makes; nothing when it could not be written (the writer has
  // told the user why).
  using WriteCursor = std::function<std::optional<QCursor>(int x, int y)>;

  HotspotDialog(platform::MessageBoxes* messages, const Localization& texts, const Skin& skin,
                QWidget* owner = nullptr);

  // Shows the dialog modally, centred on the screen, afresh: a blank test
  // area, and X, Y and the mark at `start` (the image's own hot spot), which
  // OK writes when no other was; with none, no hot spot yet. Ok once a hot
  // spot was written and OK pressed; Cancelled by Cancel, Esc or the close
  // box.
  Result run(const QImage& picture, WriteCursor writeCursor, std::optional<QPoint> start = std::nullopt);

  bool hotspotSet() const { return hotspotSet_; }
  // The hot spot last written, once one was.
  std::optional<QPoint> hotspot() const { return hotspotSet_ ? std::optional<QPoint>(lastHotspot_) : std::nullopt; }

  // "Keep the other images of the file" for the next run: shown, ticked as
  // `keep`, when the cursor came from a file of several images; hidden
  // otherwise. A change of it once a hot spot is set writes the cursor again
  // with that hot spot.
  void offerKeepImages(std::optional<bool> keep);
  bool keepImages() const;

 protected:
  void mouseMoveEvent(QMouseEvent* e) override;
  void paintEvent(QPaintEvent* e) override;

 private:
  void showPixel(std::optional<QPoint> pixel);
  QPoint typedHotspot() const;
  void markHotspot(QPoint at);
  void stepHotspot(QPoint by);
  void commitTyped();
  void writeHotspot();
  void writeHotspotAt(QPoint at);
  void ok();

  platform::MessageBoxes* messages_;
  const Localization& texts_;
  const Skin& skin_;
  HotspotPicture* pictureBox_;
  QLineEdit* xBox_;
  QLineEdit* yBox_;
  PixelIndexValidator* columns_;
  PixelIndexValidator* rows_;
  QLabel* pointerPreview_;
  HotspotTestArea* testArea_;
  QCheckBox* keepImagesBox_;
  WriteCursor writeCursor_;
  QPoint lastHotspot_;
  // The image's own hot spot this opening started at.
  std::optional<QPoint> start_;
  // Where the hot spot is marked on the picture: the last one written or
  // typed; the arrows move it from there.
  std::optional<QPoint> mark_;
  // X or Y was typed into and not yet written.
  bool typedPending_ = false;
  bool hotspotSet_ = false;
  // The last click's cursor could not be written: OK says so rather than
  // asking for a click.
  bool writeFailed_ = false;
};

}  // namespace quillet::ui
