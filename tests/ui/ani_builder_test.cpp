// The animated cursor builder: the folder tree and its cursor files, the
// frame list, the checks before building, the file written, the pointer
// test, and what it remembers between openings.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>
#include <QTreeView>

#include "core/cursor/ani_file.h"
#include "core/io/icon_file.h"
#include "dialog_driver.h"
#include "platform/testing/fakes.h"
#include "ui/cursor/ani_builder_dialog.h"
#include "file_bytes.h"

using namespace quillet;
using namespace quillet::ui;
using namespace quillet::ui::testing;
using quillet::platform::Buttons;
using quillet::platform::Icon;

namespace {

// Drives the animated cursor builder dialog through fake platform services and checks what the
// user would see and what ends up on disk. Each test builds a Fixture, registers a whenShown
// callback that works the dialog by object name, then calls run and inspects values the callback
// captured or what the fakes recorded: message boxes, save-dialog requests, settings, the file
// writer and pointer tests. The callback has to be registered before run, and every callback
// finishes by leaving the dialog before the assertions read its results. Settings stored in the
// fakes outlive one run, so a fixture can open the dialog twice to test what is remembered.
const QString kSection = "ComDiaSettings";
// Compared exactly against message titles, so the spaces around the name matter.
const QString kTitle = " Quillet ";

// A cursor file of one colour; the colour tells the frames apart.
QByteArray cursorBytes(QColor color, int size = 32) {
  // Every pixel gets the one colour, so sampling any pixel of a preview or pointer frame
  // identifies which file it came from.
  const ImageRaster picture(size, size, rgb(color.red(), color.green(), color.blue()));
  const std::vector<std::uint8_t> icon = encodeIcon(picture, rgb(1, 2, 3), 24);
  // The hot spot given here, (3, 4), is what the pointer test later expects on every frame built
  // from these files.
  const auto cursor = cursorFromIcon(icon, 3, 4, nullptr);
  // An encoding failure yields an empty array, which writeAll still writes, so such a file would
  // exist but hold no cursor.
  return cursor ? QByteArray(reinterpret_cast<const char*>(cursor->data()), static_cast<qsizetype>(cursor->size()))
                : QByteArray();
}

// Converts Qt bytes to the vector type that encodeAni takes and returns, so written files can be
// compared with its output.
std::vector<std::uint8_t> bytesOf(const QByteArray& data) { return {data.begin(), data.end()}; }

// A temporary folder of cursor files.
struct Folder {
  // QVERIFY only returns from the constructor on failure, so a failed temporary directory is
  // recorded while the object still exists.
  Folder() { QVERIFY(dir.isValid()); }
  // An empty name gives the root itself with no trailing slash; paths are compared as strings
  // against what the dialog and model report.
  QString path(const QString& name = {}) const { return name.isEmpty() ? root() : root() + "/" + name; }
  // cleanPath keeps these paths in the same form as QFileSystemModel's, so the tree comparisons
  // hold.
  QString root() const { return QDir::cleanPath(dir.path()); }
  QString put(const QString& name, QColor color) {
    const QString p = path(name);
    // Parent folders are created first, so names such as "sub/inner.cur" work.
    QDir().mkpath(QFileInfo(p).path());
    // QVERIFY contains a bare return, which cannot compile in a function returning QString; the
    // immediately called void lambda gives it a function to leave.
    [&] { QVERIFY(writeAll(p, cursorBytes(color))); }();
    return p;
  }
  QTemporaryDir dir;
};

// Each lookup goes by the dialog's object names; a missing name returns null, and the helpers
// using it do not check.
QListWidget* fileList(QDialog* d) { return d->findChild<QListWidget*>("fleFile"); }
QListWidget* frameList(QDialog* d) { return d->findChild<QListWidget*>("lstFiles"); }
QTreeView* tree(QDialog* d) { return d->findChild<QTreeView*>("drDir"); }
QComboBox* places(QDialog* d) { return d->findChild<QComboBox*>("drvDrive"); }
QLineEdit* interval(QDialog* d) { return d->findChild<QLineEdit*>("txtInterval"); }
void click(QDialog* d, const char* button) { QTest::mouseClick(d->findChild<QPushButton*>(button), Qt::LeftButton); }

QStringList texts(QListWidget* list) {
  QStringList t;
  for (int i = 0; i < list->count(); ++i) t << list->item(i)->text();
  return t;
}

QPoint centreOf(QListWidget* list, int row) { return list->visualItemRect(list->item(row)).center(); }
// Clicking at the row's centre on the viewport selects through the mouse, as a user would, rather
// than by setting the selection directly.
void clickRow(QListWidget* list, int row) {
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centreOf(list, row));
}
void clickFile(QDialog* d, const QString& name) {
  // A name not in the list is skipped silently; the test's later comparisons of lists or messages
  // then show the mistake.
  const QList<QListWidgetItem*> found = fileList(d)->findItems(name, Qt::MatchExactly);
  if (!found.isEmpty()) clickRow(fileList(d), fileList(d)->row(found.front()));
}

