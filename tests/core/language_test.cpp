/*
 * Tests the language support: ProfileFile's parsing of INI-style text, readFilePrefix,
 * MessageTable's numbered messages, and the helpers that list language files, build control keys
 * and map language names to locales. Most tests parse strings in memory; TempDir gives the
 * file-based tests a folder of their own that is deleted with it. The last test loads the language
 * files in the source tree and checks them against each other and against the built-in English
 * messages.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "core/io/read_file.h"
#include "core/shell/language.h"
#include "core/shell/message_table.h"
#include "core/shell/profile_file.h"

using namespace quillet;
namespace fs = std::filesystem;

namespace {
// A folder named with a random number under the system temp path; the destructor removes it and
// all it holds.
class TempDir {
 public:
  TempDir() {
    path_ = fs::temp_directory_path() / ("quillet_test_" + std::to_string(std::random_device{}()));
    fs::create_directories(path_);
  }
  ~TempDir() { fs::remove_all(path_); }
  const fs::path& path() const { return path_; }
  // Binary mode writes the bytes as given, with no line-end translation.
  void write(const std::string& name, const std::string& bytes) const {
    std::ofstream(path_ / name, std::ios::binary) << bytes;
  }

 private:
  fs::path path_;
};
}  // namespace

TEST(ProfileFile, MatchesWithoutCaseAndTrims) {
  // Sections and keys match in any case, values lose surrounding blanks, and quotes around a value
  // keep the blanks inside them; CRLF and LF line ends both parse.
  const auto p = ProfileFile::parse(
      "; comment\r\n[Form1]\r\n  mnuFile =  &File  \r\nLabel4_2=Click\r\n[msgx]\nCOUNT=3\n0=\"  spaced  \"\n");
  EXPECT_EQ(p.getString("form1", "MNUFILE", "x"), "&File");
  EXPECT_EQ(p.getString("FORM1", "label4_2", "x"), "Click");
  EXPECT_EQ(p.getString("MSGX", "count", "0"), "3");
  EXPECT_EQ(p.getString("MSGX", "0", ""), "  spaced  ");
  EXPECT_EQ(p.getString("Form1", "missing", "dflt"), "dflt");
  EXPECT_EQ(p.getString("Nope", "mnuFile", ""), "");
  EXPECT_TRUE(p.hasSection("msgX"));
  EXPECT_FALSE(p.hasSection("Form2"));
}

TEST(ProfileFile, EdgeCasesOfTheFormat) {
  struct Case { const char* text; const char* section; const char* key; const char* expected; };
  const Case cases[] = {
      {"[S]\nk=first\nk=second\n", "S", "k", "first"},             // first occurrence wins
      {"[S]\n;k=commented\n", "S", "k", "<none>"},                  // comment line
      {"k=before any section\n[S]\n", "S", "k", "<none>"},          // keys outside a section
      {"[S]\nk=a=b\n", "S", "k", "a=b"},                            // first '=' splits
      {"[S]\nk=\n", "S", "k", ""},                                  // empty value exists
      {"[S]\nnovalue\nk=v", "S", "k", "v"},                         // line without '=' skipped
      {"[ S ]\nk=v\n", "S", "k", "v"},                              // blanks in the header
      {"[S]\nk='quoted'\n", "S", "k", "quoted"},                    // single quotes stripped too
      {"[S]\nk=\"unbalanced\n", "S", "k", "\"unbalanced"},         // only a matching pair
      {"[S]\rk=v\r", "S", "k", "v"},                                // bare CR line ends
      {"\xEF\xBB\xBF[S]\nk=v", "S", "k", "v"},                      // UTF-8 byte order mark
      {"[S\nk=v", "S", "k", "v"},                                   // header without ']'
      {"[S]\n[T]\nk=v\n[S]\nk=w\n", "S", "k", "w"},                 // section written twice
  };
  for (const auto& c : cases) {
    const auto v = ProfileFile::parse(c.text).value(c.section, c.key);
    EXPECT_EQ(v.value_or("<none>"), c.expected) << c.text;
  }
}

TEST(ProfileFile, ValuesAreCutTo254Characters) {
  const std::string longValue(300, 'x');
  const auto p = ProfileFile::parse("[S]\nk=" + longValue + "\n");
  // A 300-character value keeps its first 254 characters.
  EXPECT_EQ(p.getString("S", "k", ""), std::string(254, 'x'));
  // Characters, not bytes: 300 two-byte letters keep 254 whole letters.
  std::string umlauts;
  for (int i = 0; i < 300; ++i) umlauts += "\xC3\xBC";
  const auto u = ProfileFile::parse("[S]\nk=" + umlauts).getString("S", "k", "");
  EXPECT_EQ(u.size(), 254u * 2);
  EXPECT_EQ(truncateUtf8("ab\xC3", 3), "ab\xC3");  // a stray lead byte counts as one
}

TEST(ProfileFile, AnyBytesParseWithoutFailing) {
  // The fixed seed makes the random inputs the same on every run.
  std::mt19937 rng(12345);
  for (int round = 0; round < 300; ++round) {
    // Lengths run from 0 to 599 bytes, with byte values 0 to 255, NUL included.
    std::string bytes(static_cast<std::size_t>(rng() % 600), '\0');
    for (auto& b : bytes) b = static_cast<char>(rng() % 256);
    if (round % 3 == 0) bytes = "[Form1]\nmnuFile=&F" + bytes;  // truncated good file followed by junk
    const auto p = ProfileFile::parse(bytes);
    (void)p.getString("Form1", "mnuFile", "");
    const auto table = MessageTable::load(p);
    // Whatever count the junk holds, the table is expected to have at most kMaxCount + 1 entries.
    EXPECT_LE(table.size(), static_cast<std::size_t>(MessageTable::kMaxCount + 1));
  }
}

TEST(ProfileFile, MissingFileLoadsEmpty) {
  // A missing file gives an empty profile whose exists() is false; an empty file exists though it
  // holds no section.
  const auto p = ProfileFile::load("/nonexistent/quillet/English.ini");
  EXPECT_FALSE(p.exists());
  EXPECT_FALSE(p.hasSection("Form1"));
  TempDir dir;
  dir.write("empty.ini", "");
  EXPECT_TRUE(ProfileFile::load(dir.path() / "empty.ini").exists());
}

TEST(ReadFilePrefix, GivesTheFirstBytesUpToTheLimit) {
  TempDir dir;
  // Longer than one read's buffer, with NUL and CR bytes kept as they are.
  std::string bytes(20000, 'x');
  bytes[1] = '\0';
  bytes[2] = '\r';
  bytes[8191] = 'a';
  bytes[8192] = 'b';
  dir.write("file.bin", bytes);
  const struct {
    std::size_t limit;
    std::size_t expected;
  } cases[] = {{0, 0}, {3, 3}, {8192, 8192}, {8193, 8193}, {20000, 20000}, {1u << 20, 20000}};
  for (const auto& c : cases) {
    const auto got = readFilePrefix(dir.path() / "file.bin", c.limit);
    ASSERT_TRUE(got) << c.limit;
    EXPECT_EQ(*got, bytes.substr(0, c.expected)) << c.limit;
  }
  dir.write("empty.bin", "");
  // An empty file gives an engaged empty string, while a missing file gives no value.
  EXPECT_EQ(readFilePrefix(dir.path() / "empty.bin", 100), std::string());
  EXPECT_FALSE(readFilePrefix(dir.path() / "missing.bin", 100));
}

TEST(MessageTable, FillsUpToCountWithTheMissingText) {
  // The table holds Count + 1 entries, numbered 0 to Count, so Count=1 gives 2; message 1, absent
  // from the file, reads as the missing text.
  const auto t = MessageTable::load(ProfileFile::parse("[MSGX]\nCount=1\n0=Hello\n"));
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t.text(0), "Hello");
  EXPECT_EQ(t.text(1), "Defalut");
  // Beyond the file's count the built-in English text stands in.
  EXPECT_EQ(t.text(10), MessageTable::builtinText(10));
}

TEST(MessageTable, CountIsReadLikeANumber) {
  struct Case { const char* count; std::size_t size; };
  // Count is read as a leading number rounded to the nearest whole, halves to the even one: "2.5"
  // gives 2 and size 3, "3.5" gives 4 and size 5. "abc" and "" read as 0 and size 1, "-4" gives
  // size 0, "1e1" is 10 and size 11, and a huge count is capped at kMaxCount.
  for (auto c : {Case{"3", 4}, Case{" 2abc", 3}, Case{"2.5", 3}, Case{"3.5", 5}, Case{"abc", 1}, Case{"", 1},
                 Case{"-4", 0}, Case{"1e1", 11}, Case{"99999999999", MessageTable::kMaxCount + 1}}) {
    const auto t = MessageTable::load(ProfileFile::parse(std::string("[MSGX]\nCount=") + c.count + "\n"));
    EXPECT_EQ(t.size(), c.size) << c.count;
  }
  EXPECT_DOUBLE_EQ(leadingNumber("  -12.5xyz"), -12.5);
  EXPECT_DOUBLE_EQ(leadingNumber("+.5"), 0.5);
  EXPECT_DOUBLE_EQ(leadingNumber("."), 0.0);
}

TEST(MessageTable, FileWithoutMessagesUsesBuiltInTexts) {
  // Without a MSGX section, known numbers fall back to the built-in text and an unknown number
  // such as 1000 gives the missing text.
  const auto t = MessageTable::load(ProfileFile::parse("[Form1]\nx=y\n"));
  EXPECT_FALSE(t.fromFile());
  EXPECT_EQ(t.text(msg::Untitled), "Untitled");
  EXPECT_EQ(t.text(1000), "Defalut");
}

TEST(Language, ControlKeysAndTooltips) {
  // An index joins the control name with an underscore; without one the name stands alone. A
  // tooltip missing from ToolTips falls back to the button's name.
  EXPECT_EQ(controlKey("Label4", 2), "Label4_2");
  EXPECT_EQ(controlKey("lblD"), "lblD");
  const auto p = ProfileFile::parse("[ToolTips]\nPencil=Draw\n");
  EXPECT_EQ(tooltipFor(p, "Pencil"), "Draw");
  EXPECT_EQ(tooltipFor(p, "MoveU"), "MoveU");
}

TEST(Language, ListsIniFilesByNameWithFlags) {
  // Only regular files with an ".ini" extension in any case are listed, so neither the folder.ini
  // directory nor notes.txt is; names lose the extension and sort without regard to case, putting
  // german between English and Zulu. Only English gets a flag, from English.bmp.
  TempDir dir;
  dir.write("german.ini", "");
  dir.write("English.ini", "");
  dir.write("English.bmp", "BM");
  dir.write("Zulu.INI", "");
  dir.write("notes.txt", "");
  fs::create_directories(dir.path() / "folder.ini");
  const auto langs = listLanguages(dir.path());
  ASSERT_EQ(langs.size(), 3u);
  EXPECT_EQ(langs[0].name, "English");
  EXPECT_TRUE(langs[0].flagPath.has_value());
  EXPECT_EQ(langs[1].name, "german");
  EXPECT_FALSE(langs[1].flagPath.has_value());
  EXPECT_EQ(langs[2].name, "Zulu");
  // An exact-case name gives its index, another spelling falls back to 0, and an empty list gives
  // -1.
  EXPECT_EQ(chooserIndexFor(langs, "german"), 1);
  EXPECT_EQ(chooserIndexFor(langs, "German"), 0);  // case matters: falls back to the first
  EXPECT_EQ(chooserIndexFor({}, "English"), -1);
  EXPECT_TRUE(listLanguages(dir.path() / "missing").empty());
  EXPECT_EQ(languageFilePath("/opt/q", "English"), fs::path("/opt/q/Languages/English.ini"));
}

TEST(Language, LocaleOfQtsOwnTexts) {
  struct Case { const char* name; const char* locale; };
  // Names match in any case after trimming, in English or in the language's own name; a longer
  // word, an inner blank or a bare locale code gives "".
  const Case cases[] = {
      {"English", "en"}, {"German", "de"}, {"Deutsch", "de"}, {"german", "de"}, {" DEUTSCH ", "de"},
      {"French", "fr"}, {"Français", "fr"}, {"Francais", "fr"},
      {"Spanish", "es"}, {"Español", "es"}, {"Italian", "it"}, {"Italiano", "it"},
      {"Dutch", "nl"}, {"Nederlands", "nl"}, {"Portuguese", "pt"}, {"Português", "pt"},
      {"Polish", "pl"}, {"Polski", "pl"}, {"Russian", "ru"}, {"Русский", "ru"},
      {"Klingon", ""}, {"", ""}, {"Germanic", ""}, {"Ger man", ""}, {"en", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(localeForLanguage(c.name), c.locale) << c.name;
}

// The shipped files are complete: both have the same keys, 48 messages, and
// the English messages are the ones the program falls back to.
TEST(ShippedLanguages, AreCompleteAndAgree) {
  // QUILLET_SOURCE_DIR points the test at the language files in the source tree.
  const fs::path folder = fs::path(QUILLET_SOURCE_DIR) / "data" / "Languages";
  const auto langs = listLanguages(folder);
  ASSERT_GE(langs.size(), 2u);
  const auto english = ProfileFile::load(folder / "English.ini");
  const auto englishTable = MessageTable::load(english);
  // 48 entries are messages 0 to 47, so the shipped English count is 47.
  ASSERT_EQ(englishTable.size(), 48u);
  for (int i = 0; i <= 47; ++i) EXPECT_EQ(englishTable.text(i), MessageTable::builtinText(i)) << i;
  for (const auto& lang : langs) {
    EXPECT_TRUE(lang.flagPath.has_value()) << lang.name;
    EXPECT_NE(localeForLanguage(lang.name), "") << lang.name << ": Qt's own texts would stay English";
    const auto file = ProfileFile::load(lang.iniPath);
    const auto table = MessageTable::load(file);
    EXPECT_EQ(table.size(), 48u) << lang.name;
    // None of the 48 messages in any shipped language may fall back to the missing text.
    for (int i = 0; i <= 47; ++i) EXPECT_NE(table.text(i), MessageTable::kMissingText) << lang.name << " " << i;
    for (const char* section : {"Form1", "Form2", "Form3", "Form4", "frmAni", "ViewAni", "frmSelect", "frmAbout",
                                "frmSize", "frmScroll", "ToolTips"})
      EXPECT_TRUE(file.hasSection(section)) << lang.name << " " << section;
    for (const char* key : {"Form1", "mnuFile", "MnuEditOpts_9", "Label4_2", "lbllang", "mnuPopCancel"})
      EXPECT_TRUE(file.value("Form1", key).has_value()) << lang.name << " " << key;
    for (const char* button : {"Pencil", "MoveU", "FilledEllipse", "Undo"})
      EXPECT_TRUE(file.value("ToolTips", button).has_value()) << lang.name << " " << button;
  }
}
