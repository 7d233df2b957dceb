// Extract Icon from a file, through the real main window: the file dialog,
// the message boxes and the desktop's file pictures are scripted; programs
// are made here from bytes.
#include <QAction>
#include <QComboBox>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "core/io/file_paths.h"
#include "core/io/icon_file.h"
#include "editor_harness.h"
#include "file_bytes.h"
#include "support/pe_bytes.h"

using namespace quillet;
using namespace quillet::ui;
using namespace quillet::ui::testing;
using platform::Answer;

namespace {

constexpr ColorRef kRed = rgb(255, 0, 0);
constexpr ColorRef kBlue = rgb(0, 0, 255);
constexpr ColorRef kGreen = rgb(0, 160, 0);
constexpr ColorRef kGrey = kStartTransparentColor;
constexpr ColorRef kPink = rgb(255, 0, 255);  // the programs' own transparent colour

void writeFixture(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// An icon image of a program: transparent top-left quarter, red elsewhere,
// a blue bottom-right pixel.
std::vector<std::uint8_t> programImage(int side, int depth) {
  ImageRaster r(side, side, kRed);
  r.fillBox(0, 0, side / 2 - 1, side / 2 - 1, kPink);
  r.pset(side - 1, side - 1, kBlue);
  return quillet::testing::iconImageOf(encodeIcon(r, kPink, depth));
}

// A program whose group lists 16 x 16, 32 x 32 and 48 x 48 images.
QByteArray program(bool pe32Plus = false) {
  using namespace quillet::testing;
  const std::vector<GroupImage> group = {{16, 16, 16, 4, 0, 1}, {32, 32, 0, 24, 0, 2}, {48, 48, 0, 8, 0, 3}};
  return toBytes(
      programFile(programWithIcons(group, {programImage(16, 4), programImage(32, 24), programImage(48, 8)}, pe32Plus))
          .bytes);
}

QByteArray programWithoutIcons() {
  using namespace quillet::testing;
  ProgramLayout layout;
  layout.resources = {{24, 1, {}, {{'<', 'a', '/', '>'}}}};
  return toBytes(programFile(layout).bytes);
}

// The desktop's picture of a file type: transparent left half, green right half.
QImage desktopPicture(int side) {
  QImage p(side, side, QImage::Format_ARGB32);
  p.fill(Qt::transparent);
  for (int y = 0; y < side; ++y)
    for (int x = side / 2; x < side; ++x) p.setPixel(x, y, qRgba(0, 160, 0, 255));
  return p;
}

}  // namespace

class ExtractTest : public QObject {
  Q_OBJECT
 private slots:
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
  }
  void aProgramGivesItsOwnIcon_data();
  void aProgramGivesItsOwnIcon();
  void otherFilesGiveTheDesktopsPicture_data();
  void otherFilesGiveTheDesktopsPicture();
  void cancellingKeepsTheEditsAndTheHistory_data();
  void cancellingKeepsTheEditsAndTheHistory();
  void aFileThatCannotBeReadIsReported();
  void theDialogsTitleFollowsTheLanguage();
  void dropsAndTheCommandLineExtractWhatIsNoPicture();

 private:
  QString path(const QString& name) const { return dir_->path() + "/" + name; }
  std::unique_ptr<QTemporaryDir> dir_;
};

void ExtractTest::aProgramGivesItsOwnIcon_data() {
  QTest::addColumn<bool>("pe32Plus");
  QTest::newRow("PE32") << false;
  QTest::newRow("PE32+") << true;
}

