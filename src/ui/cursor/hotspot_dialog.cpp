#include "ui/cursor/hotspot_dialog.h"

#include <QCheckBox>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

#include "core/shell/message_table.h"
#include "ui/app/form_widgets.h"
#include "ui/app/program_title.h"
#include "ui/app/twips.h"
#include "ui/shell/dialog_look.h"
#include "ui/shell/localization.h"

namespace quillet::ui {

// The picture at 1:1 on white. Moves report the pixel under the pointer
// (nothing once it is off the picture); a release of any button, wherever
// the pointer is by then, asks for the hot spot to be written.
class HotspotPicture : public QWidget {
 public:
  HotspotPicture(QWidget* parent, std::function<void(std::optional<QPoint>)> pointed, std::function<void()> released)
      : QWidget(parent), pointed_(std::move(pointed)), released_(std::move(released)) {
    setObjectName("picIco");
    setMouseTracking(true);
  }

  void setPicture(const QImage& picture) {
    picture_ = picture;
    resize(picture.size());
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.drawImage(0, 0, picture_);
  }
  void mousePressEvent(QMouseEvent* e) override { point(e); }
  void mouseMoveEvent(QMouseEvent* e) override { point(e); }
  void mouseReleaseEvent(QMouseEvent* e) override {
    point(e);
    released_();
  }

 private:
  // The picture keeps the mouse while a button is held, so positions off it
  // arrive here too; off the picture counts as the dialog's background.
  void point(QMouseEvent* e) {
    const QPoint at = e->position().toPoint();
    pointed_(rect().contains(at) ? std::optional<QPoint>(at) : std::nullopt);
  }

  QImage picture_;
  std::function<void(std::optional<QPoint>)> pointed_;
  std::function<void()> released_;
};

// White, with blue marks where the held mouse moves: they show where the
// new pointer's clicks land. Nothing of it is kept.
class HotspotTestArea : public QWidget {
 public:
  HotspotTestArea(QWidget* parent, const QRect& place) : QWidget(parent), marks_(place.size(), QImage::Format_RGB32) {
    setObjectName("picTestArea");
    setGeometry(place);
    clear();
  }

  void clear() {
    marks_.fill(Qt::white);
    drawing_ = false;
    unsetCursor();
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).drawImage(0, 0, marks_); }
  void mousePressEvent(QMouseEvent*) override { drawing_ = true; }
  void mouseMoveEvent(QMouseEvent* e) override {
    const QPoint at = e->position().toPoint();
    if (!drawing_ || !marks_.rect().contains(at)) return;
    marks_.setPixelColor(at, QColor(0, 0, 255));
    update(QRect(at, QSize(1, 1)));
  }
  void mouseReleaseEvent(QMouseEvent*) override { drawing_ = false; }

 private:
  QImage marks_;
  bool drawing_ = false;
};

namespace {


QLineEdit* makeReadout(QWidget* parent, const char* name, const QRect& rect) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(name);
  box->setGeometry(rect);
  box->setReadOnly(true);
  box->setFocusPolicy(Qt::NoFocus);
  return box;
}

}  // namespace

