// The animated cursor viewer: the file it asks for, the pointer it shows
// (frames, hot spots, times), the errors, and the folder it remembers.
#include "ui/cursor/ani_viewer_dialog.h"

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

#include "core/cursor/ani_file.h"
#include "core/io/icon_file.h"
#include "core/shell/settings_keys.h"
#include "dialog_driver.h"
#include "platform/testing/fakes.h"

using namespace quillet;
using namespace quillet::ui;
using namespace quillet::ui::testing;
using quillet::platform::Buttons;
using quillet::platform::PointerFrame;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Colour given to `encodeIcon` as the transparent one. The top-left pixel painted in it is later
// expected to read back with alpha 0.
constexpr ColorRef kClear = rgb(197, 197, 197);
const QColor kRed(200, 0, 0);
const QColor kBlue(0, 0, 220);

// A 24-bit cursor file of one colour, its top left pixel clear.
Bytes cursorFile(int width, int height, const QColor& color, int hotX, int hotY) {
  // Fills the whole picture with the requested colour before the single clear pixel is set.
  ImageRaster picture(width, height, rgb(color.red(), color.green(), color.blue()));
  picture.pset(0, 0, kClear);
  // Encodes a 24-bit icon and turns it into a cursor with the given hot spot. If no cursor comes
  // back, the frame is an empty byte vector, and a test using it fails on its checks instead of
  // here.
  const auto cursor = cursorFromIcon(encodeIcon(picture, kClear, 24), hotX, hotY, nullptr);
  return cursor ? *cursor : Bytes();
}

// Red 32 x 32 with its hot spot at (5, 7), then blue 16 x 16 at (15, 0),
// each for 6/60 s.
Bytes twoFrameAni() { return encodeAni({cursorFile(32, 32, kRed, 5, 7), cursorFile(16, 16, kBlue, 15, 0)}, 6); }

// Settings are stored under "section/key" strings. The tests both seed and read the fake settings
// through these two keys.
QString dirKey() { return QString(settings::kDialogSection) + "/" + settings::kViewAniDir; }
QString indexKey() { return QString(settings::kDialogSection) + "/" + settings::kViewAniIndex; }

// Buttons are found by object name, so these strings must match the names the dialog gives its
// buttons.
void click(QDialog* d, const char* button) { QTest::mouseClick(d->findChild<QPushButton*>(button), Qt::LeftButton); }

// The viewer over the doubles, with a scratch folder for its files.
struct Fixture {
  // `look` loads the shipped texts and skin for the language; the viewer is built from them.
  explicit Fixture(const QString& language = "English") : look(language) {}

  // Returns an empty path when the file cannot be created or is not written in full. Callers check
  // for that before queueing the path.
  QString write(const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return {};
    return path;
  }
  QString write(const QString& name, const Bytes& bytes) {
    // Same as the `QByteArray` overload, for the byte vectors the encoders return.
    return write(name, QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
  }

  // Opens the viewer and runs `act` in it; Exit closes it if `act` did not.
  void run(std::function<void(AniViewerDialog*)> act) {
    // The hook is registered before `run` so that `act` executes once the "ViewAni" dialog is
    // shown. `run` then returns only when the dialog is closed.
    whenShown<AniViewerDialog>("ViewAni", [act](AniViewerDialog* d) {
      act(d);
      // Clicking Exit when `act` left the dialog open lets `dialog.run()` return instead of
      // waiting.
      if (d->isVisible()) click(d, "cmdExit");
    });
    dialog.run();
  }

  // Opens the viewer, presses Open once and closes it again.
  void openOnce() {
    run([](AniViewerDialog* d) { click(d, "cmdOpen"); });
  }

  platform::testing::FakeServices fakes;
  ShippedLook look;
  // The dialog is built from `fakes` and `look`. Members are initialised in declaration order, so
  // these two must stay declared above it.
  AniViewerDialog dialog{fakes.services(), look.texts, look.skin};
  // Scratch folder; it and the files written into it are removed when the fixture is destroyed.
  QTemporaryDir dir;
};

}  // namespace

class AniViewerTest : public QObject {
  Q_OBJECT
 private slots:
  // The Open dialog's title and file type in the language's words.
  void theOpenDialogSpeaksTheLanguage_data() {
    QTest::addColumn<QString>("language");
    QTest::newRow("English") << "English";
    QTest::newRow("German") << "German";
  }
  void theOpenDialogSpeaksTheLanguage() {
    QFETCH(QString, language);
    Fixture f(language);
    // A cancelled file request is enough here: only the request's caption and filter are checked.
    f.fakes.files.queueCancel();
    f.openOnce();
    QCOMPARE(f.fakes.files.requests.size(), 1);
    const platform::FileRequest& asked = f.fakes.files.requests.front();
    // Caption and filter text both come from the "ViewAni" section of the chosen language file.
    QCOMPARE(asked.caption, f.look.entry("ViewAni", "dlgOpen"));
    QCOMPARE(asked.filters.front().description, f.look.entry("ViewAni", "dlgFilter"));
    if (language == "English") QCOMPARE(asked.caption, QString("Open"));
    // German must not fall back to the English filter description.
    if (language == "German") QVERIFY(asked.filters.front().description != "Animated Cursors (*.ani)");
  }

