#include "ui/import/import_window.h"

#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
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
#include "ui/shell/dialog_look.h"
#include "ui/shell/localization.h"

namespace quillet::ui {

namespace {

constexpr ColorRef kBackground = 0x00513E3B;
constexpr int kSelectHeight = px(1530);

QPoint pixelAt(const QMouseEvent* e) {
  const QPointF p = e->position();
  return {static_cast<int>(std::floor(p.x())), static_cast<int>(std::floor(p.y()))};
}

void paintBackground(QWidget* w, ColorRef color) {
  w->setAutoFillBackground(true);
  setBoxColor(w, color);
}


}  // namespace

// The picture at 1:1, over the transparent colour so what it lets through
// looks the way it will be imported. It reports the mouse in picture
// pixels; while a button is held the moves keep coming when the pointer
// leaves it.
class ImportPicture : public QWidget {
 public:
  struct Handlers {
    std::function<void(QPoint)> pressed;
    std::function<void(QPoint)> moved;
    std::function<void()> released;
    std::function<void()> doubleClicked;
  };

  ImportPicture(QWidget* parent, Handlers handlers) : QWidget(parent), handlers_(std::move(handlers)) {
    setObjectName("picInner");
    setAttribute(Qt::WA_OpaquePaintEvent);
  }

  void setPicture(const QImage& picture, ColorRef transparent) {
    // Premultiplied is what painting takes without converting each time.
    picture_ = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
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
    picture_ = pictureFromRaster(preview);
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
  setWindowTitle("Click and Drag to Select area- Doubl Click to select all");
  setWindowModality(Qt::WindowModal);
  QFont small = font();
  small.setPixelSize(11);
  setFont(small);
  paintBackground(this, kBackground);

  frmScroll_ = new QWidget(this);
  frmScroll_->setObjectName("frmScroll");
  frmScroll_->setWindowTitle("Click and Drag to Select area to import.");
  frmScroll_->setGeometry(twipsRect(0, 0, 6795, 4665));
  paintBackground(frmScroll_, kBackground);

  picOuter_ = new QFrame(frmScroll_);
  picOuter_->setObjectName("picOuter");
  picOuter_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  picOuter_->setLineWidth(2);
  paintBackground(picOuter_, kBackground);
  view_ = new QWidget(picOuter_);
  paintBackground(view_, kBackground);
  picInner_ = new ImportPicture(view_, {[this](QPoint at) { pressed(at); }, [this](QPoint at) { moved(at); },
                                        [this] { released(); }, [this] { doubleClicked(); }});
  shRect_ = new AreaOutline(picInner_);
  shRect_->hide();
  vbarScroller_ = new QScrollBar(Qt::Vertical, frmScroll_);
  vbarScroller_->setObjectName("vbarScroller");
  hbarScroller_ = new QScrollBar(Qt::Horizontal, frmScroll_);
  hbarScroller_->setObjectName("hbarScroller");
  for (QScrollBar* bar : {vbarScroller_, hbarScroller_}) {
    bar->hide();
    connect(bar, &QScrollBar::valueChanged, this, &ImportWindow::placePicture);
  }
  frmScroll_->installEventFilter(this);

  frmSelect_ = new QWidget(this);
  frmSelect_->setObjectName("frmSelect");
  frmSelect_->setWindowTitle("Import");
  frmSelect_->setGeometry(0, frmScroll_->height(), frmScroll_->width(), kSelectHeight);
  paintBackground(frmSelect_, kBackground);
  // Light text: the window's background is dark.
  QPalette light = frmSelect_->palette();
  light.setColor(QPalette::WindowText, Qt::white);
  frmSelect_->setPalette(light);

  // The two previews with their choice under each, the area's size and the
  // transparent colour to the right, the buttons below those.
  auto* frame = new QGroupBox("Check Image to Import", frmSelect_);
  frame->setObjectName("Frame1");
  frame->setGeometry(6, 1, 250, kSelectHeight - 2);
  picFill_ = new ImportPreview(frame, "picFill", QRect(24, 16, 64, 64));
  picRatio_ = new ImportPreview(frame, "picRatio", QRect(140, 16, 64, 64));
  optFill_ = new QRadioButton("Fill", frame);
  optFill_->setObjectName("OptFill");
  optFill_->setGeometry(8, 81, 110, 16);
  optRatio_ = new QRadioButton("Aspect Ratio", frame);
  optRatio_->setObjectName("OptRatio");
  optRatio_->setGeometry(122, 81, 126, 16);
  optFill_->setChecked(true);

  label1_ = makeDialogLabel(frmSelect_, "Label1", "", QRect(264, 4, 185, 28), true);
  label2_ = makeDialogLabel(frmSelect_, "Label2", "", QRect(264, 36, 185, 28), true);
  auto* importButton = new QPushButton("Import", frmSelect_);
  importButton->setObjectName("Command1");
  importButton->setGeometry(264, 70, 88, 25);
  auto* cancel = new QPushButton("Cancel", frmSelect_);
  cancel->setObjectName("Command2");
  cancel->setGeometry(360, 70, 88, 25);
  for (QPushButton* b : {importButton, cancel}) b->setAutoDefault(false);
  connect(importButton, &QPushButton::clicked, this, &ImportWindow::import);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  // The view above at its drawn size, the choices below at theirs; a larger
  // window gives the view the room.
  resize(frmScroll_->width(), frmScroll_->height() + kSelectHeight);
  setMinimumSize(frmSelect_->width(), kSelectHeight + 100);
}

ImportWindow::~ImportWindow() = default;

std::optional<ImageRaster> ImportWindow::choose(const QImage& picture, IconSize target, ColorRef transparent,
                                                const QString& transparentText) {
  raster_ = rasterFromPicture(picture, transparent);
  target_ = target;
  transparent_ = transparent;
  dragging_ = false;
  start_ = current_ = QPoint();
  rectangle_ = QRect();
  fill_.reset();
  aspect_.reset();
  chosen_.reset();
  shRect_->hide();
  optFill_->setChecked(true);
  const QSize most(std::clamp(target.width, 1, 64), std::clamp(target.height, 1, 64));
  picFill_->clear(transparent, most);
  picRatio_->clear(transparent, most);
  picInner_->setPicture(picture, transparent);
  for (QScrollBar* bar : {vbarScroller_, hbarScroller_}) {
    const QSignalBlocker quiet(bar);
    bar->setValue(0);
  }

  prepareDialog(frmScroll_, "frmScroll", texts_, skin_);
  prepareDialog(frmSelect_, "frmSelect", texts_, skin_);
  // The window keeps its own colour whatever the skin's.
  for (QWidget* w : {frmScroll_, frmSelect_}) setBoxColor(w, kBackground);
  label1_->setText(texts_.message(msg::ImportScaledTo) + " " + QString::number(target.width) + "X" +
                   QString::number(target.height) + " " + texts_.message(msg::ImportPixels));
  label2_->setText(transparentText);
  layOutScroll();

  QRect place = geometry();
  if (const QWidget* owner = parentWidget())
    place.moveCenter(owner->frameGeometry().center());
  else if (const QScreen* screen = QGuiApplication::primaryScreen())
    place.moveCenter(screen->availableGeometry().center());
  move(place.topLeft());

  exec();
  raster_ = ImageRaster();
  fill_.reset();
  aspect_.reset();
  return std::exchange(chosen_, std::nullopt);
}

bool ImportWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == frmScroll_ && event->type() == QEvent::Resize) layOutScroll();
  return QDialog::eventFilter(watched, event);
}

