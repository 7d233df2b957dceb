/*
 * Splits the bytes into lines that each keep their own text and line ending, tagged as header, key
 * entry or other; serialize() joins the same pieces again, so every line that set() leaves alone
 * comes back byte for byte. get() and set() locate a key by walking the lines and remembering the
 * latest header. Values pass through decodeValue() and encodeValue(), which carry the QSettings
 * quoting and escapes.
 */
#include "core/shell/ini_document.h"

#include <algorithm>
#include <cstdint>

namespace quillet {

namespace {

// The UTF-8 byte order mark; parse() records it in bom_ so serialize() can put it back.
constexpr std::string_view kBom = "\xEF\xBB\xBF";

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }
// Blanks around a value: the two QSettings drops.
bool isValueBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Writes the shortest form, with no leading zero: 0x01 gives "\x1" and 0x1b gives "\x1b". That is
// why encodeValue() must escape a hex digit that follows.
void appendHexEscape(std::string& out, unsigned char c) {
  constexpr char digits[] = "0123456789abcdef";
  out += "\\x";
  if (c >= 16) out += digits[c >> 4];
  out += digits[c & 15];
}

// Surrogates and numbers past U+10FFFF, including readNumber()'s cap of 0x110000, become U+FFFD.
void appendUtf8(std::string& out, std::uint32_t cp) {
  if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = 0xFFFD;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Reads digits of one base from text[i...]; the escape has no length limit
// (as in QSettings), so the value is capped rather than left to overflow.
std::uint32_t readNumber(std::string_view text, std::size_t& i, int base, std::uint32_t value) {
  while (i < text.size()) {
    const int d = hexValue(text[i]);
    if (d < 0 || d >= base) break;
    // Capped at 0x110000, value * 16 + 15 still fits in 32 bits. "\x1g" reads 1 and leaves i on
    // the g.
    value = std::min<std::uint32_t>(value * base + d, 0x110000);
    ++i;
  }
  return value;
}

}  // namespace

// A header's name is the trimmed text between "[" and the first "]", or up to the line's end when
// there is no "]": "[ Foo ] x" names Foo. A line with no "=" or with an empty key stays Other.
IniDocument::Line IniDocument::classify(std::string text, std::string eol) {
  Line line;
  line.text = std::move(text);
  line.eol = std::move(eol);
  const std::string_view t = trim(line.text);
  if (t.empty() || t.front() == ';' || t.front() == '#') return line;
  if (t.front() == '[') {
    const auto close = t.find(']');
    line.kind = Kind::Section;
    line.name = std::string(trim(t.substr(1, close == std::string_view::npos ? close : close - 1)));
    return line;
  }
  const auto eq = line.text.find('=');
  if (eq == std::string::npos) return line;
  const auto key = trim(std::string_view(line.text).substr(0, eq));
  if (key.empty()) return line;
  line.kind = Kind::Entry;
  line.name = std::string(key);
  // valueStart skips the spaces and tabs after "=", so set() keeps "key = " as written and
  // rewrites only what follows.
  line.valueStart = eq + 1;
  while (line.valueStart < line.text.size() && isValueBlank(line.text[line.valueStart])) ++line.valueStart;
  return line;
}

// Each of \r, \n and \r\n ends a line. "a\r\nb" gives "a" with "\r\n" and then "b" with "", and
// empty input gives no lines at all.
IniDocument IniDocument::parse(std::string_view bytes) {
  IniDocument doc;
  if (bytes.substr(0, kBom.size()) == kBom) {
    doc.bom_ = true;
    bytes.remove_prefix(kBom.size());
  }
  while (!bytes.empty()) {
    const auto end = bytes.find_first_of("\r\n");
    if (end == std::string_view::npos) {
      doc.lines_.push_back(classify(std::string(bytes), {}));
      break;
    }
    const std::size_t eolLength = (bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n') ? 2 : 1;
    doc.lines_.push_back(classify(std::string(bytes.substr(0, end)), std::string(bytes.substr(end, eolLength))));
    bytes.remove_prefix(end + eolLength);
  }
  return doc;
}

std::string IniDocument::serialize() const {
  std::string out;
  if (bom_) out += kBom;
  for (const auto& line : lines_) {
    out += line.text;
    out += line.eol;
  }
  return out;
}

// A repeated header reopens its section, so keys under any occurrence count, and the earliest in
// the file wins.
std::optional<std::size_t> IniDocument::findEntry(std::string_view section, std::string_view key) const {
  const std::string* current = nullptr;  // keys before the first header belong to no section
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const Line& line = lines_[i];
    if (line.kind == Kind::Section)
      current = &line.name;
    else if (line.kind == Kind::Entry && current && *current == section && line.name == key)
      return i;
  }
  return std::nullopt;
}

std::optional<std::string> IniDocument::get(std::string_view section, std::string_view key) const {
  if (!isValidSectionName(section) || !isValidKeyName(key)) return std::nullopt;
  const auto i = findEntry(section, key);
  if (!i) return std::nullopt;
  const Line& line = lines_[*i];
  return decodeValue(std::string_view(line.text).substr(line.valueStart));
}

// New lines copy the file's first line ending, so a CRLF file stays CRLF.
std::string IniDocument::newLineEnding() const {
  for (const auto& line : lines_)
    if (!line.eol.empty()) return line.eol;
  return "\n";
}

bool IniDocument::set(std::string_view section, std::string_view key, std::string_view value) {
  if (!isValidSectionName(section) || !isValidKeyName(key)) return false;
  const std::string encoded = encodeValue(value);
  // Only the first matching entry is rewritten; later duplicates stay as they are.
  if (const auto i = findEntry(section, key)) {
    // Indentation and the blanks around "=" stay as the file had them.
    Line& line = lines_[*i];
    line.text = line.text.substr(0, line.valueStart) + encoded;
    return true;
  }
  const std::string eol = newLineEnding();
  Line entry = classify(std::string(key) + "=" + encoded, eol);

  // An existing section: after its last key, so comments and blank lines that
  // lead into the next section stay with it.
  std::optional<std::size_t> insertAfter;
  // Ends on the section's last Entry, or on its header when it has none. For "[A]", "x=1", ";
  // note", "[B]" the new key goes right after "x=1".
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (lines_[i].kind != Kind::Section || lines_[i].name != section) continue;
    insertAfter = i;
    for (std::size_t j = i + 1; j < lines_.size() && lines_[j].kind != Kind::Section; ++j)
      if (lines_[j].kind == Kind::Entry) insertAfter = j;
    break;
  }
  if (insertAfter) {
    Line& before = lines_[*insertAfter];
    if (before.eol.empty()) {  // the file's last line: it stays without a line ending
      before.eol = eol;
      entry.eol.clear();
    }
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(*insertAfter) + 1, std::move(entry));
    return true;
  }

  // A new section at the end, set off by a blank line.
  if (!lines_.empty()) {
    // The header has to start its own line; the blank separator is skipped when the last line is
    // already blank.
    if (lines_.back().eol.empty()) lines_.back().eol = eol;
    if (!trim(lines_.back().text).empty()) lines_.push_back(classify({}, eol));
  }
  lines_.push_back(classify(std::string("[").append(section).append("]"), eol));
  lines_.push_back(std::move(entry));
  return true;
}