  void cancelChangesNothing() {
    Fixture f;
    f.fakes.files.queueCancel();
    bool openAfter = false;
    f.run([&](AniViewerDialog* d) {
      click(d, "cmdOpen");
      // Read inside `act`, because `run` closes the dialog before returning.
      openAfter = d->isVisible();
    });
    QVERIFY(openAfter);
    QCOMPARE(f.fakes.files.requests.size(), 1);
    const platform::FileRequest& asked = f.fakes.files.requests.front();
    QCOMPARE(asked.filters.size(), 1);
    QCOMPARE(asked.filters.front().description, QString("Animated Cursors (*.ani)"));
    QCOMPARE(asked.filters.front().patterns, QString("*.ani"));
    // With nothing saved, the request starts with an empty folder and the first filter.
    QVERIFY(asked.folder.isEmpty());
    QCOMPARE(asked.filterIndex, 1);
    // A cancelled request writes no settings, unlike a chosen file.
    QVERIFY(f.fakes.settings.values.isEmpty());
    QVERIFY(f.fakes.messages.shown.isEmpty());
    QVERIFY(f.fakes.pointer.shown.isEmpty());
  }

  void anAnimatedCursorBecomesThePointer() {
    Fixture f;
    f.fakes.files.queue(f.write("spin.ani", twoFrameAni()));
    bool showingWhileOpen = false;
    f.run([&](AniViewerDialog* d) {
      click(d, "cmdOpen");
      // Sampled while the dialog is open; after `run` returns the pointer has already been ended
      // by closing.
      showingWhileOpen = f.fakes.pointer.showing() && d->isVisible();
    });
    QVERIFY(f.fakes.messages.shown.isEmpty());
    QVERIFY(showingWhileOpen);
    QCOMPARE(f.fakes.pointer.shown.size(), 1);
    const QList<PointerFrame>& frames = f.fakes.pointer.shown.front();
    QCOMPARE(frames.size(), 2);
    struct Expected {
      QSize size;
      QColor color;
      QPoint hotSpot;
    };
    // Matches `twoFrameAni`: sizes, colours and hot spots of its two frames, in order.
    const Expected expected[] = {{{32, 32}, kRed, {5, 7}}, {{16, 16}, kBlue, {15, 0}}};
    for (int i = 0; i < 2; ++i) {
      const PointerFrame& frame = frames[i];
      QCOMPARE(frame.image.size(), expected[i].size);
      // Pixel (3, 2) lies away from the clear top-left pixel, so it carries the frame's colour.
      QCOMPARE(frame.image.pixelColor(3, 2), expected[i].color);
      QCOMPARE(frame.image.pixelColor(0, 0).alpha(), 0);
      QCOMPARE(frame.hotSpot, expected[i].hotSpot);
      // 6 ticks of 1/60 s each: 6 × 1000 / 60 = 100 ms.
      QCOMPARE(frame.showMs, 100);  // 6/60 s
    }
  }

