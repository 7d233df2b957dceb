/*
 * Reads a language file for lookups only. parse() turns the bytes into sections, each an ordered
 * list of trimmed key/value pairs, and value() and getString() find keys without regard to ASCII
 * case. Values and fallbacks are both cut to kMaxValueChars characters by truncateUtf8(). Unlike
 * IniDocument, nothing is kept for writing back: comments, unusable lines and keys before the
 * first header are dropped.
 */
#include "core/shell/profile_file.h"

#include "core/io/read_file.h"

#include <iterator>

namespace quillet {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

// Compares byte by byte, folding only A to Z.
bool equalsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
  return true;
}

// Counts characters by their lead byte. A lead byte without all its continuation bytes, or a stray
// continuation byte, counts as one character of one byte. "é" (C3 A9) is one character, and a lone
// C3 is also one.
std::string truncateUtf8(std::string_view text, std::size_t maxChars) {
  std::size_t chars = 0;
  std::size_t i = 0;
  while (i < text.size() && chars < maxChars) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t len = 1;
    if (lead >= 0xC0 && lead < 0xE0) len = 2;
    else if (lead >= 0xE0 && lead < 0xF0) len = 3;
    else if (lead >= 0xF0 && lead < 0xF8) len = 4;
    // Only take a multi-byte sequence whole when its continuation bytes are there.
    if (len > 1) {
      if (i + len > text.size()) len = 1;
      for (std::size_t k = 1; k < len; ++k)
        if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) { len = 1; break; }
    }
    i += len;
    ++chars;
  }
  return std::string(text.substr(0, i));
}

ProfileFile ProfileFile::parse(std::string_view bytes) {
  ProfileFile out;
  out.exists_ = true;
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  Section* current = nullptr;
  while (!bytes.empty()) {
    // A "\r\n" pair leaves an empty piece after the "\r", which the blank-line check then skips.
    const auto eol = bytes.find_first_of("\r\n");
    std::string_view line = bytes.substr(0, eol);
    bytes.remove_prefix(eol == std::string_view::npos ? bytes.size() : eol + 1);
    line = trim(line);
    // Only ";" starts a comment here, not "#".
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      const auto close = line.find(']');
      const auto name = trim(line.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
      // A repeated header adds a second section of the same name, and value() searches both.
      out.sections_.push_back({std::string(name), {}});
      current = &out.sections_.back();
      continue;
    }
    if (!current) continue;
    const auto eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    const auto key = trim(line.substr(0, eq));
    auto value = trim(line.substr(eq + 1));
    // One pair of matching quotes, double or single, is removed: 'a' gives a, but a double quote
    // closed by a single one stays.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
      value = value.substr(1, value.size() - 2);
    current->entries.emplace_back(std::string(key), truncateUtf8(value, kMaxValueChars));
  }
  return out;
}

ProfileFile ProfileFile::load(const std::filesystem::path& path) {
  // Language files are a few kilobytes; anything far larger is not one.
  constexpr std::size_t kMaxBytes = 4u << 20;
  const auto bytes = readFilePrefix(path, kMaxBytes);
  // A file that cannot be read gives a default-constructed ProfileFile instead of parse()'s
  // result, so exists_ is not set by parse().
  if (!bytes) return {};
  return parse(*bytes);
}

const ProfileFile::Section* ProfileFile::findSection(std::string_view section) const {
  for (const auto& s : sections_)
    if (equalsIgnoreCase(s.name, section)) return &s;
  return nullptr;
}

bool ProfileFile::hasSection(std::string_view section) const { return findSection(section) != nullptr; }

std::optional<std::string> ProfileFile::value(std::string_view section, std::string_view key) const {
  // A section may be written twice; its keys are looked up in order of appearance.
  for (const auto& s : sections_) {
    if (!equalsIgnoreCase(s.name, section)) continue;
    for (const auto& [k, v] : s.entries)
      if (equalsIgnoreCase(k, key)) return v;
  }
  return std::nullopt;
}

std::string ProfileFile::getString(std::string_view section, std::string_view key, std::string_view fallback) const {
  if (auto v = value(section, key)) return *v;
  // The fallback is cut like stored values, so the length limit holds for either result.
  return truncateUtf8(fallback, kMaxValueChars);
}

}  // namespace quillet
