/*
 * Lets one copy per user run, using an exclusive flock on a lock file and a Unix stream socket in
 * the same folder. tryBecomePrimary takes the lock and then listens. acceptPeer admits only
 * connections whose peer has this process's user id. readPeer gathers a connection's bytes until
 * the sender closes, then decodes them and emits argumentsReceived. A copy that fails to get the
 * lock calls sendToPrimary, which connects, writes zero-ended UTF-8 arguments and closes. peers_
 * maps each open connection's descriptor to its notifier and buffer.
 */
#include "platform/qt/single_instance.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <cstring>

namespace quillet::platform {

namespace {

// A hand-over is a few paths; anything larger is not one of ours.
constexpr qsizetype kMaxMessage = 1 << 20;

// Because of the memset, the byte after the copied path stays zero, so the encoded path must be at
// least one byte shorter than sun_path or false is returned.
bool socketAddress(const QString& path, sockaddr_un& addr) {
  const QByteArray native = QFile::encodeName(path);
  std::memset(&addr, 0, sizeof addr);
  addr.sun_family = AF_UNIX;
  if (native.size() >= static_cast<qsizetype>(sizeof addr.sun_path)) return false;
  std::memcpy(addr.sun_path, native.constData(), static_cast<std::size_t>(native.size()));
  return true;
}

// Arguments travel as UTF-8 texts, each ended by a zero byte.
QByteArray encode(const QStringList& args) {
  QByteArray bytes;
  for (const QString& a : args) bytes += a.toUtf8() + '\0';
  return bytes;
}

// Bytes after the last zero byte are dropped: "a\0b" decodes to just "a", and "\0" decodes to one
// empty string.
QStringList decode(const QByteArray& bytes) {
  QStringList args;
  qsizetype start = 0;
  for (qsizetype i = 0; i < bytes.size(); ++i)
    if (bytes[i] == '\0') {
      args << QString::fromUtf8(bytes.mid(start, i - start));
      start = i + 1;
    }
  return args;
}

}  // namespace

SingleInstance::SingleInstance(QString folder, QObject* parent) : QObject(parent), folder_(std::move(folder)) {
  if (folder_.isEmpty()) folder_ = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  // Used only when no runtime folder is known.
  if (folder_.isEmpty()) folder_ = QDir::tempPath();
  QDir().mkpath(folder_);
}

// Peers are dropped first, and the listener's notifier is deleted before its descriptor closes.
// The socket file is unlinked only when this copy bound it.
SingleInstance::~SingleInstance() {
  while (!peers_.empty()) dropPeer(peers_.begin()->first);
  if (listenFd_ >= 0) {
    delete listener_;
    ::close(listenFd_);
    ::unlink(QFile::encodeName(socketPath()).constData());
  }
  if (lockFd_ >= 0) ::close(lockFd_);  // releases the lock
}

QString SingleInstance::socketPath() const { return folder_ + "/quillet.socket"; }

bool SingleInstance::tryBecomePrimary() {
  const QByteArray lockPath = QFile::encodeName(folder_ + "/quillet.lock");
  const int fd = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return true;  // no lock to be had: run rather than refuse to start
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return false;
  }
  lockFd_ = fd;

  // From here on this is the only copy; a failure below only means later
  // copies cannot hand their files over.
  sockaddr_un addr;
  if (!socketAddress(socketPath(), addr)) return true;
  ::unlink(addr.sun_path);  // left by a copy that was killed
  const int sock = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (sock < 0) return true;
  const mode_t old = ::umask(0077);  // only this user may connect
  const bool bound = ::bind(sock, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
  ::umask(old);
  // A backlog of 8 pending connections.
  if (!bound || ::listen(sock, 8) != 0) {
    ::close(sock);
    return true;
  }
  listenFd_ = sock;
  listener_ = new QSocketNotifier(sock, QSocketNotifier::Read, this);
  connect(listener_, &QSocketNotifier::activated, this, &SingleInstance::acceptPeer);
  return true;
}

void SingleInstance::acceptPeer() {
  for (;;) {
    // The socket is non-blocking, so accepting repeats until accept fails; each activation takes
    // every pending connection.
    const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) return;
    // Only a copy run by the same user may hand over files.
    ucred peer{};
    socklen_t len = sizeof peer;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &len) != 0 || peer.uid != ::getuid()) {
      ::close(fd);
      continue;
    }
    auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    // Keyed by descriptor; the lambda below finds its entry by that same number.
    peers_[fd] = Peer{notifier, {}};
    connect(notifier, &QSocketNotifier::activated, this, [this, fd] { readPeer(fd); });
  }
}

void SingleInstance::readPeer(int fd) {
  auto it = peers_.find(fd);
  if (it == peers_.end()) return;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      it->second.data.append(buffer, n);
      // Past 1 << 20 bytes the connection is dropped and nothing is emitted.
      if (it->second.data.size() > kMaxMessage) return dropPeer(fd);
      continue;
    }
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;  // more to come
    // A read of 0 means the sender closed; any other error also ends the message with what has
    // arrived.
    break;  // the sender is done (or gone)
  }
  // Decoded before dropPeer, which erases the entry holding the buffer.
  const QStringList args = decode(it->second.data);
  dropPeer(fd);
  emit argumentsReceived(args);
}

void SingleInstance::dropPeer(int fd) {
  auto it = peers_.find(fd);
  if (it == peers_.end()) return;
  // Disabled before deleteLater so it cannot fire on the closed descriptor while it waits to be
  // deleted.
  it->second.notifier->setEnabled(false);
  it->second.notifier->deleteLater();
  ::close(fd);
  peers_.erase(it);
}

bool SingleInstance::sendToPrimary(const QStringList& args, int timeoutMs) const {
  sockaddr_un addr;
  if (!socketAddress(socketPath(), addr)) return false;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  // For example, 1500 ms gives {1, 500000}: whole seconds and the remainder in microseconds.
  timeval timeout{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
  bool ok = ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
  const QByteArray bytes = encode(args);
  // Partial writes continue from `sent`; EINTR retries, and a write of 0 or any other error ends
  // the loop with false.
  for (qsizetype sent = 0; ok && sent < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.constData() + sent, static_cast<std::size_t>(bytes.size() - sent));
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) sent += n;
  }
  ::close(fd);
  return ok;
}

}  // namespace quillet::platform
