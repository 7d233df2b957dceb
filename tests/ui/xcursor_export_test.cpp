// Export as X Cursor...: the menu item, the names it refuses, an install into
// a home folder of the test's own (read back by libXcursor), a theme's own
// description kept, a file saved where asked, an unreadable source, German.
#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include "core/cursor/ani_file.h"
#include "core/document/image_raster.h"
#include "core/io/icon_file.h"
#include "dialog_driver.h"
#include "editor_harness.h"
#include "ui/io/xcursor_controller.h"
#include "ui/io/xcursor_export_dialog.h"

// Last: Xlib's macros (None, Bool) clash with names in Qt's headers.
#include <X11/Xcursor/Xcursor.h>

using namespace quillet;
using namespace quillet::ui;
using namespace quillet::ui::testing;

namespace {

void click(QDialog* d, const char* name) { QTest::mouseClick(d->findChild<QAbstractButton*>(name), Qt::LeftButton); }
void type(QDialog* d, const char* name, const QString& text) { d->findChild<QLineEdit*>(name)->setText(text); }

// A 16 x 16 cursor, its top half red, with the hot spot at (3, 9).
QByteArray cursorBytes() {
  // 256 pixels in row order. The first 128 are the top eight rows, which are turned red.
  std::vector<ColorRef> pixels(16 * 16, rgb(0, 0, 0));
  for (int i = 0; i < 16 * 8; ++i) pixels[static_cast<std::size_t>(i)] = rgb(255, 0, 0);
  const auto icon = encodeIcon(ImageRaster(16, 16, pixels), rgb(1, 2, 3), 32);
  // If the cursor cannot be built, the bytes are empty, and the later load from libXcursor fails
  // instead of this helper.
  const auto cursor = cursorFromIcon(icon, 3, 9, nullptr).value_or(std::vector<std::uint8_t>{});
  return QByteArray(reinterpret_cast<const char*>(cursor.data()), static_cast<qsizetype>(cursor.size()));
}

// Returns an empty path when the file cannot be opened or is written short, and callers check for
// that. The folder the file goes into must already exist.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
  const QString path = dir.filePath(name);
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) return {};
  return path;
}

QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct ImagesDeleter {
  // Frees the loaded images with libXcursor's own call when the holder goes out of scope,
  // including when a failed QCOMPARE returns early.
  void operator()(XcursorImages* images) const { XcursorImagesDestroy(images); }
};
using Images = std::unique_ptr<XcursorImages, ImagesDeleter>;
// Returns a null holder when libXcursor cannot read the file, so QVERIFY(images) fails cleanly.
Images loadXCursor(const QString& path) { return Images(XcursorFilenameLoadAllImages(path.toLocal8Bit().constData())); }

}  // namespace

class XCursorExportTest : public QObject {
  Q_OBJECT
 private slots:
  void menuItemFollowsView() {
    Editor e;
    QVERIFY(e.ok);
    QAction* view = e.find<QAction>("nmuAni");
    QAction* item = e.find<QAction>("mnuExportXCursor");
    QVERIFY(view && item);
    // The first associated object is the menu widget that holds the view action. The export item
    // must come right after it. value() gives null past the end, so a missing item fails the
    // comparison instead of crashing.
    const QList<QAction*> items = qobject_cast<QWidget*>(view->associatedObjects().front())->actions();
    QCOMPARE(items.value(items.indexOf(view) + 1), item);
    QCOMPARE(item->text(), QString("E&xport as X Cursor..."));
    QVERIFY(item->isEnabled());
  }

