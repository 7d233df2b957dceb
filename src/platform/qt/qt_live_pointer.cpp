#include "platform/qt/qt_live_pointer.h"

#include <QCursor>
#include <QEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace quillet::platform {

namespace {

// A quicker step would only keep the desktop busy.
constexpr int kShortestStepMs = 10;

QCursor cursorOf(const PointerFrame& frame) {
  // The desktop refuses a hot spot off the picture.
  const int hotX = std::clamp(frame.hotSpot.x(), 0, std::max(frame.image.width() - 1, 0));
  const int hotY = std::clamp(frame.hotSpot.y(), 0, std::max(frame.image.height() - 1, 0));
  return QCursor(QPixmap::fromImage(frame.image), hotX, hotY);
}

}  // namespace

// Wears the frames in turn and holds the mouse. A window of the owner's (its
// transient parent), so a modal owner does not block it.
class PointerGrabWindow final : public QWindow {
 public:
  PointerGrabWindow() {
    // Shown, or the desktop would not let it take the mouse; bypassing the
    // window manager it is shown at once, and off the screen nobody sees it.
    setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::BypassWindowManagerHint | Qt::WindowDoesNotAcceptFocus);
    setGeometry(-64, -64, 1, 1);
    step_.setSingleShot(true);
    step_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&step_, &QTimer::timeout, this, [this] { nextStep(); });
  }

  ~PointerGrabWindow() override { stop(); }

  void start(QWidget* owner, const QList<PointerFrame>& frames) {
    cursors_.clear();
    stepsMs_.clear();
    for (const PointerFrame& frame : frames) {
      cursors_.append(cursorOf(frame));
      stepsMs_.append(std::max(frame.showMs, kShortestStepMs));
    }
    watch(owner);
    showing_ = true;
    clickHeld_ = false;
    index_ = 0;
    wear();
    setVisible(true);
    takeMouse();
  }

  bool showing() const { return showing_; }

  void stop() {
    showing_ = false;
    clickHeld_ = false;
    step_.stop();
    if (grabbed_) setMouseGrabEnabled(false);
    grabbed_ = false;
    setVisible(false);
    unsetCursor();
    watch(nullptr);
    cursors_.clear();
    stepsMs_.clear();
  }

 protected:
  void mousePressEvent(QMouseEvent* e) override {
    e->accept();
    clickStarted();
  }
  void mouseDoubleClickEvent(QMouseEvent* e) override { e->accept(); }
  void mouseReleaseEvent(QMouseEvent* e) override {
    e->accept();
    if (clickHeld_ && e->buttons() == Qt::NoButton) stop();
  }

  // The owner's window sees the mouse only when the mouse is not taken (a
  // grab that failed, or that another window took meanwhile): a move over it
  // takes it back, and a click there still ends the show without reaching it.
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (watched != ownerWindow_) return QWindow::eventFilter(watched, e);
    switch (e->type()) {
      case QEvent::Enter:
      case QEvent::MouseMove:
        if (showing_) takeMouse();
        break;
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
        if (showing_ || clickHeld_) {
          takeMouse();  // the release then comes here, or still to the owner
          clickStarted();
          return true;
        }
        break;
      case QEvent::MouseButtonRelease:
        if (clickHeld_) {
          if (static_cast<QMouseEvent*>(e)->buttons() == Qt::NoButton) stop();
          return true;
        }
        break;
      case QEvent::Hide:
        stop();
        break;
      default:
        break;
    }
    return QWindow::eventFilter(watched, e);
  }

 private:
  // The press ends the show; the mouse stays taken until every button is up,
  // so the release reaches no window either.
  void clickStarted() {
    if (!showing_) return;
    showing_ = false;
    clickHeld_ = true;
    step_.stop();
    unsetCursor();
  }

  void takeMouse() { grabbed_ = setMouseGrabEnabled(true); }

  void wear() {
    setCursor(cursors_[index_]);
    if (cursors_.size() > 1) step_.start(stepsMs_[index_]);
  }

  void nextStep() {
    if (!showing_ || cursors_.isEmpty()) return;
    index_ = (index_ + 1) % cursors_.size();
    wear();
  }

  void watch(QWidget* owner) {
    QWindow* window = owner ? owner->window()->windowHandle() : nullptr;
    if (window == ownerWindow_) return;
    if (ownerWindow_) {
      ownerWindow_->removeEventFilter(this);
      QObject::disconnect(ownerGone_);
    }
    ownerWindow_ = window;
    if (!window) return;
    window->installEventFilter(this);
    ownerGone_ = QObject::connect(window, &QObject::destroyed, this, [this] { stop(); });
    // Whether a modal window blocks this one is settled as it is shown.
    const bool wasVisible = isVisible();
    if (wasVisible) setVisible(false);
    setTransientParent(window);
    if (wasVisible) setVisible(true);
  }

  QList<QCursor> cursors_;
  QList<int> stepsMs_;
  qsizetype index_ = 0;
  QTimer step_;
  bool showing_ = false;
  bool clickHeld_ = false;
  bool grabbed_ = false;
  QPointer<QWindow> ownerWindow_;
  QMetaObject::Connection ownerGone_;
};

QtLivePointer::QtLivePointer() = default;
QtLivePointer::~QtLivePointer() = default;

void QtLivePointer::show(QWidget* owner, const QList<PointerFrame>& frames) {
  if (frames.isEmpty()) return;
  if (!window_) window_ = std::make_unique<PointerGrabWindow>();
  window_->start(owner, frames);
}

bool QtLivePointer::showing() const { return window_ && window_->showing(); }

void QtLivePointer::end() {
  if (window_) window_->stop();
}

}  // namespace quillet::platform
