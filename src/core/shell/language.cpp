/*
 * Helpers around language files: listing a folder's .ini files, each with an optional flag
 * picture, building a language file's path, picking the chooser's row, forming control keys,
 * mapping a file name to a locale, and looking up tooltips.
 */
#include "core/shell/language.h"

#include <algorithm>
#include <system_error>

namespace quillet {

namespace {
std::string lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}
}  // namespace

// A folder that cannot be listed gives an empty list. The extension is compared without case, so
// "x.INI" gives "x", and a file named just ".ini" is skipped. The flag is looked up as the name
// plus a lower-case ".bmp".
std::vector<LanguageEntry> listLanguages(const std::filesystem::path& folder) {
  std::vector<LanguageEntry> out;
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec);
  if (ec) return out;
  for (const auto& entry : it) {
    std::error_code fileEc;
    if (!entry.is_regular_file(fileEc)) continue;
    const std::string file = entry.path().filename().string();
    if (file.size() <= 4 || lower(file.substr(file.size() - 4)) != ".ini") continue;
    LanguageEntry lang;
    lang.name = file.substr(0, file.size() - 4);
    lang.iniPath = entry.path();
    auto flag = folder / (lang.name + ".bmp");
    if (std::filesystem::is_regular_file(flag, fileEc)) lang.flagPath = flag;
    out.push_back(std::move(lang));
  }
  // Names equal without case fall back to exact order, so "English" sorts before "english" and the
  // result does not depend on listing order.
  std::sort(out.begin(), out.end(), [](const LanguageEntry& a, const LanguageEntry& b) {
    const auto la = lower(a.name), lb = lower(b.name);
    return la != lb ? la < lb : a.name < b.name;
  });
  return out;
}

std::filesystem::path languageFilePath(const std::filesystem::path& dataDir, std::string_view name) {
  return dataDir / "Languages" / (std::string(name) + ".ini");
}

int chooserIndexFor(const std::vector<LanguageEntry>& entries, std::string_view current) {
  if (entries.empty()) return -1;
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (entries[i].name == current) return static_cast<int>(i);
  return 0;
}

std::string controlKey(std::string_view name, std::optional<int> index) {
  std::string key(name);
  // "Command" with index 3 gives "Command_3".
  if (index) key.append("_").append(std::to_string(*index));
  return key;
}

std::string localeForLanguage(std::string_view languageName) {
  struct Known { std::string_view name; std::string_view locale; };
  // A language file may be named in English or in its own language.
  static constexpr Known kKnown[] = {
      {"English", "en"},
      {"German", "de"}, {"Deutsch", "de"},
      {"French", "fr"}, {"Français", "fr"}, {"Francais", "fr"},
      {"Spanish", "es"}, {"Español", "es"}, {"Espanol", "es"},
      {"Italian", "it"}, {"Italiano", "it"},
      {"Dutch", "nl"}, {"Nederlands", "nl"},
      {"Portuguese", "pt"}, {"Português", "pt"}, {"Portugues", "pt"},
      {"Polish", "pl"}, {"Polski", "pl"},
      {"Russian", "ru"}, {"Русский", "ru"},
  };
  while (!languageName.empty() && languageName.front() == ' ') languageName.remove_prefix(1);
  while (!languageName.empty() && languageName.back() == ' ') languageName.remove_suffix(1);
  // equalsIgnoreCase() folds only ASCII letters, so accented and Cyrillic letters must match in
  // case. "francais" still matches through the unaccented spelling.
  for (const auto& k : kKnown)
    if (equalsIgnoreCase(k.name, languageName)) return std::string(k.locale);
  return {};
}

std::string tooltipFor(const ProfileFile& file, std::string_view buttonName) {
  return file.getString(kToolTipsSection, buttonName, buttonName);
}

}  // namespace quillet
