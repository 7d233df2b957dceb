#pragma once
#include <memory>

#include "platform/pointer.h"

namespace quillet::platform {

class PointerGrabWindow;

// The pointer is worn by a window of its own, one pixel, off the screen, that
// takes the mouse: the desktop then shows the taking window's pointer
// wherever the mouse goes and sends it every click, so the click that ends
// the show reaches no other window. Nothing is left behind: no override
// pointer, no window on the screen.
class QtLivePointer final : public LivePointer {
 public:
  QtLivePointer();
  ~QtLivePointer() override;
  QtLivePointer(const QtLivePointer&) = delete;
  QtLivePointer& operator=(const QtLivePointer&) = delete;

  void show(QWidget* owner, const QList<PointerFrame>& frames) override;
  bool showing() const override;
  void end() override;

 private:
  // Made at the first show: it needs the application.
  std::unique_ptr<PointerGrabWindow> window_;
};

}  // namespace quillet::platform