HotspotDialog::HotspotDialog(platform::MessageBoxes* messages, const Localization& texts, const Skin& skin,
                             QWidget* owner)
    : QDialog(owner, kFixedDialogFlags), messages_(messages), texts_(texts), skin_(skin) {
  setObjectName("Form3");
  setWindowTitle("Set Cursor Hotspots");
  setModal(true);
  // The layout's client area: its outer size less the title bar.
  setFixedSize(px(4485), px(4905) - 20);
  setMouseTracking(true);  // moves over the background empty the readouts
  QFont small = font();
  small.setPixelSize(11);
  setFont(small);

  makeDialogLabel(this, "lblX", "X", twipsRect(1200, 120, 195, 240));
  xBox_ = makeReadout(this, "txtX", twipsRect(1485, 90, 420, 285));
  makeDialogLabel(this, "lblY", "Y", twipsRect(1200, 450, 195, 270));
  yBox_ = makeReadout(this, "txtY", twipsRect(1485, 450, 420, 285));
  pointerPreview_ = makeDialogLabel(this, "picCur", "", twipsRect(2520, 180, 480, 480));
  pointerPreview_->hide();
  // Made after the readouts: a picture 64 pixels wide reaches under "X" and
  // "Y", and every one of its pixels must take clicks.
  pictureBox_ = new HotspotPicture(
      this, [this](std::optional<QPoint> pixel) { showPixel(pixel); }, [this] { writeHotspot(); });
  pictureBox_->move(px(405), px(180));

  makeDialogLabel(this, "Label2", "Click On Image To Set X,Y Hotspots", twipsRect(390, 1170, 3390, 285));
  auto* line = new QFrame(this);
  line->setObjectName("Line1");
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  line->setGeometry(0, px(1575) - 1, px(4680), 2);
  auto* testCaption = makeDialogLabel(this, "Label3", "Hotspot Test Area - Click && Drag", twipsRect(480, 1770, 3165, 195));
  testArea_ = new HotspotTestArea(this, twipsRect(495, 2025, 3165, 1815));
  // With a buddy the label reads "&&" as one "&", as the language files write it.
  testCaption->setBuddy(testArea_);

  auto* okButton = new QPushButton("OK", this);
  okButton->setObjectName("cmdOK");
  okButton->setGeometry(twipsRect(930, 4005, 1005, 375));
  auto* cancel = new QPushButton("Cancel", this);
  cancel->setObjectName("cmdCancel");
  cancel->setGeometry(twipsRect(2250, 3990, 1005, 375));
  for (QPushButton* b : {okButton, cancel}) b->setAutoDefault(false);

  keepImagesBox_ = new QCheckBox("Keep the other images of the file", this);
  keepImagesBox_->setObjectName("chkKeepImages");
  keepImagesBox_->hide();
  connect(keepImagesBox_, &QCheckBox::toggled, this, [this] {
    // The file on disk follows the box: OK takes what it says.
    if (hotspotSet_ && writeCursor_) {
      showPixel(lastHotspot_);
      writeHotspot();
    }
  });

  connect(okButton, &QPushButton::clicked, this, &HotspotDialog::ok);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void HotspotDialog::offerKeepImages(std::optional<bool> keep) {
  // The layout's own size, with a row below the buttons for the box.
  const QSize plain(px(4485), px(4905) - 20);
  constexpr int kBoxRow = 24;
  {
    const QSignalBlocker quiet(keepImagesBox_);
    keepImagesBox_->setChecked(keep.value_or(false));
  }
  keepImagesBox_->setVisible(keep.has_value());
  if (!keep) {
    setFixedSize(plain);
    return;
  }
  keepImagesBox_->setGeometry(px(480), plain.height() - 4, plain.width() - px(480), kBoxRow - 4);
  setFixedSize(plain.width(), plain.height() + kBoxRow);
}

bool HotspotDialog::keepImages() const { return !keepImagesBox_->isHidden() && keepImagesBox_->isChecked(); }

HotspotDialog::Result HotspotDialog::run(const QImage& picture, WriteCursor writeCursor) {
  writeCursor_ = std::move(writeCursor);
  hotspotSet_ = false;
  writeFailed_ = false;
  testArea_->clear();
  pointerPreview_->clear();
  pictureBox_->setPicture(picture);
  prepareDialog(this, "Form3", texts_, skin_);
  const QScreen* screen =
      parentWidget() && parentWidget()->screen() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
  if (screen) move(screen->availableGeometry().center() - rect().center());
  const int result = exec();
  writeCursor_ = nullptr;
  return result == QDialog::Accepted ? Result::Ok : Result::Cancelled;
}

void HotspotDialog::mouseMoveEvent(QMouseEvent* e) {
  showPixel(std::nullopt);
  QDialog::mouseMoveEvent(e);
}

void HotspotDialog::showPixel(std::optional<QPoint> pixel) {
  xBox_->setText(pixel ? QString::number(pixel->x()) : QString());
  yBox_->setText(pixel ? QString::number(pixel->y()) : QString());
}

void HotspotDialog::writeHotspot() {
  if (!writeCursor_) return;
  // The readouts say where the hot spot goes; an empty one is 0.
  lastHotspot_ = QPoint(xBox_->text().toInt(), yBox_->text().toInt());
  const std::optional<QCursor> cursor = writeCursor_(lastHotspot_.x(), lastHotspot_.y());
  // The file no longer holds a cursor the dialog showed: OK must not take it.
  writeFailed_ = !cursor;
  if (!cursor) {
    hotspotSet_ = false;
    return;
  }
  testArea_->setCursor(*cursor);
  pointerPreview_->setPixmap(cursor->pixmap());
  hotspotSet_ = true;
}

void HotspotDialog::ok() {
  if (hotspotSet_) {
    accept();
    return;
  }
  if (writeFailed_) {
    messages_->show(this, "The cursor file could not be written. Click the image to try again, or Cancel.",
                    kProgramTitle, platform::Buttons::Ok, platform::Icon::Critical);
    return;
  }
  messages_->show(this, texts_.message(msg::HotspotNotSet), kProgramTitle, platform::Buttons::Ok, platform::Icon::None);
}

}  // namespace quillet::ui
