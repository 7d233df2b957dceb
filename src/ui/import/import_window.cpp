#include "ui/import/import_window.h"

#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

#include "core/document/geometry.h"
#include "core/import/import_scaling.h"
#include "core/shell/message_table.h"
#include "ui/app/form_widgets.h"
#include "ui/app/program_title.h"
#include "ui/app/twips.h"
#include "ui/document/picture_raster.h"
#include "ui/shell/accessible_role.h"
#include "ui/shell/dialog_look.h"
#include "ui/shell/localization.h"

namespace quillet::ui {

namespace {

constexpr ColorRef kBackground = 0x00513E3B;
// The choices' part as laid out, and a row below it for "Whole Picture".
constexpr int kWholeRow = 29;
constexpr int kSelectHeight = px(1530) + kWholeRow;
constexpr const char* kBuiltinTitle = "Click and Drag to Select area- Doubl Click to select all";

QPoint pixelAt(const QMouseEvent* e) {
  const QPointF p = e->position();
  return {static_cast<int>(std::floor(p.x())), static_cast<int>(std::floor(p.y()))};
}

void paintBackground(QWidget* w, ColorRef color) {
  w->setAutoFillBackground(true);
  setBoxColor(w, color);
}


}  // namespace

// The picture at 1:1, its transparent pixels in the transparent colour so
// it looks the way it will be imported. It reports the mouse in picture
// pixels; while a button is held the moves keep coming when the pointer
// leaves it. From the keyboard the arrows move the area (Shift: ten pixels)
// and Ctrl with the arrows moves its right or bottom edge.
class ImportPicture : public QWidget {
 public:
  struct Handlers {
    std::function<void(QPoint)> pressed;
    std::function<void(QPoint)> moved;
    std::function<void()> released;
    std::function<void()> doubleClicked;
    std::function<void(QPoint by, bool edge)> nudged;
    std::function<void()> focusChanged;
  };

  ImportPicture(QWidget* parent, Handlers handlers) : QWidget(parent), handlers_(std::move(handlers)) {
    setObjectName("picInner");
    // Drawn by hand and worked with the keys: a canvas to assistive technology.
    setAccessibleRole(this, QAccessible::Canvas);
    setAccessibleName("Picture");
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
  }

  // `editorColors` is drawn as it is: its clear pixels already hold the
  // transparent colour, and partly transparent ones are drawn over it. Only
  // the part being painted is drawn, straight from the picture's own memory.
  void setPicture(const QImage& editorColors, ColorRef transparent) {
    picture_ = editorColors;
    transparent_ = transparent;
    resize(picture_.size());
    update();
  }

 protected:
  void paintEvent(QPaintEvent* e) override {
    QPainter p(this);
    const QRect r = e->rect();
    p.fillRect(r, toQColor(transparent_));
    p.drawImage(r.topLeft(), picture_, r);
  }
  void mousePressEvent(QMouseEvent* e) override { handlers_.pressed(pixelAt(e)); }
  void mouseMoveEvent(QMouseEvent* e) override { handlers_.moved(pixelAt(e)); }
  void mouseReleaseEvent(QMouseEvent*) override { handlers_.released(); }
  void mouseDoubleClickEvent(QMouseEvent*) override { handlers_.doubleClicked(); }
  void keyPressEvent(QKeyEvent* e) override {
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    const int step = mods & Qt::ShiftModifier ? 10 : 1;
    const bool edge = mods & Qt::ControlModifier;
    if (mods & ~(Qt::ShiftModifier | Qt::ControlModifier)) return QWidget::keyPressEvent(e);
    switch (e->key()) {
      case Qt::Key_Left: return handlers_.nudged(QPoint(-step, 0), edge);
      case Qt::Key_Right: return handlers_.nudged(QPoint(step, 0), edge);
      case Qt::Key_Up: return handlers_.nudged(QPoint(0, -step), edge);
      case Qt::Key_Down: return handlers_.nudged(QPoint(0, step), edge);
      default: return QWidget::keyPressEvent(e);
    }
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
  Handlers handlers_;
  QImage picture_;
  ColorRef transparent_ = kStartTransparentColor;
};

// A preview, one screen pixel per pixel, on the transparent colour; it takes
// the size of what it shows, so Fill visibly fills and Aspect Ratio shows
// its transparent margin.
class ImportPreview : public QWidget {
 public:
  ImportPreview(QWidget* parent, const char* name, const QRect& place) : QWidget(parent) {
    setObjectName(name);
    setGeometry(place);
    setAttribute(Qt::WA_OpaquePaintEvent);
  }

