#pragma once
#include <QImage>
#include <QList>
#include <QPoint>

class QWidget;

namespace quillet::platform {

// One step of an animated pointer.
struct PointerFrame {
  QImage image;
  QPoint hotSpot;
  int showMs = 0;  // how long the step shows
};

// A pointer tried out over the whole screen: it replaces the desktop's
// pointer everywhere until the next click, which ends it and reaches no
// window; the pointer from before then returns.
class LivePointer {
 public:
  virtual ~LivePointer() = default;
  // Starts (or, while one shows, replaces) the pointer: `frames` play in
  // turn and loop. `owner` takes the mouse meanwhile.
  virtual void show(QWidget* owner, const QList<PointerFrame>& frames) = 0;
  virtual bool showing() const = 0;
  // Ends it now, as a click would.
  virtual void end() = 0;
};

}  // namespace quillet::platform