// A "]" would end the name early in classify(), blanks at either end would be trimmed away, and a
// line break would split the header.
bool IniDocument::isValidSectionName(std::string_view name) {
  return !name.empty() && !isBlank(name.front()) && !isBlank(name.back()) &&
         name.find_first_of("]\r\n") == std::string_view::npos;
}

// A leading ";" or "#" would make the line a comment and a leading "[" a header, and an "=" would
// split the key.
bool IniDocument::isValidKeyName(std::string_view name) {
  return !name.empty() && !isBlank(name.front()) && !isBlank(name.back()) && name.front() != ';' &&
         name.front() != '#' && name.front() != '[' && name.find_first_of("=\r\n") == std::string_view::npos;
}

// Quoting is needed for ";", ",", "=" and "#", or for a space at either end of the encoded text,
// which decodeValue() would otherwise drop. Tabs never need quoting because they become "\t".
std::string IniDocument::encodeValue(std::string_view value) {
  std::string out;
  out.reserve(value.size() + 2);
  if (!value.empty() && value.front() == '@') out += '@';  // QSettings' mark of a plain "@..." text
  bool quote = false;
  // After a \x escape a hex digit would extend it, so such a digit is escaped too.
  bool escapeHexDigit = false;
  for (const char c : value) {
    if (c == ';' || c == ',' || c == '=' || c == '#') quote = true;
    // A 0x01 byte followed by "ab" becomes "\x1\x61\x62": the flag stays set after each escaped
    // digit, since "\x61" followed by b would run on too.
    if (escapeHexDigit && hexValue(c) >= 0) {
      appendHexEscape(out, static_cast<unsigned char>(c));
      continue;
    }
    escapeHexDigit = false;
    switch (c) {
      case '\a': out += "\\a"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\v': out += "\\v"; break;
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          appendHexEscape(out, static_cast<unsigned char>(c));
          escapeHexDigit = true;
        } else {
          out += c;
        }
    }
  }
  if (!out.empty() && (out.front() == ' ' || out.back() == ' ')) quote = true;
  return quote ? "\"" + out + "\"" : out;
}

