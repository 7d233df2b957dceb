#include "ui/cursor/hotspot_dialog.h"

#include <QCheckBox>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QValidator>
#include <algorithm>

#include "core/shell/message_table.h"
#include "ui/app/form_widgets.h"
#include "ui/app/program_title.h"
#include "ui/app/twips.h"
#include "ui/shell/accessible_role.h"
#include "ui/shell/dialog_look.h"
#include "ui/shell/localization.h"
#include "ui/shell/shown_children_accessible.h"

namespace quillet::ui {

// The picture at 1:1 on white. Moves report the pixel under the pointer
// (nothing once it is off the picture); a release of any button, wherever
// the pointer is by then, asks for the hot spot to be written. From the
// keyboard the arrows move the hot spot a pixel (Shift: four) and Space
// sets it where it is marked.
class HotspotPicture : public QWidget {
 public:
  struct Handlers {
    std::function<void(std::optional<QPoint>)> pointed;
    std::function<void()> released;
    std::function<void(QPoint)> stepped;
    std::function<void()> spaced;
    std::function<void()> focusChanged;
  };

  HotspotPicture(QWidget* parent, Handlers handlers) : QWidget(parent), handlers_(std::move(handlers)) {
    setObjectName("picIco");
    // Drawn by hand and worked with the keys: a canvas to assistive technology.
    setAccessibleRole(this, QAccessible::Canvas);
    setAccessibleName("Image");
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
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
    handlers_.released();
  }
  void keyPressEvent(QKeyEvent* e) override {
    const int step = e->modifiers() & Qt::ShiftModifier ? 4 : 1;
    const Qt::KeyboardModifiers other = e->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    QPoint by;
    switch (e->key()) {
      case Qt::Key_Left: by = QPoint(-step, 0); break;
      case Qt::Key_Right: by = QPoint(step, 0); break;
      case Qt::Key_Up: by = QPoint(0, -step); break;
      case Qt::Key_Down: by = QPoint(0, step); break;
      case Qt::Key_Space:
        if (other == Qt::NoModifier && !e->isAutoRepeat()) return handlers_.spaced();
        return QWidget::keyPressEvent(e);
      default: return QWidget::keyPressEvent(e);
    }
    if (other != Qt::NoModifier) return QWidget::keyPressEvent(e);
    handlers_.stepped(by);
  }
  void focusInEvent(QFocusEvent* e) override {
    QWidget::focusInEvent(e);
    handlers_.focusChanged();
  }
  void focusOutEvent(QFocusEvent* e) override {
    QWidget::focusOutEvent(e);
    handlers_.focusChanged();
  }

 private:
  // The picture keeps the mouse while a button is held, so positions off it
  // arrive here too; off the picture counts as the dialog's background.
  void point(QMouseEvent* e) {
    const QPoint at = e->position().toPoint();
    handlers_.pointed(rect().contains(at) ? std::optional<QPoint>(at) : std::nullopt);
  }

  Handlers handlers_;
  QImage picture_;
};

// A column or row of the picture: a whole number from 0 to the last one.
// Anything else is kept from being typed; an empty box counts as 0.
class PixelIndexValidator : public QValidator {
 public:
  explicit PixelIndexValidator(QObject* parent) : QValidator(parent) {}
  void setLast(int last) { last_ = last; }
  State validate(QString& input, int&) const override {
    if (input.size() > 4) return Invalid;
    for (QChar c : input)
      if (c < u'0' || c > u'9') return Invalid;
    return input.isEmpty() || input.toInt() <= last_ ? Acceptable : Invalid;
  }

 private:
  int last_ = 0;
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


// Shows the pixel under the pointer; a column or row can be typed too.
QLineEdit* makeReadout(QWidget* parent, const char* name, const QRect& rect, QLabel* caption,
                       PixelIndexValidator* range) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(name);
  box->setGeometry(rect);
  box->setValidator(range);
  caption->setBuddy(box);  // read out as "X" or "Y"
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

  columns_ = new PixelIndexValidator(this);
  rows_ = new PixelIndexValidator(this);
  xBox_ = makeReadout(this, "txtX", twipsRect(1485, 90, 420, 285),
                      makeDialogLabel(this, "lblX", "X", twipsRect(1200, 120, 195, 240)), columns_);
  yBox_ = makeReadout(this, "txtY", twipsRect(1485, 450, 420, 285),
                      makeDialogLabel(this, "lblY", "Y", twipsRect(1200, 450, 195, 270)), rows_);
  pointerPreview_ = makeDialogLabel(this, "picCur", "", twipsRect(2520, 180, 480, 480));
  pointerPreview_->hide();
  // Made after the readouts: a picture 64 pixels wide reaches under "X" and
  // "Y", and every one of its pixels must take clicks.
  pictureBox_ = new HotspotPicture(this, {[this](std::optional<QPoint> pixel) { showPixel(pixel); },
                                          [this] { writeHotspot(); }, [this](QPoint by) { stepHotspot(by); },
                                          [this] { writeHotspotAt(mark_.value_or(QPoint(0, 0))); },
                                          [this] { update(pictureBox_->geometry().adjusted(-8, -8, 8, 8)); }});
  pictureBox_->move(px(405), px(180));
  for (QLineEdit* box : {xBox_, yBox_}) {
    // A typed hot spot is marked at once and written when the typing ends
    // (Enter, or the focus leaving the box).
    connect(box, &QLineEdit::textEdited, this, [this] {
      typedPending_ = true;
      markHotspot(typedHotspot());
    });
    connect(box, &QLineEdit::editingFinished, this, &HotspotDialog::commitTyped);
  }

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
  makeOkTheDefault(okButton);