void ExtractTest::aProgramGivesItsOwnIcon() {
  QFETCH(bool, pe32Plus);
  Editor e;
  QVERIFY(e.ok);
  e.click(2, 2);
  e.window->session().selectTool(Tool::Line);
  const QString file = path("Tool.exe");
  writeFixture(file, program(pe32Plus));
  e.fakes.settings.values["ComDiaSettings/cdExtractDirSetting"] = "/somewhere/";
  e.fakes.settings.values["ComDiaSettings/cdExtractIndexSetting"] = "1";
  e.fakes.messages.queue(Answer::No);  // do not save the edit, go on
  e.fakes.files.queue(file, 1);
  e.find<QAction>("mnuExtract")->trigger();

  QCOMPARE(e.fakes.messages.shown.size(), 1);  // the question about the edit only
  QCOMPARE(e.fakes.files.requests.size(), 1);
  const platform::FileRequest& asked = e.fakes.files.requests[0];
  QCOMPARE(asked.caption, QString("Extract Icon"));
  QCOMPARE(asked.filters.size(), 1);
  QCOMPARE(asked.filters[0].description, QString("All Files (*.*)"));
  QCOMPARE(asked.filters[0].patterns, QString("*"));
  QCOMPARE(asked.folder, QString("/somewhere/"));

  const Document& d = e.window->session().document();
  QCOMPARE(d.width(), 32);
  QCOMPARE(d.height(), 32);
  // The 32 x 32 image, its transparent pixels in the transparent colour.
  QCOMPARE(e.px(0, 0), std::int32_t(kGrey));
  QCOMPARE(e.px(2, 2), std::int32_t(kGrey));  // the red edit is gone
  QCOMPARE(e.px(15, 15), std::int32_t(kGrey));
  QCOMPARE(e.px(16, 0), std::int32_t(kRed));
  QCOMPARE(e.px(20, 20), std::int32_t(kRed));
  QCOMPARE(e.px(31, 31), std::int32_t(kBlue));
  QVERIFY(e.fakes.shellIcons.asked.isEmpty());
  QCOMPARE(QString::fromStdString(d.path()), path("Tool.ico"));
  QCOMPARE(e.window->windowTitle(), QString("Tool.ico - Vexa Quillet"));
  QVERIFY(!d.modified());
  QCOMPARE(e.entries(), std::size_t(1));
  QVERIFY(!e.window->session().isAvailable(Command::Undo));
  QCOMPARE(e.window->session().tool(), Tool::Pencil);
  QCOMPARE(e.fakes.settings.values.value("RecentFiles/0"), file);
  QCOMPARE(e.fakes.settings.values.value("ComDiaSettings/cdExtractDirSetting"), dir_->path() + "/");
  QCOMPARE(e.fakes.settings.values.value("ComDiaSettings/cdExtractIndexSetting"), QString("1"));
  QVERIFY(!e.fakes.settings.values.contains("ComDiaSettings/cdOpenDirSetting"));

  // The recent entry gives the icon again, as the command did, after the
  // question about the edit.
  e.click(0, 0);
  e.fakes.messages.queue(Answer::No);
  e.find<QAction>("mnuRecentFiles_0")->trigger();
  QCOMPARE(e.fakes.messages.shown.size(), 2);
  QCOMPARE(e.px(0, 0), std::int32_t(kGrey));
  QCOMPARE(e.px(31, 31), std::int32_t(kBlue));
}

void ExtractTest::otherFilesGiveTheDesktopsPicture_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<int>("side");  // of the desktop's picture; 0 for none
  QTest::newRow("text") << "notes.txt" << QByteArray("MZ is a name, not a program\n") << 32;
  QTest::newRow("program without icons") << "plain.dll" << programWithoutIcons() << 32;
  QTest::newRow("program cut short") << "cut.exe" << program().left(0x300) << 32;
  QTest::newRow("picture smaller than the document") << "small.dat" << QByteArray("data") << 16;
  QTest::newRow("picture larger than the document") << "large.dat" << QByteArray("data") << 64;
  QTest::newRow("no picture") << "odd.xyz" << QByteArray("data") << 0;
}

void ExtractTest::otherFilesGiveTheDesktopsPicture() {
  QFETCH(QString, name);
  QFETCH(QByteArray, bytes);
  QFETCH(int, side);
  Editor e;
  QVERIFY(e.ok);
  const QString file = path(name);
  writeFixture(file, bytes);
  if (side > 0) e.fakes.shellIcons.picture = desktopPicture(side);
  e.fakes.files.queue(file, 1);
  e.find<QAction>("mnuExtract")->trigger();

  QCOMPARE(e.fakes.shellIcons.asked, QStringList{file});
  QVERIFY(e.fakes.messages.shown.isEmpty());
  const Document& d = e.window->session().document();
  QCOMPARE(d.width(), 32);
  QCOMPARE(d.height(), 32);
  // Drawn at its own size from the top-left, a larger one scaled down.
  const int shown = std::min(side, 32);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      const bool green = y < shown && x < shown && x >= shown / 2;
      // Smooth scaling may blend the two columns either side of the edge.
      if (side > 32 && (x == shown / 2 - 1 || x == shown / 2)) continue;
      QCOMPARE(e.px(x, y), std::int32_t(green ? kGreen : kGrey));
    }
  }
  QCOMPARE(QString::fromStdString(d.path()), QString::fromStdString(icoPathFor(file.toStdString())));
  QVERIFY(!d.modified());
  QCOMPARE(e.fakes.settings.values.value("RecentFiles/0"), file);
}

void ExtractTest::cancellingKeepsTheEditsAndTheHistory_data() {
  QTest::addColumn<int>("saveAnswer");
  QTest::addColumn<int>("dialogs");
  // No: go on without saving, then cancel the file dialog. Cancel: stop at
  // the question.
  QTest::newRow("dialog cancelled") << int(Answer::No) << 1;
  QTest::newRow("question cancelled") << int(Answer::Cancel) << 0;
}

void ExtractTest::cancellingKeepsTheEditsAndTheHistory() {
  QFETCH(int, saveAnswer);
  QFETCH(int, dialogs);
  Editor e;
  QVERIFY(e.ok);
  e.click(2, 2);
  e.fakes.messages.queue(Answer(saveAnswer));
  e.fakes.files.queueCancel();
  QTest::keyClick(e.window.get(), Qt::Key_E, Qt::ControlModifier);
  QCOMPARE(e.fakes.files.requests.size(), dialogs);
  QCOMPARE(e.fakes.messages.shown.size(), 1);
  QCOMPARE(e.px(2, 2), std::int32_t(kRed));
  QVERIFY(e.window->session().document().modified());
  QCOMPARE(e.entries(), std::size_t(2));
  QVERIFY(e.window->session().isAvailable(Command::Undo));
  QVERIFY(e.fakes.shellIcons.asked.isEmpty());
  QVERIFY(!e.fakes.settings.values.contains("ComDiaSettings/cdExtractDirSetting"));
  QVERIFY(!e.fakes.settings.values.contains("RecentFiles/0"));
  // The edit can still be undone.
  QVERIFY(e.window->session().undo());
  QCOMPARE(e.px(2, 2), std::int32_t(kGrey));
}

