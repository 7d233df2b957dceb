/*
 * Sends a command's output files through files::FileBatch and keeps, for each staged file, its
 * normalized path and the input it came from, so failures are reported against that input. stage
 * turns down a second file for the same path before touching the disk. commit finds each failure's
 * input by the failure's staged index, so staged_ must grow exactly in step with the batch.
 */
#include "cli/output_files.h"

#include <algorithm>

namespace quillet::cli {

namespace {

std::string cannotWrite(const fs::path& target, const files::WriteError& error) {
  return "cannot write " + target.string() + ": " + error.description;
}

}  // namespace

bool OutputBatch::stage(const fs::path& target, const std::vector<std::uint8_t>& bytes, const std::string& input) {
  // Normalizing makes "out/./a.ico" and "out/a.ico" count as the same target.
  const fs::path place = target.lexically_normal();
  const auto taken =
      std::find_if(staged_.begin(), staged_.end(), [&](const auto& staged) { return staged.first == place; });
  if (taken != staged_.end()) {
    failures_.report(input, "not written: " + target.string() + " is the output of " + taken->second + " too");
    return false;
  }
  if (const auto failed = batch_.stage(target.string(), bytes)) {
    failures_.report(input, cannotWrite(target, *failed));
    return false;
  }
  staged_.emplace_back(place, input);
  return true;
}

void OutputBatch::commit() {
  for (const files::FileBatch::Failure& failed : batch_.commit()) {
    // failed.staged is the file's position in staging order, which is also its index in staged_.
    const auto& [target, input] = staged_[failed.staged];
    failures_.report(input, cannotWrite(target, failed.error));
  }
  staged_.clear();
}

bool writeWholeFile(const fs::path& path, const std::vector<std::uint8_t>& bytes, std::string& error) {
  if (const auto failed = files::writeFile(path.string(), bytes)) {
    error = cannotWrite(path, *failed);
    return false;
  }
  return true;
}

}  // namespace quillet::cli
