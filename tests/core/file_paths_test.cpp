/*
 * Tests the path helpers through tables of inputs and expected outputs: the .ico save path of an
 * opened file, the open route and save kind an extension picks, the one file a command line names,
 * how a second copy hands its file over, case-blind lookup of path components on disk, and the
 * recent-files list. Each table is run in a loop that streams the input on failure. Only the
 * case-lookup test touches the disk, in a temp folder it creates and then removes.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/io/file_paths.h"

using namespace quillet;

// Only the last component's extension is replaced. A dot in a folder name ("/a.d/noext"), a
// leading dot ("/.hidden") and no dot at all leave nothing to replace, so ".ico" is appended. A
// trailing dot counts as an empty extension and is replaced.
TEST(FilePaths, TheSavePathOfAnOpenedFileEndsInIco) {
  const std::pair<const char*, const char*> cases[] = {
      {"/a/b.cur", "/a/b.ico"},         {"/a/photo.jpeg", "/a/photo.ico"}, {"/a/photo.JPG", "/a/photo.ico"},
      {"/a/noext", "/a/noext.ico"},     {"/a.d/noext", "/a.d/noext.ico"},  {"/a/.hidden", "/a/.hidden.ico"},
      {"/a/two.dots.bmp", "/a/two.dots.ico"}, {"/a/trailing.", "/a/trailing.ico"}, {"x.ico", "x.ico"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(icoPathFor(in), out) << in;
}

// Extensions are compared without case. The listed image types route to Picture, and anything
// else, including no extension or a dot only in the folder name ("/a.ico/readme"), routes to
// FileIcon.
TEST(FilePaths, RoutesAndSaveKindsGoByExtensionWithoutCase) {
  const std::pair<const char*, OpenRoute> routes[] = {
      {"/a/x.ico", OpenRoute::Picture},  {"/a/x.CUR", OpenRoute::Picture}, {"/a/photo.jpeg", OpenRoute::Picture},
      {"/a/x.Jpg", OpenRoute::Picture},  {"/a/x.gif", OpenRoute::Picture}, {"/a/x.wmf", OpenRoute::Picture},
      {"/a/x.emf", OpenRoute::Picture},  {"/a/x.png", OpenRoute::Picture}, {"/a/x.bmp", OpenRoute::Picture}, {"/a/x.DIB", OpenRoute::Picture},
      {"/a/tool.exe", OpenRoute::FileIcon}, {"/a/readme", OpenRoute::FileIcon}, {"/a.ico/readme", OpenRoute::FileIcon},
  };
  for (const auto& [path, route] : routes) EXPECT_EQ(routeFor(path), route) << path;
  // Only ico, bmp and cur give a save kind. "png" is readable but not writable, and "xico" has no
  // dot, so both give None.
  const std::pair<const char*, SaveKind> kinds[] = {
      {"/a/x.ico", SaveKind::Icon}, {"/a/x.ICO", SaveKind::Icon}, {"/a/x.bmp", SaveKind::Bitmap},
      {"/a/x.cur", SaveKind::Cursor}, {"/a/x", SaveKind::None},   {"/a/x.png", SaveKind::None},
      {"/a/xico", SaveKind::None},
  };
  for (const auto& [path, kind] : kinds) EXPECT_EQ(saveKindFor(path), kind) << path;
}

// A recognised extension in the name wins over the type chosen in the dialog. Otherwise the chosen
// type is kept: "/a/x.png" with Cursor stays Cursor, since png is no save kind.
TEST(FilePaths, SaveAsWritesWhatTheNameSaysElseTheTypeChosen) {
  struct Row {
    const char* path;
    SaveKind chosen;
    SaveKind written;
  };
  const Row rows[] = {
      {"/a/x.cur", SaveKind::Icon, SaveKind::Cursor}, {"/a/x.ICO", SaveKind::Cursor, SaveKind::Icon},
      {"/a/x.bmp", SaveKind::Icon, SaveKind::Bitmap}, {"/a/x.png", SaveKind::Cursor, SaveKind::Cursor},
      {"/a/x", SaveKind::Bitmap, SaveKind::Bitmap},   {"/a.cur/x", SaveKind::Icon, SaveKind::Icon},
  };
  for (const Row& r : rows) EXPECT_EQ(saveKindFor(r.path, r.chosen), r.written) << r.path;
}

// Several arguments are joined with single blanks into one path, as a shell splits an unquoted
// name. A leading "/open" is dropped without regard to case, and alone it names nothing.
// "/opentype/a.ico" is a path, because the switch must be a whole argument.
TEST(FilePaths, TheCommandLineNamesOneFile) {
  using Args = std::vector<std::string>;
  const std::pair<Args, std::optional<std::string>> cases[] = {
      {{}, std::nullopt},
      {{"/home/u/a.ico"}, "/home/u/a.ico"},
      {{"/home/u/my", "icons/a.ico"}, "/home/u/my icons/a.ico"},  // an unquoted path with a blank
      {{"/open", "/home/u/my icons/a.ico"}, "/home/u/my icons/a.ico"},
      {{"/OPEN", "/home/u/a.ico"}, "/home/u/a.ico"},
      {{"/open"}, std::nullopt},
      {{"/opentype/a.ico"}, "/opentype/a.ico"},
  };
  for (const auto& [args, path] : cases) EXPECT_EQ(commandLinePath(args), path) << (args.empty() ? "" : args[0]);
}

// The running copy works in its own folder: a relative file is handed over
// made absolute from the second copy's.
TEST(FilePaths, ASecondCopyHandsOverItsFileAbsolute) {
  using Args = std::vector<std::string>;
  // A relative path is joined to the folder given and prefixed with "/open". Its ".." is kept as
  // written. Absolute paths pass through unchanged, with or without the switch, and an empty list
  // or a lone "/open" is sent as it came.
  const std::pair<Args, Args> cases[] = {
      {{"a.ico"}, {"/open", "/home/u/a.ico"}},
      {{"my", "icons/a.ico"}, {"/open", "/home/u/my icons/a.ico"}},
      {{"/open", "../b.cur"}, {"/open", "/home/u/../b.cur"}},
      {{"/home/v/a.ico"}, {"/home/v/a.ico"}},
      {{"/open", "/home/v/a.ico"}, {"/open", "/home/v/a.ico"}},
      {{}, {}},
      {{"/open"}, {"/open"}},
  };
  for (const auto& [args, sent] : cases) EXPECT_EQ(handOverArguments(args, "/home/u"), sent);
  // At the root folder the join gives "/a.ico", not a doubled slash.
  EXPECT_EQ(handOverArguments({"a.ico"}, "/"), (Args{"/open", "/a.ico"}));
}

TEST(FilePaths, MissingComponentsAreFoundWithoutRegardToCase) {
  namespace fs = std::filesystem;
  // The random seed is part of the folder name, so runs with different seeds do not share a
  // folder.
  const fs::path root = fs::temp_directory_path() / ("quillet_case_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  fs::remove_all(root);
  fs::create_directories(root / "My Icons");
  std::ofstream(root / "My Icons" / "A.ico") << "x";
  const std::string base = root.string();
  // Each component found on disk takes the case it has there. In the b.ico case the folder is
  // corrected even though the file itself is missing, while a missing folder ("none") leaves it
  // and everything after it as given.
  EXPECT_EQ(resolveIgnoringCase(base + "/my icons/a.ICO"), base + "/My Icons/A.ico");
  EXPECT_EQ(resolveIgnoringCase(base + "/My Icons/A.ico"), base + "/My Icons/A.ico");
  // Nothing matches: the path stays as given and the open reports it.
  EXPECT_EQ(resolveIgnoringCase(base + "/my icons/b.ico"), base + "/My Icons/b.ico");
  EXPECT_EQ(resolveIgnoringCase(base + "/none/b.ico"), base + "/none/b.ico");
  fs::remove_all(root);
}

// Seven pushes onto the list keep only the six newest, newest first.
TEST(FilePaths, RecentFilesPushOnTopAndDropTheOldest) {
  RecentFiles list;
  for (int i = 0; i < 7; ++i) list = withRecentFile(list, "/f" + std::to_string(i));
  EXPECT_EQ(list, (RecentFiles{"/f6", "/f5", "/f4", "/f3", "/f2", "/f1"}));
  // Pushing a path already in the list does not remove its earlier entry: "/f6" then sits at both
  // 0 and 1, and "/f1" falls off, so "/f2" is last.
  list = withRecentFile(list, "/f6");
  EXPECT_EQ(list[0], "/f6");
  EXPECT_EQ(list[1], "/f6");
  EXPECT_EQ(list[5], "/f2");
}
