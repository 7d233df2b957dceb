// What a save may replace, through the real main window: never another file
// or a file changed since it was read without asking, never an image's depth
// or (in a file of several) its size unless the user chooses it, and the kind
// written follows the name typed. Form2 and Form3 are the real dialogs.
#include <fcntl.h>
#include <sys/stat.h>
#include <utime.h>

#include <QAction>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "core/io/icon_directory.h"
#include "core/io/icon_file.h"
#include "core/io/icon_image_choice.h"
#include "editor_harness.h"
#include "file_bytes.h"
#include "icon_fixtures.h"
#include "support/icon_bytes.h"
#include "ui/import/import_window.h"

using namespace quillet;
using namespace quillet::ui;
using namespace quillet::ui::testing;
using platform::Answer;

namespace {

// The transparent colour given to every encodeIcon and pixelWithAlpha call in this file.
constexpr ColorRef kGrey = kStartTransparentColor;
constexpr ColorRef kRed = rgb(255, 0, 0);  // the pencil's colour

using Bytes = std::vector<std::uint8_t>;

// Encodes a half-filled blue icon at `depth`, converts it to a cursor and takes its one directory
// entry. Both dereferences assume the conversion and the entry lookup succeed.
IconImageEntry cursorEntry(int side, int depth) {
  return *entryDataOf(*cursorFromIcon(encodeIcon(halfFilled(side, rgb(0, 0, 255)), kGrey, depth), 1, 2, nullptr));
}

// One 32 x 32 image at each depth the writer has, then a 16 x 16 and a 256 PNG.
Bytes depthsIcon() {
  // The order fixes the indices the tests use: 0 to 4 are 32 x 32 at 1, 4, 8, 24 and 32 bits, 5 is
  // the 16 x 16 8-bit image, and 6 is the 256 PNG, which is opened as index 6 in the import row.
  const std::vector<IconImageEntry> entries = {bitmapEntry(32, 1),  bitmapEntry(32, 4),  bitmapEntry(32, 8),
                                               bitmapEntry(32, 24), bitmapEntry(32, 32), bitmapEntry(16, 8),
                                               pngEntry(256)};
  return joinIconImages(IconFileType::Icon, entries);
}

// The first test opens index 1 of this file, the 32 x 32 4-bit cursor.
Bytes fourCursors() {
  const std::vector<IconImageEntry> entries = {cursorEntry(16, 1), cursorEntry(32, 4), cursorEntry(32, 24),
                                               cursorEntry(48, 8)};
  return joinIconImages(IconFileType::Cursor, entries);
}

IconImageList listOf(const QByteArray& file) { return listIconImages(fromBytes(file)); }

// The image at `index` of a file, decoded on its own.
DecodedIcon imageOf(const QByteArray& file, std::size_t index) {
  // singleImageFileOf cuts out the image at `index` into a file of its own, so decodeIcon reads
  // only that image. A failed decode gives a default DecodedIcon instead of stopping the test
  // here.
  const Bytes bytes = fromBytes(file);
  const IconDecodeResult decoded = decodeIcon(singleImageFileOf(bytes, listIconImages(bytes), index));
  return decoded.icon ? *decoded.icon : DecodedIcon{};
}

// Answers Form2 with `option`; what it offered checked goes to `offered`
// (shared: an answer left over from a failed check outlives the test).
void answerSaveOptions(const char* option, std::shared_ptr<QString> offered = nullptr) {
  // The checked option is read before `option` is clicked, so `offered` records what the dialog
  // proposed, not the answer given.
  whenShown<QDialog>("Form2", [option, offered](QWidget* dlg) {
    if (offered)
      for (QRadioButton* b : dlg->findChildren<QRadioButton*>())
        if (b->isChecked()) *offered = b->objectName();
    dlg->findChild<QRadioButton*>(option)->click();
    dlg->findChild<QPushButton*>("cmdOK")->click();
  });
}

// Clicks (x, y) in Form3, then OK; `shown` tells that it was.
void answerHotspot(int x, int y, std::shared_ptr<bool> shown) {
  // Press and release at the same point of picIco, in that widget's own coordinates; the same x
  // and y are expected back from the written cursor.
  whenShown<QDialog>("Form3", [x, y, shown](QWidget* dlg) {
    *shown = true;
    QWidget* pic = dlg->findChild<QWidget*>("picIco");
    QTest::mousePress(pic, Qt::LeftButton, {}, QPoint(x, y));
    QTest::mouseRelease(pic, Qt::LeftButton, {}, QPoint(x, y));
    dlg->findChild<QPushButton*>("cmdOK")->click();
  });
}

// Gives `path` the modification time of `reference`, as a program that
// puts the time back would.
bool copyTime(const QString& reference, const QString& path) {
  // Copies both the access and modification times of `reference`. AT_FDCWD with flags 0 resolves
  // `path` from the working directory and follows symlinks. Returns false if either system call
  // fails.
  struct stat st {};
  if (::stat(QFile::encodeName(reference).constData(), &st) != 0) return false;
  const struct timespec times[2] = {st.st_atim, st.st_mtim};
  return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

bool touch(const QString& path, int secondsLater) {
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return false;
  // Only the modification time moves. For example, a file stamped at t is stamped t + 5 after
  // touch(at, 5), so a check on the time alone sees a change even when the bytes are the same.
  struct timespec times[2] = {st.st_atim, st.st_mtim};
  times[1].tv_sec += secondsLater;
  return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

}  // namespace

class SaveTargetsTest : public QObject {
  Q_OBJECT
 private slots:
  // Runs before each test function and each data row. Replacing the unique_ptr removes the
  // previous temporary directory, so no row sees another's files.
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
  }
  void saveOfAnOpenedCursorNeverReplacesAnotherFileUnasked_data();
  void saveOfAnOpenedCursorNeverReplacesAnotherFileUnasked();
  void saveAsWritesTheKindTheNameSays_data();
  void saveAsWritesTheKindTheNameSays();
  void aFileChangedSinceItWasReadIsNotReplacedUnasked_data();
  void aFileChangedSinceItWasReadIsNotReplacedUnasked();
  void eachImageKeepsItsOwnDepth_data();
  void eachImageKeepsItsOwnDepth();
  void saveAsStartsAtTheImagesDepth_data();
  void saveAsStartsAtTheImagesDepth();
  void aCursorIsWrittenAtEveryDepthAndKeepsItsSoftEdges();
  void saveNeverReplacesAnImageWithOneOfAnotherSize_data();
  void saveNeverReplacesAnImageWithOneOfAnotherSize();

 private:
  QString path(const QString& name) const { return dir_->path() + "/" + name; }
  QString writeFixture(const QString& name, const QByteArray& bytes) {
    const QString p = path(name);
    // An empty path on a failed write makes the later open or read of that fixture fail.
    return writeAll(p, bytes) ? p : QString();
  }
  // Opens `at` with image `index` chosen (a file of one image asks nothing).
  void open(Editor& e, const QString& at, std::optional<int> index = std::nullopt) {
    // The image index is queued before Open is triggered, because opening a file of several images
    // asks for one. queue(at, 1) answers the Open dialog with the path and filter 1.
    if (index) e.fakes.imageChooser.queue(index);
    e.fakes.files.queue(at, 1);
    e.find<QAction>("mnuOpen")->trigger();
  }
  std::unique_ptr<QTemporaryDir> dir_;
};

// An empty answer means the save dialog is cancelled. The last row has no c.ico, so no save dialog
// should appear at all.
void SaveTargetsTest::saveOfAnOpenedCursorNeverReplacesAnotherFileUnasked_data() {
  QTest::addColumn<bool>("icoExists");
  QTest::addColumn<QString>("answer");  // of the save dialog: "" cancels (Escape), else the name chosen
  QTest::newRow("c.ico exists, Escape writes nothing") << true << "";
  QTest::newRow("c.ico exists, another name chosen") << true << "other.ico";
  QTest::newRow("c.ico exists, replacing it chosen") << true << "c.ico";
  QTest::newRow("no c.ico: written beside the cursor unasked") << false << "";
}

void SaveTargetsTest::saveOfAnOpenedCursorNeverReplacesAnotherFileUnasked() {
  QFETCH(bool, icoExists);
  QFETCH(QString, answer);
  Editor e;
  QVERIFY(e.ok);
  const QByteArray cursor = toBytes(fourCursors());
  const QString cur = writeFixture("c.cur", cursor);
  const QByteArray unrelated = toBytes(encodeIcon(halfFilled(16, rgb(0, 160, 0)), kGrey, 24));
  const QString ico = path("c.ico");
  if (icoExists) QVERIFY(writeAll(ico, unrelated));
  open(e, cur, 1);
  // The opened cursor is titled as c.ico: Save proposes an icon of that name beside the cursor
  // file.
  QCOMPARE(e.window->windowTitle(), QString("c.ico - Vexa Quillet"));
  // With 32-pixel rows and pixels indexed y * 32 + x, the pencil click at (0, 31) lands at index
  // 31 * 32, which is checked in the written file.
  e.click(0, 31);

  if (answer.isEmpty()) {
    e.fakes.files.queueCancel();
  } else {
    e.fakes.files.queue(path(answer), 1);
    answerSaveOptions("opt8Bit");
  }
  e.key(Qt::Key_S, Qt::ControlModifier);

  QCOMPARE(readAll(cur), cursor);  // the file read is never written as an icon
  if (!icoExists) {
    // The rule kept: an opened cursor is saved as an icon beside it.
    QVERIFY(e.fakes.files.requests.size() == 1);  // the Open dialog alone
    QCOMPARE(listOf(readAll(ico)).images.size(), std::size_t(1));
    QCOMPARE(imageOf(readAll(ico), 0).pixels[31 * 32], kRed);
    QVERIFY(!e.window->session().document().modified());
    return;
  }
  // Asked as Save As asks, proposing the name Save would have written.
  QCOMPARE(e.fakes.files.requests.size(), 2);
  // The second request is the save dialog, proposing "c.ico", the name a plain Save would have
  // used.
  QCOMPARE(e.fakes.files.requests[1].fileName, QString("c.ico"));
  const QString written = answer.isEmpty() ? QString() : path(answer);
  // Unless the user chose c.ico itself, the existing file keeps its unrelated bytes.
  if (written != ico) QCOMPARE(readAll(ico), unrelated);
  if (written.isEmpty()) {
    QVERIFY(e.window->session().document().modified());
    return;
  }
  QCOMPARE(imageOf(readAll(written), 0).pixels[31 * 32], kRed);
  QVERIFY(!e.window->session().document().modified());
  // The file just written is the document's own now: Save writes it unasked.
  e.click(1, 31);
  e.find<QAction>("mnuNormalSave")->trigger();
  QCOMPARE(e.fakes.files.requests.size(), 2);
  QCOMPARE(imageOf(readAll(written), 0).pixels[31 * 32 + 1], kRed);
}

void SaveTargetsTest::saveAsWritesTheKindTheNameSays_data() {
  QTest::addColumn<QString>("name");
  // The type chosen in the dialog decides the kind only when the extension does not: .cur, .ico
  // and .bmp win in any case, and .png under Cursors gives a cursor.
  QTest::addColumn<int>("filter");  // 1 icons, 2 bitmaps, 3 cursors
  QTest::addColumn<QString>("kind");
  QTest::newRow("x.cur under Icons") << "x.cur" << 1 << "cursor";
  QTest::newRow("x.CUR under Bitmaps") << "x.CUR" << 2 << "cursor";
  QTest::newRow("x.ico under Cursors") << "x.ico" << 3 << "icon";
  QTest::newRow("x.bmp under Icons") << "x.bmp" << 1 << "bitmap";
  QTest::newRow("x.png under Cursors: the type chosen") << "x.png" << 3 << "cursor";
}

void SaveTargetsTest::saveAsWritesTheKindTheNameSays() {
  QFETCH(QString, name);
  QFETCH(int, filter);
  QFETCH(QString, kind);
  Editor e;
  QVERIFY(e.ok);
  e.click(2, 3);
  const QString target = path(name);
  e.fakes.files.queue(target, filter);
  // Only icon and cursor saves show Form2; a bitmap save does not, so no handler is queued for it.
  if (kind != "bitmap") answerSaveOptions("opt24Bit");
  auto hotSpotAsked = std::make_shared<bool>(false);
  if (kind == "cursor") answerHotspot(4, 5, hotSpotAsked);
  e.find<QAction>("mnuSave")->trigger();
  const QByteArray written = readAll(target);
  QCOMPARE(*hotSpotAsked, kind == "cursor");
  if (kind == "bitmap") {
    QCOMPARE(written.left(2), QByteArray("BM"));
    return;
  }
  const IconImageList list = listOf(written);
  QVERIFY2(list.complete(), list.error.c_str());
  QCOMPARE(list.type, kind == "cursor" ? IconFileType::Cursor : IconFileType::Icon);
  if (kind == "cursor") {
    // The point clicked in Form3, (4, 5), must come back in field4 and field6 of the first entry.
    QCOMPARE(int(list.images[0].fields.field4), 4);
    QCOMPARE(int(list.images[0].fields.field6), 5);
  }
  // The click at (2, 3) is pixel index 3 * 32 + 2.
  QCOMPARE(imageOf(written, 0).pixels[3 * 32 + 2], kRed);
}

void SaveTargetsTest::aFileChangedSinceItWasReadIsNotReplacedUnasked_data() {
  QTest::addColumn<QString>("change");
  QTest::addColumn<int>("answer");
  // Three kinds of change times three answers make nine rows.
  for (const char* change : {"size", "content, time put back", "time"}) {
    const QByteArray c(change);
    QTest::newRow(c + ", Cancel") << change << int(Answer::Cancel);
    QTest::newRow(c + ", Yes: overwritten") << change << int(Answer::Yes);
    QTest::newRow(c + ", No: Save As") << change << int(Answer::No);
  }
}

void SaveTargetsTest::aFileChangedSinceItWasReadIsNotReplacedUnasked() {
  QFETCH(QString, change);
  QFETCH(int, answer);
  Editor e;
  QVERIFY(e.ok);
  const QByteArray first = toBytes(encodeIcon(halfFilled(32, rgb(0, 0, 255)), kGrey, 24));
  const QString at = writeFixture("a.ico", first);
  // The stamp file holds a copy of a.ico's original times, so they can be put back after the
  // content changes.
  const QString stamp = writeFixture("stamp", "x");
  QVERIFY(copyTime(at, stamp));
  open(e, at);
  e.click(0, 31);

  // Another program changes the file meanwhile.
  QByteArray theirs = first;
  if (change == "size") {
    theirs = toBytes(encodeIcon(halfFilled(32, rgb(0, 160, 0)), kGrey, 8));
  } else if (change == "content, time put back") {
    // XOR with 0x5a flips one byte 200 from the end, leaving the size unchanged; with the time
    // restored, only the content differs.
    theirs[theirs.size() - 200] = char(theirs[theirs.size() - 200] ^ 0x5a);
  }
  QVERIFY(writeAll(at, theirs));
  if (change == "content, time put back")
    QVERIFY(copyTime(stamp, at));
  else
    QVERIFY(touch(at, 5));

  e.fakes.messages.queue(Answer(answer));
  // The cancel is always queued but is used only when No leads to Save As; Yes and Cancel never
  // open the save dialog.
  e.fakes.files.queueCancel();  // Save As, after No
  e.key(Qt::Key_S, Qt::ControlModifier);
  QCOMPARE(e.fakes.messages.shown.size(), 1);
  const auto& asked = e.fakes.messages.shown[0];
  QCOMPARE(asked.buttons, platform::Buttons::YesNoCancel);
  QVERIFY2(asked.text.contains("a.ico"), qPrintable(asked.text));
  // With No, the Open dialog and the Save As dialog give 2 requests; Yes and Cancel leave only the
  // Open request.
  QCOMPARE(e.fakes.files.requests.size(), answer == int(Answer::No) ? 2 : 1);
  if (answer != int(Answer::Yes)) {
    QCOMPARE(readAll(at), theirs);
    QVERIFY(e.window->session().document().modified());
    return;
  }
  QCOMPARE(imageOf(readAll(at), 0).pixels[31 * 32], kRed);
  QVERIFY(!e.window->session().document().modified());
  // What was written is what the editor knows now: the next Save asks nothing.
  e.click(1, 31);
  // After the overwrite the file is as the editor wrote it, so the message count stays at 1 and
  // pixel 31 * 32 + 1 is written.
  e.key(Qt::Key_S, Qt::ControlModifier);
  QCOMPARE(e.fakes.messages.shown.size(), 1);
  QCOMPARE(imageOf(readAll(at), 0).pixels[31 * 32 + 1], kRed);
}

void SaveTargetsTest::eachImageKeepsItsOwnDepth_data() {
  QTest::addColumn<int>("index");
  QTest::addColumn<int>("depth");
  // index follows the order of depthsIcon; the 4-bit row shares its 32 x 32 size with the 8-bit
  // image at index 2.
  QTest::newRow("1 bit") << 0 << 1;
  QTest::newRow("4 bits, beside an 8-bit image of its size") << 1 << 4;
  QTest::newRow("8 bits") << 2 << 8;
  QTest::newRow("24 bits") << 3 << 24;
  QTest::newRow("32 bits") << 4 << 32;
}

void SaveTargetsTest::eachImageKeepsItsOwnDepth() {
  QFETCH(int, index);
  QFETCH(int, depth);
  Editor e;
  QVERIFY(e.ok);
  const QString at = writeFixture("depths.ico", toBytes(depthsIcon()));
  open(e, at, index);
  e.click(0, 31);
  e.key(Qt::Key_S, Qt::ControlModifier);
  // Saving the opened image back at its own depth asks no question.
  QVERIFY(e.fakes.messages.shown.isEmpty());
  const QByteArray written = readAll(at);
  const IconImageList list = listOf(written);
  // All seven images must survive, with only the opened one re-encoded.
  QCOMPARE(list.images.size(), std::size_t(7));
  QCOMPARE(list.images[static_cast<std::size_t>(index)].bitCount, depth);
  const ColorRef painted = imageOf(written, static_cast<std::size_t>(index)).pixels[31 * 32];
  // The 1-bit image reads the red pixel back as black; every other depth keeps red.
  QCOMPARE(painted, depth == 1 ? rgb(0, 0, 0) : kRed);
}

void SaveTargetsTest::saveAsStartsAtTheImagesDepth_data() {
  QTest::addColumn<int>("index");
  QTest::addColumn<QString>("option");
  QTest::newRow("32 bits") << 4 << "opt32Bit";
  QTest::newRow("4 bits") << 1 << "opt4Bit";
  QTest::newRow("24 bits") << 3 << "opt24Bit";
}

void SaveTargetsTest::saveAsStartsAtTheImagesDepth() {
  QFETCH(int, index);
  QFETCH(QString, option);
  Editor e;
  QVERIFY(e.ok);
  open(e, writeFixture("depths.ico", toBytes(depthsIcon())), index);
  auto offered = std::make_shared<QString>();
  e.fakes.files.queue(path("copy.ico"), 1);
  answerSaveOptions("opt8Bit", offered);
  e.find<QAction>("mnuSave")->trigger();
  // The option offered first matches the opened image's depth, not the depth used last time.
  QCOMPARE(*offered, option);
  // The choice made there is the depth from then on.
  QCOMPARE(e.window->session().saveBitDepth(), 8);
}

void SaveTargetsTest::aCursorIsWrittenAtEveryDepthAndKeepsItsSoftEdges() {
  // A 32-bit icon with a half-clear pixel at (2, 2).
  ImageRaster soft = halfFilled(32, rgb(0, 0, 255));
  // One pixel at (2, 2) gets alpha 128, which only the 32-bit cursor is checked to keep, at alpha
  // index 2 * 32 + 2.
  soft.pset(2, 2, pixelWithAlpha(rgb(200, 0, 0), 128, kGrey));
  const QString at = writeFixture("soft.ico", toBytes(encodeIcon(soft, kGrey, 32)));
  for (const auto& [option, depth] : std::vector<std::pair<const char*, int>>{
           {"opt1Bit", 1}, {"opt4Bit", 4}, {"opt8Bit", 8}, {"opt24Bit", 24}, {"opt32Bit", 32}}) {
    // A fresh Editor for each depth, so neither a save depth nor a target carries over between
    // rounds.
    Editor e;
    QVERIFY(e.ok);
    open(e, at);
    const QString target = path(QString("soft%1.cur").arg(depth));
    e.fakes.files.queue(target, 3);
    auto offered = std::make_shared<QString>();
    answerSaveOptions(option, offered);
    auto hotSpotAsked = std::make_shared<bool>(false);
    answerHotspot(3, 4, hotSpotAsked);
    e.find<QAction>("mnuSave")->trigger();
    // Each round is offered 32 bits first because the opened icon is 32-bit, even though the round
    // before may have chosen another depth.
    QCOMPARE(*offered, QString("opt32Bit"));  // the image's own depth first
    QVERIFY(*hotSpotAsked);
    QVERIFY(e.fakes.messages.shown.isEmpty());
    const QByteArray written = readAll(target);
    const IconImageList list = listOf(written);
    QCOMPARE(list.type, IconFileType::Cursor);
    QCOMPARE(list.images.size(), std::size_t(1));
    QCOMPARE(list.images[0].bitCount, depth);
    const DecodedIcon image = imageOf(written, 0);
    QCOMPARE(image.hotX, 3);
    QCOMPARE(image.hotY, 4);
    if (depth == 32) {
      QVERIFY(!image.alpha.empty());
      QCOMPARE(int(image.alpha[2 * 32 + 2]), 128);
    }
  }
}

void SaveTargetsTest::saveNeverReplacesAnImageWithOneOfAnotherSize_data() {
  QTest::addColumn<QString>("how");
  QTest::addColumn<bool>("asked");
  // The two asked rows each expect one message and a Save As; the single-image row must write the
  // new size without asking.
  QTest::newRow("a 256 PNG imported at 32 x 32") << "import" << true;
  QTest::newRow("Icon Size on an image of a file of several") << "resize" << true;
  QTest::newRow("Icon Size on a file of one image: the user's choice") << "single" << false;
}

void SaveTargetsTest::saveNeverReplacesAnImageWithOneOfAnotherSize() {
  QFETCH(QString, how);
  QFETCH(bool, asked);
  Editor e;
  QVERIFY(e.ok);
  const QByteArray file =
      how == "single" ? toBytes(encodeIcon(halfFilled(32, rgb(0, 0, 255)), kGrey, 8)) : toBytes(depthsIcon());
  const QString at = writeFixture("app.ico", file);
  if (how == "import") {
    // The import window's handler picks the image and confirms it at 32 x 32, so a 32 x 32 image
    // replaces the 256 x 256 PNG.
    whenShown<ImportWindow>("MDIForm1", [](ImportWindow* w) {
      QTest::mouseDClick(w->findChild<QWidget*>("picInner"), Qt::LeftButton, {}, QPoint(10, 10));
      w->findChild<QRadioButton*>("OptRatio")->click();
      w->findChild<QPushButton*>("Command1")->click();
    });
    // Index 6 is the 256 PNG in depthsIcon.
    open(e, at, 6);
  } else {
    // Index 2 is the 32 x 32 8-bit image of the multi-image file; the single-image file asks
    // nothing, so no index is queued.
    open(e, at, how == "single" ? std::nullopt : std::optional<int>(2));
    e.window->session().resizeImage(24, 20);
  }
  // So far only the Open dialog has been used.
  QCOMPARE(e.fakes.files.requests.size(), 1);
  e.click(0, 1);
  // Ok answers the explanation, and the queued cancel answers the Save As that follows it.
  e.fakes.messages.queue(Answer::Ok);
  e.fakes.files.queueCancel();
  // Save from the menu: the import window was the active one last.
  e.find<QAction>("mnuNormalSave")->trigger();
  if (!asked) {
    QVERIFY(e.fakes.messages.shown.isEmpty());
    QCOMPARE(e.fakes.files.requests.size(), 1);
    const IconImageList list = listOf(readAll(at));
    // In a one-image file the new width of 24 is written unasked.
    QCOMPARE(int(list.images[0].fields.width), 24);
    return;
  }
  // Told why, then asked where: the file keeps the image at its size.
  QCOMPARE(e.fakes.messages.shown.size(), 1);
  // The message names the size the image has in the file: 256 x 256 for the PNG, 32 x 32 for index
  // 2.
  QVERIFY2(e.fakes.messages.shown[0].text.contains(how == "import" ? "256 x 256" : "32 x 32"),
           qPrintable(e.fakes.messages.shown[0].text));
  QCOMPARE(e.fakes.files.requests.size(), 2);
  // The file is left byte for byte as it was, and the document stays marked as modified.
  QCOMPARE(readAll(at), file);
  QVERIFY(e.window->session().document().modified());
}

QTEST_MAIN(SaveTargetsTest)
#include "save_targets_test.moc"
