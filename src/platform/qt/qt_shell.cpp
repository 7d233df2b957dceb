#include "platform/qt/qt_shell.h"

namespace quillet::platform {

// Not built yet.
QImage QtShellIcons::iconFor(const QString&, int) const { return {}; }
QString QtFileAssociation::associate(const QString&) { return "not available yet"; }
bool QtHelpViewer::open(const QUrl&) { return false; }

}  // namespace quillet::platform
