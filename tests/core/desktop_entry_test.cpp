/*
 * Tests the text the program writes to register itself as a desktop application. execQuoted must
 * write a program path as an Exec argument that a reader turns back into the same path.
 * desktopEntryText must give a [Desktop Entry] group with the expected keys. withDefaultOpener
 * must make the desktop file the default and first added opener for each type while keeping every
 * other line. The helpers valueOf and unquoted read the generated text back as a desktop reader
 * would, and withDefaultOpener is also run on its own output, which must come back unchanged.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/shell/desktop_entry.h"

using namespace quillet;

namespace {

// The value of `key` in a desktop file's text, or "<missing>".
std::string valueOf(const std::string& text, const std::string& key) {
  // Putting a line break before both the key and the text lets a key on the first line match like
  // any other; only the first match is returned.
  const std::string prefix = "\n" + key + "=";
  const auto at = ("\n" + text).find(prefix);
  if (at == std::string::npos) return "<missing>";
  // at counts positions in the prefixed text, so the value starts at at + prefix.size() - 1 in
  // text. For "A=1\nB=2" and key B, at is 4 and the value starts at 6. On the last line, find
  // gives npos and substr takes the rest.
  const auto start = at + prefix.size() - 1;
  return text.substr(start, text.find('\n', start) - start);
}

// A desktop reader's view of one Exec argument: string escapes undone
// first, then the quoting, then %% as %.
std::string unquoted(const std::string& written) {
  std::string plain;
  for (std::size_t i = 0; i < written.size(); ++i) {
    // A backslash at the very end has nothing to escape and is kept.
    if (written[i] != '\\' || i + 1 == written.size()) {
      plain += written[i];
      continue;
    }
    const char next = written[++i];
    // \s becomes a space, and any other escaped character, a backslash included, stands for
    // itself.
    plain += next == 'n' ? '\n' : next == 't' ? '\t' : next == 'r' ? '\r' : next == 's' ? ' ' : next;
  }
  // There are two passes. The test's written text for a backtick holds two backslashes and then
  // the backtick; the first pass leaves one backslash, and the second pass leaves the bare
  // backtick.
  std::string arg;
  // Only an argument wrapped in double quotes has its backslash escapes removed.
  const bool quoted = plain.size() >= 2 && plain.front() == '"' && plain.back() == '"';
  const std::string inner = quoted ? plain.substr(1, plain.size() - 2) : plain;
  // %% becomes % whether or not the argument was quoted.
  for (std::size_t i = 0; i < inner.size(); ++i) {
    if (quoted && inner[i] == '\\' && i + 1 < inner.size()) {
      arg += inner[++i];
    } else if (inner[i] == '%' && i + 1 < inner.size() && inner[i + 1] == '%') {
      arg += '%';
      ++i;
    } else {
      arg += inner[i];
    }
  }
  return arg;
}

const std::vector<std::string> kTypes = {"image/vnd.microsoft.icon", "image/x-win-bitmap"};

}  // namespace

TEST(DesktopEntry, ProgramPathsAreQuotedOnlyWhenTheyMustBe) {
  const std::pair<const char*, const char*> cases[] = {
      {"/usr/bin/quillet", "/usr/bin/quillet"},
      {"/opt/quillet-1.2/bin/quillet", "/opt/quillet-1.2/bin/quillet"},
      {"/home/u/My Apps/quillet", "\"/home/u/My Apps/quillet\""},
      {"/home/u/say \"hi\"/quillet", "\"/home/u/say \\\\\"hi\\\\\"/quillet\""},
      {"/home/u/$HOME/quillet", "\"/home/u/\\\\$HOME/quillet\""},
      {"/home/u/back`tick`/quillet", "\"/home/u/back\\\\`tick\\\\`/quillet\""},
      {"/home/u/back\\slash/quillet", "\"/home/u/back\\\\\\\\slash/quillet\""},
      {"/home/u/it's/quillet", "\"/home/u/it's/quillet\""},
      {"/home/u/a&b;c/quillet", "\"/home/u/a&b;c/quillet\""},
      {"/home/u/100%/quillet", "/home/u/100%%/quillet"},
      {"/home/u/100 %/quillet", "\"/home/u/100 %%/quillet\""},
      {"/home/u/tab\there/quillet", "\"/home/u/tab\\there/quillet\""},
      {"/home/u/Bücher/quillet", "/home/u/Bücher/quillet"},
      {"", "\"\""},
  };
  for (const auto& [path, written] : cases) {
    EXPECT_EQ(execQuoted(path), written) << path;
    // The round trip through unquoted must give back the path, so any change to the quoting must
    // keep the reader's view intact.
    EXPECT_EQ(unquoted(execQuoted(path)), path) << path;  // a reader gets the path back
  }
}

TEST(DesktopEntry, TheEntryOpensTheProgramWithEachFileType) {
  // The path has a space, so Exec begins with the quoted path.
  const std::string text = desktopEntryText("/home/u/My Apps/quillet", iconFileMimeTypes());
  // rfind from position 0 can only match at the start, so this checks that the text begins with
  // the group header.
  EXPECT_EQ(text.rfind("[Desktop Entry]\n", 0), 0u);
  const std::pair<const char*, const char*> keys[] = {
      {"Type", "Application"},
      {"Name", "Quillet"},
      {"Exec", "\"/home/u/My Apps/quillet\" /open %f"},
      {"Icon", "image-x-generic"},
      {"Terminal", "false"},
      {"Categories", "Graphics;"},
      {"MimeType", "image/vnd.microsoft.icon;image/x-icon;image/x-win-bitmap;"},
  };
  for (const auto& [key, value] : keys) EXPECT_EQ(valueOf(text, key), value) << key;
  EXPECT_NE(valueOf(text, "Comment"), "<missing>");
  EXPECT_EQ(text.back(), '\n');
  // A third argument replaces the generic icon name with that file path.
  EXPECT_EQ(valueOf(desktopEntryText("/a/quillet", kTypes, "/a/share/quillet.png"), "Icon"), "/a/share/quillet.png");
  // MimeType lists the given types in order, each followed by a semicolon.
  EXPECT_EQ(valueOf(desktopEntryText("/a/quillet", kTypes), "MimeType"), "image/vnd.microsoft.icon;image/x-win-bitmap;");
}

// The cases show the rules. Our types are added at the end of an existing Default Applications or
// Added Associations section, and missing sections are appended after a blank line. If another
// program is the default for one of our types, in any letter case, ours goes in front of it, and
// ours moves to the front of an added list. Our name is removed from Removed Associations, and a
// line left empty there is dropped. Other sections, and entries that already list us, are left as
// written.
TEST(DesktopEntry, TheDefaultOpenerIsSetAndEveryOtherLineKept) {
  struct Case {
    const char* name;
    const char* before;
    const char* after;
  };
  const Case cases[] = {
      {"no file yet", "",
       "[Default Applications]\n"
       "image/vnd.microsoft.icon=quillet.desktop\n"
       "image/x-win-bitmap=quillet.desktop\n"
       "\n"
       "[Added Associations]\n"
       "image/vnd.microsoft.icon=quillet.desktop;\n"
       "image/x-win-bitmap=quillet.desktop;\n"},
      {"other types and comments kept, ours added at the end of each section",
       "# mine\n"
       "[Default Applications]\n"
       "text/plain=gedit.desktop\n"
       "\n"
       "[Added Associations]\n"
       "text/plain=gedit.desktop;vim.desktop;\n",
       "# mine\n"
       "[Default Applications]\n"
       "text/plain=gedit.desktop\n"
       "image/vnd.microsoft.icon=quillet.desktop\n"
       "image/x-win-bitmap=quillet.desktop\n"
       "\n"
       "[Added Associations]\n"
       "text/plain=gedit.desktop;vim.desktop;\n"
       "image/vnd.microsoft.icon=quillet.desktop;\n"
       "image/x-win-bitmap=quillet.desktop;\n"},
      {"another default moves behind ours, whatever the case of the type",
       "[Default Applications]\n"
       "Image/VND.Microsoft.Icon=gimp.desktop\n"
       "image/x-win-bitmap = quillet.desktop\n"
       "[Added Associations]\n"
       "image/vnd.microsoft.icon=gimp.desktop;quillet.desktop;eog.desktop;\n"
       "image/x-win-bitmap=quillet.desktop;gimp.desktop\n",
       "[Default Applications]\n"
       "Image/VND.Microsoft.Icon=quillet.desktop;gimp.desktop;\n"
       "image/x-win-bitmap = quillet.desktop\n"
       "[Added Associations]\n"
       "image/vnd.microsoft.icon=quillet.desktop;gimp.desktop;eog.desktop;\n"
       "image/x-win-bitmap=quillet.desktop;gimp.desktop\n"},
      {"no longer among the removed openers; other sections untouched",
       "[Removed Associations]\n"
       "image/vnd.microsoft.icon=quillet.desktop;\n"
       "image/x-win-bitmap=eog.desktop;quillet.desktop;\n"
       "text/plain=quillet.desktop;\n"
       "[Other]\n"
       "image/x-win-bitmap=quillet.desktop;eog.desktop;\n",
       "[Removed Associations]\n"
       "image/x-win-bitmap=eog.desktop;\n"
       "text/plain=quillet.desktop;\n"
       "[Other]\n"
       "image/x-win-bitmap=quillet.desktop;eog.desktop;\n"
       "\n"
       "[Default Applications]\n"
       "image/vnd.microsoft.icon=quillet.desktop\n"
       "image/x-win-bitmap=quillet.desktop\n"
       "\n"
       "[Added Associations]\n"
       "image/vnd.microsoft.icon=quillet.desktop;\n"
       "image/x-win-bitmap=quillet.desktop;\n"},
      {"a last line without its line break, junk kept as it was",
       "[Default Applications]\n"
       "junk without an equals sign\n"
       "[Added Associations]\n"
       "image/x-win-bitmap=eog.desktop;",
       "[Default Applications]\n"
       "junk without an equals sign\n"
       "image/vnd.microsoft.icon=quillet.desktop\n"
       "image/x-win-bitmap=quillet.desktop\n"
       "[Added Associations]\n"
       "image/x-win-bitmap=quillet.desktop;eog.desktop;\n"
       "image/vnd.microsoft.icon=quillet.desktop;\n"},
  };
  for (const Case& c : cases) {
    // kDesktopFileName is the quillet.desktop name that the expected texts use.
    const std::string once = withDefaultOpener(c.before, kDesktopFileName, kTypes);
    EXPECT_EQ(once, c.after) << c.name;
    // Applying the edit to its own result must change nothing.
    EXPECT_EQ(withDefaultOpener(once, kDesktopFileName, kTypes), once) << c.name << " (again)";
  }
}

TEST(DesktopEntry, ATypeNamedTwiceIsWrittenOnce) {
  // Types that differ only in letter case count as one, and the first spelling is the one written.
  const std::string text = withDefaultOpener("", "quillet.desktop", {"image/x-icon", "IMAGE/X-ICON"});
  EXPECT_EQ(text,
            "[Default Applications]\nimage/x-icon=quillet.desktop\n\n"
            "[Added Associations]\nimage/x-icon=quillet.desktop;\n");
}
