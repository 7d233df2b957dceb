/*
 * Holds the helpers that every command shares. Each failed file is reported on stderr and counted,
 * and output folders are created when missing. Files are classified by a lower-cased extension or
 * by their ANI header bytes. Option text is turned into values by the core parsers, and text that
 * does not parse throws a UsageError naming the option.
 */
#include "cli/cli_common.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "core/io/icon_set.h"
#include "core/io/value_text.h"

namespace quillet::cli {

// The line reads "quillet-cli: FILE: WHY", and the count decides exitCode.
void Failures::report(const std::string& file, const std::string& why) {
  std::fprintf(stderr, "quillet-cli: %s: %s\n", file.c_str(), why.c_str());
  ++count;
}

void makeFolder(const std::string& folder) {
  std::error_code code;
  fs::create_directories(folder, code);
  // This overload of create_directories reports through code instead of throwing, and a folder
  // that already exists is not an error.
  if (code) throw UsageError("cannot make the folder " + folder + ": " + code.message());
}

std::string lowerExtension(const fs::path& path) {
  std::string ext = path.extension().string();
  // The cast to unsigned char keeps tolower defined for bytes above 127. For example, "Icon.ICO"
  // gives "ico", and a path with no extension gives "".
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (!ext.empty() && ext.front() == '.') ext.erase(0, 1);
  return ext;
}

// Only "RIFF" at offset 0 and "ACON" at offset 8 are checked; the size in bytes 4 to 7 is not.
bool isAniBytes(const std::vector<std::uint8_t>& bytes) {
  return bytes.size() >= 12 && std::memcmp(bytes.data(), "RIFF", 4) == 0 &&
         std::memcmp(bytes.data() + 8, "ACON", 4) == 0;
}

std::pair<int, int> hotSpotOption(const std::string& text) {
  const auto spot = parseHotSpot(text);
  if (!spot) throw UsageError("--hotspot wants X,Y, not \"" + text + "\"");
  return *spot;
}

std::pair<int, int> sizeOption(const std::string& text) {
  // Each side may be at most 65535.
  const auto size = parseSize(text, 65535);
  if (!size) throw UsageError("--size wants WxH, not \"" + text + "\"");
  return *size;
}

std::vector<int> setSizesOption(const std::string& text) {
  auto sizes = parseSizeList(text, kMaxSetSize);
  if (!sizes) {
    throw UsageError("--sizes wants sizes from 1 to " + std::to_string(kMaxSetSize) + " separated by commas, not \"" +
                     text + "\"");
  }
  return std::move(*sizes);
}

}  // namespace quillet::cli
