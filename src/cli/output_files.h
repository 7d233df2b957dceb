#pragma once
// The files a command writes, all through the one file writer.
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "cli/cli_common.h"
#include "files/safe_write.h"

namespace quillet::cli {

// A command's output files: each written to a hidden file beside its place,
// then all put in place together by commit, so no old file is replaced before
// every new one is on the disk. A file that fails is named among the failures
// by the input it came from.
class OutputBatch {
 public:
  explicit OutputBatch(Failures& failures) : failures_(failures) {}

  // Writes the hidden file; false, with `input` named among the failures,
  // when it cannot be written or when another input of the batch already
  // writes that file (it is never silently replaced by the second).
  bool stage(const fs::path& target, const std::vector<std::uint8_t>& bytes, const std::string& input);
  // Puts every staged file in its place.
  void commit();

 private:
  Failures& failures_;
  files::FileBatch batch_;
  std::vector<std::pair<fs::path, std::string>> staged_;  // each staged file and its input, in order
};

// One file, written as a batch of one; false with the reason in `error`.
bool writeWholeFile(const fs::path& path, const std::vector<std::uint8_t>& bytes, std::string& error);

}  // namespace quillet::cli