  keepImagesBox_ = new QCheckBox("Keep the other images of the file", this);
  keepImagesBox_->setObjectName("chkKeepImages");
  keepImagesBox_->hide();
  // Shown only for a file of several images; until then no reader meets it.
  showOnlyShownChildrenToScreenReaders(this);
  connect(keepImagesBox_, &QCheckBox::toggled, this, [this] {
    // The file on disk follows the box: OK takes what it says.
    if (hotspotSet_ && writeCursor_) writeHotspotAt(lastHotspot_);
  });

  setTabOrder(pictureBox_, xBox_);
  setTabOrder(xBox_, yBox_);
  setTabOrder(yBox_, okButton);
  setTabOrder(okButton, cancel);
  setTabOrder(cancel, keepImagesBox_);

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

HotspotDialog::Result HotspotDialog::run(const QImage& picture, WriteCursor writeCursor, std::optional<QPoint> start) {
  writeCursor_ = std::move(writeCursor);
  hotspotSet_ = false;
  writeFailed_ = false;
  typedPending_ = false;
  mark_.reset();
  testArea_->clear();
  pointerPreview_->clear();
  pictureBox_->setPicture(picture);
  columns_->setLast(std::max(0, picture.width() - 1));
  rows_->setLast(std::max(0, picture.height() - 1));
  prepareDialog(this, "Form3", texts_, skin_);
  // After the language's texts, which blank the readouts. A hot spot the
  // picture no longer holds (the image was made smaller) is no start.
  start_ = start && picture.rect().contains(*start) ? start : std::nullopt;
  if (start_) {
    xBox_->setText(QString::number(start_->x()));
    yBox_->setText(QString::number(start_->y()));
    markHotspot(*start_);
  }
  pictureBox_->setFocus();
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

void HotspotDialog::paintEvent(QPaintEvent* e) {
  QDialog::paintEvent(e);
  QPainter p(this);
  const QRect picture = pictureBox_->geometry();
  if (pictureBox_->hasFocus()) {
    p.setPen(palette().color(QPalette::Highlight));
    p.drawRect(picture.adjusted(-2, -2, 1, 1));
  }
  if (!mark_) return;
  // Pointers above and left of the picture at the hot spot's column and
  // row: the picture itself stays pixel for pixel.
  p.setPen(Qt::NoPen);
  p.setBrush(palette().color(QPalette::WindowText));
  const int x = picture.left() + mark_->x();
  const int y = picture.top() + mark_->y();
  const int above = picture.top() - 8;
  const int before = picture.left() - 8;
  p.drawPolygon(QPolygon({QPoint(x - 3, above), QPoint(x + 4, above), QPoint(x, above + 4)}));
  p.drawPolygon(QPolygon({QPoint(before, y - 3), QPoint(before, y + 4), QPoint(before + 4, y)}));
}

void HotspotDialog::showPixel(std::optional<QPoint> pixel) {
  // What is being typed stays: the pointer passing by does not wipe it.
  if (xBox_->hasFocus() || yBox_->hasFocus()) return;
  typedPending_ = false;
  xBox_->setText(pixel ? QString::number(pixel->x()) : QString());
  yBox_->setText(pixel ? QString::number(pixel->y()) : QString());
}

QPoint HotspotDialog::typedHotspot() const {
  // An empty box is 0; the validators let nothing past the picture through.
  return QPoint(xBox_->text().toInt(), yBox_->text().toInt());
}

void HotspotDialog::markHotspot(QPoint at) {
  mark_ = at;
  update(pictureBox_->geometry().adjusted(-8, -8, 8, 8));
}

void HotspotDialog::stepHotspot(QPoint by) {
  const QPoint from = mark_.value_or(QPoint(0, 0));
  const QPoint to(std::clamp(from.x() + by.x(), 0, pictureBox_->width() - 1),
                  std::clamp(from.y() + by.y(), 0, pictureBox_->height() - 1));
  writeHotspotAt(to);
}

void HotspotDialog::commitTyped() {
  if (!typedPending_) return;
  typedPending_ = false;
  writeHotspotAt(typedHotspot());
}

// The readouts say where the hot spot goes; an empty one is 0.
void HotspotDialog::writeHotspot() { writeHotspotAt(typedHotspot()); }

void HotspotDialog::writeHotspotAt(QPoint at) {
  if (!writeCursor_) return;
  xBox_->setText(QString::number(at.x()));
  yBox_->setText(QString::number(at.y()));
  markHotspot(at);
  lastHotspot_ = at;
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
  commitTyped();
  // The hot spot it started at stands until another is chosen.
  if (!hotspotSet_ && !writeFailed_ && start_) writeHotspotAt(*start_);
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
