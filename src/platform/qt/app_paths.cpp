#include "platform/app_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <sys/stat.h>
#include <unistd.h>

namespace quillet::platform {

QString dataDir() {
  return QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../share/quillet");
}

QString scratchDir() {
  const QString dir = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
  const QByteArray native = QFile::encodeName(dir);
  QDir().mkpath(QFileInfo(dir).absolutePath());
  ::mkdir(native.constData(), 0700);
  // Only a real folder of our own, closed to others, holds scratch files: a
  // link or someone else's folder in its place could redirect or read them.
  struct stat st {};
  if (::lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return {};
  if ((st.st_mode & 077) != 0 && ::chmod(native.constData(), 0700) != 0) return {};
  return dir;
}

}  // namespace quillet::platform
