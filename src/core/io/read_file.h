#pragma once
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace quillet {

// The first `maxBytes` bytes of the file at `path`, or nullopt when it cannot
// be opened. A read error ends the text where it happened. Plain C stdio, so
// reading settings-sized files at start-up does not pull in the iostream and
// locale machinery.
std::optional<std::string> readFilePrefix(const std::filesystem::path& path, std::size_t maxBytes);

}  // namespace quillet
