#include "platform/qt/qt_shell.h"

#include <QDesktopServices>

namespace quillet::platform {

// Not built yet.
QImage QtShellIcons::iconFor(const QString&, int) const { return {}; }

// QtFileAssociation::associate: qt_file_association.cpp.

bool QtHelpViewer::open(const QUrl& page) { return QDesktopServices::openUrl(page); }

}  // namespace quillet::platform