void ImportWindow::resizeEvent(QResizeEvent* event) {
  frmScroll_->setGeometry(0, 0, width(), std::max(0, height() - kSelectHeight));
  frmSelect_->setGeometry(0, frmScroll_->height(), frmScroll_->width(), kSelectHeight);
  QDialog::resizeEvent(event);
}

// The bars appear only when the picture does not fit; one bar taking room
// can make the other one needed.
void ImportWindow::layOutScroll() {
  const QSize picture = picInner_->size();
  const int border = picOuter_->frameWidth() * 2;
  const int neededWidth = border + picture.width();
  const int neededHeight = border + picture.height();
  int availableWidth = frmScroll_->width();
  int availableHeight = frmScroll_->height();
  const int barHeight = hbarScroller_->sizeHint().height();
  const int barWidth = vbarScroller_->sizeHint().width();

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

  picOuter_->setGeometry(0, 0, availableWidth, availableHeight);
  const QRect inner = picOuter_->contentsRect();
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
  setUp(hbarScroller_, horizontal, picture.width(), inner.width(),
        QRect(0, availableHeight, availableWidth, barHeight));
  setUp(vbarScroller_, vertical, picture.height(), inner.height(), QRect(availableWidth, 0, barWidth, availableHeight));
  placePicture();
}

// A picture that fits both ways sits in the middle of the view; otherwise
// it starts at the view's corner and the bars move it under the view.
void ImportWindow::placePicture() {
  const QSize view = view_->size();
  const QSize picture = picInner_->size();
  if (picture.width() < view.width() && picture.height() < view.height())
    picInner_->move((view.width() - picture.width()) / 2, (view.height() - picture.height()) / 2);
  else
    picInner_->move(-hbarScroller_->value(), -vbarScroller_->value());
}

void ImportWindow::pressed(QPoint at) {
  dragging_ = true;
  start_ = current_ = at;
  rectangle_ = QRect(at, QSize(0, 0));
  showRectangle();
}

void ImportWindow::moved(QPoint at) {
  current_ = QPoint(std::clamp(at.x(), 0, raster_.width()), std::clamp(at.y(), 0, raster_.height()));
  if (!dragging_) return;
  rectangle_ = QRect(QPoint(std::min(start_.x(), current_.x()), std::min(start_.y(), current_.y())),
                     QSize(std::abs(current_.x() - start_.x()), std::abs(current_.y() - start_.y())));
  showRectangle();
  shRect_->show();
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
  rectangle_ = QRect(0, 0, raster_.width(), raster_.height());
  showRectangle();
  shRect_->show();
  takeArea();
}

// The rectangle becomes the area; one too thin to scale leaves the previews
// showing the last area.
void ImportWindow::takeArea() {
  if (rectangle_.width() < 2 || rectangle_.height() < 2) return;
  const PictureArea area{rectangle_.x(), rectangle_.y(), rectangle_.width(), rectangle_.height()};
  fill_ = fillPreview(raster_, area, target_, transparent_);
  aspect_ = aspectPreview(raster_, area, target_, transparent_);
  picFill_->showPreview(*fill_, transparent_);
  picRatio_->showPreview(*aspect_, transparent_);
}

void ImportWindow::showRectangle() { shRect_->setGeometry(rectangle_); }

void ImportWindow::import() {
  if (!fill_ || !aspect_) {
    messages_->show(this, texts_.message(msg::ImportNoArea), kProgramTitle, platform::Buttons::Ok,
                    platform::Icon::None);
    return;
  }
  chosen_ = optRatio_->isChecked() ? *aspect_ : *fill_;
  accept();
}

}  // namespace quillet::ui
