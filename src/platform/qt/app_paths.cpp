#include "platform/app_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace quillet::platform {

QString dataDir() {
  return QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../share/quillet");
}

QString scratchDir() {
  const QString dir = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
  QDir().mkpath(dir);
  return dir;
}

}  // namespace quillet::platform
