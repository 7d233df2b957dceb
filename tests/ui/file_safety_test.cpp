// What the editor does when the disk or the file system works against it:
// saves on a full disk, FIFOs and devices where a file is expected, a file
// read once, the settings written once per command, the scratch folder.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "core/io/icon_file.h"
#include "editor_harness.h"
#include "platform/qt/qt_services.h"
#include "ui/io/file_controller.h"
#include "file_bytes.h"

using namespace quillet;
using namespace quillet::ui;
using namespace quillet::ui::testing;
using platform::Answer;

namespace {

constexpr ColorRef kGrey = kStartTransparentColor;
const QString kDiskFull = "Error # 28 - No space left on device";

QByteArray sampleIcon(ColorRef color) {
  ImageRaster r(16, 16, kGrey);
  for (int i = 0; i < 16; ++i) r.pset(i, i, color);
  const auto bytes = encodeIcon(r, kGrey, 24);
  return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

// Everything in a folder, hidden files too: a temporary file left behind
// shows here.
QStringList entries(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

void answerSaveOptions(const QString& option) {
  whenShown<QDialog>("Form2", [option](QWidget* dlg) {
    dlg->findChild<QRadioButton*>(option)->click();
    dlg->findChild<QPushButton*>("cmdOK")->click();
  });
}

// Watches a FIFO from another thread: a reader that opened it (and so would
// hang there for good) is let go at once by a writer that opens and closes
// it, and is reported. Nothing in the test then waits on the FIFO.
class FifoGuard {
 public:
  explicit FifoGuard(QString path) : path_(QFile::encodeName(path)) {
    thread_ = std::thread([this] {
      while (!stop_) {
        // Succeeds only while someone has the FIFO open for reading.
        const int fd = ::open(path_.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
          opened_ = true;
          ::close(fd);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
    });
  }
  ~FifoGuard() {
    stop_ = true;
    thread_.join();
  }
  bool openedByTheEditor() const { return opened_; }

 private:
  QByteArray path_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> opened_{false};
  std::thread thread_;
};

// Counts how often a file (or a FIFO) is opened, as the kernel sees it,
// however briefly.
class OpenCounter {
 public:
  explicit OpenCounter(const QString& path) {
    fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ >= 0) watch_ = ::inotify_add_watch(fd_, QFile::encodeName(path).constData(), IN_OPEN);
  }
  ~OpenCounter() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool ok() const { return fd_ >= 0 && watch_ >= 0; }
  int opens() {
    alignas(inotify_event) char buffer[4096];
    for (;;) {
      const ssize_t n = ::read(fd_, buffer, sizeof buffer);
      if (n <= 0) break;
      for (ssize_t at = 0; at < n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        if (event->mask & IN_OPEN) ++opens_;
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
    return opens_;
  }

 private:
  int fd_ = -1;
  int watch_ = -1;
  int opens_ = 0;
};

// The main window over the doubles, but with the real settings file,
// written through the doubles' file writer.
struct EditorOnDisk {
  explicit EditorOnDisk(const QString& iniFile, const QStringList& args = {}) : store(iniFile, &fakes.writer) {
    platform::Services services = fakes.services();
    services.settings = &store;
    window = std::make_unique<MainWindow>(services, kShippedData);
    ok = window->startUp(args) && QTest::qWaitForWindowExposed(window.get());
  }
  int writesOf(const QString& path) const { return int(fakes.writer.paths.count(path)); }

  platform::testing::FakeServices fakes;
  platform::QtSettingsStore store;
  std::unique_ptr<MainWindow> window;
  bool ok = false;
};

}  // namespace

class FileSafetyTest : public QObject {
  Q_OBJECT
 private slots:
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
  }
  void aSaveOnAFullDiskKeepsTheFile_data();
  void aSaveOnAFullDiskKeepsTheFile();
  void theHotspotDialogSaysTheCursorWasNotWritten();
  void aFifoIsNeverOpened_data();
  void aFifoIsNeverOpened();
  void openingReadsTheFileOnce();
  void openingFromTheCommandLineWritesTheSettingsOnce();
  void aFailedSettingsWriteLeavesTheRecentListWhole();
  void theScratchFolderIsPrivateAndLeftoversGo();
  void anUndecodableClipboardPictureIsReported();

 private:
  QString path(const QString& name) const { return dir_->path() + "/" + name; }
  std::unique_ptr<QTemporaryDir> dir_;
};

// An opened icon, edited, then saved while the disk fills up: at once, after
// part of the file, or only at the sync.
void FileSafetyTest::aSaveOnAFullDiskKeepsTheFile_data() {
  QTest::addColumn<QString>("command");     // mnuNormalSave or mnuSave (Save As)
  QTest::addColumn<QString>("target");      // the file written; it exists before
  QTest::addColumn<int>("filterIndex");     // Save As: icon 1, bitmap 2, cursor 3
  QTest::addColumn<qint64>("spaceLeft");    // -1: no limit
  QTest::addColumn<bool>("syncFails");
  QTest::newRow("Save, full at once") << "mnuNormalSave" << "icon.ico" << 1 << qint64(0) << false;
  QTest::newRow("Save, full part-way") << "mnuNormalSave" << "icon.ico" << 1 << qint64(100) << false;
  QTest::newRow("Save, full at the sync") << "mnuNormalSave" << "icon.ico" << 1 << qint64(-1) << true;
  QTest::newRow("Save As icon, full part-way") << "mnuSave" << "other.ico" << 1 << qint64(500) << false;
  QTest::newRow("Save As bitmap, full part-way") << "mnuSave" << "old.bmp" << 2 << qint64(100) << false;
  QTest::newRow("Save As bitmap, full at the sync") << "mnuSave" << "old.bmp" << 2 << qint64(-1) << true;
  QTest::newRow("Save As cursor, the scratch icon full") << "mnuSave" << "old.cur" << 3 << qint64(50) << false;
}

void FileSafetyTest::aSaveOnAFullDiskKeepsTheFile() {
  QFETCH(QString, command);
  QFETCH(QString, target);
  QFETCH(int, filterIndex);
  QFETCH(qint64, spaceLeft);
  QFETCH(bool, syncFails);
  const QString opened = path("icon.ico");
  QVERIFY(writeAll(opened, sampleIcon(rgb(255, 0, 0))));
  const QString written = path(target);
  if (written != opened) QVERIFY(writeAll(written, "the old file's own bytes"));
  const QByteArray before = readAll(written);

  Editor e;
  QVERIFY(e.ok);
  e.fakes.files.queue(opened);
  e.find<QAction>("mnuOpen")->trigger();
  QCOMPARE(QString::fromStdString(e.window->session().document().path()), opened);
  e.click(3, 4);
  QVERIFY(e.window->session().document().modified());
  const QString title = e.window->windowTitle();
  const QStringList files = entries(dir_->path());
  e.fakes.messages.shown.clear();

  if (spaceLeft >= 0) e.fakes.writer.spaceLeft = spaceLeft;
  e.fakes.writer.syncFails = syncFails;
  if (command == "mnuSave") {
    e.fakes.files.queue(written, filterIndex);
    if (filterIndex == 1) answerSaveOptions("opt24Bit");
    if (filterIndex == 3) answerSaveOptions("opt1Bit");  // two colours
  }
  e.find<QAction>(qPrintable(command))->trigger();

  QVERIFY(e.fakes.writer.failures > 0);
  QCOMPARE(readAll(written), before);
  QCOMPARE(entries(dir_->path()), files);  // no temporary file left
  QVERIFY(!e.fakes.messages.shown.isEmpty());
  QCOMPARE(e.fakes.messages.shown.back().text, kDiskFull);
  QVERIFY(e.window->session().document().modified());
  QCOMPARE(e.window->windowTitle(), title);
  QCOMPARE(QString::fromStdString(e.window->session().document().path()), opened);
}

// The first click on the picture wrote the cursor; the disk then filled up
// and the next click's write failed. OK does not take the file as saved.
void FileSafetyTest::theHotspotDialogSaysTheCursorWasNotWritten() {
  Editor e;
  QVERIFY(e.ok);
  e.click(1, 1);
  const QString target = path("pointer.cur");
  e.fakes.files.queue(target, 3);
  whenShown<QDialog>("Form2", [](QWidget* dlg) {
    dlg->findChild<QRadioButton*>("opt1Bit")->click();
    dlg->findChild<QPushButton*>("cmdOK")->click();
  });
  bool stillOpen = false;
  whenShown<QDialog>("Form3", [&](QWidget* dlg) {
    QWidget* picture = dlg->findChild<QWidget*>("picIco");
    QTest::mouseClick(picture, Qt::LeftButton, {}, QPoint(2, 2));
    e.fakes.writer.spaceLeft = 0;
    QTest::mouseClick(picture, Qt::LeftButton, {}, QPoint(5, 5));
    dlg->findChild<QPushButton*>("cmdOK")->click();
    stillOpen = dlg->isVisible();
    dlg->findChild<QPushButton*>("cmdCancel")->click();
  });
  e.find<QAction>("mnuSave")->trigger();
  QVERIFY(stillOpen);
  const auto& shown = e.fakes.messages.shown;
  QVERIFY(shown.size() >= 2);
  QCOMPARE(shown[shown.size() - 2].text, kDiskFull);
  QVERIFY2(shown.back().text.contains("could not be written"), qPrintable(shown.back().text));
  QVERIFY(!shown.back().text.contains("Click On Image", Qt::CaseInsensitive));
  QVERIFY(e.window->session().document().modified());
}

// Every way a path reaches the editor, with a FIFO named like a picture.
void FileSafetyTest::aFifoIsNeverOpened_data() {
  QTest::addColumn<QString>("route");
  QTest::addColumn<QString>("name");
  QTest::addColumn<bool>("reported");  // drops fail quietly
  QTest::newRow("Open") << "open"
                        << "x.ico" << true;
  QTest::newRow("drop") << "drop"
                        << "x.ico" << false;
  QTest::newRow("drop of a program") << "drop"
                                     << "x.exe" << false;
  QTest::newRow("command line") << "command line"
                                << "x.ico" << true;
  QTest::newRow("command line, a program") << "command line"
                                           << "x.exe" << true;
  QTest::newRow("hand-over") << "hand-over"
                             << "x.ico" << true;
  QTest::newRow("recent file") << "recent"
                               << "x.ico" << true;
  QTest::newRow("Extract Icon") << "extract"
                                << "x.exe" << true;
}

void FileSafetyTest::aFifoIsNeverOpened() {
  QFETCH(QString, route);
  QFETCH(QString, name);
  QFETCH(bool, reported);
  const QString fifo = path(name);
  if (route == "recent") {
    // A file opened before, a FIFO by now.
    QVERIFY(writeAll(fifo, sampleIcon(rgb(0, 0, 255))));
  } else {
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  }
  if (route == "command line") {
    platform::testing::FakeServices fakes;
    const FifoGuard guard(fifo);
    OpenCounter counter(fifo);
    QVERIFY(counter.ok());
    MainWindow window(fakes.services(), kShippedData);
    QVERIFY(window.startUp({fifo}));
    QVERIFY(!guard.openedByTheEditor());
    QCOMPARE(counter.opens(), 0);
    QVERIFY(fakes.shellIcons.asked.isEmpty());
    QCOMPARE(fakes.messages.shown.size(), 1);
    QVERIFY2(fakes.messages.shown[0].text.contains("a device, a pipe or a socket"),
             qPrintable(fakes.messages.shown[0].text));
    QVERIFY(window.session().document().path().empty());
    return;
  }
  Editor e;
  QVERIFY(e.ok);
  if (route == "recent") {
    e.fakes.files.queue(fifo);
    e.find<QAction>("mnuOpen")->trigger();
    QCOMPARE(e.fakes.settings.values.value("RecentFiles/0"), fifo);
    QVERIFY(QFile::remove(fifo));
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  }
  const FifoGuard guard(fifo);
  OpenCounter counter(fifo);
  QVERIFY(counter.ok());
  e.click(2, 2);
  const std::int32_t drawn = e.px(2, 2);
  e.fakes.messages.shown.clear();
  if (route == "open") {
    e.fakes.messages.queue(Answer::No);  // the drawing need not be saved
    e.fakes.files.queue(fifo);
    e.find<QAction>("mnuOpen")->trigger();
  } else if (route == "drop") {
    e.fakes.messages.queue(Answer::No);
    dropFiles(e.window.get(), {fifo});
    // The drop opens its file once the drop's own events are done: after
    // that, this timer of the same wait fires.
    bool handled = false;
    QTimer::singleShot(0, e.window.get(), [&] { handled = true; });
    QTRY_VERIFY(handled);
  } else if (route == "hand-over") {
    e.fakes.messages.queue(Answer::No);
    e.window->openHandedOver({fifo});
  } else if (route == "recent") {
    e.fakes.messages.queue(Answer::No);
    e.find<QAction>("mnuRecentFiles_0")->trigger();
  } else if (route == "extract") {
    e.fakes.messages.queue(Answer::No);
    e.fakes.files.queue(fifo);
    e.find<QAction>("mnuExtract")->trigger();
  }
  QVERIFY(!guard.openedByTheEditor());
  QCOMPARE(counter.opens(), 0);
  QCOMPARE(e.px(2, 2), drawn);  // the document stays
  QVERIFY(e.fakes.shellIcons.asked.isEmpty());
  // Every route asks about the drawing first.
  QCOMPARE(e.fakes.messages.shown.size(), 1 + (reported ? 1 : 0));
  if (reported)
    QVERIFY2(e.fakes.messages.shown.back().text.contains("a device, a pipe or a socket"),
             qPrintable(e.fakes.messages.shown.back().text));
}

void FileSafetyTest::openingReadsTheFileOnce() {
  const QString icon = path("once.ico");
  QVERIFY(writeAll(icon, sampleIcon(rgb(0, 0, 255))));
  Editor e;
  QVERIFY(e.ok);
  OpenCounter counter(icon);
  QVERIFY(counter.ok());
  e.fakes.files.queue(icon);
  e.find<QAction>("mnuOpen")->trigger();
  QCOMPARE(QString::fromStdString(e.window->session().document().path()), icon);
  QCOMPARE(e.px(0, 0), std::int32_t(rgb(0, 0, 255)));
  QCOMPARE(counter.opens(), 1);
}

void FileSafetyTest::openingFromTheCommandLineWritesTheSettingsOnce() {
  const QString icon = path("cmd.ico");
  QVERIFY(writeAll(icon, sampleIcon(rgb(0, 128, 0))));
  const QString ini = path("config/Quillet.ini");
  EditorOnDisk e(ini, {icon});
  QVERIFY(e.ok);
  QCOMPARE(QString::fromStdString(e.window->session().document().path()), icon);
  QCOMPARE(e.writesOf(ini), 1);
  QCOMPARE(platform::QtSettingsStore(ini).get("RecentFiles", "0"), icon);
}

// Six recent files on disk; the next one cannot be written: the list on
// disk is the old one, whole, never shifted in part.
void FileSafetyTest::aFailedSettingsWriteLeavesTheRecentListWhole() {
  const QString ini = path("Quillet.ini");
  QByteArray before = "[RecentFiles]\n";
  for (int i = 0; i < 6; ++i) before += QByteArray::number(i) + "=/icons/" + QByteArray::number(i) + ".ico\n";
  QVERIFY(writeAll(ini, before));
  const QString icon = path("new.ico");
  QVERIFY(writeAll(icon, sampleIcon(rgb(0, 0, 0))));
  EditorOnDisk e(ini);
  QVERIFY(e.ok);
  e.fakes.writer.spaceLeft = 40;
  e.window->openHandedOver({icon});
  QCOMPARE(QString::fromStdString(e.window->session().document().path()), icon);
  QCOMPARE(e.writesOf(ini), 1);
  QCOMPARE(readAll(ini), before);
  QCOMPARE(entries(dir_->path()), QStringList({"Quillet.ini", "new.ico"}));
}

void FileSafetyTest::theScratchFolderIsPrivateAndLeftoversGo() {
  const QString cache = qEnvironmentVariable("XDG_CACHE_HOME", QDir::homePath() + "/.cache");
  const QString folder = cache + "/Quillet";
  QDir().mkpath(folder);
  QVERIFY(writeAll(folder + "/temp.ico", "left by a copy that was killed"));
  Editor e;
  QVERIFY(e.ok);
  QCOMPARE(FileController::scratchIconPath(), folder + "/temp.ico");
  QVERIFY(!QFile::exists(folder + "/temp.ico"));
  struct stat st {};
  QCOMPARE(::stat(QFile::encodeName(folder).constData(), &st), 0);
  QCOMPARE(int(st.st_mode & 0777), 0700);
}

void FileSafetyTest::anUndecodableClipboardPictureIsReported() {
  Editor e;
  QVERIFY(e.ok);
  e.click(2, 2);
  const std::int32_t drawn = e.px(2, 2);
  e.fakes.clipboard.undecodable = true;
  e.fakes.clipboard.put(QImage());
  e.fakes.messages.shown.clear();
  e.openEditMenu();
  e.find<QAction>("MnuEditOpts_5")->trigger();
  QCOMPARE(e.fakes.messages.shown.size(), 1);
  QVERIFY2(e.fakes.messages.shown.front().text.contains("cannot be pasted"),
           qPrintable(e.fakes.messages.shown.front().text));
  QCOMPARE(e.px(2, 2), drawn);
}

QTEST_MAIN(FileSafetyTest)
#include "file_safety_test.moc"
