#pragma once
#include <sys/types.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quillet::files {

// Why a file was not written: the system's error number and its words.
struct WriteError {
  int code = 0;
  std::string description;
};

// The calls that can fail once the temporary file exists; tests replace them
// to fail part-way, as a disk that fills up does (a full disk often shows
// only at the sync, after every write succeeded). `sync` flushes files and,
// after the renames, their folders; a batch calls it from several threads at
// once.
struct SystemCalls {
  std::function<ssize_t(int, const void*, std::size_t)> write = ::write;
  std::function<int(int)> sync = ::fsync;
  std::function<int(const char*, const char*)> rename = ::rename;
};

// Files written together, and the one way Quillet replaces any file. Each
// goes to a hidden file beside its place (".name.XXXXXX"), written, synced
// and closed with every step checked; only once every file of the batch is
// on the disk do they replace what is there, each by a rename. On any failure
// the hidden file goes and the old file stays whole. A replaced file keeps its
// mode; through a symbolic link the file it names is replaced and the link
// stays. Nothing flushes more than what was written: each file, then each
// folder once after the renames.
//
// A file's way to the disk starts as soon as it is written, and commit syncs
// the files side by side, so that a batch waits for about one journal commit
// rather than one per file.
class FileBatch {
 public:
  explicit FileBatch(SystemCalls calls = {});
  FileBatch(const FileBatch&) = delete;
  FileBatch& operator=(const FileBatch&) = delete;
  ~FileBatch();  // removes the hidden files of a batch not committed

  // Writes the hidden file for `path`. Nothing when it is written; it is then
  // the next staged file in commit's numbering (0, 1, ...), and commit puts it
  // in place only once it is on the disk.
  std::optional<WriteError> stage(const std::string& path, std::span<const std::uint8_t> bytes);

  struct Failure {
    std::size_t staged = 0;  // which staged file, in staging order
    WriteError error;
  };
  // Syncs every staged file, then puts each that is on the disk in its place;
  // those that could not be, and why.
  std::vector<Failure> commit();

 private:
  struct Staged {
    std::string target;  // the file replaced, links followed
    std::string temporary;
    int listed = -1;    // its slot among the temporary files
    int fd = -1;        // open until synced
    int syncError = 0;  // why it cannot be put in place, once synced
  };
  // Syncs and closes the staged files still open.
  void syncOpen();
  SystemCalls calls_;
  std::vector<Staged> staged_;
  std::size_t open_ = 0;  // staged files not yet synced, the last ones
};

// One file, written as a batch of one.
std::optional<WriteError> writeFile(const std::string& path, std::span<const std::uint8_t> bytes,
                                    const SystemCalls& calls = {});

}  // namespace quillet::files
