/*
 * Builds the text of a desktop entry for the editor, and rewrites a mimeapps list so that entry is
 * the default and an added opener for given MIME types. Values are escaped under desktop-entry
 * rules by stringValue and execQuoted. withDefaultOpener walks the lines once, tracking the
 * current section. It rewrites entries for wanted types through rewritten, and notes which types
 * the first Default and Added sections hold and where their content ends. Missing entries are then
 * inserted there, or new sections are appended. Types compare lower-cased; other lines are kept
 * verbatim.
 */
#include "core/shell/desktop_entry.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

namespace quillet {

namespace {

constexpr std::string_view kDefaultSection = "Default Applications";
constexpr std::string_view kAddedSection = "Added Associations";
constexpr std::string_view kRemovedSection = "Removed Associations";

// Characters that make a desktop reader split or interpret an Exec argument.
bool isReserved(char c) { return std::string_view(" \t\n\r\"'\\><~|&;$*?#()`").find(c) != std::string_view::npos; }

// The escapes every string value of a desktop file takes.
std::string stringValue(std::string_view s) {
  // Backslash, newline, tab and carriage return are escaped; a space only as the first character:
  // " a b" becomes "\sa b".
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    switch (s[i]) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      case ' ': out += i == 0 ? "\\s" : " "; break;  // a leading blank would be trimmed
      default: out += s[i];
    }
  }
  return out;
}

// Only space, tab and carriage return are trimmed, and an all-blank line gives an empty view: "  x
// \r" gives "x".
std::string_view trimmed(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

// MIME types are compared without regard to case.
std::string lowered(std::string_view s) {
  // ASCII letters only, without locale; other bytes pass unchanged.
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
  return out;
}

// A final newline adds no empty last line and empty text gives no lines: "a\n\nb\n" gives "a", "",
// "b". Carriage returns stay on the lines.
std::vector<std::string> splitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const auto end = text.find('\n', start);
    if (end == std::string_view::npos) {
      lines.emplace_back(text.substr(start));
      break;
    }
    lines.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

std::optional<std::string_view> sectionName(std::string_view line) {
  const std::string_view t = trimmed(line);
  // A header after trimming: " [Added Associations] " names "Added Associations"; "[]" names the
  // empty string.
  if (t.size() < 2 || t.front() != '[' || t.back() != ']') return std::nullopt;
  return t.substr(1, t.size() - 2);
}

struct Entry {
  std::string_view key;
  std::string_view value;
};

std::optional<Entry> entryOf(std::string_view line) {
  const std::string_view t = trimmed(line);
  if (t.empty() || t.front() == '#') return std::nullopt;
  // The split is at the first '=', so a value may hold more; comments and lines without '=' are
  // not entries.
  const auto eq = t.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  return Entry{trimmed(t.substr(0, eq)), trimmed(t.substr(eq + 1))};
}

std::vector<std::string> listItems(std::string_view value) {
  std::vector<std::string> items;
  std::size_t start = 0;
  // Using <= reads the text after the last ';'; empty items are dropped: "a;;b;" gives a and b,
  // and an empty value gives none.
  while (start <= value.size()) {
    auto end = value.find(';', start);
    if (end == std::string_view::npos) end = value.size();
    const std::string_view item = trimmed(value.substr(start, end - start));
    if (!item.empty()) items.emplace_back(item);
    start = end + 1;
  }
  return items;
}

std::string listValue(const std::vector<std::string>& items) {
  std::string out;
  // Every item, the last one too, ends with ';'.
  for (const std::string& item : items) out += item + ";";
  return out;
}

enum class Section { Default, Added, Removed, Other };

Section sectionKind(std::string_view name) {
  if (name == kDefaultSection) return Section::Default;
  if (name == kAddedSection) return Section::Added;
  if (name == kRemovedSection) return Section::Removed;
  return Section::Other;
}

// `list` with `first` in front and nowhere else.
std::vector<std::string> inFront(std::vector<std::string> list, std::string_view first) {
  // Every copy goes before the one insert: [a, us, b, us] becomes [us, a, b].
  std::erase(list, std::string(first));
  list.insert(list.begin(), std::string(first));
  return list;
}

// The line an opener's entry gets, or nothing when it goes.
std::optional<std::string> rewritten(Section section, const std::string& line, const Entry& entry,
                                     std::string_view desktopFile) {
  const std::vector<std::string> items = listItems(entry.value);
  const std::string key(entry.key);
  switch (section) {
    case Section::Default:
    case Section::Added: {
      // Other openers stay behind ours, so they take over again without it.
      if (!items.empty() && items.front() == desktopFile) return line;
      return key + "=" + listValue(inFront(items, desktopFile));
    }
    case Section::Removed: {
      std::vector<std::string> kept = items;
      std::erase(kept, std::string(desktopFile));
      // Unchanged when our file was absent, dropped when it was the only item, rebuilt otherwise.
      if (kept.size() == items.size()) return line;
      if (kept.empty()) return std::nullopt;
      return key + "=" + listValue(kept);
    }
    case Section::Other: break;
  }
  return line;
}

}  // namespace

// Icons and cursors, which the editor opens; animated cursors it only builds
// and views, so it does not claim them.
std::vector<std::string> iconFileMimeTypes() {
  return {"image/vnd.microsoft.icon", "image/x-icon", "image/x-win-bitmap"};
}