  void showPreview(const ImageRaster& preview, ColorRef transparent) {
    // Partly transparent pixels as the grid will show them, over the
    // transparent colour.
    picture_ = QImage(preview.width(), preview.height(), QImage::Format_RGB32);
    for (int y = 0; y < preview.height(); ++y) {
      auto* row = reinterpret_cast<QRgb*>(picture_.scanLine(y));
      for (int x = 0; x < preview.width(); ++x)
        row[x] = toDisplayRgb(blendedOver(static_cast<ColorRef>(preview.point(x, y)), transparent));
    }
    transparent_ = transparent;
    resize(picture_.size());
    update();
  }
  // Empty, at the size the result will have at most.
  void clear(ColorRef transparent, QSize size) {
    picture_ = QImage();
    transparent_ = transparent;
    resize(size);
    update();
  }
  const QImage& picture() const { return picture_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), toQColor(transparent_));
    p.drawImage(0, 0, picture_);
  }

 private:
  QImage picture_;
  ColorRef transparent_ = kStartTransparentColor;
};

namespace {

// The view's sunken frame, drawn in the highlight colour while the picture
// has the keyboard focus.
class ViewFrame : public QFrame {
 public:
  ViewFrame(QWidget* parent, std::function<bool()> focused) : QFrame(parent), focused_(std::move(focused)) {}

 protected:
  void paintEvent(QPaintEvent* e) override {
    QFrame::paintEvent(e);
    if (!focused_()) return;
    QPainter p(this);
    p.setPen(QPen(palette().color(QPalette::Highlight), frameWidth()));
    p.setBrush(Qt::NoBrush);
    const int inset = frameWidth() / 2;
    p.drawRect(rect().adjusted(inset, inset, -inset - frameWidth() % 2, -inset - frameWidth() % 2));
  }

 private:
  std::function<bool()> focused_;
};

// The area's red outline, over the picture; clicks go through to it.
class AreaOutline : public QWidget {
 public:
  explicit AreaOutline(QWidget* parent) : QWidget(parent) {
    setObjectName("shRect");
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setPen(QPen(QColor(255, 0, 0), 0));
    p.setBrush(Qt::NoBrush);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
  }
};

}  // namespace

ImportWindow::ImportWindow(platform::MessageBoxes* messages, const Localization& texts, const Skin& skin,
                           QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint),
      messages_(messages),
      texts_(texts),
      skin_(skin) {
  setObjectName("MDIForm1");
  setWindowTitle(kBuiltinTitle);
  setWindowModality(Qt::WindowModal);
  QFont small = font();
  small.setPixelSize(11);
  setFont(small);
  paintBackground(this, kBackground);
  buildScrollPart();
  buildChoicePart();
  // The view above at its drawn size, the choices below at theirs; a larger
  // window gives the view the room.
  resize(scrollPart_->width(), scrollPart_->height() + kSelectHeight);
  setMinimumSize(choicePart_->width(), kSelectHeight + 100);
}

ImportWindow::~ImportWindow() = default;

// The picture at 1:1 in its sunken frame, its area outline and the bars
// that scroll it.
void ImportWindow::buildScrollPart() {
  scrollPart_ = new QWidget(this);
  scrollPart_->setObjectName("frmScroll");
  scrollPart_->setWindowTitle("Click and Drag to Select area to import.");
  scrollPart_->setGeometry(twipsRect(0, 0, 6795, 4665));
  paintBackground(scrollPart_, kBackground);

  pictureFrame_ = new ViewFrame(scrollPart_, [this] { return pictureView_ && pictureView_->hasFocus(); });
  pictureFrame_->setObjectName("picOuter");
  pictureFrame_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  pictureFrame_->setLineWidth(2);
  paintBackground(pictureFrame_, kBackground);
  view_ = new QWidget(pictureFrame_);
  paintBackground(view_, kBackground);
  pictureView_ = new ImportPicture(view_, {[this](QPoint at) { pressed(at); }, [this](QPoint at) { moved(at); },
                                           [this] { released(); }, [this] { doubleClicked(); },
                                           [this](QPoint by, bool edge) { nudgeArea(by, edge); },
                                           [this] { pictureFrame_->update(); }});
  areaOutline_ = new AreaOutline(pictureView_);
  areaOutline_->hide();
  verticalBar_ = new QScrollBar(Qt::Vertical, scrollPart_);
  verticalBar_->setObjectName("vbarScroller");
  horizontalBar_ = new QScrollBar(Qt::Horizontal, scrollPart_);
  horizontalBar_->setObjectName("hbarScroller");
  for (QScrollBar* bar : {verticalBar_, horizontalBar_}) {
    bar->hide();
    connect(bar, &QScrollBar::valueChanged, this, &ImportWindow::placePicture);
  }
  scrollPart_->installEventFilter(this);
}

