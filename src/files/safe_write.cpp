#include "files/safe_write.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <random>
#include <system_error>
#include <thread>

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

// Hands the file's bytes to the disk without waiting, so that they are
// mostly there when commit syncs it. Only a head start: the sync decides.
void startWriteback(int fd) {
#if defined(__linux__)
  ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
#else
  (void)fd;
#endif
}

// How many staged files stay open before they are synced early: a batch of
// thousands must leave the program room to open its inputs. Read each time,
// as the limit can change while the program runs.
std::size_t mostOpen() {
  struct rlimit limit {};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 256;
  return std::clamp<std::size_t>(static_cast<std::size_t>(limit.rlim_cur) / 8, 1, 256);
}

// Syncs wait for the disk, not the processor: side by side, the file system
// writes them in one journal commit instead of one after another.
constexpr unsigned kSyncThreads = 16;

}  // namespace

FileBatch::FileBatch(SystemCalls calls) : calls_(std::move(calls)) {}

FileBatch::~FileBatch() {
  for (const Staged& file : staged_) {
    if (file.fd >= 0) ::close(file.fd);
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

  Staged file;
  file.target = *target;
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
  startWriteback(fd);
  file.fd = fd;
  staged_.push_back(std::move(file));
  if (++open_ >= mostOpen()) syncOpen();
  return std::nullopt;
}

void FileBatch::syncOpen() {
  const std::span<Staged> files(staged_.data() + (staged_.size() - open_), open_);
  open_ = 0;
  const auto syncOne = [this](Staged& file) {
    int code = calls_.sync(file.fd) != 0 ? errno : 0;
    if (::close(file.fd) != 0 && code == 0) code = errno;
    file.fd = -1;
    file.syncError = code;  // worded by commit: strerror is not for several threads
  };
  std::atomic<std::size_t> next{0};
  const auto work = [&] {
    for (std::size_t i = next++; i < files.size(); i = next++) syncOne(files[i]);
  };
  std::vector<std::thread> helpers;
  const std::size_t wanted = std::min<std::size_t>(kSyncThreads, files.size()) - (files.empty() ? 0 : 1);
  try {
    for (std::size_t i = 0; i < wanted; ++i) helpers.emplace_back(work);
  } catch (const std::system_error&) {
    // Fewer threads only means slower: this one syncs what they would have.
  }
  work();
  for (std::thread& helper : helpers) helper.join();
}

std::vector<FileBatch::Failure> FileBatch::commit() {
  syncOpen();
  std::vector<Failure> failed;
  std::vector<std::string> folders;
  for (std::size_t i = 0; i < staged_.size(); ++i) {
    const Staged& file = staged_[i];
    const TemporaryFiles::Held held;
    if (file.syncError != 0) {
      failed.push_back({i, failure(file.syncError)});
      ::unlink(file.temporary.c_str());
    } else if (calls_.rename(file.temporary.c_str(), file.target.c_str()) != 0) {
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
