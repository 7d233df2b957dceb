// Replacing files: a failure at any step leaves the old file whole and no
// hidden file behind; modes and links survive; a batch flushes only what it
// wrote; a signal takes the hidden files with it.
#include "files/safe_write.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include "files/temporary_files.h"

namespace quillet::files {
namespace {

namespace fs = std::filesystem;

// Views the string's own bytes without copying, so the span is valid only while the string lives.
// In a call such as bytesOf("new") the temporary string lasts to the end of that full expression,
// which covers the write it is passed to.
std::span<const std::uint8_t> bytesOf(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Reads the whole file as binary; a file that cannot be opened gives an empty string.
std::string readText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Creates the file or truncates it, then writes the text as it is.
void writeText(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Keeps the permission bits together with the setuid, setgid and sticky bits, or gives -1 when
// stat fails. stat follows symbolic links, so a link reports the mode of its target.
int modeOf(const fs::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

// A fresh folder per test; everything in it, hidden files too, sorted.
class SafeWrite : public ::testing::Test {
 protected:
  // mkdtemp rewrites the XXXXXX in place, which is why it is given the string's writable buffer. A
  // failed ASSERT here stops the test before it runs.
  void SetUp() override {
    std::string name = (fs::path(::testing::TempDir()) / "safe_write_XXXXXX").string();
    ASSERT_NE(::mkdtemp(name.data()), nullptr);
    dir_ = name;
  }
  void TearDown() override { fs::remove_all(dir_); }
  // directory_iterator lists hidden files too, in no set order; sorting makes two listings
  // comparable with ==.
  std::vector<std::string> entries(const fs::path& folder) const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  std::vector<std::string> entries() const { return entries(dir_); }
  fs::path path(const std::string& name) const { return dir_ / name; }
  fs::path dir_;
};

// The disk fills up, or the rename is refused, at each step of a write.
struct FailingStep {
  const char* name;
  int expectedCode;
  SystemCalls calls;
};

// The count sits behind a shared_ptr, so every copy of the std::function draws on the same room.
// With a room of 5, the first write of 100000 bytes puts down 5 and the next call fails with
// ENOSPC.
SystemCalls fullAfter(std::size_t room) {
  auto left = std::make_shared<std::size_t>(room);
  SystemCalls calls;
  calls.write = [left](int fd, const void* data, std::size_t size) -> ssize_t {
    if (*left == 0) {
      errno = ENOSPC;
      return -1;
    }
    const ssize_t n = ::write(fd, data, std::min(size, *left));
    if (n > 0) *left -= std::size_t(n);
    return n;
  };
  return calls;
}

std::vector<FailingStep> failingSteps() {
  SystemCalls takesNothing;
  // A write that returns 0 makes no progress; the cases below expect writeFile to report that as
  // ENOSPC.
  takesNothing.write = [](int, const void*, std::size_t) -> ssize_t { return 0; };
  SystemCalls syncFails;
  syncFails.sync = [](int) {
    errno = EIO;
    return -1;
  };
  SystemCalls renameFails;
  renameFails.rename = [](const char*, const char*) {
    errno = EXDEV;
    return -1;
  };
  return {{"full at once", ENOSPC, fullAfter(0)},
          {"full part way", ENOSPC, fullAfter(5)},
          {"a write takes nothing", ENOSPC, takesNothing},
          {"the sync fails", EIO, syncFails},
          {"the rename fails", EXDEV, renameFails}};
}

// Each failing step is tried both over an existing file and for a new one. Comparing the folder
// listing before and after shows that no hidden file was left behind, and the description must be
// exactly strerror of the code.
TEST_F(SafeWrite, AFailureAtAnyStepLeavesTheOldFileWholeAndNoHiddenFile) {
  const std::string replacement(100000, 'n');
  for (const FailingStep& step : failingSteps()) {
    for (const bool oldFile : {true, false}) {
      SCOPED_TRACE(std::string(step.name) + (oldFile ? ", over an old file" : ", a new file"));
      const fs::path target = path("icon.ico");
      // Removing the target first lets each round start from the state its trace names.
      fs::remove(target);
      if (oldFile) writeText(target, "the old file's own bytes");
      const std::vector<std::string> before = entries();
      const auto failed = writeFile(target, bytesOf(replacement), step.calls);
      ASSERT_TRUE(failed);
      EXPECT_EQ(failed->code, step.expectedCode);
      EXPECT_EQ(failed->description, std::strerror(step.expectedCode));
      EXPECT_EQ(entries(), before);
      if (oldFile) {
        EXPECT_EQ(readText(target), "the old file's own bytes");
      }
    }
  }
}

// A replaced file keeps its old mode whatever the umask, so 0640 under 077 stays 0640. A new file
// gets 0666 with the umask bits cleared: 0666 & ~022 is 0644, and 0666 & ~077 is 0600.
TEST_F(SafeWrite, AReplacedFileKeepsItsModeAndANewOneFollowsTheUmask) {
  struct Case {
    const char* name;
    int oldMode;  // -1: no old file
    mode_t umask;
    int expected;
  };
  const Case cases[] = {{"private file", 0600, 022, 0600},
                        {"group readable", 0640, 077, 0640},
                        {"executable", 0755, 022, 0755},
                        {"new, usual umask", -1, 022, 0644},
                        {"new, private umask", -1, 077, 0600}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path target = path(std::string(c.name) + ".ico");
    if (c.oldMode >= 0) {
      writeText(target, "old");
      ASSERT_EQ(::chmod(target.c_str(), mode_t(c.oldMode)), 0);
    }
    // The umask belongs to the whole process, so it is put back right after the write and later
    // cases and tests are not affected.
    const mode_t saved = ::umask(c.umask);
    const auto failed = writeFile(target, bytesOf("new"));
    ::umask(saved);
    ASSERT_FALSE(failed) << failed->description;
    EXPECT_EQ(readText(target), "new");
    EXPECT_EQ(modeOf(target), c.expected);
  }
}

TEST_F(SafeWrite, ASymbolicLinkIsWrittenThroughAndStays) {
  struct Case {
    const char* name;
    const char* file;                                        // the file the links lead to, made beforehand unless empty
    std::vector<std::pair<const char*, const char*>> links;  // link, what it holds; the first is written
    std::vector<std::string> inReal;                         // no hidden file among them
  };
  const Case cases[] = {
      {"beside its file", "real/icon.ico", {{"real/link.ico", "icon.ico"}}, {"icon.ico", "link.ico"}},
      {"in another folder", "real/icon.ico", {{"links/link.ico", "../real/icon.ico"}}, {"icon.ico"}},
      {"a link to a link",
       "real/icon.ico",
       {{"links/outer.ico", "inner.ico"}, {"links/inner.ico", "../real/icon.ico"}},
       {"icon.ico"}},
      {"to nowhere yet", "", {{"links/link.ico", "../real/icon.ico"}}, {"icon.ico"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(path("real"));
    fs::remove_all(path("links"));
    fs::create_directories(path("real"));
    fs::create_directories(path("links"));
    if (*c.file) {
      writeText(path(c.file), "old");
      ASSERT_EQ(::chmod(path(c.file).c_str(), 0600), 0);
    }
    // The links are made after the target, and in the last case there is no target yet, so the
    // first write goes through a dangling link.
    for (const auto& [link, to] : c.links) fs::create_symlink(to, path(link));
    const auto failed = writeFile(path(c.links.front().first), bytesOf("through the link"));
    ASSERT_FALSE(failed) << failed->description;
    // Every link in the chain must still be a link holding its original text, which shows that the
    // write landed on the final file instead of replacing a link with a plain file.
    for (const auto& [link, to] : c.links) {
      EXPECT_TRUE(fs::is_symlink(path(link))) << link;
      EXPECT_EQ(fs::read_symlink(path(link)), fs::path(to)) << link;
    }
    EXPECT_EQ(readText(path("real/icon.ico")), "through the link");
    if (*c.file) {
      EXPECT_EQ(modeOf(path("real/icon.ico")), 0600);
    }
    // The expected names carry no hidden file, so after the write the real folder holds only what
    // the case lists.
    EXPECT_EQ(entries(path("real")), c.inReal);
  }
}

// A fifo is refused with EINVAL and a folder with EISDIR. Neither is replaced or removed, and no
// new entry appears beside them.
TEST_F(SafeWrite, AFolderOrAFifoInThePlaceIsLeftAlone) {
  ASSERT_EQ(::mkfifo(path("fifo.ico").c_str(), 0600), 0);
  fs::create_directory(path("folder.ico"));
  const std::vector<std::string> before = entries();
  const auto intoFifo = writeFile(path("fifo.ico"), bytesOf("x"));
  ASSERT_TRUE(intoFifo);
  EXPECT_EQ(intoFifo->code, EINVAL);
  const auto intoFolder = writeFile(path("folder.ico"), bytesOf("x"));
  ASSERT_TRUE(intoFolder);
  EXPECT_EQ(intoFolder->code, EISDIR);
  EXPECT_TRUE(fs::is_fifo(path("fifo.ico")));
  EXPECT_TRUE(fs::is_directory(path("folder.ico")));
  EXPECT_EQ(entries(), before);
}

// Every file synced before the first rename, none while the batch is
// staged; each folder synced once, after the renames; nothing else flushed.
// The files are synced side by side, so the steps come from several threads.
TEST_F(SafeWrite, ABatchSyncsEachFileThenEachFolderOnce) {
  fs::create_directories(path("a"));
  fs::create_directories(path("b"));
  std::mutex guard;
  std::vector<std::string> steps;
  // The sync hook may run on several threads at once, so each step is recorded under the mutex.
  const auto step = [&](std::string what) {
    const std::lock_guard<std::mutex> lock(guard);
    steps.push_back(std::move(what));
  };
  SystemCalls calls;
  calls.sync = [&](int fd) {
    struct stat info {};
    ::fstat(fd, &info);
    // The hook is given only a descriptor, so fstat tells a folder's sync from a file's.
    step(S_ISDIR(info.st_mode) ? "sync folder" : "sync file");
    return ::fsync(fd);
  };
  calls.rename = [&](const char* from, const char* to) {
    step("rename " + fs::path(to).filename().string());
    return ::rename(from, to);
  };
  FileBatch batch(calls);
  // Staging alone must neither sync nor rename anything, which the empty step list checks next.
  for (const char* name : {"a/1.ico", "a/2.ico", "b/3.ico"}) ASSERT_FALSE(batch.stage(path(name), bytesOf(name)));
  EXPECT_TRUE(steps.empty());
  EXPECT_TRUE(batch.commit().empty());
  // Three file syncs come first, then the renames in staging order, then one sync for each of the
  // two folders, a and b.
  EXPECT_EQ(steps, (std::vector<std::string>{"sync file", "sync file", "sync file", "rename 1.ico", "rename 2.ico",
                                             "rename 3.ico", "sync folder", "sync folder"}));
  EXPECT_EQ(readText(path("b/3.ico")), "b/3.ico");
}

// A file that cannot be synced is not put in place; the others are, and no
// old file is replaced before every new one is on the disk.
TEST_F(SafeWrite, ABatchReportsTheFileItCouldNotSyncAndPutsTheOthersInPlace) {
  for (const char* name : {"1.ico", "2.ico", "3.ico"}) writeText(path(name), "old");
  // These are atomics because the sync hook can run on several threads. Any rename counted while
  // file syncs remain would mean an old file was replaced before every new one was synced.
  std::atomic<int> renamedBeforeLastSync{0};
  std::atomic<int> syncsLeft{3};
  SystemCalls calls;
  calls.sync = [&](int fd) {
    struct stat info {};
    ::fstat(fd, &info);
    if (S_ISDIR(info.st_mode)) return ::fsync(fd);
    --syncsLeft;
    // The descriptor carries no name, so the second file is picked out by its size of two bytes.
    if (info.st_size == 2) {  // "22", the second file
      errno = EIO;
      return -1;
    }
    return ::fsync(fd);
  };
  calls.rename = [&](const char* from, const char* to) {
    if (syncsLeft > 0) ++renamedBeforeLastSync;
    return ::rename(from, to);
  };
  FileBatch batch(calls);
  ASSERT_FALSE(batch.stage(path("1.ico"), bytesOf("1")));
  ASSERT_FALSE(batch.stage(path("2.ico"), bytesOf("22")));
  ASSERT_FALSE(batch.stage(path("3.ico"), bytesOf("333")));
  const std::vector<FileBatch::Failure> failed = batch.commit();
  ASSERT_EQ(failed.size(), 1u);
  // staged is the zero-based position in staging order, so 1 is the second file.
  EXPECT_EQ(failed[0].staged, 1u);
  EXPECT_EQ(failed[0].error.code, EIO);
  EXPECT_EQ(renamedBeforeLastSync, 0);
  EXPECT_EQ(readText(path("1.ico")), "1");
  EXPECT_EQ(readText(path("2.ico")), "old");
  EXPECT_EQ(readText(path("3.ico")), "333");
  // The listing shows that the file which failed to sync left no hidden file behind either.
  EXPECT_EQ(entries(), (std::vector<std::string>{"1.ico", "2.ico", "3.ico"}));
}

TEST_F(SafeWrite, ABatchReportsTheFileItCouldNotRenameAndPutsTheOthersInPlace) {
  for (const char* name : {"1.ico", "2.ico", "3.ico"}) writeText(path(name), "old");
  SystemCalls calls;
  calls.rename = [](const char* from, const char* to) {
    // Only the rename onto 2.ico is refused, with EACCES.
    if (fs::path(to).filename() != "2.ico") return ::rename(from, to);
    errno = EACCES;
    return -1;
  };
  FileBatch batch(calls);
  for (const char* name : {"1.ico", "2.ico", "3.ico"}) ASSERT_FALSE(batch.stage(path(name), bytesOf("new")));
  const std::vector<FileBatch::Failure> failed = batch.commit();
  ASSERT_EQ(failed.size(), 1u);
  EXPECT_EQ(failed[0].staged, 1u);
  EXPECT_EQ(failed[0].error.code, EACCES);
  EXPECT_EQ(readText(path("1.ico")), "new");
  EXPECT_EQ(readText(path("2.ico")), "old");
  EXPECT_EQ(readText(path("3.ico")), "new");
  EXPECT_EQ(entries(), (std::vector<std::string>{"1.ico", "2.ico", "3.ico"}));
}

TEST_F(SafeWrite, ABatchNotCommittedReplacesNothingAndLeavesNoHiddenFile) {
  writeText(path("old.ico"), "old");
  {
    // Destroying the batch without a commit must remove both hidden files and leave old.ico as it
    // was. The count of 3 while the batch lives shows that staging puts its hidden files in the
    // target folder.
    FileBatch batch;
    ASSERT_FALSE(batch.stage(path("old.ico"), bytesOf("new")));
    ASSERT_FALSE(batch.stage(path("new.ico"), bytesOf("new")));
    EXPECT_EQ(entries().size(), 3u);  // the old file and two hidden ones
  }
  EXPECT_EQ(entries(), std::vector<std::string>{"old.ico"});
  EXPECT_EQ(readText(path("old.ico")), "old");
}

// Staged files stay open until they are synced; a batch of more files than
// the program may open still writes them all and leaves it room to open its
// inputs. In a child, whose limit is lowered.
TEST_F(SafeWrite, ABatchLargerThanTheOpenFileLimitIsWrittenWhole) {
  // Forking keeps the lowered limit of 40 descriptors in the child, below the 100 staged files.
  // After each stage the child opens /dev/null to prove a descriptor is still free. Exit codes 3
  // to 6 name the step that failed, and std::_Exit skips the atexit handlers and static
  // destructors the child shares with the test runner.
  constexpr int kFiles = 100;
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const struct rlimit limit { 40, 40 };
    if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) std::_Exit(3);
    FileBatch batch;
    for (int i = 0; i < kFiles; ++i) {
      if (batch.stage(path(std::to_string(i) + ".ico"), bytesOf(std::to_string(i)))) std::_Exit(4);
      const int input = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
      if (input < 0) std::_Exit(5);
      ::close(input);
    }
    std::_Exit(batch.commit().empty() ? 0 : 6);
  }
  int status = 0;
  // The parent accepts only a normal exit with status 0, then checks that every file holds its own
  // number.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(entries().size(), std::size_t(kFiles));
  for (int i = 0; i < kFiles; ++i) EXPECT_EQ(readText(path(std::to_string(i) + ".ico")), std::to_string(i));
}

// In a child, which the signal ends: the hidden files of the batch under way
// go, the files already in place stay, and the parent sees the signal.
TEST_F(SafeWrite, ASignalRemovesTheHiddenFilesAndEndsTheProgramByIt) {
  // Each signal gets a fresh folder. done.ico is written whole before the batch, 40 files are
  // staged, and the replacement of old.ico is staged last. std::_Exit(6) is reached only if raise
  // returns.
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    fs::remove_all(path("out"));
    fs::create_directories(path("out"));
    writeText(path("out/old.ico"), "old");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      removeTemporaryFilesOnSignals();
      if (writeFile(path("out/done.ico"), bytesOf("done"))) std::_Exit(3);
      FileBatch batch;
      for (int i = 0; i < 40; ++i)  // more than one block of the list
        if (batch.stage(path("out/" + std::to_string(i) + ".ico"), bytesOf("part"))) std::_Exit(4);
      if (batch.stage(path("out/old.ico"), bytesOf("new"))) std::_Exit(5);
      ::raise(signal);
      std::_Exit(6);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The exit status is printed so that a child which exited instead of being signalled shows
    // why.
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), signal);
    // Only the finished file and the untouched old file remain; every hidden file of the batch is
    // gone.
    EXPECT_EQ(entries(path("out")), (std::vector<std::string>{"done.ico", "old.ico"}));
    EXPECT_EQ(readText(path("out/old.ico")), "old");
  }
}

// A program started with a signal ignored (nohup) keeps ignoring it.
TEST_F(SafeWrite, ASignalIgnoredAtTheStartStaysIgnored) {
  // SIGHUP is ignored before the handlers are installed. The raised SIGHUP must then do nothing,
  // so the child goes on to commit and exits 0 with kept.ico in place.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::signal(SIGHUP, SIG_IGN);
    removeTemporaryFilesOnSignals();
    FileBatch batch;
    if (batch.stage(path("kept.ico"), bytesOf("kept"))) std::_Exit(4);
    ::raise(SIGHUP);
    std::_Exit(batch.commit().empty() ? 0 : 5);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(entries(), std::vector<std::string>{"kept.ico"});
}

}  // namespace
}  // namespace quillet::files
