/*
 * Finds what a path names with stat before anything opens it, and reads a regular file without
 * letting a FIFO, device or socket hold the caller. readRegularFile refuses folders and other
 * kinds first, opens non-blocking, checks the opened descriptor again with fstat, then reads into
 * a buffer sized from the file's size, growing it as needed up to one byte past the limit. Each
 * failure returns nullopt, with the user's words in error when given.
 */
#include "platform/file_reading.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillet::platform {

namespace {

FileKind kindOf(const struct stat& st) {
  if (S_ISREG(st.st_mode)) return FileKind::Regular;
  if (S_ISDIR(st.st_mode)) return FileKind::Folder;
  return FileKind::Other;
}

QString systemError(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

}  // namespace

FileKind fileKind(const QString& path) {
  struct stat st {};
  // stat follows links, so a link to a regular file counts as Regular; an empty path or any stat
  // failure reads as Missing.
  if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0) return FileKind::Missing;
  return kindOf(st);
}

QString notARegularFile() {
  return QStringLiteral("The file cannot be opened (it is a device, a pipe or a socket, not a file)");
}

std::optional<QByteArray> readRegularFile(const QString& path, qint64 maxBytes, QString* error) {
  auto fail = [error](const QString& why) -> std::optional<QByteArray> {
    if (error) *error = why;
    return std::nullopt;
  };
  const FileKind kind = fileKind(path);
  if (kind == FileKind::Folder) return fail(QStringLiteral("The file cannot be opened (%1)").arg(systemError(EISDIR)));
  // Missing is not refused here: open below then fails and its error number gives the words.
  if (kind == FileKind::Other) return fail(notARegularFile());
  // Non-blocking, so that a FIFO put in the file's place since the look
  // above does not hold the editor either; what was opened is checked again.
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return fail(QStringLiteral("The file cannot be opened (%1)").arg(systemError(errno)));
  struct stat st {};
  if (::fstat(fd, &st) != 0 || kindOf(st) != FileKind::Regular) {
    ::close(fd);
    return fail(notARegularFile());
  }
  QByteArray bytes;
  // One byte past maxBytes lets a caller see the file is over its limit: with maxBytes 100 and a
  // 500-byte file, 101 bytes come back.
  const qint64 limit = maxBytes + 1;
  // A reported size of 0 starts an empty buffer, which the loop grows as data comes.
  bytes.resize(static_cast<qsizetype>(std::min<qint64>(limit, st.st_size > 0 ? st.st_size : 0)));
  qint64 filled = 0;
  for (;;) {
    if (filled == bytes.size()) {
      if (filled >= limit) break;
      // The file grew since: read on, in steps, up to the limit.
      bytes.resize(static_cast<qsizetype>(std::min<qint64>(limit, filled + 65536)));
    }
    const ssize_t n = ::read(fd, bytes.data() + filled, static_cast<size_t>(bytes.size() - filled));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int code = errno;
      ::close(fd);
      return fail(QStringLiteral("The file cannot be read (%1)").arg(systemError(code)));
    }
    if (n == 0) break;
    filled += n;
  }
  ::close(fd);
  // Trims the buffer when the file shrank after fstat.
  bytes.resize(static_cast<qsizetype>(filled));
  return bytes;
}

}  // namespace quillet::platform