void ExtractTest::aFileThatCannotBeReadIsReported() {
  Editor e;
  QVERIFY(e.ok);
  e.click(2, 2);
  // Chosen, then gone before it is read.
  e.fakes.messages.queue(Answer::No);
  e.fakes.files.queue(path("gone.exe"), 1);
  e.find<QAction>("mnuExtract")->trigger();
  QCOMPARE(e.fakes.messages.shown.size(), 2);
  QVERIFY(e.fakes.messages.shown[1].text.startsWith("Error:"));
  QVERIFY(e.fakes.shellIcons.asked.isEmpty());
  QCOMPARE(e.px(2, 2), std::int32_t(kRed));
  QVERIFY(e.window->session().document().modified());
  QCOMPARE(e.window->session().document().path(), std::string());
  QVERIFY(!e.fakes.settings.values.contains("RecentFiles/0"));
}

// The Extract dialog's title and file type are the language file's texts.
void ExtractTest::theDialogsTitleFollowsTheLanguage() {
  Editor e;
  QVERIFY(e.ok);
  auto* chooser = e.find<QComboBox>("LstLang");
  chooser->setCurrentIndex(chooser->findText("German"));
  QCOMPARE(e.window->texts().language(), QString("German"));
  e.fakes.files.queueCancel();
  e.find<QAction>("mnuExtract")->trigger();
  QCOMPARE(e.fakes.files.requests.size(), 1);
  const ShippedLook german("German");
  QCOMPARE(e.fakes.files.requests[0].caption, german.entry("FileDialogs", "Extract"));
  QVERIFY(e.fakes.files.requests[0].caption != "Extract Icon");
  QCOMPARE(e.fakes.files.requests[0].filters[0].description, german.entry("FileDialogs", "AllFiles"));
  QVERIFY(e.fakes.files.requests[0].filters[0].description != "All Files (*.*)");
}

void ExtractTest::dropsAndTheCommandLineExtractWhatIsNoPicture() {
  const QString tool = path("tool.exe");
  writeFixture(tool, program());
  const QString notes = path("notes.txt");
  writeFixture(notes, "text");
  {
    Editor e;
    QVERIFY(e.ok);
    e.fakes.shellIcons.picture = desktopPicture(32);
    e.click(2, 2);
    e.fakes.messages.queue(Answer::No);  // the edit need not be saved
    dropFiles(e.grid, {tool});
    QVERIFY(QTest::qWaitFor([&] { return e.window->session().document().path() == path("tool.ico").toStdString(); }));
    QCOMPARE(e.px(31, 31), std::int32_t(kBlue));
    QCOMPARE(e.px(2, 2), std::int32_t(kGrey));
    QCOMPARE(e.fakes.messages.shown.size(), 1);
    QCOMPARE(e.entries(), std::size_t(1));  // as any open, a history of its own
    dropFiles(e.window.get(), {notes});
    QVERIFY(QTest::qWaitFor([&] { return e.window->session().document().path() == path("notes.ico").toStdString(); }));
    QCOMPARE(e.fakes.shellIcons.asked, QStringList{notes});
    QCOMPARE(e.px(31, 0), std::int32_t(kGreen));
    // A file that cannot be read is ignored quietly. Drops open in their
    // order: once the one after it is open, it has been dealt with.
    dropFiles(e.grid, {path("gone.exe")});
    dropFiles(e.grid, {tool});
    QVERIFY(QTest::qWaitFor([&] { return e.window->session().document().path() == path("tool.ico").toStdString(); }));
    QCOMPARE(e.fakes.messages.shown.size(), 1);
    QCOMPARE(e.entries(), std::size_t(1));
  }
  platform::testing::FakeServices fakes;
  MainWindow window(fakes.services(), kShippedData);
  QVERIFY(window.startUp({tool}));
  QCOMPARE(window.session().document().path(), path("tool.ico").toStdString());
  QCOMPARE(window.session().document().raster().point(31, 31), std::int64_t(kBlue));
  QVERIFY(fakes.messages.shown.isEmpty());
  platform::testing::FakeServices fakes2;
  MainWindow second(fakes2.services(), kShippedData);
  QVERIFY(second.startUp({path("gone.txt")}));
  QCOMPARE(fakes2.messages.shown.size(), 1);
  QVERIFY(fakes2.messages.shown[0].text.startsWith("Error:"));
  QCOMPARE(second.session().document().path(), std::string());
}

QTEST_MAIN(ExtractTest)
#include "extract_test.moc"
