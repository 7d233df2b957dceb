#include "core/io/file_origin.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

using namespace quillet;
namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

// A folder of its own for each test, removed afterwards.
class FileOriginTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("quillet-origin-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string write(const std::string& name, const Bytes& bytes) {
    const std::string p = (dir_ / name).string();
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return p;
  }
  // The origin of `path` as if it had just been read, holding `bytes`.
  FileOrigin read(const std::string& path, const Bytes& bytes, int w = 32, int h = 32, bool others = false) {
    return FileOrigin{path, *stampOf(path, bytes), w, h, others};
  }
  fs::path dir_;
};

const Bytes kFirst = {0, 0, 1, 0, 1, 0, 7, 7, 7};

}  // namespace

TEST_F(FileOriginTest, NothingToAskWhenTheTargetIsNewOrTheFileAsRead) {
  const std::string at = write("a.ico", kFirst);
  EXPECT_EQ(saveConflict((dir_ / "new.ico").string(), std::nullopt, 32, 32), SaveConflict::None);
  // A folder is not replaced either: the write fails and says why.
  fs::create_directory(dir_ / "folder.ico");
  EXPECT_EQ(saveConflict((dir_ / "folder.ico").string(), read(at, kFirst), 32, 32), SaveConflict::None);
  EXPECT_EQ(saveConflict(at, read(at, kFirst), 32, 32), SaveConflict::None);
  // Named another way, it is still that file.
  EXPECT_EQ(saveConflict((dir_ / "." / "a.ico").string(), read(at, kFirst), 32, 32), SaveConflict::None);
}

TEST_F(FileOriginTest, AnotherExistingFileIsNeverReplacedUnasked) {
  const std::string cur = write("c.cur", kFirst);
  const std::string ico = write("c.ico", {1, 2, 3});
  EXPECT_EQ(saveConflict(ico, read(cur, kFirst), 32, 32), SaveConflict::OtherFile);
  EXPECT_EQ(saveConflict(ico, std::nullopt, 32, 32), SaveConflict::OtherFile);
}

TEST_F(FileOriginTest, AChangeOfSizeTimeOrContentIsSeen) {
  const std::string at = write("a.ico", kFirst);
  const FileOrigin origin = read(at, kFirst);
  const auto time = fs::last_write_time(at);

  write("a.ico", {0, 0, 1, 0});
  EXPECT_EQ(saveConflict(at, origin, 32, 32), SaveConflict::ChangedOnDisk) << "size";

  Bytes same = kFirst;
  same.back() = 8;
  write("a.ico", same);
  fs::last_write_time(at, time);
  EXPECT_EQ(saveConflict(at, origin, 32, 32), SaveConflict::ChangedOnDisk) << "content, time put back";

  write("a.ico", kFirst);
  fs::last_write_time(at, time + std::chrono::seconds(3));
  EXPECT_EQ(saveConflict(at, origin, 32, 32), SaveConflict::ChangedOnDisk) << "time";

  fs::last_write_time(at, time);
  EXPECT_EQ(saveConflict(at, origin, 32, 32), SaveConflict::None) << "all as read again";
}

TEST_F(FileOriginTest, AnImageOfAnotherSizeReplacesOnlyAFileOfThatImageAlone) {
  const std::string at = write("a.ico", kFirst);
  struct Row {
    int fileW, fileH;
    bool others;
    int editedW, editedH;
    SaveConflict expected;
  };
  const Row rows[] = {
      {32, 32, true, 32, 32, SaveConflict::None},          // its own size in a file of several
      {32, 32, true, 24, 20, SaveConflict::OtherSize},     // Icon Size in a file of several
      {256, 256, false, 32, 32, SaveConflict::OtherSize},  // imported smaller than the file holds it
      {32, 32, false, 48, 48, SaveConflict::None},         // the whole file is the user's to resize
      {0, 0, false, 48, 48, SaveConflict::None},           // no icon: the bitmap is the document
  };
  for (const Row& r : rows)
    EXPECT_EQ(saveConflict(at, read(at, kFirst, r.fileW, r.fileH, r.others), r.editedW, r.editedH), r.expected)
        << r.fileW << " " << r.others << " " << r.editedW;
}
