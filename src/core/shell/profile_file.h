#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quillet {

// A read-only "[section] key=value" profile file, read the way the desktop's
// classic profile reader reads one: section and key names match without
// regard to case, blanks around names and values are trimmed, one pair of
// enclosing quotes is stripped, ";" lines are comments, the first occurrence
// wins, and at most 254 characters of a value are kept. Any bytes parse: a
// binary or truncated file simply yields fewer entries.
class ProfileFile {
 public:
  static constexpr std::size_t kMaxValueChars = 254;

  static ProfileFile parse(std::string_view bytes);
  // A missing or unreadable file gives an empty profile with exists() false.
  static ProfileFile load(const std::filesystem::path& path);

  bool exists() const { return exists_; }
  bool hasSection(std::string_view section) const;
  std::optional<std::string> value(std::string_view section, std::string_view key) const;
  std::string getString(std::string_view section, std::string_view key, std::string_view fallback) const;

 private:
  struct Section {
    std::string name;
    std::vector<std::pair<std::string, std::string>> entries;
  };
  const Section* findSection(std::string_view section) const;

  std::vector<Section> sections_;
  bool exists_ = false;
};

bool equalsIgnoreCase(std::string_view a, std::string_view b);

// Cuts a UTF-8 text after `maxChars` characters (a stray byte counts as one).
std::string truncateUtf8(std::string_view text, std::size_t maxChars);

}  // namespace quillet
