#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillet {

// An editable "[section] key=value" file that keeps everything it does not
// change: comments, blank lines, unknown sections and keys, their order and
// the line endings. Writing one key rewrites that key's line only.
//
// Reading follows the files QSettings wrote in INI form, so settings saved by
// earlier versions still load: a value may be enclosed in double quotes,
// backslash escapes (\" \\ \n \t \xhh ...) are decoded, blanks around an
// unquoted value are dropped, a leading "@@" stands for "@", and a text with
// a NUL in it may come as "@String(...)". Unlike QSettings, ";" and "#" start
// a comment only at the start of a line, so a hand-written path with ";" in
// it is read whole, and "," is plain text. Section and key names match
// exactly (with case); the first occurrence wins. Any bytes parse: lines
// that mean nothing are kept as they are.
class IniDocument {
 public:
  static IniDocument parse(std::string_view bytes);
  // The text again: byte for byte what was parsed, plus the changes made.
  std::string serialize() const;

  std::optional<std::string> get(std::string_view section, std::string_view key) const;
  // Stores `value` so that get() gives back exactly the same bytes, whatever
  // they are. The key's line is rewritten in place; a new key goes after the
  // last key of its section, a new section at the end of the file. Returns
  // false, changing nothing, for a name the format cannot hold (see below).
  bool set(std::string_view section, std::string_view key, std::string_view value);

  // Names are written as they are, so they must not be empty, start or end
  // with a blank, or hold a line break; a section name no "]", a key no "="
  // and no leading ";", "#" or "[".
  static bool isValidSectionName(std::string_view name);
  static bool isValidKeyName(std::string_view name);

  // A value as it appears after "key=", and back. decodeValue(encodeValue(v))
  // is v for any bytes v; the encoded form reads the same in QSettings.
  static std::string encodeValue(std::string_view value);
  static std::string decodeValue(std::string_view text);

 private:
  enum class Kind { Other, Section, Entry };
  struct Line {
    std::string text;  // without the line ending
    std::string eol;   // "\n", "\r\n", "\r", or "" on a last line without one
    Kind kind = Kind::Other;
    std::string name;            // section name, or key
    std::size_t valueStart = 0;  // Entry: where the value's text begins
  };
  static Line classify(std::string text, std::string eol);
  // Index of the first Entry line of `key` in `section`, if any.
  std::optional<std::size_t> findEntry(std::string_view section, std::string_view key) const;
  std::string newLineEnding() const;

  std::vector<Line> lines_;
  bool bom_ = false;
};

}  // namespace quillet