  void namesMustBeOnePathPart() {
    ShippedLook look;
    XCursorExportDialog dialog(look.texts, look.skin);
    struct Case {
      QString theme;
      QString name;
      bool install;
      bool okEnabled;
    };
    // When installing, the theme and the cursor name must each be one non-empty path part other
    // than "." or "..". When saving to a file, only the name is checked, so "a/b" as a theme is
    // accepted there.
    const QList<Case> cases = {
        {"Mine", "left_ptr", true, true},   {"", "left_ptr", true, false},   {".", "left_ptr", true, false},
        {"..", "left_ptr", true, false},    {"a/b", "left_ptr", true, false}, {"Mine", "", true, false},
        {"Mine", "..", true, false},        {"Mine", "x/y", true, false},    {"a/b", "left_ptr", false, true},
        {"Mine", ".", false, false},        {"My Theme", "watch.1", true, true},
    };
    for (const Case& c : cases) {
      // Starts as the opposite of the expected value, so a dialog that never appears fails the
      // check.
      bool enabled = !c.okEnabled;
      whenShown<QDialog>("frmXCursor", [&](QDialog* d) {
        click(d, c.install ? "optInstall" : "optSaveFile");
        type(d, "txtTheme", c.theme);
        type(d, "txtCursorName", c.name);
        enabled = d->findChild<QPushButton*>("cmdOK")->isEnabled();
        click(d, "cmdOK");
      });
      const auto choice = dialog.ask("start");
      QVERIFY2(enabled == c.okEnabled, qPrintable(c.theme + " | " + c.name));
      QCOMPARE(choice.has_value(), c.okEnabled);
      if (choice) {
        QCOMPARE(choice->theme, c.theme);
        QCOMPARE(choice->cursorName, c.name);
        QCOMPARE(choice->install, c.install);
      }
    }
  }

  void installsIntoTheThemeUnderHome() {
    QTemporaryDir home, sources;
    const QString source = writeFile(sources, "arrow.cur", cursorBytes());
    QVERIFY(!source.isEmpty());
    Editor e;
    QVERIFY(e.ok);
    // Redirects the install from the real home folder into this temporary one.
    e.window->xcursorExport()->setHomeFolder(home.path());
    // The queued path answers the editor's request for a source file.
    e.fakes.files.queue(source);
    QString proposed;
    whenShown<QDialog>("frmXCursor", [&](QDialog* d) {
      proposed = d->findChild<QLineEdit*>("txtCursorName")->text();
      type(d, "txtTheme", "Drawn");
      type(d, "txtCursorName", "left_ptr");
      click(d, "cmdOK");
    });
    e.find<QAction>("mnuExportXCursor")->trigger();
    // The proposed cursor name is the source's base name without its extension.
    QCOMPARE(proposed, QString("arrow"));
    QCOMPARE(e.fakes.files.requests.size(), 1);
    // The source request offers a filter that accepts animated cursors as well.
    QVERIFY(e.fakes.files.requests[0].filters[0].patterns.contains("*.ani"));

    const QString cursorPath = home.filePath(".icons/Drawn/cursors/left_ptr");
    const Images images = loadXCursor(cursorPath);
    QVERIFY(images);
    QCOMPARE(images->nimage, 1);
    QCOMPARE(images->images[0]->width, 16u);
    QCOMPARE(images->images[0]->xhot, 3u);
    QCOMPARE(images->images[0]->yhot, 9u);
    // Xcursor pixels are ARGB. Pixel 0 is in the red top row, and pixel 16 * 15 starts the last
    // row, which is black. So the rows are stored from top to bottom.
    QCOMPARE(images->images[0]->pixels[0], 0xFFFF0000u);
    QCOMPARE(images->images[0]->pixels[16 * 15], 0xFF000000u);

    const QString index = QString::fromUtf8(readAll(home.filePath(".icons/Drawn/index.theme")));
    QVERIFY(index.startsWith("[Icon Theme]\n"));
    QVERIFY(index.contains("\nName=Drawn\n"));
    // An index.theme that the export writes itself carries the theme's name and the parent it
    // inherits from.
    QVERIFY(index.contains("\nInherits=Adwaita\n"));
    QCOMPARE(e.fakes.messages.shown.size(), 1);
    QCOMPARE(e.fakes.messages.shown[0].icon, platform::Icon::Information);
    QVERIFY(e.fakes.messages.shown[0].text.contains(cursorPath));
    // The written cursor's path also appears among the paths recorded by the writer double.
    QVERIFY(e.fakes.writer.paths.contains(cursorPath));
  }

