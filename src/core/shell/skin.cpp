/*
 * Reads the skin text line by line into a Skin of named colours and elements holding buttons and
 * their pictures. Parsing is one pass with a small amount of state: the current element, a running
 * button count, the key-letter table, and whether picture rows are being collected. Each picture
 * is resolved into colours when its "end" line arrives, using the key letters defined so far.
 * Lines that do not fit a known form are skipped, so any input yields some Skin.
 */
#include "core/shell/skin.h"

#include "core/io/read_file.h"

#include <array>
#include <charconv>

namespace quillet {

namespace {

// Splits only on blanks and tabs. Runs of them count as one separator, and an all-blank line gives
// an empty list.
std::vector<std::string_view> words(std::string_view line) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) out.push_back(line.substr(start, i - start));
  }
  return out;
}

// Where the line ends: at the first CR or LF. A plain scan, as the file is
// read at every start: find_first_of asks memchr about every character.
std::size_t lineEnd(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\r' || text[i] == '\n') return i;
  return std::string_view::npos;
}

// Accepts plain decimal digits from 0 to 10000 and nothing after them. For example, "12" gives 12,
// while "12px" fails because from_chars stops at 'p', and "-3" fails the range check.
std::optional<int> number(std::string_view s) {
  int v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size() || v < 0 || v > 10000) return std::nullopt;
  return v;
}

// Takes exactly "#" plus six hex digits, read as RRGGBB. For example, "#FF8000" gives v = 0xFF8000
// and so rgb(255, 128, 0). Any other length, or a non-hex digit, gives nullopt.
std::optional<ColorRef> hexColor(std::string_view s) {
  if (s.size() != 7 || s[0] != '#') return std::nullopt;
  unsigned v = 0;
  auto [p, ec] = std::from_chars(s.data() + 1, s.data() + 7, v, 16);
  if (ec != std::errc() || p != s.data() + 7) return std::nullopt;
  return rgb(static_cast<int>((v >> 16) & 0xFF), static_cast<int>((v >> 8) & 0xFF), static_cast<int>(v & 0xFF));
}

}  // namespace

// A linear scan, so when two elements share a name the first one wins.
const SkinElement* Skin::element(std::string_view name) const {
  for (const auto& e : elements)
    if (e.name == name) return &e;
  return nullptr;
}

ColorRef Skin::color(const std::string& name, ColorRef fallback) const {
  auto it = colors.find(name);
  return it == colors.end() ? fallback : it->second;
}

Skin Skin::parse(std::string_view text) {
  Skin skin;
  // Per key letter: unset, transparent ("none") or a colour. A table, not a
  // map: every pixel of every picture looks its letter up.
  struct Key {
    bool defined = false;
    std::optional<ColorRef> color;
  };
  // Indexed by the letter's byte value, so any of the 256 bytes can be a key. Letters never
  // defined stay transparent in every picture.
  std::array<Key, 256> keys{};
  SkinElement* element = nullptr;
  std::size_t buttons = 0;
  bool inPicture = false;
  std::vector<std::string_view> rows;  // views into the text being parsed

  // Attaches the collected rows to the last button of the current element. It does nothing if
  // there is no element, no button, no rows, or a first row that is empty or wider than
  // kMaxPictureSide. It also does nothing if there are too many rows, or if any row's width
  // differs from the first row's.
  auto finishPicture = [&] {
    inPicture = false;
    if (!element || element->buttons.empty() || rows.empty()) return;
    const std::size_t width = rows.front().size();
    if (width == 0 || width > kMaxPictureSide || rows.size() > kMaxPictureSide) return;
    SkinPicture pic;
    pic.width = static_cast<int>(width);
    pic.height = static_cast<int>(rows.size());
    pic.pixels.reserve(width * rows.size());
    for (const auto& row : rows) {
      if (row.size() != width) return;  // ragged pictures are not used
      for (char ch : row) {
        // Letters are resolved now, so a "key" line that comes after a picture's "end" does not
        // change that picture.
        const Key& k = keys[static_cast<unsigned char>(ch)];
        pic.pixels.push_back(k.defined ? k.color : std::nullopt);
      }
    }
    // A second picture under the same button replaces the first.
    element->buttons.back().picture = std::move(pic);
  };

  while (!text.empty()) {
    const auto eol = lineEnd(text);
    std::string_view line = text.substr(0, eol);
    // Skips just the one end character. The last line may have no end of line at all, in which
    // case the whole remaining text is consumed.
    text.remove_prefix(eol == std::string_view::npos ? text.size() : eol + 1);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    if (inPicture) {
      if (line == "end") {
        finishPicture();
        rows.clear();
      } else if (rows.size() <= kMaxPictureSide) {
        rows.emplace_back(line);
      }
      continue;
    }
    // Inside a picture, blank and "#" lines are rows, because that branch returns first. Only
    // outside a picture are they skipped.
    if (line.empty() || line.front() == '#') continue;
    const auto w = words(line);
    if (w.empty()) continue;
    if (w[0] == "color" && w.size() == 3) {
      if (auto c = hexColor(w[2])) skin.colors[std::string(w[1])] = *c;
    } else if (w[0] == "element" && w.size() == 2) {
      skin.elements.push_back({std::string(w[1]), {}});
      element = &skin.elements.back();
    } else if (w[0] == "button" && w.size() == 6 && element && buttons < kMaxButtons) {
      auto x = number(w[2]), y = number(w[3]), bw = number(w[4]), bh = number(w[5]);
      if (x && y && bw && bh) {
        element->buttons.push_back({std::string(w[1]), *x, *y, *bw, *bh, {}});
        ++buttons;
      }
    } else if (w[0] == "key" && w.size() == 3 && w[1].size() == 1) {
      // The key must be a single byte. Redefining a key later affects only the pictures finished
      // after the redefinition.
      Key& key = keys[static_cast<unsigned char>(w[1][0])];
      if (w[2] == "none")
        key = {true, std::nullopt};
      else if (auto c = hexColor(w[2]))
        key = {true, *c};
    } else if (w[0] == "picture" && w.size() == 1) {
      // A new "picture" line discards any rows still pending. Row lines of a picture that comes
      // before any button are collected but then thrown away by finishPicture.
      inPicture = true;
      rows.clear();
    }
  }
  return skin;
}

Skin Skin::load(const std::filesystem::path& path) {
  // Only what readFilePrefix returns for the limit 1u << 20 is parsed. When it returns nothing,
  // the skin is empty.
  const auto text = readFilePrefix(path, 1u << 20);
  if (!text) return {};
  return parse(*text);
}

}  // namespace quillet