// Each double quote toggles quoting and is removed. Without any quote, trailing blanks are dropped
// only down to keep. So "x\t  " (an escaped tab, then two spaces) decodes to x and a tab.
std::string IniDocument::decodeValue(std::string_view text) {
  std::string out;
  std::size_t i = 0;
  const auto skipBlanks = [&] {
    while (i < text.size() && isValueBlank(text[i])) ++i;
  };
  bool quoted = false;
  bool inQuotes = false;
  std::size_t keep = 0;  // trailing blanks are dropped down to here, not into an escape
  skipBlanks();
  while (i < text.size()) {
    const char c = text[i++];
    if (c == '"') {
      quoted = true;
      inQuotes = !inQuotes;
      if (!inQuotes) skipBlanks();
      continue;
    }
    if (c != '\\') {
      out += c;
      continue;
    }
    if (i == text.size()) break;
    const char e = text[i++];
    switch (e) {
      case 'a': out += '\a'; break;
      case 'b': out += '\b'; break;
      case 'f': out += '\f'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case 'v': out += '\v'; break;
      case '"': case '?': case '\'': case '\\': out += e; break;
      case 'x':
        if (i < text.size() && hexValue(text[i]) >= 0) appendUtf8(out, readNumber(text, i, 16, 0));
        break;
      default:
        // "\101" gives "A": the escaped digit itself starts the octal number.
        if (e >= '0' && e <= '7') appendUtf8(out, readNumber(text, i, 8, static_cast<std::uint32_t>(e - '0')));
        break;  // any other escaped character is dropped, as QSettings does
    }
    keep = out.size();
  }
  if (!quoted)
    while (out.size() > keep && isValueBlank(out.back())) out.pop_back();
  // QSettings' marks: "@@" for a text starting with "@", "@String(...)" around
  // one holding a NUL character.
  constexpr std::string_view kStringMark = "@String(";
  // "@@" is checked first, so "@@String(x)", which is what encodeValue() writes for "@String(x)",
  // decodes to "@String(x)" and is not unwrapped.
  if (out.starts_with("@@"))
    out.erase(0, 1);
  else if (out.starts_with(kStringMark) && out.ends_with(')'))
    out = out.substr(kStringMark.size(), out.size() - kStringMark.size() - 1);
  return out;
}

}  // namespace quillet
