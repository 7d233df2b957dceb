#pragma once
#include "platform/pointer.h"

namespace quillet::platform {

class QtLivePointer final : public LivePointer {
 public:
  void show(QWidget* owner, const QList<PointerFrame>& frames) override;
  bool showing() const override;
  void end() override;
};

}  // namespace quillet::platform