std::string execQuoted(std::string_view path) {
  const bool quote = path.empty() || std::any_of(path.begin(), path.end(), isReserved);
  std::string argument;
  if (quote) argument += '"';
  for (const char c : path) {
    if (quote && (c == '"' || c == '`' || c == '$' || c == '\\')) argument += '\\';
    if (c == '%') argument += '%';
    argument += c;
  }
  if (quote) argument += '"';
  return stringValue(argument);
}

std::string desktopEntryText(std::string_view programPath, const std::vector<std::string>& mimeTypes,
                             std::string_view icon) {
  std::string types;
  // Each type is escaped and closed by ';', the list form of the MimeType key.
  for (const std::string& t : mimeTypes) types += stringValue(t) + ";";
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=Quillet\n"
         "GenericName=Icon Editor\n"
         "Comment=Create and edit icons and cursors\n"
         "Exec=" + execQuoted(programPath) + " /open %f\n"
         "Icon=" + stringValue(icon) + "\n"
         "Terminal=false\n"
         "Categories=Graphics;\n"
         "MimeType=" + types + "\n";
}

std::string withDefaultOpener(std::string_view mimeappsText, std::string_view desktopFile,
                              const std::vector<std::string>& mimeTypes) {
  std::vector<std::string> wanted;
  // Types are lowered and kept once each, in their first order.
  for (const std::string& t : mimeTypes)
    if (std::find(wanted.begin(), wanted.end(), lowered(t)) == wanted.end()) wanted.push_back(lowered(t));

  struct Added {
    std::optional<std::size_t> insertAt;  // after the first such section's last line
    std::vector<bool> present = {};
  };
  // Index 0 tracks Default Applications, index 1 Added Associations; insertAt is an index into
  // out, present one flag per wanted type.
  std::array<Added, 2> found{Added{std::nullopt, std::vector<bool>(wanted.size())},
                             Added{std::nullopt, std::vector<bool>(wanted.size())}};
  auto slot = [&](Section s) -> Added* {
    return s == Section::Default ? &found[0] : s == Section::Added ? &found[1] : nullptr;
  };

  std::vector<std::string> out;
  Section section = Section::Other;
  bool firstOfItsName = false;
  for (const std::string& line : splitLines(mimeappsText)) {
    if (const auto name = sectionName(line)) {
      section = sectionKind(*name);
      Added* s = slot(section);
      // Only the first section of each name takes insertions; insertAt first points just past its
      // header, so an empty section gets them right there.
      firstOfItsName = s && !s->insertAt;
      out.push_back(line);
      if (firstOfItsName) s->insertAt = out.size();
      continue;
    }
    std::optional<std::string> kept = line;
    // Only entries inside the three known sections are touched; present is marked for Default and
    // Added alone, since slot gives null for Removed.
    if (const auto entry = entryOf(line); entry && section != Section::Other) {
      const auto it = std::find(wanted.begin(), wanted.end(), lowered(entry->key));
      if (it != wanted.end()) {
        kept = rewritten(section, line, *entry, desktopFile);
        if (Added* s = slot(section)) s->present[static_cast<std::size_t>(it - wanted.begin())] = true;
      }
    }
    // A Removed line that lost its last item is left out.
    if (!kept) continue;
    out.push_back(*kept);
    // Non-blank lines move insertAt past them, so new entries land before trailing blanks: header
    // at 3, entries at 4 and 5, a blank at 6 gives insertAt 6, ahead of the blank.
    if (Added* s = slot(section); s && firstOfItsName && !trimmed(*kept).empty()) s->insertAt = out.size();
  }

  auto missing = [&](const Added& a, bool asList) {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < wanted.size(); ++i)
      if (!a.present[i]) lines.push_back(wanted[i] + "=" + std::string(desktopFile) + (asList ? ";" : ""));
    return lines;
  };
  const std::vector<std::string> newDefaults = missing(found[0], false);
  const std::vector<std::string> newAdded = missing(found[1], true);
  // Later places first, so the earlier place stays where it was found.
  std::vector<std::pair<std::size_t, const std::vector<std::string>*>> inserts;
  if (found[0].insertAt) inserts.push_back({*found[0].insertAt, &newDefaults});
  if (found[1].insertAt) inserts.push_back({*found[1].insertAt, &newAdded});
  // Default at 4 and Added at 10: inserting at 10 first leaves index 4 pointing where it did.
  std::sort(inserts.begin(), inserts.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  for (const auto& [at, lines] : inserts)
    out.insert(out.begin() + static_cast<std::ptrdiff_t>(at), lines->begin(), lines->end());

  auto appendSection = [&](std::string_view name, const std::vector<std::string>& lines) {
    // A blank line separates the new section unless out is empty or already ends blank.
    if (!out.empty() && !trimmed(out.back()).empty()) out.emplace_back();
    out.push_back(std::string("[").append(name).append("]"));
    out.insert(out.end(), lines.begin(), lines.end());
  };
  // A section absent from the text lists every wanted type, Default before Added.
  if (!found[0].insertAt) appendSection(kDefaultSection, newDefaults);
  if (!found[1].insertAt) appendSection(kAddedSection, newAdded);

  std::string text;
  // Every line, the last included, ends with a newline.
  for (const std::string& line : out) text += line + "\n";
  return text;
}

}  // namespace quillet
