#include "cli/cli_common.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace quillet::cli {

void Failures::report(const std::string& file, const std::string& why) {
  std::fprintf(stderr, "quillet-cli: %s: %s\n", file.c_str(), why.c_str());
  ++count;
}

void makeFolder(const std::string& folder) {
  std::error_code code;
  fs::create_directories(folder, code);
  if (code) throw UsageError("cannot make the folder " + folder + ": " + code.message());
}

std::string lowerExtension(const fs::path& path) {
  std::string ext = path.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (!ext.empty() && ext.front() == '.') ext.erase(0, 1);
  return ext;
}

bool isAniBytes(const std::vector<std::uint8_t>& bytes) {
  return bytes.size() >= 12 && std::memcmp(bytes.data(), "RIFF", 4) == 0 &&
         std::memcmp(bytes.data() + 8, "ACON", 4) == 0;
}

std::optional<std::pair<int, int>> parsePair(const std::string& text, char separator) {
  const auto at = text.find(separator);
  if (at == std::string::npos) return std::nullopt;
  try {
    std::size_t used1 = 0, used2 = 0;
    const std::string first = text.substr(0, at), second = text.substr(at + 1);
    const int a = std::stoi(first, &used1);
    const int b = std::stoi(second, &used2);
    if (used1 != first.size() || used2 != second.size()) return std::nullopt;
    return std::pair{a, b};
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace quillet::cli
