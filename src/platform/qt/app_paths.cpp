#include "platform/app_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <sys/stat.h>
#include <unistd.h>

#include "core/shell/settings_keys.h"

namespace quillet::platform {

QString dataDir() {
  return QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../share/quillet");
}

QString scratchDir() {
  // ~/.cache/Quillet itself, not the organisation-and-program folder Qt
  // would make inside it.
  const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
  if (cache.isEmpty()) return {};
  const QString dir = cache + "/" + settings::kApplication;
  const QByteArray native = QFile::encodeName(dir);
  QDir().mkpath(cache);
  ::mkdir(native.constData(), 0700);
  // Only a real folder of our own, closed to others, holds scratch files: a
  // link or someone else's folder in its place could redirect or read them.
  struct stat st {};
  if (::lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return {};
  if ((st.st_mode & 077) != 0 && ::chmod(native.constData(), 0700) != 0) return {};
  return dir;
}

}  // namespace quillet::platform
