#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/shell/profile_file.h"

namespace quillet {

inline constexpr const char* kDefaultLanguage = "English";
inline constexpr const char* kToolTipsSection = "ToolTips";

struct LanguageEntry {
  std::string name;                                // file name without ".ini"
  std::filesystem::path iniPath;
  std::optional<std::filesystem::path> flagPath;   // same name + ".bmp", if present
};

// The languages of a folder: every "*.ini" file, ordered by name (as a file
// list shows them: without regard to case).
std::vector<LanguageEntry> listLanguages(const std::filesystem::path& folder);

// dataDir/Languages/<name>.ini
std::filesystem::path languageFilePath(const std::filesystem::path& dataDir, std::string_view name);

// The chooser's entry for a language: the exact (case-sensitive) match, else
// the first entry; -1 when there are none.
int chooserIndexFor(const std::vector<LanguageEntry>& entries, std::string_view current);

// Key of a control in its window's section: its name, and for a member of a
// control array "_" + its index.
std::string controlKey(std::string_view name, std::optional<int> index = std::nullopt);

// Tooltip of a skinned button: its "ToolTips" entry, or the name itself.
std::string tooltipFor(const ProfileFile& file, std::string_view buttonName);

// The locale whose Qt translations (message box buttons and the like) go with
// a language file, by the file's name in English or in the language itself,
// without regard to case: "German" and "Deutsch" give "de". An unknown name
// gives "": Qt's own texts stay English.
std::string localeForLanguage(std::string_view languageName);

}  // namespace quillet