// A real double click: press, release, then a second press that arrives as
// the double click, and its release.
void doubleClickFile(QDialog* d, const QString& name) {
  const QList<QListWidgetItem*> found = fileList(d)->findItems(name, Qt::MatchExactly);
  if (found.isEmpty()) return;
  const QPoint at = fileList(d)->visualItemRect(found.front()).center();
  QTest::mouseClick(fileList(d)->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(fileList(d)->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseRelease(fileList(d)->viewport(), Qt::LeftButton, {}, at);
}

// The folder the tree has current, as a path.
QString treeFolder(QDialog* d) {
  // Relies on the tree's model being a sort proxy over a QFileSystemModel; the current index is
  // mapped back to the source before asking for its path.
  auto* proxy = qobject_cast<QSortFilterProxyModel*>(tree(d)->model());
  auto* model = qobject_cast<QFileSystemModel*>(proxy->sourceModel());
  return model->filePath(proxy->mapToSource(tree(d)->currentIndex()));
}

// Clicks a folder's row in the tree, as the user would.
bool clickFolder(QDialog* d, const QString& path) {
  // Returns false, without clicking, when the path has no row in the model or its row cannot be
  // brought into sight.
  auto* proxy = qobject_cast<QSortFilterProxyModel*>(tree(d)->model());
  auto* model = qobject_cast<QFileSystemModel*>(proxy->sourceModel());
  const QModelIndex at = proxy->mapFromSource(model->index(path));
  if (!at.isValid()) return false;
  // Scrolling first makes the row's rectangle fall inside the viewport, unless the folder is
  // collapsed away.
  tree(d)->scrollTo(at);
  // Where its row shows: long names reach past the tree's edge.
  const QRect row = tree(d)->visualRect(at) & tree(d)->viewport()->rect();
  if (row.isEmpty()) return false;
  // Clicking the centre of the visible part, not of the whole row, keeps the click inside the
  // viewport even when a long name runs past it.
  QTest::mouseClick(tree(d)->viewport(), Qt::LeftButton, {}, row.center());
  return true;
}

// The home folder is a temporary one while a fixture lives.
struct TemporaryHome {
  // old is declared before folder, so HOME is saved first; folder is constructed before this body
  // runs, so its root exists when HOME is pointed at it.
  TemporaryHome() : old(qgetenv("HOME")) { qputenv("HOME", folder.root().toLocal8Bit()); }
  // HOME is restored in the body, before the member folder is destroyed.
  ~TemporaryHome() { qputenv("HOME", old); }
  QByteArray old;
  Folder folder;
};

// The dialog over the doubles, starting in a folder of three cursors.
struct Fixture {
  // Members are constructed in declaration order: the temporary home before anything reads HOME,
  // then the fakes and look the dialog is given, then the dialog, and only then the two folders.
  explicit Fixture(const QString& language = "English") : look(language) {
    red = files.put("red.cur", Qt::red);
    green = files.put("green.cur", Qt::green);
    blue = files.put("blue.cur", Qt::blue);
    // The three cursors land in the dialog's starting folder, so its file list shows blue, green
    // and red before any test action.
    startIn(files.root());
  }
  // Writes the setting the dialog reads on opening; it has effect only if called before run.
  void startIn(const QString& folder) { fakes.settings.save(kSection, "drDirSetting", folder); }
  // The size given becomes the preview's size, as clicksPreviewTheFileOrFrame shows with 48 x 16.
  void run() { dialog.run(QSize(32, 32)); }
  // Adds the named files of the folder shown with "->", in turn.
  static void add(QDialog* d, const QStringList& names) {
    // If a name is not in the list the Add button is still clicked, with the previous selection or
    // none.
    for (const QString& name : names) {
      clickFile(d, name);
      click(d, "cmdAdd");
    }
  }

  TemporaryHome home;
  platform::testing::FakeServices fakes;
  ShippedLook look;
  AniBuilderDialog dialog{fakes.services(), look.texts, look.skin};
  Folder files;
  Folder out;
  QString red, green, blue;
};

}  // namespace

// Each private slot is a test; a slot ending in _data supplies the rows for the test of the same
// name, which runs once per row.
class AniBuilderTest : public QObject {
  Q_OBJECT
 private slots:
  void controlsSitWhereTheLayoutPutsThem_data() {
    QTest::addColumn<QString>("name");
    // Each row names one control and the rectangle it must occupy, measured from the dialog's top
    // left.
    QTest::addColumn<QRect>("place");  // on the dialog, in pixels
    QTest::newRow("drvDrive") << "drvDrive" << QRect(11, 10, 137, 21);
    QTest::newRow("drDir") << "drDir" << QRect(10, 36, 137, 141);
    QTest::newRow("fleFile") << "fleFile" << QRect(164, 14, 129, 136);
    QTest::newRow("picPrev") << "picPrev" << QRect(304, 28, 32, 32);
    QTest::newRow("cmdAdd") << "cmdAdd" << QRect(298, 70, 49, 19);
    QTest::newRow("cmdDeleteAll") << "cmdDeleteAll" << QRect(298, 130, 49, 19);
    QTest::newRow("lstFiles") << "lstFiles" << QRect(350, 14, 137, 134);
    QTest::newRow("txtInterval") << "txtInterval" << QRect(228, 166, 33, 19);
    QTest::newRow("cmdCreate") << "cmdCreate" << QRect(318, 164, 119, 23);
    QTest::newRow("cmdExit") << "cmdExit" << QRect(442, 164, 50, 23);
  }
  void controlsSitWhereTheLayoutPutsThem() {
    QFETCH(QString, name);
    QFETCH(QRect, place);
    Fixture f;
    QRect shown;
    QSize size;
    QList<QRect> frames;
    // Only the widget named by the current row is measured; the dialog size and frames are checked
    // for every row anyway.
    whenShown<QDialog>("frmAni", [&](QDialog* d) {
      auto* w = d->findChild<QWidget*>(name);
      // mapTo the dialog gives the position in dialog coordinates even when the control sits
      // inside a group box; a missing control leaves shown empty and fails the comparison.
      if (w) shown = QRect(w->mapTo(d, QPoint(0, 0)), w->size());
      size = d->size();
      // Both group boxes must exist, or the null returned by findChild is dereferenced.
      for (const char* frame : {"Frame4", "Frame1"}) frames << d->findChild<QGroupBox*>(frame)->geometry();
      click(d, "cmdExit");
    });
    f.run();
    QCOMPARE(shown, place);
    QCOMPARE(size, QSize(500, 195));
    // The frames drawn above the window come down to it, whole.
    for (const QRect& frame : frames) QVERIFY(QRect(QPoint(0, 0), size).contains(frame));
  }

  void aModalFixedDialogWithCreateAsDefault() {
    Fixture f;
    // minMax starts true so that a callback that never ran fails the check.
    bool modal = false, defaultButton = false, minMax = true;
    whenShown<QDialog>("frmAni", [&](QDialog* d) {
      modal = d->isModal();
      defaultButton = d->findChild<QPushButton*>("cmdCreate")->isDefault();
      minMax = d->windowFlags().testFlag(Qt::WindowMinimizeButtonHint) ||
               d->windowFlags().testFlag(Qt::WindowMaximizeButtonHint);
      click(d, "cmdExit");
    });
    f.run();
    QVERIFY(modal);
    QVERIFY(defaultButton);
    QVERIFY(!minMax);
    // Equal minimum and maximum sizes mean the dialog cannot be resized.
    QCOMPARE(f.dialog.minimumSize(), f.dialog.maximumSize());
  }

  void fileListShowsTheFoldersCursorsByName() {
    Fixture f;
    // The extra entries check the filter: an upper-case extension is listed, a text file is not, a
    // cursor in a subfolder is not, and a folder named like a cursor is not.
    f.files.put("Apple.CUR", Qt::yellow);
    f.files.put("notes.txt", Qt::black);
    f.files.put("sub/inner.cur", Qt::black);
    QDir().mkpath(f.files.path("folder.cur"));
    QStringList shown;
    whenShown<QDialog>("frmAni", [&](QDialog* d) {
      shown = texts(fileList(d));
      click(d, "cmdExit");
    });
    f.run();
    // The expected order ignores case, as "Apple.CUR" comes before "blue.cur".
    QCOMPARE(shown, (QStringList{"Apple.CUR", "blue.cur", "green.cur", "red.cur"}));
  }

  void removingAFrameSelectsItsNeighbour_data() {
    QTest::addColumn<QStringList>("frames");
    QTest::addColumn<int>("removed");
    QTest::addColumn<QStringList>("left");
    // Each row gives the frames added, the row removed, the frames left and the row then expected
    // selected, taken from the case rather than a formula; an emptied list has none.
    QTest::addColumn<int>("selected");  // -1: none
    const QStringList three{"blue.cur", "green.cur", "red.cur"};
    QTest::newRow("the last of three") << three << 2 << QStringList{"blue.cur", "green.cur"} << 1;
    QTest::newRow("the middle of three") << three << 1 << QStringList{"blue.cur", "red.cur"} << 0;
    QTest::newRow("the first of three") << three << 0 << QStringList{"green.cur", "red.cur"} << 1;
    QTest::newRow("the first of two") << QStringList{"blue.cur", "green.cur"} << 0 << QStringList{"green.cur"} << 0;
    QTest::newRow("the second of two") << QStringList{"blue.cur", "green.cur"} << 1 << QStringList{"blue.cur"} << 0;
    QTest::newRow("the only one") << QStringList{"red.cur"} << 0 << QStringList{} << -1;
  }
  void removingAFrameSelectsItsNeighbour() {
    QFETCH(QStringList, frames);
    QFETCH(int, removed);
    QFETCH(QStringList, left);
    QFETCH(int, selected);
    Fixture f;
    QStringList shown;
    // Starts at -2, which neither a real row nor "none" can produce, so a callback that never ran
    // is caught.
    int selectedRow = -2;
    whenShown<QDialog>("frmAni", [&](QDialog* d) {
      Fixture::add(d, frames);
      clickRow(frameList(d), removed);
      click(d, "cmdDelete");
      shown = texts(frameList(d));
      const QList<QListWidgetItem*> chosen = frameList(d)->selectedItems();
      selectedRow = chosen.isEmpty() ? -1 : frameList(d)->row(chosen.front());
      click(d, "cmdExit");
    });
    f.run();
    QCOMPARE(shown, left);
    QCOMPARE(selectedRow, selected);
  }

  void deleteWithoutASelectionAndDeleteAll() {
    Fixture f;
    QStringList afterDelete, afterDeleteAll;
    whenShown<QDialog>("frmAni", [&](QDialog* d) {
      // Add All puts all three cursors in as frames without selecting one in the file list.
      click(d, "cmdAddAll");
      frameList(d)->clearSelection();
      // With nothing selected, Delete is expected to change nothing and warn no one.
      click(d, "cmdDelete");
      afterDelete = texts(frameList(d));
      click(d, "cmdDeleteAll");
      afterDeleteAll = texts(frameList(d));
      click(d, "cmdExit");
    });
    f.run();
    QCOMPARE(afterDelete, (QStringList{"blue.cur", "green.cur", "red.cur"}));
    QVERIFY(afterDeleteAll.isEmpty());
    QVERIFY(f.fakes.messages.shown.isEmpty());
  }

  void addWithoutASelectedFileWarns() {
    Fixture f;
    // The placeholder cannot survive a real read of the list, so the emptiness checked later shows
    // the callback ran.
    QStringList frames{"<not run>"};
    whenShown<QDialog>("frmAni", [&](QDialog* d) {
      click(d, "cmdAdd");
      frames = texts(frameList(d));
      click(d, "cmdExit");
    });
    f.run();
    QVERIFY(frames.isEmpty());
    QCOMPARE(f.fakes.messages.shown.size(), 1);
    const auto& shown = f.fakes.messages.shown.front();
    QCOMPARE(shown.text, QString("You must select a file to add !"));
    QCOMPARE(shown.title, kTitle);
    QCOMPARE(shown.buttons, Buttons::Ok);
    QCOMPARE(shown.icon, Icon::Warning);
  }

  void addingAppendsAndTheSameFileMayComeTwice() {
    Fixture f;
    QStringList frames;
    whenShown<QDialog>("frmAni", [&](QDialog* d) {
      Fixture::add(d, {"red.cur"});
      // Add All appends the file list in its displayed order after the frame already added.
      click(d, "cmdAddAll");  // top to bottom
      doubleClickFile(d, "green.cur");
      frames = texts(frameList(d));
      click(d, "cmdExit");
    });
    f.run();
    // red.cur appears twice, so adding a file already in the list is allowed.
    QCOMPARE(frames, (QStringList{"red.cur", "blue.cur", "green.cur", "red.cur", "green.cur"}));
    QVERIFY(f.fakes.messages.shown.isEmpty());
  }

  void clicksPreviewTheFileOrFrame() {
    Fixture f;
    // The file is first written as a valid cursor, then overwritten with text, leaving a .cur name
    // that cannot be read.
    f.files.put("broken.cur", Qt::black);
    QVERIFY(writeAll(f.files.path("broken.cur"), "not a cursor"));
    QList<QColor> seen;
    QSize size;
    whenShown<QDialog>("frmAni", [&](QDialog* d) {
      auto* picture = d->findChild<QWidget*>("picPrev");
      // Samples the preview's pixel (5, 5); since each cursor is a single colour, that one pixel
      // tells which file is shown.
      const auto look = [&] { seen << picture->grab().toImage().pixelColor(5, 5); };
      look();
      clickFile(d, "green.cur");
      look();
      click(d, "cmdAdd");
      clickFile(d, "blue.cur");
      look();
      // Row 0 is green because green was added before blue was clicked.
      clickRow(frameList(d), 0);  // the green frame
      look();
      clickFile(d, "broken.cur");  // cannot be read: the preview stays
      look();
      size = picture->size();
      click(d, "cmdExit");
    });
    f.dialog.run(QSize(48, 16));
    // The first sample is white, before any file is clicked; the last stays green because the
    // unreadable file leaves the preview as it was.
    QCOMPARE(seen, (QList<QColor>{Qt::white, Qt::green, Qt::blue, Qt::green, Qt::green}));
    QCOMPARE(size, QSize(48, 16));
  }

  void intervalMustBeAtLeastOne_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("builds");
    QTest::newRow("9") << "9" << true;
    QTest::newRow("1") << "1" << true;
    // A leading space and a trailing unit are accepted, while fractions, zero, negatives, letters
    // and an empty box are not.
    QTest::newRow("25 ms typed") << " 25ms" << true;
    QTest::newRow("0.5") << "0.5" << false;
    QTest::newRow("0") << "0" << false;
    QTest::newRow("-10") << "-10" << false;
    QTest::newRow("abc") << "abc" << false;
    QTest::newRow("empty") << "" << false;
  }
  void intervalMustBeAtLeastOne() {
    QFETCH(QString, text);
    QFETCH(bool, builds);
    Fixture f;
    const QString target = f.out.path("test.ani");
    // Queues the answer the fake save dialog gives, so a valid interval leads to a real file at
    // target.
    f.fakes.files.queue(target);
    whenShown<QDialog>("frmAni", [&](QDialog* d) {
      Fixture::add(d, {"red.cur"});
      interval(d)->setText(text);
      click(d, "cmdCreate");
      click(d, "cmdExit");
    });
    f.run();
    QCOMPARE(QFile::exists(target), builds);
    // opened counts answered save dialogs: a rejected interval is reported before the save dialog
    // is ever shown.
    QCOMPARE(f.fakes.files.answers.opened, builds ? 1 : 0);
    QCOMPARE(f.fakes.messages.shown.size(), builds ? 0 : 1);
    if (!builds) {
      const auto& shown = f.fakes.messages.shown.front();
      // The expected text comes from the language data by its key rather than being written out,
      // so the test follows the shipped wording.
      QCOMPARE(shown.text, f.look.entry("MSGX", "30"));
      QCOMPARE(shown.title, kTitle);
      QCOMPARE(shown.buttons, Buttons::Ok);
      QCOMPARE(shown.icon, Icon::Critical);
    }
  }

  void anEmptyFrameListWarns() {
    Fixture f;
    whenShown<QDialog>("frmAni", [&](QDialog* d) {
      click(d, "cmdCreate");
      click(d, "cmdExit");
    });
    f.run();
    // An empty frame list is refused before the save dialog opens.
    QCOMPARE(f.fakes.files.answers.opened, 0);
    QCOMPARE(f.fakes.messages.shown.size(), 1);
    const auto& shown = f.fakes.messages.shown.front();
    QCOMPARE(shown.text, f.look.entry("MSGX", "31"));
    QCOMPARE(shown.title, kTitle);
    QCOMPARE(shown.buttons, Buttons::Ok);
    QCOMPARE(shown.icon, Icon::Warning);
  }

  // The save dialog's title, proposed name and file type in the language's words.
  void theSaveDialogSpeaksTheLanguage_data() {
    QTest::addColumn<QString>("language");
    QTest::newRow("English") << "English";
    QTest::newRow("German") << "German";
  }
  void theSaveDialogSpeaksTheLanguage() {
    QFETCH(QString, language);
    Fixture f(language);
    // Cancelling is enough here: only the request the dialog made is inspected.
    f.fakes.files.queueCancel();
    whenShown<QDialog>("frmAni", [&](QDialog* d) {
      click(d, "cmdAddAll");
      click(d, "cmdCreate");
      click(d, "cmdExit");
    });
    f.run();
    QCOMPARE(f.fakes.files.requests.size(), 1);
    const platform::FileRequest& asked = f.fakes.files.requests.front();
    QCOMPARE(asked.caption, f.look.entry("frmAni", "frmAni"));
    QCOMPARE(asked.fileName, f.look.entry("frmAni", "dlgFileName"));
    QCOMPARE(asked.filters.front().description, f.look.entry("frmAni", "dlgFilter"));
    // Guards against a German build quietly using the English default name.
    if (language == "German") QVERIFY(asked.fileName != "My Ani");
  }

  void cancellingTheSaveDialogWritesNothing() {
    Fixture f;
    // The remembered save folder is stored with a trailing slash and is expected back as the
    // dialog's starting folder unchanged.
    f.fakes.settings.save(kSection, "cdAniDirSetting", f.out.path() + "/");
    f.fakes.files.queueCancel();
    whenShown<QDialog>("frmAni", [&](QDialog* d) {
      click(d, "cmdAddAll");
      click(d, "cmdCreate");
      click(d, "cmdExit");
    });
    f.run();
    QCOMPARE(f.fakes.files.requests.size(), 1);
    const platform::FileRequest& asked = f.fakes.files.requests.front();
    QCOMPARE(asked.fileName, QString("My Ani"));
    QCOMPARE(asked.folder, f.out.path() + "/");
    QCOMPARE(asked.filters.size(), 1);
    QCOMPARE(asked.filters.front().description, QString("Animated Cursors (*.ani)"));
    QCOMPARE(asked.filters.front().patterns, QString("*.ani"));
    // Nothing is written when the save dialog is cancelled, and no pointer test runs.
    QVERIFY(QDir(f.out.path()).isEmpty());
    QVERIFY(f.fakes.messages.shown.isEmpty());
    QVERIFY(f.fakes.pointer.shown.isEmpty());
  }

  void buildWritesTheFramesAndTestsThePointer() {
    Fixture f;
    const QString target = f.out.path("My Ani.ani");
    f.fakes.files.queue(target);
    whenShown<QDialog>("frmAni", [&](QDialog* d) {
      Fixture::add(d, {"red.cur", "blue.cur", "red.cur"});
      interval(d)->setText("25");
      click(d, "cmdCreate");
      click(d, "cmdExit");
    });
    f.run();
    const QList<QByteArray> frames{readAll(f.red), readAll(f.blue), readAll(f.red)};
    // The expected file is produced by the same encoder over the source files' bytes, so the test
    // checks that the frames go in unchanged and in list order.
    const std::vector<std::uint8_t> expected =
        encodeAni({bytesOf(frames[0]), bytesOf(frames[1]), bytesOf(frames[2])}, aniDisplayRate("25"));
    const QByteArray written = readAll(target);
    // An empty first frame would make the size comparison below meaningless.
    QVERIFY(!frames[0].isEmpty());
    QCOMPARE(bytesOf(written), expected);
    QCOMPARE(written.size(), 168 + 8 * 3 + frames[0].size() * 2 + frames[1].size());
    // Building stores the target's folder, with a trailing slash, as the next save folder.
    QCOMPARE(f.fakes.settings.get(kSection, "cdAniDirSetting"), f.out.path() + "/");
    QCOMPARE(QDir(f.out.path()).entryList(QDir::Files), QStringList{"My Ani.ani"});  // no temporary file left
    QVERIFY(f.fakes.messages.shown.isEmpty());

    // The test played the frames as written, each 2/60 s.
    QCOMPARE(f.fakes.pointer.shown.size(), 1);
    const QList<platform::PointerFrame>& steps = f.fakes.pointer.shown.front();
    QCOMPARE(steps.size(), 3);
    const QList<QColor> colors{Qt::red, Qt::blue, Qt::red};
    for (int i = 0; i < 3; ++i) {
      // Each played frame must equal the cursor loaded from that frame's file, and its corner
      // pixel confirms the order red, blue, red.
      QCOMPARE(steps[i].image, f.fakes.pictures.loadBytes(frames[i]).image);
      QCOMPARE(steps[i].image.pixelColor(0, 0), colors[i]);
      QCOMPARE(steps[i].hotSpot, QPoint(3, 4));
      // Integer division: 2 * 1000 / 60 is 33 milliseconds.
      QCOMPARE(steps[i].showMs, 2 * 1000 / 60);
    }
  }

  void aFrameWithItsHotSpotOutsideGoesInMovedAndIsTold() {
    Fixture f;
    const std::vector<std::uint8_t> icon = encodeIcon(ImageRaster(32, 32, rgb(0, 0, 255)), rgb(1, 2, 3), 24);
    // Hot spot x = 40 lies beyond the 32-pixel-wide image, whose last column is 31.
    const auto far = cursorFromIcon(icon, 40, 3, nullptr);
    QVERIFY(far);
    const QString farPath = f.files.path("far.cur");
    QVERIFY(writeAll(farPath, QByteArray(reinterpret_cast<const char*>(far->data()), qsizetype(far->size()))));
    const QString target = f.out.path("moved.ani");
    f.fakes.files.queue(target);
    whenShown<QDialog>("frmAni", [&](QDialog* d) {
      Fixture::add(d, {"red.cur", "far.cur"});
      click(d, "cmdCreate");
      click(d, "cmdExit");
    });
    f.run();
    // The file holds the frame as it opens, its hot spot inside the image.
    const auto inside = cursorWithHotSpotInside(*far);
    QVERIFY(inside);
    QCOMPARE(bytesOf(readAll(target)), encodeAni({bytesOf(readAll(f.red)), *inside}, aniDisplayRate("10")));
    QCOMPARE(f.fakes.messages.shown.size(), 1);
    QCOMPARE(f.fakes.messages.shown[0].text,
             QString("Frame 2 (far.cur): The hot spot (40, 3) lay outside the 32 x 32 image and was moved to (31, 3)."));
    QCOMPARE(f.fakes.messages.shown[0].icon, Icon::Information);
    QCOMPARE(f.fakes.pointer.shown.size(), 1);
    QCOMPARE(f.fakes.pointer.shown.front().at(1).hotSpot, QPoint(31, 3));
  }

  void framesKeepTheFolderTheyCameFrom() {
    Fixture f;
    // A second red.cur in another folder, coloured magenta so its frame can be told from the
    // first.
    const QString otherRed = f.files.put("other/red.cur", Qt::magenta);
    const QString target = f.out.path("mixed.ani");
    f.fakes.files.queue(target);
    bool clicked = false;
    QStringList otherFiles, frames;
    whenShown<QDialog>("frmAni", [&](QDialog* d) {
      Fixture::add(d, {"red.cur"});
      // Changing folders in the tree replaces the file list, so the second "red.cur" added is the
      // magenta one.
      clicked = clickFolder(d, f.files.path("other"));
      otherFiles = texts(fileList(d));
      Fixture::add(d, {"red.cur"});
      frames = texts(frameList(d));
      click(d, "cmdCreate");
      click(d, "cmdExit");
    });
    f.run();
    QVERIFY(clicked);
    QCOMPARE(otherFiles, QStringList{"red.cur"});
    QCOMPARE(frames, (QStringList{"red.cur", "red.cur"}));
    const std::vector<std::uint8_t> expected =
        encodeAni({bytesOf(readAll(f.red)), bytesOf(readAll(otherRed))}, aniDisplayRate("10"));
    QCOMPARE(bytesOf(readAll(target)), expected);
    QCOMPARE(f.fakes.pointer.shown.size(), 1);
    // Frame 1 must be magenta, which only the file in "other" could give.
    QCOMPARE(f.fakes.pointer.shown.front().at(1).image.pixelColor(0, 0), QColor(Qt::magenta));
  }

  void aFailedBuildKeepsTheTarget_data() {
    QTest::addColumn<QString>("fault");
    QTest::newRow("a frame file gone") << "gone";
    QTest::newRow("a FIFO in a frame file's place") << "fifo";
    QTest::newRow("the disk full part-way") << "full";
  }
  // Nothing is half written: the target from before stays byte for byte,
  // and a FIFO is never opened (the build would hang there).
  void aFailedBuildKeepsTheTarget() {
    QFETCH(QString, fault);
    Fixture f;
    const QString target = f.out.path("old.ani");
    // An existing target with known contents, so any partial overwrite is visible afterwards.
    QVERIFY(writeAll(target, "the old animation"));
    f.fakes.files.queue(target);
    whenShown<QDialog>("frmAni", [&](QDialog* d) {
      Fixture::add(d, {"red.cur", "green.cur"});
      // The file goes after it was added as a frame, so the loss is only found while building.
      if (fault != "full") QFile::remove(f.green);
      // A FIFO in the frame's place would block any reader that opened it.
      if (fault == "fifo") QCOMPARE(::mkfifo(QFile::encodeName(f.green).constData(), 0600), 0);
      // The fake writer's space limit makes writing stop part-way.
      if (fault == "full") f.fakes.writer.spaceLeft = 100;
      click(d, "cmdCreate");
      click(d, "cmdExit");
    });
    f.run();
    QCOMPARE(readAll(target), QByteArray("the old animation"));
    // Hidden files are listed too, so a leftover temporary file of any name would fail the
    // comparison.
    QCOMPARE(QDir(f.out.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"old.ani"});
    QVERIFY(f.fakes.pointer.shown.isEmpty());
    QCOMPARE(f.fakes.messages.shown.size(), 1);
    const auto& shown = f.fakes.messages.shown.front();
    QVERIFY2(shown.text.startsWith("Error:"), qPrintable(shown.text));
    // A missing or FIFO frame is named by its path; the full-disk case gives the system's error
    // text instead.
    QVERIFY2(shown.text.contains(fault == "full" ? QString("No space left on device") : f.green), qPrintable(shown.text));
    QCOMPARE(shown.title, kTitle);
    QCOMPARE(shown.buttons, Buttons::Ok);
    QCOMPARE(shown.icon, Icon::Critical);
  }

  void aTargetThatCannotBeWrittenIsReported() {
    Fixture f;
    // The folder does not exist, so the target cannot be created.
    const QString target = f.out.path("no such folder/test.ani");
    f.fakes.files.queue(target);
    whenShown<QDialog>("frmAni", [&](QDialog* d) {
      Fixture::add(d, {"red.cur"});
      click(d, "cmdCreate");
      click(d, "cmdExit");
    });
    f.run();
    QVERIFY(!QFile::exists(target));
    QVERIFY(f.fakes.pointer.shown.isEmpty());
    QCOMPARE(f.fakes.messages.shown.size(), 1);
    QVERIFY2(f.fakes.messages.shown.front().text.startsWith("Error:"), qPrintable(f.fakes.messages.shown.front().text));
    // The error must name the target path so the user can see which file failed.
    QVERIFY(f.fakes.messages.shown.front().text.contains(target));
    QCOMPARE(f.fakes.messages.shown.front().icon, Icon::Critical);
  }

  void enterBuildsAgainAndReplacesThePointer() {
    Fixture f;
    f.fakes.files.queue(f.out.path("one.ani"));
    f.fakes.files.queue(f.out.path("two.ani"));
    bool showingBetween = false;
    whenShown<QDialog>("frmAni", [&](QDialog* d) {
      Fixture::add(d, {"red.cur"});
      // Return and Enter in the interval box both build, as Create is the default button.
      QTest::keyClick(interval(d), Qt::Key_Return);
      // Records that the first pointer test is still running when the second build starts.
      showingBetween = f.fakes.pointer.active;
      Fixture::add(d, {"green.cur"});
      QTest::keyClick(interval(d), Qt::Key_Enter);
      click(d, "cmdExit");
    });
    f.run();
    QVERIFY(showingBetween);
    QCOMPARE(f.fakes.pointer.shown.size(), 2);
    QCOMPARE(f.fakes.pointer.shown[0].size(), 1);
    // The second test has two frames, red and green, since the list keeps red when green is added.
    QCOMPARE(f.fakes.pointer.shown[1].size(), 2);
    QVERIFY(QFile::exists(f.out.path("one.ani")));
    QVERIFY(QFile::exists(f.out.path("two.ani")));
  }

  void leavingEndsARunningTest_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("Exit") << "exit";
    QTest::newRow("close box") << "close";
    QTest::newRow("Esc") << "escape";
  }
  void leavingEndsARunningTest() {
    QFETCH(QString, how);
    Fixture f;
    f.fakes.files.queue(f.out.path("t.ani"));
    // visibleAfter starts true so that a callback that never ran fails.
    bool showing = false, visibleAfter = true;
    whenShown<QDialog>("frmAni", [&](QDialog* d) {
      Fixture::add(d, {"blue.cur"});
      click(d, "cmdCreate");
      showing = f.fakes.pointer.active;
      if (how == "exit") click(d, "cmdExit");
      if (how == "close") d->close();
      if (how == "escape") QTest::keyClick(d, Qt::Key_Escape);
      // Read right after leaving, while still inside the callback.
      visibleAfter = d->isVisible();
    });
    f.run();
    QVERIFY(showing);
    QVERIFY(!visibleAfter);
    // Read after run returns: no way of leaving leaves the pointer test running.
    QVERIFY(!f.fakes.pointer.active);
  }

  // The remembered folder is open in the tree, not only in the file list:
  // every folder above it expanded, its row selected and in view.
  void theRememberedFolderIsExpandedAndSelected() {
    Fixture f;
    // A folder three levels deep, so several ancestors must be expanded for its row to show.
    const QString deep = f.files.path("outer/middle/inner");
    f.files.put("outer/middle/inner/one.cur", Qt::cyan);
    f.startIn(deep);
    // A first opening, as the user left it, then the one that is checked.
    whenShown<QDialog>("frmAni", [&](QDialog* d) { click(d, "cmdExit"); });
    f.run();
    QStringList collapsed{"<not run>"};
    bool selected = false, inView = false;
    QString folder;
    whenShown<QDialog>("frmAni", [&](QDialog* d) {
      QTreeView* view = tree(d);
      auto* proxy = qobject_cast<QSortFilterProxyModel*>(view->model());
      auto* model = qobject_cast<QFileSystemModel*>(proxy->sourceModel());
      const QModelIndex at = proxy->mapFromSource(model->index(deep));
      // The folders' rows arrive as the model reads them, and each arrival
      // may push the row down before it is brought back: wait for the tree
      // to settle, then say what is still wrong.
      const auto look = [&] {
        collapsed.clear();
        // Walks up from the folder's parent and stops at the tree's root index, listing by path
        // each ancestor still collapsed.
        for (QModelIndex up = at.parent(); up.isValid() && up != view->rootIndex(); up = up.parent())
          if (!view->isExpanded(up)) collapsed << model->filePath(proxy->mapToSource(up));
        folder = treeFolder(d);
        selected = view->selectionModel()->isSelected(at);
        // Its row, from where its name starts, in sight.
        const QRect row = view->visualRect(at);
        // Only the first 20 pixels of the row must be visible, since a long name can run past the
        // viewport's right edge.
        inView = view->viewport()->rect().contains(QRect(row.topLeft(), QSize(20, row.height())));
        return collapsed.isEmpty() && folder == deep && selected && inView;
      };
      (void)QTest::qWaitFor(look);
      click(d, "cmdExit");
    });
    f.run();
    QVERIFY2(collapsed.isEmpty(), qPrintable(collapsed.join(", ")));
    QCOMPARE(folder, deep);
    QVERIFY(selected);
    QVERIFY(inView);
  }

  void theFolderClickedIsThereAtTheNextOpening() {
    Fixture f;
    f.files.put("second/one.cur", Qt::cyan);
    bool clicked = false;
    QString place;
    whenShown<QDialog>("frmAni", [&](QDialog* d) {
      clicked = clickFolder(d, f.files.path("second"));
      // The place selector's current data is the path of the place it shows.
      place = places(d)->currentData().toString();
      Fixture::add(d, {"one.cur"});
      interval(d)->setText("30");
      click(d, "cmdExit");
    });
    f.run();
    QVERIFY(clicked);
    // The clicked folder and its place are stored without Create ever being pressed.
    QCOMPARE(f.fakes.settings.get(kSection, "drDirSetting"), f.files.path("second"));
    QCOMPARE(f.fakes.settings.get(kSection, "drvDriveSetting"), place);

    QString folder, placeAgain, intervalAgain;
    QStringList shownFiles, frames{"<not run>"};
    whenShown<QDialog>("frmAni", [&](QDialog* d) {
      folder = treeFolder(d);
      placeAgain = places(d)->currentData().toString();
      shownFiles = texts(fileList(d));
      frames = texts(frameList(d));
      intervalAgain = interval(d)->text();
      click(d, "cmdExit");
    });
    f.run();
    QCOMPARE(folder, f.files.path("second"));
    QCOMPARE(placeAgain, place);
    QCOMPARE(shownFiles, QStringList{"one.cur"});
    // The frame added before leaving is gone at the next opening.
    QVERIFY(frames.isEmpty());  // each opening starts without frames
    // The interval goes back to "10" although "30" was typed, so the interval is not remembered.
    QCOMPARE(intervalAgain, QString("10"));
  }

  void theSavedPlaceComesFirstThenTheFolder() {
    Fixture f;
    // The test's home holds a folder of cursors; the saved place is the root.
    const QString inHome = f.home.folder.put("cursors/a.cur", Qt::red);
    f.fakes.settings.save(kSection, "drvDriveSetting", "/");
    f.startIn(QFileInfo(inHome).path());
    QString place, folder;
    QStringList shownFiles;
    whenShown<QDialog>("frmAni", [&](QDialog* d) {
      place = places(d)->currentData().toString();
      folder = treeFolder(d);
      shownFiles = texts(fileList(d));
      click(d, "cmdExit");
    });
    f.run();
    // The saved root place is kept even though the folder also lies inside home.
    QCOMPARE(place, QString("/"));
    QCOMPARE(folder, f.home.folder.path("cursors"));
    QCOMPARE(shownFiles, QStringList{"a.cur"});
  }

  void unusableSettingsStartAtHome_data() {
    QTest::addColumn<QString>("placeSetting");
    QTest::addColumn<QString>("folderSetting");
    QTest::newRow("nothing saved") << ""
                                   << "";
    QTest::newRow("a folder gone") << ""
                                   << "/no/such/folder";
    QTest::newRow("a relative folder") << ""
                                       << "cursors";
    QTest::newRow("a file, not a folder") << ""
                                          << "<file>";
    QTest::newRow("a place gone") << "/no/such/volume"
                                  << "";
  }
  void unusableSettingsStartAtHome() {
    QFETCH(QString, placeSetting);
    QFETCH(QString, folderSetting);
    Fixture f;
    f.home.folder.put("home.cur", Qt::red);
    f.fakes.settings.save(kSection, "drvDriveSetting", placeSetting);
    // The red cursor's path stands where a folder is expected.
    f.startIn(folderSetting == "<file>" ? f.red : folderSetting);
    QString place, folder;
    QStringList shownFiles;
    whenShown<QDialog>("frmAni", [&](QDialog* d) {
      place = places(d)->currentData().toString();
      folder = treeFolder(d);
      shownFiles = texts(fileList(d));
      click(d, "cmdExit");
    });
    f.run();
    // Every unusable case falls back to the temporary home for both the place and the tree.
    QCOMPARE(place, f.home.folder.root());
    QCOMPARE(folder, f.home.folder.root());
    QCOMPARE(shownFiles, QStringList{"home.cur"});
    // Nothing was chosen, so nothing was stored.
    QCOMPARE(f.fakes.settings.get(kSection, "drDirSetting"), folderSetting == "<file>" ? f.red : folderSetting);
  }

  void choosingAPlaceMovesTheTreeThere() {
    Fixture f;
    QString before, after, folder;
    QStringList shownFiles{"<not run>"};
    whenShown<QDialog>("frmAni", [&](QDialog* d) {
      before = places(d)->currentData().toString();
      places(d)->setFocus();
      // One step down the list, from the home place to the root.
      QTest::keyClick(places(d), Qt::Key_Down);  // the root, just below the home
      after = places(d)->currentData().toString();
      folder = treeFolder(d);
      shownFiles = texts(fileList(d));
      click(d, "cmdExit");
    });
    // Called after whenShown but still before run, which is where the setting has to be in place.
    f.startIn(f.home.folder.root());
    f.run();
    QCOMPARE(before, f.home.folder.root());
    QCOMPARE(after, QString("/"));
    QCOMPARE(folder, QString("/"));
    // Compares against the real root's cursor files with the same case-insensitive name order,
    // whatever they are.
    QCOMPARE(shownFiles, QDir("/").entryList({"*.cur"}, QDir::Files, QDir::Name | QDir::IgnoreCase));
    // Choosing a place stores it and also stores its root folder as the tree's folder.
    QCOMPARE(f.fakes.settings.get(kSection, "drvDriveSetting"), QString("/"));
    QCOMPARE(f.fakes.settings.get(kSection, "drDirSetting"), QString("/"));
  }

  void captionsAreWhole_data() {
    QTest::addColumn<QString>("language");
    QTest::newRow("English") << "English";
    QTest::newRow("German") << "German";
  }
  void captionsAreWhole() {
    QFETCH(QString, language);
    Fixture f(language);
    QMap<QString, QRect> at;
    QMap<QString, int> textWidth;
    whenShown<QDialog>("frmAni", [&](QDialog* d) {
      for (QWidget* w : d->findChildren<QWidget*>()) {
        at[w->objectName()] = w->geometry();
        // Labels are measured by the advance of their whole text in their own font.
        if (auto* label = qobject_cast<QLabel*>(w))
          textWidth[w->objectName()] = label->fontMetrics().horizontalAdvance(label->text());
        // A button's frame takes a few pixels on each side.
        if (auto* button = qobject_cast<QPushButton*>(w))
          textWidth[w->objectName()] = button->fontMetrics().horizontalAdvance(button->text().replace("&&", "&")) + 8;
      }
      click(d, "cmdExit");
    });
    f.run();
    // Each caption's measured width must fit its control's width, so no text is cut off.
    for (const char* name : {"Label1", "Label2", "cmdCreate", "cmdExit", "cmdAdd", "cmdAddAll", "cmdDeleteAll"})
      QVERIFY2(textWidth[name] <= at[name].width(), name);
    // The labels grow into the free room beside them only.
    QCOMPARE(at["Label1"].top(), 170);
    // right() is the last pixel inside, so right() + 1 is the label's outer edge.
    QCOMPARE(at["Label1"].right() + 1, 224);  // up to the interval box, as laid out
    QVERIFY(at["Label1"].left() > at["Frame4"].right());
    QCOMPARE(at["Label2"].top(), 170);
    QCOMPARE(at["Label2"].left(), 264);
    QVERIFY(at["Label2"].right() < at["cmdCreate"].left());
  }

  void textsComeFromTheLanguageFile_data() {
    QTest::addColumn<QString>("language");
    QTest::newRow("English") << "English";
    QTest::newRow("German") << "German";
  }
  void textsComeFromTheLanguageFile() {
    QFETCH(QString, language);
    Fixture f(language);
    QString title, create, exit, label1, label2, add, addAll, remove, removeAll, intervalText;
    whenShown<QDialog>("frmAni", [&](QDialog* d) {
      title = d->windowTitle();
      // Reads the raw caption, with "&&" as stored, so it can be compared with the language entry
      // as it is.
      const auto text = [d](const char* name) { return d->findChild<QPushButton*>(name)->text(); };
      create = text("cmdCreate");
      exit = text("cmdExit");
      add = text("cmdAdd");
      addAll = text("cmdAddAll");
      remove = text("cmdDelete");
      removeAll = text("cmdDeleteAll");
      label1 = d->findChild<QLabel*>("Label1")->text();
      label2 = d->findChild<QLabel*>("Label2")->text();
      intervalText = interval(d)->text();
      click(d, "cmdExit");
    });
    f.run();
    QCOMPARE(title, f.look.entry("frmAni", "frmAni"));
    QCOMPARE(create, f.look.entry("frmAni", "cmdCreate"));
    QVERIFY(create.contains("&&"));  // one "&" on the button
    QCOMPARE(exit, f.look.entry("frmAni", "cmdExit"));
    QCOMPARE(add, f.look.entry("frmAni", "cmdAdd"));
    QCOMPARE(addAll, f.look.entry("frmAni", "cmdAddAll"));
    QCOMPARE(remove, f.look.entry("frmAni", "cmdDelete"));
    QCOMPARE(removeAll, f.look.entry("frmAni", "cmdDeleteAll"));
    QCOMPARE(label1, f.look.entry("frmAni", "Label1"));
    QCOMPARE(label2, f.look.entry("frmAni", "Label2"));
    // The interval box's starting text also comes from the language data.
    QCOMPARE(intervalText, f.look.entry("frmAni", "txtInterval"));
  }
};

// Creates the application object the widgets need and runs every test slot in declaration order.
QTEST_MAIN(AniBuilderTest)
#include "ani_builder_test.moc"