// Below the picture: the two previews with their choice under each, the
// area's size and the transparent colour to the right, the buttons below those.
void ImportWindow::buildChoicePart() {
  choicePart_ = new QWidget(this);
  choicePart_->setObjectName("frmSelect");
  choicePart_->setWindowTitle("Import");
  choicePart_->setGeometry(0, scrollPart_->height(), scrollPart_->width(), kSelectHeight);
  paintBackground(choicePart_, kBackground);
  // Light text: the window's background is dark.
  QPalette light = choicePart_->palette();
  light.setColor(QPalette::WindowText, Qt::white);
  choicePart_->setPalette(light);

  auto* frame = new QGroupBox("Check Image to Import", choicePart_);
  frame->setObjectName("Frame1");
  frame->setGeometry(6, 1, 250, kSelectHeight - kWholeRow - 2);
  fillPreview_ = new ImportPreview(frame, "picFill", QRect(24, 16, 64, 64));
  aspectPreview_ = new ImportPreview(frame, "picRatio", QRect(140, 16, 64, 64));
  // Read out by the words of the options under them.
  fillPreview_->setAccessibleName("Fill");
  aspectPreview_->setAccessibleName("Aspect Ratio");
  fillOption_ = new QRadioButton("Fill", frame);
  fillOption_->setObjectName("OptFill");
  fillOption_->setGeometry(8, 81, 110, 16);
  aspectOption_ = new QRadioButton("Aspect Ratio", frame);
  aspectOption_->setObjectName("OptRatio");
  aspectOption_->setGeometry(122, 81, 126, 16);
  fillOption_->setChecked(true);

  sizeCaption_ = makeDialogLabel(choicePart_, "Label1", "", QRect(264, 4, 185, 28), true);
  transparentCaption_ = makeDialogLabel(choicePart_, "Label2", "", QRect(264, 36, 185, 28), true);
  auto* importButton = new QPushButton("Import", choicePart_);
  importButton->setObjectName("Command1");
  importButton->setGeometry(264, 70, 88, 25);
  auto* cancel = new QPushButton("Cancel", choicePart_);
  cancel->setObjectName("Command2");
  cancel->setGeometry(360, 70, 88, 25);
  // Under them, as wide as both: the whole picture as the area, the same
  // as a double click on it or Ctrl+A.
  auto* whole = new QPushButton("Whole Picture", choicePart_);
  whole->setObjectName("cmdWhole");
  whole->setGeometry(264, 99, 184, 25);
  setTabOrder(aspectOption_, whole);
  makeOkTheDefault(importButton);
  connect(importButton, &QPushButton::clicked, this, &ImportWindow::import);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(whole, &QPushButton::clicked, this, &ImportWindow::doubleClicked);
  auto* selectAll = new QShortcut(QKeySequence::SelectAll, this);
  connect(selectAll, &QShortcut::activated, this, &ImportWindow::doubleClicked);
}

