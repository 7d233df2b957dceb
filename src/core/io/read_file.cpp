/*
 * Reads at most maxBytes bytes through stdio in chunks of up to 8192, and the unique_ptr's deleter
 * closes the handle on every return path.
 */
#include "core/io/read_file.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace quillet {

std::optional<std::string> readFilePrefix(const std::filesystem::path& path, std::size_t maxBytes) {
  struct Closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  const std::unique_ptr<std::FILE, Closer> file(std::fopen(path.c_str(), "rb"));
  if (!file) return std::nullopt;
  std::string bytes;
  char buf[8192];
  while (bytes.size() < maxBytes) {
    // For maxBytes 10000 this reads 8192 and then 1808, so it never reads past the limit.
    const std::size_t want = std::min(sizeof buf, maxBytes - bytes.size());
    const std::size_t got = std::fread(buf, 1, want, file.get());
    bytes.append(buf, got);
    if (got < want) break;  // end of file or a read error
  }
  return bytes;
}

}  // namespace quillet
