#pragma once
// What every quillet-cli command shares: exit codes, usage errors, failures
// named on stderr, and small parsers of the command line's values.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace quillet::cli {

namespace fs = std::filesystem;

inline constexpr int kExitSomeFailed = 1;
inline constexpr int kExitUsage = 2;

// A mistake in the command line found after parsing (a combination the
// parser cannot check): reported like the parser's own, exit 2.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Counts the files that failed; each is named on stderr as it fails.
struct Failures {
  int count = 0;
  void report(const std::string& file, const std::string& why);
  int exitCode() const { return count == 0 ? 0 : kExitSomeFailed; }
};

// The output folder, made when missing; a usage error when it cannot be.
void makeFolder(const std::string& folder);
std::string lowerExtension(const fs::path& path);
bool isAniBytes(const std::vector<std::uint8_t>& bytes);
// The values of --hotspot ("X,Y"), --size ("WxH", each side up to 65535) and
// --sizes ("16,24,32", each up to the largest set size), read by the core's
// parsers; a usage error naming the option when the text is not of that form.
std::pair<int, int> hotSpotOption(const std::string& text);
std::pair<int, int> sizeOption(const std::string& text);
std::vector<int> setSizesOption(const std::string& text);

}  // namespace quillet::cli