std::optional<ImageRaster> ImportWindow::choose(QImage picture, IconSize target, ColorRef transparent) {
  picture_ = editorColorsInPlace(std::move(picture), transparent);
  if (picture_.isNull()) return std::nullopt;  // no memory for it: nothing to choose from
  pixels_ = pixelsOf(picture_);
  target_ = target;
  transparent_ = transparent;
  dragging_ = false;
  start_ = current_ = QPoint();
  rectangle_ = QRect();
  fill_.reset();
  aspect_.reset();
  chosen_.reset();
  area_ = chosenArea_ = QRect();
  areaOutline_->hide();
  fillOption_->setChecked(true);
  const QSize most(std::clamp(target.width, 1, 64), std::clamp(target.height, 1, 64));
  fillPreview_->clear(transparent, most);
  aspectPreview_->clear(transparent, most);
  pictureView_->setPicture(picture_, transparent);
  for (QScrollBar* bar : {verticalBar_, horizontalBar_}) {
    const QSignalBlocker quiet(bar);
    bar->setValue(0);
  }

  setWindowTitle(texts_.text("MDIForm1", "MDIForm1", kBuiltinTitle));
  prepareDialog(scrollPart_, "frmScroll", texts_, skin_);
  prepareDialog(choicePart_, "frmSelect", texts_, skin_);
  // The window keeps its own colour whatever the skin's.
  for (QWidget* w : {scrollPart_, choicePart_}) setBoxColor(w, kBackground);
  sizeCaption_->setText(texts_.message(msg::ImportScaledTo) + " " + QString::number(target.width) + "X" +
                        QString::number(target.height) + " " + texts_.message(msg::ImportPixels));
  transparentCaption_->setText(texts_.transparentColorText(transparent));
  layOutScroll();
  tabToChosenOptions(this);
  pictureView_->setFocus();  // the arrows and Ctrl+A work on it at once

  QRect place = geometry();
  if (const QWidget* owner = parentWidget())
    place.moveCenter(owner->frameGeometry().center());
  else if (const QScreen* screen = QGuiApplication::primaryScreen())
    place.moveCenter(screen->availableGeometry().center());
  move(place.topLeft());

  exec();
  pictureView_->setPicture(QImage(), transparent_);
  pixels_ = {};
  picture_ = QImage();
  fill_.reset();
  aspect_.reset();
  return std::exchange(chosen_, std::nullopt);
}

bool ImportWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == scrollPart_ && event->type() == QEvent::Resize) layOutScroll();
  return QDialog::eventFilter(watched, event);
}

void ImportWindow::resizeEvent(QResizeEvent* event) {
  scrollPart_->setGeometry(0, 0, width(), std::max(0, height() - kSelectHeight));
  choicePart_->setGeometry(0, scrollPart_->height(), scrollPart_->width(), kSelectHeight);
  QDialog::resizeEvent(event);
}

// The bars appear only when the picture does not fit; one bar taking room
// can make the other one needed.
void ImportWindow::layOutScroll() {
  const QSize picture = pictureView_->size();
  const int border = pictureFrame_->frameWidth() * 2;
  const int neededWidth = border + picture.width();
  const int neededHeight = border + picture.height();
  int availableWidth = scrollPart_->width();
  int availableHeight = scrollPart_->height();
  const int barHeight = horizontalBar_->sizeHint().height();
  const int barWidth = verticalBar_->sizeHint().width();

  bool horizontal = neededWidth > availableWidth;
  if (horizontal) availableHeight -= barHeight;
  const bool vertical = neededHeight > availableHeight;
  if (vertical) {
    availableWidth -= barWidth;
    if (!horizontal && neededWidth > availableWidth) {
      horizontal = true;
      availableHeight -= barHeight;
    }
  }
  availableWidth = std::max(availableWidth, 0);
  availableHeight = std::max(availableHeight, 0);

  pictureFrame_->setGeometry(0, 0, availableWidth, availableHeight);
  const QRect inner = pictureFrame_->contentsRect();
  view_->setGeometry(inner);

  auto setUp = [](QScrollBar* bar, bool needed, int pictureSide, int viewSide, const QRect& place) {
    const QSignalBlocker quiet(bar);
    bar->setRange(0, std::max(0, pictureSide - viewSide));
    bar->setPageStep(std::max(1, viewSide));
    bar->setSingleStep(std::max(1, static_cast<int>(roundHalfEven(viewSide / 5.0))));
    if (!needed) bar->setValue(0);
    bar->setGeometry(place);
    bar->setVisible(needed);
  };
  setUp(horizontalBar_, horizontal, picture.width(), inner.width(),
        QRect(0, availableHeight, availableWidth, barHeight));
  setUp(verticalBar_, vertical, picture.height(), inner.height(), QRect(availableWidth, 0, barWidth, availableHeight));
  placePicture();
}

