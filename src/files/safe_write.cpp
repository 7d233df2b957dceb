#include "files/safe_write.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <random>

#include "files/temporary_files.h"

namespace quillet::files {

namespace {

WriteError failure(int code) { return WriteError{code, std::strerror(code)}; }

std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file a path names once every symbolic link on the way is followed, so
// that the link stays and the file it leads to is replaced. A link to nowhere
// yet leads to the file it names, which is then made.
std::optional<std::string> followLinks(std::string path, WriteError& error) {
  for (int hop = 0; hop < 40; ++hop) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    std::string target(PATH_MAX, '\0');
    const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
    if (length < 0) {
      error = failure(errno);
      return std::nullopt;
    }
    target.resize(static_cast<std::size_t>(length));
    path = target.front() == '/' ? target : folderOf(path) + "/" + target;
  }
  error = failure(ELOOP);
  return std::nullopt;
}

// ".name." and six letters or digits: hidden while it exists, and nobody
// else's name.
std::string temporaryName(const std::string& target) {
  static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::mt19937 random{std::random_device{}()};
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
  std::string name = folderOf(target) + "/." + nameOf(target) + ".";
  for (int i = 0; i < 6; ++i) name += kLetters[pick(random)];
  return name;
}

}  // namespace

FileBatch::FileBatch(SystemCalls calls) : calls_(std::move(calls)) {}

FileBatch::~FileBatch() {
  for (const Staged& file : staged_) {
    const TemporaryFiles::Held held;
    ::unlink(file.temporary.c_str());
    TemporaryFiles::remove(file.listed);
  }
}

std::optional<WriteError> FileBatch::stage(const std::string& path, std::span<const std::uint8_t> bytes) {
  WriteError error;
  const std::optional<std::string> target = followLinks(path, error);
  if (!target) return error;
  struct stat old {};
  const bool exists = ::stat(target->c_str(), &old) == 0;
  if (!exists && errno != ENOENT) return failure(errno);
  // Renaming over a FIFO or a device would put a file in its place; over a
  // folder the rename itself fails.
  if (exists && !S_ISREG(old.st_mode) && !S_ISDIR(old.st_mode)) return failure(EINVAL);
  const bool replacing = exists && S_ISREG(old.st_mode);

  Staged file{*target, {}, -1};
  int fd = -1;
  for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
    file.temporary = temporaryName(*target);
    const TemporaryFiles::Held held;
    file.listed = TemporaryFiles::add(file.temporary);
    if (file.listed < 0) return failure(ENAMETOOLONG);
    // The mode before the umask, as any new file gets it.
    fd = ::open(file.temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      const int code = errno;
      TemporaryFiles::remove(file.listed);
      if (code != EEXIST) return failure(code);
    }
  }
  if (fd < 0) return failure(EEXIST);

  const auto abandon = [&](int code) {
    if (fd >= 0) ::close(fd);
    const TemporaryFiles::Held held;
    ::unlink(file.temporary.c_str());
    TemporaryFiles::remove(file.listed);
    return failure(code);
  };
  // A replaced file keeps who may read it.
  if (replacing && ::fchmod(fd, old.st_mode & 07777) != 0) return abandon(errno);
  const std::uint8_t* data = bytes.data();
  std::size_t left = bytes.size();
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
  staged_.push_back(std::move(file));
  return std::nullopt;
}

std::vector<FileBatch::Failure> FileBatch::commit() {
  std::vector<Failure> failed;
  std::vector<std::string> folders;
  for (std::size_t i = 0; i < staged_.size(); ++i) {
    const Staged& file = staged_[i];
    const TemporaryFiles::Held held;
    if (calls_.rename(file.temporary.c_str(), file.target.c_str()) != 0) {
      failed.push_back({i, failure(errno)});
      ::unlink(file.temporary.c_str());
    } else if (std::string folder = folderOf(file.target);
               std::find(folders.begin(), folders.end(), folder) == folders.end()) {
      folders.push_back(std::move(folder));
    }
    TemporaryFiles::remove(file.listed);
  }
  staged_.clear();
  // Each folder's entries are synced once, so that after a crash the names
  // lead to the new files. Best effort: some file systems cannot sync a
  // folder, and the files themselves are already safe.
  for (const std::string& folder : folders) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) continue;
    calls_.sync(fd);
    ::close(fd);
  }
  return failed;
}

std::optional<WriteError> writeFile(const std::string& path, std::span<const std::uint8_t> bytes,
                                    const SystemCalls& calls) {
  FileBatch batch(calls);
  if (auto failed = batch.stage(path, bytes)) return failed;
  std::vector<FileBatch::Failure> failed = batch.commit();
  if (failed.empty()) return std::nullopt;
  return std::move(failed.front().error);
}

}  // namespace quillet::files
