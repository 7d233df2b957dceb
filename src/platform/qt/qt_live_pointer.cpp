#include "platform/qt/qt_live_pointer.h"

namespace quillet::platform {

// Not built yet: nothing is shown.
void QtLivePointer::show(QWidget*, const QList<PointerFrame>&) {}
bool QtLivePointer::showing() const { return false; }
void QtLivePointer::end() {}

}  // namespace quillet::platform
