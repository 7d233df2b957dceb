#pragma once
#include <QDialog>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <optional>

#include "core/document/color.h"
#include "core/document/icon_size.h"
#include "core/document/image_raster.h"
#include "core/import/import_scaling.h"
#include "platform/message_boxes.h"

class QFrame;
class QLabel;
class QRadioButton;
class QScrollBar;

namespace quillet {
struct Skin;
}

namespace quillet::ui {

class Localization;
class ImportPicture;
class ImportPreview;

// The window that brings a picture larger than the icon into it (MDIForm1):
// the picture at 1:1 in a scrolled view (frmScroll) where the user drags out
// an area or double-clicks for all of it, and below (frmSelect) the two ways
// the area can be scaled, "Fill" and "Aspect Ratio", side by side. By
// keyboard: Ctrl+A or "Whole Picture" takes all of it, the arrows on the
// picture move the area and Ctrl+arrows its edges, Enter imports.
class ImportWindow : public QDialog {
  Q_OBJECT
 public:
  ImportWindow(platform::MessageBoxes* messages, const Localization& texts, const Skin& skin, QWidget* owner);
  ~ImportWindow() override;

  // Shows `picture` modally (exec()), afresh: no area, "Fill" chosen, no
  // rectangle. The picture is turned into the editor's colours where it
  // lies and shown and scaled from there, so a picture moved in is held
  // once, whatever its size. Returns the chosen area scaled by the chosen rule: the Fill or
  // the Aspect Ratio preview, importTargetSize(area, target) in size; nothing
  // on Cancel or the window's close control. The transparent colour is
  // named as the main window names it.
  std::optional<ImageRaster> choose(QImage picture, IconSize target, ColorRef transparent);
  // The area of the picture the last choose() brought in, in its pixels;
  // empty when it brought in nothing.
  QRect chosenArea() const { return chosenArea_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void buildScrollPart();
  void buildChoicePart();
  void layOutScroll();
  void placePicture();
  void pressed(QPoint at);
  void moved(QPoint at);
  void released();
  void doubleClicked();
  void takeArea();
  void showRectangle();
  void nudgeArea(QPoint by, bool edge);
  void keepInView(const QRect& part);
  void import();

  platform::MessageBoxes* messages_;
  const Localization& texts_;
  const Skin& skin_;

  QWidget* scrollPart_;
  QFrame* pictureFrame_;
  QWidget* view_;  // picOuter's inner area: clips the picture inside its border
  ImportPicture* pictureView_ = nullptr;
  QWidget* areaOutline_;
  QScrollBar* verticalBar_;
  QScrollBar* horizontalBar_;
  QWidget* choicePart_;
  ImportPreview* fillPreview_;
  ImportPreview* aspectPreview_;
  QRadioButton* fillOption_;
  QRadioButton* aspectOption_;
  QLabel* sizeCaption_;
  QLabel* transparentCaption_;

  // One choose() at a time: the picture in the editor's colours, the one
  // full-size buffer, and its pixels as the core reads them.
  QImage picture_;
  PixelView pixels_;
  IconSize target_;
  ColorRef transparent_ = kStartTransparentColor;
  bool dragging_ = false;
  QPoint start_;
  QPoint current_;
  QRect rectangle_;  // in picture pixels
  std::optional<ImageRaster> fill_;
  std::optional<ImageRaster> aspect_;
  std::optional<ImageRaster> chosen_;
  QRect area_;        // the previews' area
  QRect chosenArea_;  // the area imported
};

}  // namespace quillet::ui
