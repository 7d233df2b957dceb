/*
 * Checks IniDocument, which parses INI text, reads with get, changes one value with set and writes
 * the text back with serialize. An unchanged document must serialize to its input byte for byte.
 * set must leave every other line, comment, line ending and byte order mark as it was. Values are
 * quoted or escaped so any byte string reads back exactly, and reading accepts the forms QSettings
 * writes.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/shell/ini_document.h"

using namespace quillet;

namespace {

using namespace std::string_literals;

// Values that break a naive "key=value" writer or reader.
const std::vector<std::string> kTrickyValues = {
    "",
    "German",
    "/home/ann/icons;old/a.ico",
    ";starts with a semicolon",
    "a=b=c",
    "#not a comment",
    "a,b, c",
    "say \"hi\"",
    "\"",
    "\"quoted\"",
    "C:\\icons\\new",
    "\\",
    "ends in a backslash\\",
    "\\x41 is not an escape",
    "  leading and trailing  ",
    " ",
    "\ttabs\t",
    "Gr\xC3\xBC\xC3\x9F" "e \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80",
    "@",
    "@home",
    "@@twice",
    "line\nbreak\r\nand\rmore",
    "nul\0byte"s,
    "\x01" "1f",  // a control character followed by hex digits
    "\x7f\x1b[0m",
    "\xFF\xFE not UTF-8 \xC3",
    "[Section]",
    "key=value",
    "'single'",
    "~/\xE2\x80\x8B zero width",
};

// Both comment styles, blank lines, an indented key with blanks around '=', and an unknown
// section; the write tests compare the whole serialized text against it.
const char* const kCommentedFile =
    "; Quillet settings, edited by hand\n"
    "# a second style of comment\n"
    "\n"
    "[ComDiaSettings]\n"
    "  Lang = English\n"
    "; the folder of the last open\n"
    "cdOpenDirSetting=/home/ann\n"
    "\n"
    "[Unknown]\n"
    "z=1\n"
    "a=2\n"
    "\n"
    "; recent files follow\n"
    "[RecentFiles]\n"
    "0=/tmp/a.ico\n";

}  // namespace

TEST(IniDocument, TrickyValuesReadBackExactly) {
  for (const auto& value : kTrickyValues) {
    // Parsed afresh for each value so earlier writes don't carry over.
    auto doc = IniDocument::parse(kCommentedFile);
    ASSERT_TRUE(doc.set("RecentFiles", "1", value));
    EXPECT_EQ(doc.get("RecentFiles", "1"), value) << value;
    // The written text, read again, and after another key has been written.
    auto reread = IniDocument::parse(doc.serialize());
    EXPECT_EQ(reread.get("RecentFiles", "1"), value) << doc.serialize();
    // Writing another key makes the value pass through serialize and parse a second time.
    ASSERT_TRUE(reread.set("ComDiaSettings", "Lang", "German"));
    EXPECT_EQ(IniDocument::parse(reread.serialize()).get("RecentFiles", "1"), value) << reread.serialize();
    // An existing key rewritten in place.
    ASSERT_TRUE(reread.set("ComDiaSettings", "cdOpenDirSetting", value));
    EXPECT_EQ(IniDocument::parse(reread.serialize()).get("ComDiaSettings", "cdOpenDirSetting"), value);
  }
}

TEST(IniDocument, ReadsWhatQSettingsWrote) {
  // Lines as QSettings writes them in INI form, and hand-written ones it read.
  struct Case { const char* line; std::string expected; };
  const Case cases[] = {
      {"k=German", "German"},
      {"k=\"/home/a;b.ico\"", "/home/a;b.ico"},
      {"k=\" lead,x=y\\\"q\\\\ \\t@z\"", " lead,x=y\"q\\ \t@z"},
      {"k=@@at", "@at"},
      {"k=Gr\xC3\xBC\xC3\x9F" "e\\x1\\x31", "Gr\xC3\xBC\xC3\x9F" "e\x01" "1"},
      {"k=nul\\0", "nul\0"s},
      {"k=\"@String(\\0\\x61;b)\"", "\0a;b"s},
      {"k=@String(x)", "x"},
      {"k=@@String(x)", "@String(x)"},
      {"k=\\x41\\102\\x20AC", "AB\xE2\x82\xAC"},
      {"k=Eng, lish", "Eng, lish"},
      {"k =   spaced out  \t", "spaced out"},
      {"k=\"  kept  \"  ", "  kept  "},
      {"k=", ""},
      {"k=/home/a;b.ico", "/home/a;b.ico"},  // an unquoted ";" is text, not a comment
      {"k=a # b", "a # b"},
      {"k=tail\\", "tail"},
      {"k=\\xzz", "zz"},         // "\x" without digits is dropped, as QSettings does
      {"k=\\qx", "x"},           // so is an unknown escape
      {"k=\\x110000", "\xEF\xBF\xBD"},  // beyond Unicode
      {"k=\\xd800", "\xEF\xBF\xBD"},    // a lone surrogate
      {"k=\"unclosed", "unclosed"},
  };
  for (const auto& c : cases) {
    const auto doc = IniDocument::parse("[S]\n"s + c.line + "\n");
    EXPECT_EQ(doc.get("S", "k"), c.expected) << c.line;
  }
}

// Each case first checks the untouched text serializes unchanged. A new key goes after the
// section's last key, ahead of blank lines and comments. A new section is added at the end after a
// blank line. CRLF endings, the byte order mark and a missing final line ending are kept. In the
// junk case the first line doesn't begin with '[' and Lang has no '=', so a new section is
// appended.
TEST(IniDocument, WritingOneKeyKeepsTheRestOfTheFile) {
  struct Case { const char* name; std::string before; const char* section; const char* key; const char* value; std::string after; };
  const Case cases[] = {
      {"existing key, its layout kept", kCommentedFile, "ComDiaSettings", "Lang", "German",
       "; Quillet settings, edited by hand\n# a second style of comment\n\n[ComDiaSettings]\n  Lang = German\n"
       "; the folder of the last open\ncdOpenDirSetting=/home/ann\n\n[Unknown]\nz=1\na=2\n\n"
       "; recent files follow\n[RecentFiles]\n0=/tmp/a.ico\n"},
      {"new key after the section's last key", kCommentedFile, "Unknown", "m", "a;b",
       "; Quillet settings, edited by hand\n# a second style of comment\n\n[ComDiaSettings]\n  Lang = English\n"
       "; the folder of the last open\ncdOpenDirSetting=/home/ann\n\n[Unknown]\nz=1\na=2\nm=\"a;b\"\n\n"
       "; recent files follow\n[RecentFiles]\n0=/tmp/a.ico\n"},
      {"new section at the end", kCommentedFile, "New", "k", " v",
       std::string(kCommentedFile) + "\n[New]\nk=\" v\"\n"},
      {"CRLF endings and byte order mark", "\xEF\xBB\xBF[S]\r\nk=1\r\n", "S", "j", "2",
       "\xEF\xBB\xBF[S]\r\nk=1\r\nj=2\r\n"},
      {"last line without an ending", "[S]\nk=1", "S", "j", "2", "[S]\nk=1\nj=2"},
      {"header as the last line", "[S]", "S", "k", "v", "[S]\nk=v"},
      {"empty section", "[S]\n\n[T]\n", "S", "k", "v", "[S]\nk=v\n\n[T]\n"},
      {"empty file", "", "S", "k", "v", "[S]\nk=v\n"},
      {"file of comments only", "; note", "S", "k", "v", "; note\n\n[S]\nk=v\n"},
      {"section written twice", "[S]\na=1\n[T]\n[S]\nk=old\n", "S", "k", "new", "[S]\na=1\n[T]\n[S]\nk=new\n"},
      {"junk lines stay", "\x01\x02[ComDia\xFF\nLang", "ComDia\xFF", "Lang", "x",
       "\x01\x02[ComDia\xFF\nLang\n\n[ComDia\xFF]\nLang=x\n"},
  };
  for (const auto& c : cases) {
    auto doc = IniDocument::parse(c.before);
    EXPECT_EQ(doc.serialize(), c.before) << c.name;
    ASSERT_TRUE(doc.set(c.section, c.key, c.value)) << c.name;
    EXPECT_EQ(doc.serialize(), c.after) << c.name;
  }
}

TEST(IniDocument, Lookups) {
  struct Case { const char* name; const char* text; const char* section; const char* key; std::optional<std::string> expected; };
  // Names match case-sensitively, and the first of two equal keys wins. Keys before any header
  // belong to no section, a repeated header continues its section, and a bare CR ends a line.
  const Case cases[] = {
      {"first occurrence wins", "[S]\nk=1\nk=2\n", "S", "k", "1"},
      {"sections keep their case", "[S]\nk=1\n", "s", "k", std::nullopt},
      {"keys keep their case", "[S]\nk=1\n", "S", "K", std::nullopt},
      {"a key before any section", "k=1\n[S]\n", "S", "k", std::nullopt},
      {"a section written twice", "[S]\n[T]\nk=1\n[S]\nk=2\n", "S", "k", "2"},
      {"blanks around the header's name", "[ S ]\nk=1\n", "S", "k", "1"},
      {"header without \"]\"", "[S\nk=1\n", "S", "k", "1"},
      {"commented out", "[S]\n;k=1\n#k=2\n", "S", "k", std::nullopt},
      {"line without \"=\"", "[S]\nk\n", "S", "k", std::nullopt},
      {"bare CR endings", "[S]\rk=1\r", "S", "k", "1"},
      {"key of another section", "[S]\n[T]\nk=1\n", "S", "k", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(IniDocument::parse(c.text).get(c.section, c.key), c.expected) << c.name;
}

// A refused set returns false and changes neither the text nor lookups. Refused names have blanks
// at either end, line breaks, ']' in a section, '=' in a key, or a key starting with ';', '#' or
// '['.
TEST(IniDocument, NamesTheFormatCannotHoldAreRefused) {
  struct Case { std::string section; std::string key; };
  const Case cases[] = {
      {"", "k"}, {" S", "k"}, {"S ", "k"}, {"S]", "k"}, {"S\nT", "k"}, {"S\r", "k"},
      {"S", ""}, {"S", "k=v"}, {"S", ";k"}, {"S", "#k"}, {"S", "[k"}, {"S", " k"}, {"S", "k\t"}, {"S", "k\nj"},
  };
  for (const auto& c : cases) {
    auto doc = IniDocument::parse(kCommentedFile);
    EXPECT_FALSE(doc.set(c.section, c.key, "v")) << c.section << "/" << c.key;
    EXPECT_EQ(doc.serialize(), kCommentedFile);
    EXPECT_EQ(doc.get(c.section, c.key), std::nullopt);
  }
  // The names the program uses are fine, and so is most punctuation.
  for (const char* key : {"0", "cdOpenDirSetting", "a;b", "k]", "k\"", "x#"}) {
    auto doc = IniDocument::parse("");
    EXPECT_TRUE(doc.set("ComDiaSettings", key, "v")) << key;
    EXPECT_EQ(IniDocument::parse(doc.serialize()).get("ComDiaSettings", key), "v") << key;
  }
}

TEST(IniDocument, RandomBytesNeverBreakIt) {
  // A fixed seed makes any failing input repeatable.
  std::mt19937 rng(20240611);
  // Mostly the characters the format gives meaning to, so the parser's
  // branches are all reached, with any byte mixed in.
  const std::string meaningful = "[]=;#\"\\\r\n \tSkjx0@";
  const auto randomText = [&](std::size_t maxLength) {
    // Length is 0 to maxLength, and two characters in three come from the meaningful set.
    std::string s(rng() % (maxLength + 1), '\0');
    for (char& c : s) c = (rng() % 3) ? meaningful[rng() % meaningful.size()] : static_cast<char>(rng() % 256);
    return s;
  };
  for (int round = 0; round < 10000; ++round) {
    const std::string bytes = randomText(200);
    auto doc = IniDocument::parse(bytes);
    ASSERT_EQ(doc.serialize(), bytes);

    // Writing one key leaves what other keys read as it was.
    const std::pair<const char*, const char*> others[] = {{"S", "j"}, {"T", "k"}, {"T", "j"}, {"S", "x"}};
    std::vector<std::optional<std::string>> before;
    for (const auto& [s, k] : others) before.push_back(doc.get(s, k));
    const std::string value = randomText(40);
    ASSERT_TRUE(doc.set("S", "k", value));
    const auto reread = IniDocument::parse(doc.serialize());
    ASSERT_EQ(reread.get("S", "k"), value) << bytes;
    for (std::size_t i = 0; i < std::size(others); ++i)
      ASSERT_EQ(reread.get(others[i].first, others[i].second), before[i]) << bytes;

    // Encoding then decoding must return any value unchanged.
    ASSERT_EQ(IniDocument::decodeValue(IniDocument::encodeValue(value)), value);
    IniDocument::decodeValue(bytes);  // any text decodes without fault
  }
}