  void aFileThatIsNoAnimatedCursorIsAnError_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QString>("mentions");
    const Bytes ani = twoFrameAni();
    const QByteArray whole(reinterpret_cast<const char*>(ani.data()), qsizetype(ani.size()));
    const Bytes cursor = cursorFile(32, 32, kRed, 1, 1);
    const QString notAni = "The file is not an animated cursor";
    QTest::newRow("text") << QByteArray("just some words\n") << true << notAni;
    QTest::newRow("empty") << QByteArray() << true << notAni;
    QTest::newRow("a cursor file") << QByteArray(reinterpret_cast<const char*>(cursor.data()), qsizetype(cursor.size()))
                                   << true << notAni;
    // A 12-byte RIFF header whose form type is WAVE: RIFF framing, but not an animated cursor.
    QTest::newRow("another RIFF file") << QByteArray("RIFF\x04\x00\x00\x00WAVE", 12) << true << notAni;
    // The first half of a valid file, so the parse runs out of data.
    QTest::newRow("cut short") << whole.left(whole.size() / 2) << true << notAni;
    // Never written, so the queued path names a file that does not exist.
    QTest::newRow("gone meanwhile") << QByteArray() << false << "The file cannot be opened";
    // One byte past `kMaxFileBytes`, which must be refused with the size message.
    QTest::newRow("too large") << QByteArray(AniViewerDialog::kMaxFileBytes + 1, '\0') << true
                               << "The file is larger than 16 MB";
  }
  void aFileThatIsNoAnimatedCursorIsAnError() {
    QFETCH(QByteArray, content);
    QFETCH(bool, exists);
    QFETCH(QString, mentions);
    Fixture f;
    // A missing file is a path inside the scratch folder that is never created.
    const QString path = exists ? f.write("bad.ani", content) : f.dir.filePath("gone.ani");
    QVERIFY(!path.isEmpty());
    f.fakes.files.queue(path);
    bool openAfter = false;
    f.run([&](AniViewerDialog* d) {
      click(d, "cmdOpen");
      openAfter = d->isVisible();
    });
    QVERIFY(openAfter);
    QCOMPARE(f.fakes.messages.shown.size(), 1);
    const auto& shown = f.fakes.messages.shown.front();
    // The message is "Error:" followed directly by the reason, with no space between.
    QVERIFY2(shown.text.startsWith("Error:" + mentions), qPrintable(shown.text));
    QCOMPARE(shown.title, QString("Quillet"));
    QCOMPARE(shown.buttons, Buttons::Ok);
    QVERIFY(f.fakes.pointer.shown.isEmpty());
    QVERIFY(!f.fakes.pointer.showing());
  }

  // A FIFO named like an animated cursor is refused before it is opened:
  // opening it would wait for a writer for good.
  void aFifoIsRefusedUnopened() {
    Fixture f;
    const QString fifo = f.dir.filePath("pipe.ani");
    // `mkfifo` returns 0 when the pipe is created with owner read and write.
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    f.fakes.files.queue(fifo);
    // If the viewer opened the FIFO, this click would block, so the test would hang rather than
    // fail.
    f.run([&](AniViewerDialog* d) { click(d, "cmdOpen"); });
    QCOMPARE(f.fakes.messages.shown.size(), 1);
    QVERIFY2(f.fakes.messages.shown.front().text.contains("a device, a pipe or a socket"),
             qPrintable(f.fakes.messages.shown.front().text));
    QVERIFY(f.fakes.pointer.shown.isEmpty());
  }

  void closingEndsThePointer_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("Exit") << "exit";
    QTest::newRow("Esc") << "escape";
    QTest::newRow("close box") << "close";
  }
  void closingEndsThePointer() {
    QFETCH(QString, how);
    Fixture f;
    // Each of the three closing routes starts with a cursor showing.
    f.fakes.files.queue(f.write("spin.ani", twoFrameAni()));
    bool showingBefore = false;
    bool closed = false;
    f.run([&](AniViewerDialog* d) {
      click(d, "cmdOpen");
      showingBefore = f.fakes.pointer.showing();
      if (how == "exit") click(d, "cmdExit");
      if (how == "escape") QTest::keyClick(d, Qt::Key_Escape);
      // `close()` stands for the title bar's close box.
      if (how == "close") d->close();
      closed = !d->isVisible();
    });
    QVERIFY(showingBefore);
    QVERIFY(closed);
    QVERIFY(!f.fakes.pointer.showing());
  }

  void openingAgainEndsThePointerFirst() {
    Fixture f;
    const QString path = f.write("spin.ani", twoFrameAni());
    // Queued answers are consumed in order: a file, then a cancel, then the same file again.
    f.fakes.files.queue(path);
    f.fakes.files.queueCancel();
    f.fakes.files.queue(path);
    QList<bool> showing;
    f.run([&](AniViewerDialog* d) {
      for (int i = 0; i < 3; ++i) {
        click(d, "cmdOpen");
        showing << f.fakes.pointer.showing();
      }
    });
    // The cancelled second open shows `false`, so the pointer is ended before the request, not
    // only when a new file loads. Each successful load adds one entry to `shown`.
    QCOMPARE(showing, (QList<bool>{true, false, true}));
    QCOMPARE(f.fakes.pointer.shown.size(), 2);
    QCOMPARE(f.fakes.files.requests.size(), 3);
  }

  void theChosenFolderAndTypeAreRemembered() {
    Fixture f;
    // Remembered even when the file then turns out unreadable, as the other
    // file dialogs do.
    f.fakes.files.queue(f.write("notes.ani", QByteArray("text")), 1);
    f.openOnce();
    // The folder is stored with a trailing slash.
    const QString folder = f.dir.path() + "/";
    QCOMPARE(f.fakes.settings.values.value(dirKey()), folder);
    // The filter index queued with the file is saved as the text "1".
    QCOMPARE(f.fakes.settings.values.value(indexKey()), QString("1"));

    f.fakes.files.queueCancel();
    f.openOnce();
    QCOMPARE(f.fakes.files.requests.size(), 2);
    // The next request starts in the remembered folder with the remembered filter.
    QCOMPARE(f.fakes.files.requests[1].folder, folder);
    QCOMPARE(f.fakes.files.requests[1].filterIndex, 1);
  }

  void theDialogStartsWhereTheSettingsSay_data() {
    QTest::addColumn<QString>("savedFolder");
    QTest::addColumn<QString>("savedIndex");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<int>("index");
    const QString cursors = "/home/someone/cursors/";
    QTest::newRow("both") << cursors << QString("2") << cursors << 2;
    // Only the pair is used: a saved folder without an index, or an index without a folder, falls
    // back to an empty folder and filter 1.
    QTest::newRow("no index") << cursors << QString() << QString() << 1;
    QTest::newRow("no folder") << QString() << QString("2") << QString() << 1;
  }
  void theDialogStartsWhereTheSettingsSay() {
    QFETCH(QString, savedFolder);
    QFETCH(QString, savedIndex);
    QFETCH(QString, folder);
    QFETCH(int, index);
    Fixture f;
    // An empty string in a row means the setting is absent, not saved as empty.
    if (!savedFolder.isEmpty()) f.fakes.settings.values.insert(dirKey(), savedFolder);
    if (!savedIndex.isEmpty()) f.fakes.settings.values.insert(indexKey(), savedIndex);
    f.fakes.files.queueCancel();
    f.openOnce();
    QCOMPARE(f.fakes.files.requests.size(), 1);
    QCOMPARE(f.fakes.files.requests.front().folder, folder);
    QCOMPARE(f.fakes.files.requests.front().filterIndex, index);
  }

  void looksAndTexts_data() {
    QTest::addColumn<QString>("language");
    QTest::newRow("English") << "English";
    QTest::newRow("German") << "German";
  }
  void looksAndTexts() {
    QFETCH(QString, language);
    Fixture f(language);
    QString title, open, exit;
    QRect openPlace, exitPlace;
    QSize size, minimum, maximum;
    Qt::WindowFlags flags;
    // Captured while shown, since the widgets' final texts and places are set by then.
    f.run([&](AniViewerDialog* d) {
      title = d->windowTitle();
      open = d->findChild<QPushButton*>("cmdOpen")->text();
      exit = d->findChild<QPushButton*>("cmdExit")->text();
      openPlace = d->findChild<QPushButton*>("cmdOpen")->geometry();
      exitPlace = d->findChild<QPushButton*>("cmdExit")->geometry();
      size = d->size();
      minimum = d->minimumSize();
      maximum = d->maximumSize();
      flags = d->windowFlags();
    });
    QCOMPARE(title, f.look.entry("ViewAni", "ViewAni"));
    QCOMPARE(open, f.look.entry("ViewAni", "cmdOpen"));
    QCOMPARE(exit, f.look.entry("ViewAni", "cmdExit"));
    if (language == "English") {
      QCOMPARE(title, QString("View Animated Cursor"));
      QCOMPARE(open, QString("Open .ani file"));
      QCOMPARE(exit, QString("Exit"));
    }
    // 2730 x 2055 twips; the buttons at (630, 330) and (630, 1380), 1380 x 435.
    QCOMPARE(size, QSize(182, 137));
    // Minimum, maximum and current size all equal, so the dialog cannot be resized.
    QCOMPARE(minimum, size);
    QCOMPARE(maximum, size);
    // At their drawn places; a longer caption widens its button about the
    // same centre (".ani-Datei öffnen").
    const QRect drawnOpen(42, 22, 92, 29);
    // At 15 twips a pixel: 630/15 = 42, 330/15 = 22, 1380/15 = 92 (both width and Exit's top),
    // 435/15 = 29. The dialog is 2730/15 = 182 by 2055/15 = 137.
    const QRect drawnExit(42, 92, 92, 29);
    if (language == "English") {
      QCOMPARE(openPlace, drawnOpen);
      QCOMPARE(exitPlace, drawnExit);
    }
    // Every language must keep each button at least its drawn width, centred within one pixel, at
    // the drawn top and height, and inside the dialog.
    for (const auto& [place, drawn] : {std::pair{openPlace, drawnOpen}, std::pair{exitPlace, drawnExit}}) {
      QVERIFY(place.width() >= drawn.width());
      QVERIFY(std::abs(place.center().x() - drawn.center().x()) <= 1);
      QCOMPARE(place.top(), drawn.top());
      QCOMPARE(place.height(), drawn.height());
      QVERIFY(QRect(QPoint(0, 0), size).contains(place));
    }
    // No minimise or maximise hint, and the dialog is modal.
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(f.dialog.isModal());
  }
};

QTEST_MAIN(AniViewerTest)
#include "ani_viewer_test.moc"