// A picture that fits both ways sits in the middle of the view; otherwise
// it starts at the view's corner and the bars move it under the view.
void ImportWindow::placePicture() {
  const QSize view = view_->size();
  const QSize picture = pictureView_->size();
  if (picture.width() < view.width() && picture.height() < view.height())
    pictureView_->move((view.width() - picture.width()) / 2, (view.height() - picture.height()) / 2);
  else
    pictureView_->move(-horizontalBar_->value(), -verticalBar_->value());
}

void ImportWindow::pressed(QPoint at) {
  dragging_ = true;
  start_ = current_ = at;
  rectangle_ = QRect(at, QSize(0, 0));
  showRectangle();
}

void ImportWindow::moved(QPoint at) {
  current_ = QPoint(std::clamp(at.x(), 0, pixels_.width), std::clamp(at.y(), 0, pixels_.height));
  if (!dragging_) return;
  rectangle_ = QRect(QPoint(std::min(start_.x(), current_.x()), std::min(start_.y(), current_.y())),
                     QSize(std::abs(current_.x() - start_.x()), std::abs(current_.y() - start_.y())));
  showRectangle();
  areaOutline_->show();
}

void ImportWindow::released() {
  // A release that ends no drag (the one after a double click) changes
  // nothing.
  if (!dragging_) return;
  dragging_ = false;
  takeArea();
}

void ImportWindow::doubleClicked() {
  dragging_ = false;
  rectangle_ = QRect(0, 0, pixels_.width, pixels_.height);
  showRectangle();
  areaOutline_->show();
  takeArea();
}

// The rectangle becomes the area; one too thin to scale leaves the previews
// showing the last area.
void ImportWindow::takeArea() {
  if (rectangle_.width() < 2 || rectangle_.height() < 2) return;
  const PictureArea area{rectangle_.x(), rectangle_.y(), rectangle_.width(), rectangle_.height()};
  area_ = rectangle_.intersected(QRect(0, 0, pixels_.width, pixels_.height));
  fill_ = fillPreview(pixels_, area, target_, transparent_);
  aspect_ = aspectPreview(pixels_, area, target_, transparent_);
  fillPreview_->showPreview(*fill_, transparent_);
  aspectPreview_->showPreview(*aspect_, transparent_);
}

void ImportWindow::showRectangle() { areaOutline_->setGeometry(rectangle_); }

// The arrows move the area over the picture, or with `edge` its right or
// bottom edge; it stays inside the picture and at least 2 pixels each way.
// Before there is an area there is nothing to move.
void ImportWindow::nudgeArea(QPoint by, bool edge) {
  if (dragging_ || area_.isEmpty()) return;
  QRect moved = area_;
  if (edge) {
    moved.setWidth(std::clamp(area_.width() + by.x(), std::min(2, area_.width()), pixels_.width - area_.x()));
    moved.setHeight(std::clamp(area_.height() + by.y(), std::min(2, area_.height()), pixels_.height - area_.y()));
  } else {
    moved.moveTo(std::clamp(area_.x() + by.x(), 0, pixels_.width - area_.width()),
                 std::clamp(area_.y() + by.y(), 0, pixels_.height - area_.height()));
  }
  if (moved == area_) return;
  rectangle_ = moved;
  showRectangle();
  areaOutline_->show();
  takeArea();
  // What moved stays in sight: the area, or the edge being moved.
  keepInView(edge ? QRect(moved.bottomRight(), QSize(1, 1)) : moved);
}

// Scrolls as little as needed for `part` of the picture to be seen; a part
// larger than the view shows its top-left corner.
void ImportWindow::keepInView(const QRect& part) {
  auto follow = [](QScrollBar* bar, int low, int high, int view) {
    if (bar->isHidden()) return;
    if (high >= bar->value() + view) bar->setValue(high - view + 1);
    if (low < bar->value()) bar->setValue(low);
  };
  follow(horizontalBar_, part.left(), part.right(), view_->width());
  follow(verticalBar_, part.top(), part.bottom(), view_->height());
}

void ImportWindow::import() {
  if (!fill_ || !aspect_) {
    messages_->show(this, texts_.message(msg::ImportNoArea), kProgramTitle, platform::Buttons::Ok,
                    platform::Icon::None);
    return;
  }
  chosen_ = aspectOption_->isChecked() ? *aspect_ : *fill_;
  chosenArea_ = area_;
  accept();
}

}  // namespace quillet::ui
