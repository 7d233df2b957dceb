#include "platform/qt/qt_file_writer.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillet::platform {

namespace {

WriteFailure failure(int code) { return WriteFailure{code, QString::fromLocal8Bit(std::strerror(code))}; }

// A name beside the target that nobody else uses; the dot hides it from
// file lists while it exists.
QByteArray temporaryName(const QString& target) {
  const QFileInfo info(target);
  const QString name = QStringLiteral("%1/.%2.%3.tmp")
                           .arg(info.absolutePath(), info.fileName())
                           .arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0'));
  return QFile::encodeName(name);
}

// The folder's entry is synced too, so that after a crash the name leads to
// the new file, not to the old one or to nothing. Best effort: some file
// systems cannot sync a folder, and the file itself is already safe.
void syncFolder(const QString& target) {
  const QByteArray folder = QFile::encodeName(QFileInfo(target).absolutePath());
  const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

QtFileWriter::QtFileWriter()
    : QtFileWriter(SystemCalls{[](int fd, const void* data, size_t size) { return ::write(fd, data, size); },
                               [](int fd) { return ::fsync(fd); }}) {}

QtFileWriter::QtFileWriter(SystemCalls calls) : calls_(std::move(calls)) {}

std::optional<WriteFailure> QtFileWriter::write(const QString& path, const QByteArray& bytes) {
  // Through a link the file it names is replaced, and the link stays.
  QString target = QFileInfo(path).absoluteFilePath();
  if (const QFileInfo info(target); info.isSymLink()) target = info.symLinkTarget();
  const QByteArray targetName = QFile::encodeName(target);
  struct stat old {};
  const bool replacing = ::stat(targetName.constData(), &old) == 0;
  if (replacing && !S_ISREG(old.st_mode)) return failure(S_ISDIR(old.st_mode) ? EISDIR : EINVAL);

  QByteArray tempName;
  int fd = -1;
  for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
    tempName = temporaryName(target);
    // The mode before the umask, as any new file gets it.
    fd = ::open(tempName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return failure(errno);
  }
  if (fd < 0) return failure(EEXIST);

  auto abandon = [&](int code) {
    if (fd >= 0) ::close(fd);
    ::unlink(tempName.constData());
    return failure(code);
  };
  // A replaced file keeps who may read it.
  if (replacing && ::fchmod(fd, old.st_mode & 07777) != 0) return abandon(errno);
  const char* data = bytes.constData();
  std::size_t left = static_cast<std::size_t>(bytes.size());
  while (left > 0) {
    const ssize_t n = calls_.write(fd, data, left);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return abandon(errno);
    if (n == 0) return abandon(ENOSPC);  // nothing taken and no reason given: the disk is full
    data += n;
    left -= static_cast<std::size_t>(n);
  }
  if (calls_.sync(fd) != 0) return abandon(errno);
  const int closed = ::close(fd);
  fd = -1;
  if (closed != 0) return abandon(errno);
  if (::rename(tempName.constData(), targetName.constData()) != 0) return abandon(errno);
  syncFolder(target);
  return std::nullopt;
}

}  // namespace quillet::platform