  void animatedCursorKeepsItsFramesAndAThemesOwnIndex() {
    QTemporaryDir home, sources;
    const QByteArray cursor = cursorBytes();
    const std::vector<std::uint8_t> frame(cursor.begin(), cursor.end());
    // Three identical frames. The 12 passed here must read back as a delay of 200 on every frame;
    // libXcursor delays are in milliseconds.
    const auto ani = encodeAni({frame, frame, frame}, 12);
    const QString source =
        writeFile(sources, "busy.ani", QByteArray(reinterpret_cast<const char*>(ani.data()), static_cast<qsizetype>(ani.size())));
    // The theme folder is made first because writeFile does not create folders.
    QVERIFY(QDir().mkpath(home.filePath(".icons/Drawn")));
    const QString indexPath = writeFile(home, ".icons/Drawn/index.theme", "[Icon Theme]\nName=Someone's\n");
    QVERIFY(!indexPath.isEmpty());
    Editor e;
    QVERIFY(e.ok);
    e.window->xcursorExport()->setHomeFolder(home.path());
    e.fakes.files.queue(source);
    // Only the theme is typed, so the cursor name stays as proposed from busy.ani, which gives the
    // path checked below.
    whenShown<QDialog>("frmXCursor", [](QDialog* d) {
      type(d, "txtTheme", "Drawn");
      click(d, "cmdOK");
    });
    e.find<QAction>("mnuExportXCursor")->trigger();
    const Images images = loadXCursor(home.filePath(".icons/Drawn/cursors/busy"));
    QVERIFY(images);
    QCOMPARE(images->nimage, 3);
    for (int i = 0; i < 3; ++i) QCOMPARE(images->images[i]->delay, 200u);
    // An index.theme that already exists is kept byte for byte.
    QCOMPARE(readAll(indexPath), QByteArray("[Icon Theme]\nName=Someone's\n"));
  }

  void savesTheFileWhereAsked() {
    QTemporaryDir home, sources;
    const QString source = writeFile(sources, "arrow.cur", cursorBytes());
    Editor e;
    QVERIFY(e.ok);
    e.window->xcursorExport()->setHomeFolder(home.path());
    e.fakes.files.queue(source);
    const QString target = sources.filePath("exported");
    // The second queued path answers the save request that follows the dialog.
    e.fakes.files.queue(target);
    whenShown<QDialog>("frmXCursor", [](QDialog* d) {
      click(d, "optSaveFile");
      type(d, "txtCursorName", "hand2");
      click(d, "cmdOK");
    });
    e.find<QAction>("mnuExportXCursor")->trigger();
    QCOMPARE(e.fakes.files.requests.size(), 2);
    // The save request suggests the cursor name typed in the dialog.
    QCOMPARE(e.fakes.files.requests[1].fileName, QString("hand2"));
    const Images images = loadXCursor(target);
    QVERIFY(images);
    QCOMPARE(images->nimage, 1);
    // Saving to a file creates nothing under the home folder and shows no message on success.
    QVERIFY(!QFileInfo::exists(home.filePath(".icons")));
    QVERIFY(e.fakes.messages.shown.isEmpty());
  }

  void unreadableSourceIsReportedBeforeAnyQuestion() {
    QTemporaryDir home, sources;
    const QString source = writeFile(sources, "broken.cur", QByteArray("\0\0\2\0\1\0", 6));
    Editor e;
    QVERIFY(e.ok);
    e.window->xcursorExport()->setHomeFolder(home.path());
    e.fakes.files.queue(source);
    e.find<QAction>("mnuExportXCursor")->trigger();
    // The dialog is made the first time it is shown.
    QVERIFY(!e.window->xcursorExport()->dialog());
    QCOMPARE(e.fakes.messages.shown.size(), 1);
    QCOMPARE(e.fakes.messages.shown[0].icon, platform::Icon::Critical);
    // The error is shown with the critical icon before any question, and nothing is installed.
    QVERIFY(e.fakes.messages.shown[0].text.startsWith("Error # 0 - "));
    QVERIFY(!QFileInfo::exists(home.filePath(".icons")));
  }

  void germanTexts() {
    ShippedLook look("German");
    XCursorExportDialog dialog(look.texts, look.skin);
    QString title, install;
    whenShown<QDialog>("frmXCursor", [&](QDialog* d) {
      title = d->windowTitle();
      install = d->findChild<QRadioButton*>("optInstall")->text();
      click(d, "cmdCancel");
    });
    // Cancel makes ask return no choice.
    QVERIFY(!dialog.ask("x"));
    QCOMPARE(title, QString("Als X-Cursor exportieren"));
    QCOMPARE(install, QString("In meine Cursordesigns installieren"));
  }
};

QTEST_MAIN(XCursorExportTest)
#include "xcursor_export_test.moc"
