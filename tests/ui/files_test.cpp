// Opening and saving through the real main window: the file dialog and the
// message boxes are scripted, Form2 and Form3 are the real dialogs.
#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QDropEvent>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "core/io/icon_file.h"
#include "editor_harness.h"
#include "ui/app/main_form.h"
#include "ui/import/import_window.h"
#include "ui/io/file_controller.h"
#include "file_bytes.h"
#include "support/gif_bytes.h"
#include "support/icon_bytes.h"

using namespace quillet;
using namespace quillet::ui;
using namespace quillet::ui::testing;
using platform::Answer;

namespace {

constexpr ColorRef kRed = rgb(255, 0, 0);
constexpr ColorRef kGrey = kStartTransparentColor;

// A 16 x 16 icon: red at (1, 1), transparent elsewhere but a blue column.
QByteArray sampleIcon(int size = 16) {
  ImageRaster r(size, size, kGrey);
  r.pset(1, 1, kRed);
  for (int y = 0; y < size; ++y) r.pset(size - 1, y, rgb(0, 0, 255));
  return toBytes(encodeIcon(r, kGrey, 24));
}

// Answers Form2 with a depth's option, or Cancel.
void answerSaveOptions(const QString& option) {
  whenShown<QDialog>("Form2", [option](QWidget* dlg) {
    if (option == "cancel") {
      dlg->findChild<QPushButton*>("cmdCancel")->click();
      return;
    }
    dlg->findChild<QRadioButton*>(option)->click();
    dlg->findChild<QPushButton*>("cmdOK")->click();
  });
}

// Clicks a pixel of the picture in Form3, then OK.
void answerHotspot(int x, int y) {
  whenShown<QDialog>("Form3", [x, y](QWidget* dlg) {
    QWidget* pic = dlg->findChild<QWidget*>("picIco");
    QTest::mousePress(pic, Qt::LeftButton, {}, QPoint(x, y));
    QTest::mouseRelease(pic, Qt::LeftButton, {}, QPoint(x, y));
    dlg->findChild<QPushButton*>("cmdOK")->click();
  });
}

}  // namespace

class FilesTest : public QObject {
  Q_OBJECT
 private slots:
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
  }
  void saveAsIconAtEachDepth_data();
  void saveAsIconAtEachDepth();
  void cancelInForm2ChangesNothingAndForgetsTheChoice();
  void saveAsCursorWithAClickedHotSpot();
  void saveAsBitmapThenSaveWritesABitmapAgain();
  void saveWithoutAKnownExtensionAsksWhere_data();
  void saveWithoutAKnownExtensionAsksWhere();
  void aFailedWriteReportsAndKeepsTheOldFile_data();
  void aFailedWriteReportsAndKeepsTheOldFile();
  void theSaveQuestionNeverLosesEdits_data();
  void theSaveQuestionNeverLosesEdits();
  void openMakesTheIconTheDocument();
  void cancellingOpenKeepsTheHistory();
  void badPicturesLeaveTheDocument_data();
  void badPicturesLeaveTheDocument();
  void aGifOpensTransparentOutsideItsFirstImage();
  void openingKeepsAlphaAndShowsItBlended_data();
  void openingKeepsAlphaAndShowsItBlended();
  void iconsAsOtherProgramsWriteThemOpen_data();
  void iconsAsOtherProgramsWriteThemOpen();
  void aLargePictureOpensThroughTheImport();
  void aCancelledImportLeavesTheDocument();
  void dropOpensTheFirstFileWithoutAsking();
  void oldAndBareBitmapsOpenAsPictures_data();
  void oldAndBareBitmapsOpenAsPictures();
  void recentFilesListTheLastSixNewestFirst();
  void commandLineOpensCaseBlind();
  void closeWithYesAndACancelledSaveAsStaysOpen();
  void aHandedOverFileWaitsForAnOpenDialog();
  void theFileDialogsSpeakTheLanguage();

 private:
  QString path(const QString& name) const { return dir_->path() + "/" + name; }
  std::unique_ptr<QTemporaryDir> dir_;
};

void FilesTest::saveAsIconAtEachDepth_data() {
  QTest::addColumn<QString>("option");
  QTest::addColumn<int>("depth");
  QTest::addColumn<int>("length");
  QTest::newRow("1 bit") << "opt1Bit" << 1 << 326;
  QTest::newRow("4 bits") << "opt4Bit" << 4 << 766;
  QTest::newRow("8 bits") << "opt8Bit" << 8 << 2238;
  QTest::newRow("24 bits") << "opt24Bit" << 24 << 3262;
}

void FilesTest::saveAsIconAtEachDepth() {
  QFETCH(QString, option);
  QFETCH(int, depth);
  QFETCH(int, length);
  Editor e;
  QVERIFY(e.ok);
  // The click paints (3, 4); the checks below expect it red, except in the 1-bit row, where the
  // file holds black.
  e.click(3, 4);
  const QString target = path("icon.ico");
  // The fake file dialog answers with the target and filter choice 1; that choice comes back below
  // as cdSaveAsIndexSetting "1".
  e.fakes.files.queue(target, 1);
  // Form2 must be scripted before the trigger, because it appears inside the Save As that the
  // trigger starts.
  answerSaveOptions(option);
  e.find<QAction>("mnuSave")->trigger();
  // The length is compared before decoding, so a wrong depth shows up as a size mismatch against
  // the data row.
  const QByteArray bytes = readAll(target);
  QCOMPARE(bytes.size(), length);
  // decodeIcon takes a pointer and a length over the raw bytes, so the QByteArray is viewed, not
  // converted.
  const auto decoded = decodeIcon({reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size())});
  QVERIFY(decoded.icon);
  // The saved icon is 32 wide, the size of the document the editor starts with; the sample icon is
  // not involved here.
  QCOMPARE(decoded.icon->width, 32);
  // Red keeps its colour at every depth but 1 bit, where it turns black.
  const ColorRef painted = decoded.icon->pixels[4 * 32 + 3];
  QCOMPARE(painted, depth == 1 ? rgb(0, 0, 0) : kRed);
  // Pixel 0 was never painted, so it must still carry the transparency flag after the round trip.
  QVERIFY(decoded.icon->transparent[0]);
  QCOMPARE(e.window->windowTitle(), QString("icon.ico - Vexa Quillet"));
  QCOMPARE(QString::fromStdString(e.window->session().document().path()), target);
  QVERIFY(!e.window->session().document().modified());
  // The session remembers the depth chosen in Form2, so later saves can reuse it.
  QCOMPARE(e.window->session().saveBitDepth(), depth);
  // The editor shows what was written.
  QCOMPARE(e.px(3, 4), std::int32_t(painted));
  QCOMPARE(e.fakes.settings.values.value("RecentFiles/0"), target);
  // The remembered Save As folder is stored with a trailing slash, so it is compared against the
  // path plus "/".
  QCOMPARE(e.fakes.settings.values.value("ComDiaSettings/cdSaveAsDirSetting"), dir_->path() + "/");
  QCOMPARE(e.fakes.settings.values.value("ComDiaSettings/cdSaveAsIndexSetting"), QString("1"));
}

void FilesTest::cancelInForm2ChangesNothingAndForgetsTheChoice() {
  Editor e;
  QVERIFY(e.ok);
  e.click(3, 4);
  const QString target = path("kept.ico");
  // A file already at the target makes this a save over an existing file; only the session state
  // is checked afterwards.
  QVERIFY(writeAll(target, "old"));
  e.fakes.files.queue(target, 1);
  answerSaveOptions("opt4Bit");
  e.find<QAction>("mnuSave")->trigger();
  // OK in Form2 stores 4 bits in the session at once.
  QCOMPARE(e.window->session().saveBitDepth(), 4);
  // A fresh edit makes the document modified again, so the cancelled Save As below has something
  // to leave unsaved.
  e.click(5, 5);
  // OK kept the choice: the next Save As offers 4 bits; Cancel forgets it.
  bool offered4 = false;
  // This handler only records which radio button is preselected and then cancels; it does not pick
  // an option.
  whenShown<QDialog>("Form2", [&offered4](QWidget* dlg) {
    offered4 = dlg->findChild<QRadioButton*>("opt4Bit")->isChecked();
    dlg->findChild<QPushButton*>("cmdCancel")->click();
  });
  const QString other = path("other.ico");
  e.fakes.files.queue(other, 1);
  e.find<QAction>("mnuSave")->trigger();
  QVERIFY(offered4);
  // Cancelling Form2 ends the Save As before anything is written, even though the file dialog
  // already named other.ico.
  QVERIFY(!QFile::exists(other));
  QVERIFY(e.window->session().document().modified());
  // The title still names the earlier file, so the cancelled Save As did not take over the new
  // path.
  QCOMPARE(e.window->windowTitle(), QString("kept.ico - Vexa Quillet"));
  bool offered8 = false;
  // After a Cancel the choice is forgotten: the next Form2 preselects opt8Bit, not the 4 bits
  // chosen before.
  whenShown<QDialog>("Form2", [&offered8](QWidget* dlg) {
    offered8 = dlg->findChild<QRadioButton*>("opt8Bit")->isChecked();
    dlg->findChild<QPushButton*>("cmdCancel")->click();
  });
  // The file dialog answer has to be queued again, because each Save As uses up one queued answer.
  e.fakes.files.queue(other, 1);
  e.find<QAction>("mnuSave")->trigger();
  QVERIFY(offered8);
}

void FilesTest::saveAsCursorWithAClickedHotSpot() {
  Editor e;
  QVERIFY(e.ok);
  e.click(5, 7);
  const QString target = path("pointer.cur");
  // Filter choice 3 selects the cursor type; Form3 for the hot spot is shown only on this path.
  e.fakes.files.queue(target, 3);
  answerSaveOptions("opt1Bit");  // black and white
  // The Form3 handler is queued after the Form2 handler, matching the order in which the save
  // shows the two dialogs.
  answerHotspot(5, 7);
  e.find<QAction>("mnuSave")->trigger();
  const QByteArray cursor = readAll(target);
  QCOMPARE(cursor.size(), 326);
  // Bytes 2 and 3 of an icon-family header are the little-endian resource type, and 2 means
  // cursor.
  QCOMPARE(cursor.mid(2, 2), QByteArray("\x02\x00", 2));
  // In a cursor's first directory entry, bytes 10 to 13 hold the hot spot as two little-endian
  // 16-bit values, here (5, 7) from the Form3 click.
  QCOMPARE(cursor.mid(10, 4), QByteArray("\x05\x00\x07\x00", 4));
  // Everything else is the 1-bit icon of the same picture.
  const QByteArray scratch = readAll(FileController::scratchIconPath());
  QCOMPARE(scratch.size(), cursor.size());
  for (int i = 0; i < cursor.size(); ++i)
    if (i != 2 && (i < 10 || i > 13)) QCOMPARE(cursor[i], scratch[i]);
  QCOMPARE(e.window->windowTitle(), QString("pointer.cur - Vexa Quillet"));
  QVERIFY(!e.window->session().document().modified());
  QCOMPARE(e.fakes.settings.values.value("RecentFiles/0"), target);
  // Save of the cursor path asks for the hot spot again at the same depth.
  e.click(1, 1);
  // Only Form3 is scripted for the plain Save: the depth from the first save is reused, so Form2
  // must not appear.
  answerHotspot(2, 3);
  // mnuNormalSave is the plain Save command, while mnuSave is the one that goes through Save As in
  // these tests.
  e.find<QAction>("mnuNormalSave")->trigger();
  const QByteArray again = readAll(target);
  QCOMPARE(again.size(), 326);
  // The new hot spot (2, 3) replaces the old one in the same directory bytes.
  QCOMPARE(again.mid(10, 4), QByteArray("\x02\x00\x03\x00", 4));
  // Closing takes the scratch icon away.
  e.window->close();
  QVERIFY(!QFile::exists(FileController::scratchIconPath()));
}

void FilesTest::saveAsBitmapThenSaveWritesABitmapAgain() {
  Editor e;
  QVERIFY(e.ok);
  // The document starts 32 x 32, so the bitmap written below has that size, with the click's red
  // at (0, 0).
  e.click(0, 0);
  const QString target = path("picture.bmp");
  // Filter choice 2 picks the bitmap type; no Form2 handler is queued, so a bitmap save must not
  // show that dialog.
  e.fakes.files.queue(target, 2);
  e.find<QAction>("mnuSave")->trigger();
  // QImage reads the file back by itself, so this check does not depend on the editor's own bitmap
  // reader.
  QImage written(target);
  QCOMPARE(written.size(), QSize(32, 32));
  QCOMPARE(written.pixel(0, 0), qRgb(255, 0, 0));
  QCOMPARE(e.window->windowTitle(), QString("picture.bmp - Vexa Quillet"));
  e.click(1, 0);
  e.find<QAction>("mnuNormalSave")->trigger();
  // The second Save writes to the same .bmp with the new pixel (1, 0), which shows it kept the
  // bitmap format and did not switch to an icon.
  QCOMPARE(QImage(target).pixel(1, 0), qRgb(255, 0, 0));
  QVERIFY(!e.window->session().document().modified());
  QCOMPARE(e.fakes.files.requests.size(), 1);  // Save asked nothing
}

void FilesTest::saveWithoutAKnownExtensionAsksWhere_data() {
  QTest::addColumn<QString>("current");
  // An empty path stands for an untitled document; the other two rows have a name but no extension
  // the editor saves to.
  QTest::newRow("untitled") << QString();
  QTest::newRow("no extension") << "/nowhere/name";
  QTest::newRow("png") << "/nowhere/name.png";
}

void FilesTest::saveWithoutAKnownExtensionAsksWhere() {
  QFETCH(QString, current);
  Editor e;
  QVERIFY(e.ok);
  e.click(0, 0);
  // The document path is set directly, so no file needs to exist at /nowhere.
  e.window->session().setDocumentPath(current.toStdString());
  // The fake file dialog answers Cancel, so this test checks only that the dialog is asked for.
  e.fakes.files.queueCancel();
  e.find<QAction>("mnuNormalSave")->trigger();
  QCOMPARE(e.fakes.files.requests.size(), 1);
  // The Save As dialog offers three filters; each row must reach that dialog instead of saving in
  // place.
  QCOMPARE(e.fakes.files.requests[0].filters.size(), 3);
  // Cancelled: nothing is marked saved.
  QVERIFY(e.window->session().document().modified());
}

void FilesTest::aFailedWriteReportsAndKeepsTheOldFile_data() {
  QTest::addColumn<QString>("how");
  QTest::newRow("no such folder") << "missing";
  QTest::newRow("a folder in the file's place") << "folder";
  QTest::newRow("a folder without write rights") << "locked";
}

void FilesTest::aFailedWriteReportsAndKeepsTheOldFile() {
  QFETCH(QString, how);
  Editor e;
  QVERIFY(e.ok);
  e.click(0, 0);
  QString target;
  // Each row makes the write to target fail in a different way, while the Save itself goes
  // straight to target without asking.
  if (how == "missing") {
    // The subfolder is never created, so opening the file for writing fails.
    target = path("missing/icon.ico");
  } else if (how == "folder") {
    target = path("icon.ico");
    // A folder takes the file's name, so the path cannot be opened as a file.
    QVERIFY(QDir(dir_->path()).mkdir("icon.ico"));
  } else {
    QVERIFY(QDir(dir_->path()).mkdir("locked"));
    target = path("locked/icon.ico");
    // The old bytes are written while the folder is still writable; afterwards they must survive
    // the failed save.
    QVERIFY(writeAll(target, "old bytes"));
    // Owner read and execute without write lets the folder be listed and entered but not written
    // into.
    QFile::setPermissions(path("locked"), QFile::ReadOwner | QFile::ExeOwner);
    // Some users, root among them, can write into the folder despite the missing write bit; then
    // the permissions are put back and the row is skipped.
    if (QFileInfo(path("locked")).isWritable()) {
      QFile::setPermissions(path("locked"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
      QSKIP("this user may write into any folder");
    }
  }
  e.window->session().setDocumentPath(target.toStdString());
  e.find<QAction>("mnuNormalSave")->trigger();
  // Write rights are restored for every row before the checks, so that the temporary folder can be
  // removed; for rows without a locked folder the call simply finds no such path.
  QFile::setPermissions(path("locked"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  QCOMPARE(e.fakes.messages.shown.size(), 1);
  // The message text is attached to a failure so that an unexpected error text shows up in the
  // test log.
  QVERIFY2(e.fakes.messages.shown[0].text.startsWith("Error # "), qPrintable(e.fakes.messages.shown[0].text));
  // A failed write must leave the document marked modified, so the edits can still be saved
  // somewhere else.
  QVERIFY(e.window->session().document().modified());
  if (how == "missing") QVERIFY(!QFileInfo::exists(target));
  if (how == "folder") QVERIFY(QFileInfo(target).isDir());
  if (how == "locked") QCOMPARE(readAll(target), QByteArray("old bytes"));
  // Nothing half-written is left beside the target.
  QCOMPARE(QDir(QFileInfo(target).absolutePath()).entryList(QDir::Files | QDir::Hidden).filter(".ico.").size(), 0);
}

void FilesTest::theSaveQuestionNeverLosesEdits_data() {
  QTest::addColumn<QString>("command");
  QTest::addColumn<int>("answer");
  QTest::addColumn<bool>("saveAsAnswered");
  QTest::addColumn<bool>("goesOn");
  // Both commands, New and Open, must handle the save question the same way, so each gets the same
  // four rows.
  for (const char* command : {"mnuNew", "mnuOpen"}) {
    const QByteArray c(command);
    QTest::newRow(c + ", Cancel") << command << int(Answer::Cancel) << false << false;
    QTest::newRow(c + ", No") << command << int(Answer::No) << false << true;
    // Yes leads to Save As; when its file dialog is cancelled, the command stops and the edit
    // stays.
    QTest::newRow(c + ", Yes then a cancelled Save As") << command << int(Answer::Yes) << false << false;
    QTest::newRow(c + ", Yes then a saved file") << command << int(Answer::Yes) << true << true;
  }
}

void FilesTest::theSaveQuestionNeverLosesEdits() {
  QFETCH(QString, command);
  QFETCH(int, answer);
  QFETCH(bool, saveAsAnswered);
  QFETCH(bool, goesOn);
  Editor e;
  QVERIFY(e.ok);
  e.click(2, 2);
  // One answer is queued for the YesNoCancel question that the modified document triggers.
  e.fakes.messages.queue(Answer(answer));
  const QString saved = path("saved.ico");
  if (saveAsAnswered) {
    // When the Save As is answered, its file dialog answer is queued before the Open answer below,
    // because the fake hands out answers in the order they were queued.
    e.fakes.files.queue(saved, 1);
    answerSaveOptions("opt24Bit");
  } else if (answer == int(Answer::Yes)) {
    // For Yes without a saved file, the Save As file dialog gets a Cancel.
    e.fakes.files.queueCancel();
  }
  const QString opened = path("open.ico");
  // The file to open is written in every row, but it is queued only for mnuOpen; New never asks
  // for a file.
  QVERIFY(writeAll(opened, sampleIcon()));
  if (command == "mnuOpen") e.fakes.files.queue(opened, 1);
  e.find<QAction>(qPrintable(command))->trigger();
  QCOMPARE(e.fakes.messages.shown.size(), 1);
  // Message 24 of the window's texts is the save question; it must be the only message shown.
  QCOMPARE(e.fakes.messages.shown[0].text, e.window->texts().message(24));
  QCOMPARE(e.fakes.messages.shown[0].buttons, platform::Buttons::YesNoCancel);
  if (goesOn) {
    // Going on gives a fresh document: a blank one for New, or the sample icon for Open, and both
    // are transparent at (2, 2), which reads as kGrey.
    QCOMPARE(e.px(2, 2), std::int32_t(kGrey));
    // One history entry means the old undo history was dropped along with the old document.
    QCOMPARE(e.entries(), std::size_t(1));
  } else {
    QCOMPARE(e.px(2, 2), std::int32_t(kRed));
    QVERIFY(e.window->session().document().modified());
    // Two entries are the starting state plus the click.
    QCOMPARE(e.entries(), std::size_t(2));  // the history is kept too
  }
  QCOMPARE(QFile::exists(saved), saveAsAnswered);
}

void FilesTest::openMakesTheIconTheDocument() {
  Editor e;
  QVERIFY(e.ok);
  const QString file = path("Sixteen.ico");
  QVERIFY(writeAll(file, sampleIcon()));
  e.fakes.files.queue(file, 1);
  e.find<QAction>("mnuOpen")->trigger();
  const Document& d = e.window->session().document();
  QCOMPARE(d.width(), 16);
  // The cell width of 20 is the value the editor chooses for a 16-wide picture; it is checked here
  // as a fixed number.
  QCOMPARE(d.cellWidth(), 20);
  QCOMPARE(e.px(1, 1), std::int32_t(kRed));
  QCOMPARE(e.px(15, 3), std::int32_t(rgb(0, 0, 255)));
  // Pixels the icon's mask marks as transparent are loaded as the document's transparent colour,
  // the kGrey the sample was built with.
  QCOMPARE(e.px(0, 0), std::int32_t(kGrey));  // transparent takes the transparent colour
  QCOMPARE(QString::fromStdString(d.path()), file);
  QVERIFY(!d.modified());
  QCOMPARE(e.entries(), std::size_t(1));
  // The lblD label reports the new size, so it has to contain 16.
  QCOMPARE(e.find<QLabel>("lblD")->text().contains("16"), true);
  // Opening remembers the folder of the opened file, with a trailing slash, just as Save As does
  // for its own folder.
  QCOMPARE(e.fakes.settings.values.value("ComDiaSettings/cdOpenDirSetting"), dir_->path() + "/");
  QCOMPARE(e.fakes.settings.values.value("RecentFiles/0"), file);
  // Every kind of picture that opens is offered, all of them first.
  const auto& filters = e.fakes.files.requests[0].filters;
  QCOMPARE(e.fakes.files.requests[0].caption, QString("Open"));
  QCOMPARE(filters[0].description, QString("All pictures"));
  for (const char* type : {"*.ico", "*.cur", "*.bmp", "*.png", "*.jpg", "*.jpeg", "*.gif", "*.wmf", "*.emf"})
    QVERIFY2(filters[0].patterns.split(' ').contains(type), type);
  QCOMPARE(filters[1].description, QString("Icons (*.ico;*.cur)"));
  QCOMPARE(filters[2].description, QString("Images (*.bmp)"));
  // A cursor opens with the ".ico" path, and the list keeps the cursor's.
  const QString cursor = path("b.cur");
  // cursorFromIcon turns an 8 x 8 red icon, encoded at 4 bits, into a cursor with hot spot (1, 1);
  // the result is dereferenced before it is written.
  QVERIFY(writeAll(cursor, toBytes(*cursorFromIcon(encodeIcon(ImageRaster(8, 8, kRed), kGrey, 4), 1, 1, nullptr))));
  e.fakes.files.queue(cursor, 1);
  e.find<QAction>("mnuOpen")->trigger();
  // The document path ends in .ico even though the file opened was b.cur, so a later Save does not
  // write over the cursor.
  QCOMPARE(QString::fromStdString(d.path()), path("b.ico"));
  QCOMPARE(e.fakes.settings.values.value("RecentFiles/0"), cursor);
  QCOMPARE(e.window->windowTitle(), QString("b.ico - Vexa Quillet"));
}

// A 32-bit icon or a PNG with soft alpha opens with it: red at alpha 100 at
// (1, 1), opaque blue at (2, 1), the rest alpha 0. The grid and the preview
// show the soft pixel over the transparent colour; the readout gives its
// alpha.
void FilesTest::openingKeepsAlphaAndShowsItBlended_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QByteArray>("bytes");
  ImageRaster raster(16, 16, kGrey);
  // pixelWithAlpha packs red at alpha 100 into a ColorRef; the same call is repeated in the test
  // below for the expected value.
  raster.pset(1, 1, pixelWithAlpha(kRed, 100, kGrey));
  raster.pset(2, 1, rgb(0, 0, 255));
  QTest::newRow("32-bit icon") << "soft.ico" << toBytes(encodeIcon(raster, kGrey, 32));
  QImage picture(16, 16, QImage::Format_ARGB32);
  // Filling with alpha 0 makes every other pixel fully transparent, matching the icon row's kGrey
  // pixels.
  picture.fill(qRgba(0, 0, 0, 0));
  picture.setPixel(1, 1, qRgba(255, 0, 0, 100));
  picture.setPixel(2, 1, qRgb(0, 0, 255));
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  // The PNG is encoded into memory and written to disk by the test, the same way as the icon row.
  QVERIFY(picture.save(&buffer, "PNG"));
  QTest::newRow("PNG") << "soft.png" << png;
}

void FilesTest::openingKeepsAlphaAndShowsItBlended() {
  QFETCH(QString, name);
  QFETCH(QByteArray, bytes);
  Editor e;
  QVERIFY(e.ok);
  const QString file = path(name);
  QVERIFY(writeAll(file, bytes));
  e.fakes.files.queue(file, 1);
  e.find<QAction>("mnuOpen")->trigger();
  const ColorRef soft = pixelWithAlpha(kRed, 100, kGrey);
  // The document keeps the soft value with its alpha, not the colour blended for display.
  QCOMPARE(e.px(1, 1), std::int32_t(soft));
  QCOMPARE(e.px(2, 1), std::int32_t(rgb(0, 0, 255)));
  QCOMPARE(e.px(0, 0), std::int32_t(kGrey));
  // blendedOver mixes the soft pixel over the transparent colour; the grid and the preview must
  // both show this mix.
  const ColorRef shown = blendedOver(soft, kGrey);
  const Document& d = e.window->session().document();
  // The grid is sampled at the centre of cell (1, 1), 1.5 cell sizes from the origin, in widget
  // coordinates.
  QCOMPARE(e.window->session().grid().colorAt((1.5) * d.cellWidth(), 1.5 * d.cellHeight()), shown);
  // The preview widget is grabbed, and its pixels are read one picture pixel per screen pixel.
  const QImage preview = e.find<QWidget>("picReal")->grab().toImage();
  // toDisplayRgb turns a ColorRef into the QRgb the widget paints.
  QCOMPARE(preview.pixel(1, 1), toDisplayRgb(shown));
  QCOMPARE(preview.pixel(2, 1), qRgb(0, 0, 255));
  QCOMPARE(preview.pixel(0, 0), toDisplayRgb(kGrey));
  e.move(1, 1);
  // Only the first three lines of the readout are compared; the alpha appears on the blue line
  // only for a pixel that is not opaque, as the blue pixel's readout shows.
  QCOMPARE(e.find<QLabel>("lblRGB")->text().split('\n').mid(0, 3), QStringList({"R=255", "G=0", "B=0 A=100"}));
  e.move(2, 1);
  QCOMPARE(e.find<QLabel>("lblRGB")->text().split('\n').mid(0, 3), QStringList({"R=0", "G=0", "B=255"}));
}

void FilesTest::cancellingOpenKeepsTheHistory() {
  Editor e;
  QVERIFY(e.ok);
  e.click(2, 2);
  // No answers the save question and Cancel answers the file dialog, so the command ends after the
  // old document was already given up on.
  e.fakes.messages.queue(Answer::No);
  e.fakes.files.queueCancel();
  e.find<QAction>("mnuOpen")->trigger();
  // Two entries and a working Undo show that a cancelled Open does not reset the history.
  QCOMPARE(e.entries(), std::size_t(2));
  QVERIFY(e.window->session().isAvailable(Command::Undo));
  QCOMPARE(e.px(2, 2), std::int32_t(kRed));
}

void FilesTest::badPicturesLeaveTheDocument_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QString>("says");  // the start of the message
  // An icon header that promises five pictures, then junk; sized from the
  // array, since the bytes hold NULs and the literal ends with one more.
  static constexpr char kGarbage[] = "\x00\x00\x01\x00\x05\x00garbage";
  // The literal ends with its own NUL, so sizeof minus 1 keeps every embedded NUL but leaves out
  // the terminator.
  QTest::newRow("garbage") << "junk.ico" << QByteArray(kGarbage, sizeof kGarbage - 1)
                           << "Error:The icon cannot be read";
  QTest::newRow("empty") << "empty.bmp" << QByteArray() << "Error:The file is empty";
  // An empty name means no file is written; the path not-there.ico is opened as a file that does
  // not exist.
  QTest::newRow("missing") << "" << QByteArray() << "Error:";
  QTest::newRow("not a picture") << "text.jpg" << QByteArray("just some words, not a picture at all")
                                 << "Error:The file is not a picture Quillet reads";
  // A GIF whose second code is past the table: clear, 0, then 7 where 6 is next.
  quillet::testing::GifFile gif;
  gif.width = 4;
  gif.height = 2;
  gif.table = {255, 0, 0, 0, 0, 255, 0, 255, 0, 255, 255, 255};
  quillet::testing::GifImage image;
  image.width = 4;
  image.height = 2;
  image.indices = {0, 1, 2, 3, 1, 1, 3, 0};
  // lzwCodes builds the code stream from the indices with a minimum code size of 2, and then one
  // code is overwritten.
  image.codes = quillet::testing::lzwCodes(image.indices, 2);
  image.codes[2].value = 7;
  gif.images = {image};
  QTest::newRow("a GIF with broken image data")
      << "broken.gif" << toBytes(quillet::testing::gifBytes(gif))
      << "Error:The picture is damaged: the image data holds code 7, which is not in the table yet";
  QImage picture(20, 20, QImage::Format_RGB32);
  picture.fill(Qt::red);
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  buffer.open(QIODevice::WriteOnly);
  QVERIFY(picture.save(&buffer, "JPEG"));
  QTest::newRow("a JPEG cut off before its end")
      << "cut.jpg" << jpeg.left(jpeg.size() - 2) << "Error:The picture is damaged: the file is cut off before its end";
}

void FilesTest::badPicturesLeaveTheDocument() {
  QFETCH(QString, name);
  QFETCH(QByteArray, bytes);
  QFETCH(QString, says);
  Editor e;
  QVERIFY(e.ok);
  e.click(2, 2);
  const QString file = name.isEmpty() ? path("not-there.ico") : path(name);
  if (!name.isEmpty()) QVERIFY(writeAll(file, bytes));
  // The click makes the document modified, so the save question comes first and is answered No.
  e.fakes.messages.queue(Answer::No);
  e.fakes.files.queue(file, 1);
  e.find<QAction>("mnuOpen")->trigger();
  // Exactly two messages: the save question, then the error for the file.
  QCOMPARE(e.fakes.messages.shown.size(), 2);
  const QString& text = e.fakes.messages.shown[1].text;
  QVERIFY2(text.startsWith(says), qPrintable(text));
  // The text must be longer than a bare prefix; for the missing-file row this is all that checks
  // there is a reason.
  QVERIFY(text.size() > 8);
  // A generic read failure text is ruled out for every row, so each error must name its own cause.
  QVERIFY2(!text.contains("Unable to read"), qPrintable(text));
  QCOMPARE(e.px(2, 2), std::int32_t(kRed));
  // The document still has its starting width of 32, so nothing from the bad file was loaded.
  QCOMPARE(e.window->session().document().width(), 32);
  QCOMPARE(e.entries(), std::size_t(2));
  // A file that did not open is not added to the recent list.
  QVERIFY(e.fakes.settings.values.value("RecentFiles/0").isEmpty());
}

// A 4 x 2 image at (3, 2) of a 10 x 8 screen whose background is blue: the
// document is the screen, clear but for the image.
void FilesTest::aGifOpensTransparentOutsideItsFirstImage() {
  Editor e;
  QVERIFY(e.ok);
  quillet::testing::GifFile gif;
  gif.width = 10;
  gif.height = 8;
  gif.table = {255, 0, 0, 0, 0, 255, 0, 255, 0, 255, 255, 255};
  // The background index 1 would be blue, but the checks below expect the transparent colour
  // outside the image, not the background.
  gif.background = 1;
  quillet::testing::GifImage image;
  image.left = 3;
  image.top = 2;
  image.width = 4;
  image.height = 2;
  image.indices = {0, 1, 2, 3, 1, 1, 3, 0};
  gif.images = {image};
  const QString file = path("frame.gif");
  QVERIFY(writeAll(file, toBytes(quillet::testing::gifBytes(gif))));
  e.fakes.files.queue(file, 1);
  e.find<QAction>("mnuOpen")->trigger();
  QVERIFY2(e.fakes.messages.shown.isEmpty(), qPrintable(e.fakes.messages.shown.value(0).text));
  const Document& doc = e.window->session().document();
  QCOMPARE(doc.width(), 10);
  QCOMPARE(doc.height(), 8);
  const std::int32_t clear = std::int32_t(doc.transparentColor());
  const ColorRef colours[] = {kRed, rgb(0, 0, 255), rgb(0, 255, 0), rgb(255, 255, 255)};
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 10; ++x) {
      const bool inside = x >= 3 && x < 7 && y >= 2 && y < 4;
      const std::int32_t expected =
          inside ? std::int32_t(colours[image.indices[static_cast<std::size_t>((y - 2) * 4 + x - 3)]]) : clear;
      // A failing pixel reports its coordinates and its value in hex.
      QVERIFY2(e.px(x, y) == expected, qPrintable(QString("(%1,%2): %3").arg(x).arg(y).arg(e.px(x, y), 0, 16)));
    }
}

namespace {

// A 640 x 480 picture: green, with a red top-left quarter.
QString writeLargePicture(const QString& file) {
  QImage large(640, 480, QImage::Format_RGB32);
  large.fill(Qt::green);
  // The red quarter is the top-left 320 x 240 of the 640 x 480 picture.
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 320; ++x) large.setPixel(x, y, qRgb(255, 0, 0));
  // The file is written as PNG regardless of the name passed in.
  large.save(file, "PNG");
  return file;
}

}  // namespace

void FilesTest::iconsAsOtherProgramsWriteThemOpen_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QSize>("size");
  QTest::addColumn<QPoint>("probe");
  QTest::addColumn<int>("colour");
  QTest::addColumn<QString>("notice");
  using quillet::testing::iconFileOf;
  // toVector copies the icon bytes into the byte vector that iconFileOf takes as image data.
  const auto toVector = [](const QByteArray& b) { return std::vector<std::uint8_t>(b.begin(), b.end()); };
  // The first image a PNG cut off in its header; the second a 24 x 24 icon.
  std::vector<std::uint8_t> cutPng = quillet::testing::solidPng(16, 16);
  // Keeping only 20 bytes cuts the PNG inside its header, which gives the "cut off" notice below.
  cutPng.resize(20);
  // mid(22) drops the 6-byte file header and the single 16-byte directory entry of the sample
  // icon, which leaves the image data on its own.
  const std::vector<std::uint8_t> second = toVector(sampleIcon(24).mid(22));
  QTest::newRow("the first image cannot be read")
      << toBytes(iconFileOf({{16, 16, 0, 0, cutPng, {}}, {24, 24, 0, 0, second, {}}})) << QSize(24, 24) << QPoint(1, 1)
      << int(kRed)
      << QString("Image 1 (16 x 16, PNG) cannot be read: the PNG image is cut off.\nImage 2 was opened instead.");
  // The PNG's real size of 20 x 12 wins over the 16 x 16 the directory entry lists, and its corner
  // (19, 11) is red.
  QTest::newRow("a PNG larger than its entry lists")
      << toBytes(quillet::testing::iconFileAround(quillet::testing::solidPng(20, 12, 255, 0, 0), 16, 16))
      << QSize(20, 12) << QPoint(19, 11) << int(kRed) << QString();
  // 16 x 16 at 24 bits: the mask is the last 16 rows of 4 bytes.
  std::vector<std::uint8_t> unmasked = toVector(sampleIcon(16));
  // Cutting 64 bytes removes the mask, which the comment above gives as 16 rows of 4 bytes.
  unmasked.resize(unmasked.size() - 64);
  // The entry's byte count at offset 14 is updated to match the shortened data, which is
  // everything after the 22 header bytes.
  quillet::testing::putU32(unmasked, 14, static_cast<std::uint32_t>(unmasked.size() - 22));
  QTest::newRow("no mask: opaque, transparent pixels black as written")
      << toBytes(unmasked) << QSize(16, 16) << QPoint(0, 0) << int(rgb(0, 0, 0)) << QString();
}

void FilesTest::iconsAsOtherProgramsWriteThemOpen() {
  QFETCH(QByteArray, bytes);
  QFETCH(QSize, size);
  QFETCH(QPoint, probe);
  QFETCH(int, colour);
  QFETCH(QString, notice);
  Editor e;
  QVERIFY(e.ok);
  const QString file = path("other.ico");
  QVERIFY(writeAll(file, bytes));
  e.fakes.files.queue(file, 1);
  e.find<QAction>("mnuOpen")->trigger();
  const Document& d = e.window->session().document();
  QCOMPARE(QSize(d.width(), d.height()), size);
  QCOMPARE(e.px(probe.x(), probe.y()), std::int32_t(colour));
  QCOMPARE(QString::fromStdString(d.path()), file);
  // A notice, once the picture is in; nothing else is said.
  const auto& shown = e.fakes.messages.shown;
  // No notice means no message at all; otherwise exactly one informational message with an OK
  // button.
  QCOMPARE(shown.size(), notice.isEmpty() ? 0 : 1);
  if (notice.isEmpty()) return;
  QCOMPARE(shown[0].text, notice);
  QCOMPARE(shown[0].icon, platform::Icon::Information);
  QCOMPARE(shown[0].buttons, platform::Buttons::Ok);
}

void FilesTest::aLargePictureOpensThroughTheImport() {
  Editor e;
  QVERIFY(e.ok);
  const QString file = writeLargePicture(path("large.png"));
  e.fakes.files.queue(file, 1);
  bool shown = false;
  // The import window appears for a picture this large. Double-clicking the inner picture,
  // choosing OptRatio and clicking Command1 accepts the import.
  whenShown<ImportWindow>("MDIForm1", [&](ImportWindow* w) {
    shown = true;
    auto* picture = w->findChild<QWidget*>("picInner");
    QTest::mouseDClick(picture, Qt::LeftButton, {}, QPoint(10, 10));
    w->findChild<QRadioButton*>("OptRatio")->click();
    w->findChild<QPushButton*>("Command1")->click();
  });
  e.find<QAction>("mnuOpen")->trigger();
  QVERIFY(shown);
  const Document& doc = e.window->session().document();
  // The document is 64 x 64 while the picture shrinks by 10 to 64 x 48, so the height of 480 / 10
  // leaves rows 48 to 63 empty.
  QCOMPARE(doc.width(), 64);
  QCOMPARE(doc.height(), 64);
  // The whole picture at 64 x 48; the 16 rows below it are transparent.
  QCOMPARE(e.px(5, 5), std::int32_t(rgb(255, 0, 0)));
  QCOMPARE(e.px(50, 40), std::int32_t(rgb(0, 255, 0)));
  // Every ninth column is sampled across the bottom picture row and the empty rows below it.
  for (int x = 0; x < 64; x += 9) {
    QCOMPARE(e.px(x, 47), std::int32_t(rgb(0, 255, 0)));
    QCOMPARE(e.px(x, 48), std::int32_t(doc.transparentColor()));
    QCOMPARE(e.px(x, 63), std::int32_t(doc.transparentColor()));
  }
  // An imported picture counts as unmodified, and its path becomes large.ico beside the PNG.
  QVERIFY(!doc.modified());
  QCOMPARE(e.fakes.settings.values.value("RecentFiles/0"), file);
  QVERIFY(QString::fromStdString(doc.path()).endsWith("large.ico"));
}

void FilesTest::aCancelledImportLeavesTheDocument() {
  Editor e;
  QVERIFY(e.ok);
  e.click(2, 2);
  const QString file = writeLargePicture(path("large.png"));
  // Command2 and closing the window are two ways to cancel; both run against the same editor, one
  // after the other.
  for (const char* how : {"Cancel", "close"}) {
    // The document stays modified after each cancelled import, so every round is asked the save
    // question again and needs its own No.
    e.fakes.messages.queue(Answer::No);
    e.fakes.files.queue(file, 1);
    whenShown<ImportWindow>("MDIForm1", [how](ImportWindow* w) {
      QTest::mouseDClick(w->findChild<QWidget*>("picInner"), Qt::LeftButton, {}, QPoint(10, 10));
      if (QByteArray(how) == "Cancel")
        w->findChild<QPushButton*>("Command2")->click();
      else
        w->close();
    });
    e.find<QAction>("mnuOpen")->trigger();
    QCOMPARE(e.px(2, 2), std::int32_t(kRed));
    QCOMPARE(e.window->session().document().width(), 32);
    // The history still holds its two entries, so the cancelled import also dropped nothing from
    // it.
    QCOMPARE(e.entries(), std::size_t(2));
    QVERIFY(e.fakes.settings.values.value("RecentFiles/0").isEmpty());
  }
}

void FilesTest::dropOpensTheFirstFileWithoutAsking() {
  Editor e;
  QVERIFY(e.ok);
  const QString first = path("photo.jpeg");
  QImage photo(20, 10, QImage::Format_RGB32);
  photo.fill(Qt::blue);
  QVERIFY(photo.save(first, "JPEG", 100));
  const QString second = path("second.ico");
  QVERIFY(writeAll(second, sampleIcon()));
  // dropFiles delivers both files in a single drop on the grid; only the first is opened.
  dropFiles(e.grid, {first, second});
  // Opening a dropped file happens later than the drop itself, so the test waits for the width to
  // change.
  QVERIFY(QTest::qWaitFor([&] { return e.window->session().document().width() == 20; }));
  QCOMPARE(e.window->session().document().height(), 10);
  // The document was never edited here, so no save question is expected, and a JPEG this small
  // needs no import window.
  QVERIFY(e.fakes.messages.shown.isEmpty());
  QCOMPARE(QString::fromStdString(e.window->session().document().path()), path("photo.ico"));
  QVERIFY(!e.window->session().document().modified());
  QCOMPARE(e.entries(), std::size_t(1));  // a document of its own
  // The window takes drops as the grid does; a bad file is ignored quietly.
  // Drops open in their order: once the good one after it is open, the bad
  // one has been dealt with, without a message or a step of its own.
  const QString bad = path("bad.ico");
  QVERIFY(writeAll(bad, "no icon"));
  // The bad file and the good one are dropped separately on the window; waiting for the good one
  // also covers the bad one, as the comment above explains.
  dropFiles(e.window.get(), {bad});
  dropFiles(e.window.get(), {second});
  QVERIFY(QTest::qWaitFor([&] { return e.window->session().document().width() == 16; }));
  QVERIFY(e.fakes.messages.shown.isEmpty());
  QCOMPARE(e.entries(), std::size_t(1));
}

void FilesTest::oldAndBareBitmapsOpenAsPictures_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QByteArray>("bytes");
  // 3 x 2 at 24 bits: red, green, blue over three whites (bottom row first).
  const QByteArray rows = QByteArray::fromHex("FFFFFFFFFFFFFFFFFF000000" "0000FF00FF00FF0000000000");
  const QByteArray oldHeader = QByteArray::fromHex("0C000000" "03000200" "01001800");
  QTest::newRow("a bitmap with the old 12-byte header")
      << "old.bmp"
      << QByteArray::fromHex("424D" "32000000" "00000000" "1A000000") + oldHeader + rows;
  QByteArray info = QByteArray::fromHex("28000000" "03000000" "02000000" "0100" "1800");
  info.append(QByteArray(24, '\0'));
  // The bare DIB starts right at the info header, with no file header in front of it.
  QTest::newRow("a bare DIB") << "bare.dib" << info + rows;
}

// Both go the picture route (a .dib is no program to take an icon from) and
// open at their own size.
void FilesTest::oldAndBareBitmapsOpenAsPictures() {
  QFETCH(QString, name);
  QFETCH(QByteArray, bytes);
  Editor e;
  QVERIFY(e.ok);
  const QString file = path(name);
  QVERIFY(writeAll(file, bytes));
  e.fakes.files.queue(file, 1);
  e.find<QAction>("mnuOpen")->trigger();
  // No message at all is allowed; if one appears, its text is printed.
  QVERIFY2(e.fakes.messages.shown.isEmpty(), qPrintable(e.fakes.messages.shown.value(0).text));
  QCOMPARE(e.window->session().document().width(), 3);
  QCOMPARE(e.window->session().document().height(), 2);
  QCOMPARE(e.px(0, 0), std::int32_t(rgb(255, 0, 0)));
  QCOMPARE(e.px(1, 0), std::int32_t(rgb(0, 255, 0)));
  QCOMPARE(e.px(2, 0), std::int32_t(rgb(0, 0, 255)));
  // (1, 1) lies in the bottom row of the picture, which is all white.
  QCOMPARE(e.px(1, 1), std::int32_t(rgb(255, 255, 255)));
  // The document path keeps the base name and gets the .ico extension, for .bmp and .dib alike.
  QCOMPARE(QString::fromStdString(e.window->session().document().path()), path(QFileInfo(name).baseName() + ".ico"));
}

void FilesTest::recentFilesListTheLastSixNewestFirst() {
  Editor e;
  QVERIFY(e.ok);
  auto item = [&](int i) { return e.find<QAction>(qPrintable(QString("mnuRecentFiles_%1").arg(i))); };
  QVERIFY(item(0));
  // With no recent files, item 0 is a visible but disabled "Recent Files" placeholder.
  QVERIFY(item(0)->isVisible());
  QVERIFY(!item(0)->isEnabled());
  QCOMPARE(item(0)->text(), QString("Recent Files"));
  QStringList files;
  for (int i = 0; i < 7; ++i) {
    // The names contain "&" so that the menu text has to escape it; Qt reads a single "&" in
    // action text as a mnemonic marker.
    files << path(QString("f&%1.ico").arg(i));
    // Each file has a different size, 8 + i, so the width after opening shows which file was
    // opened.
    QVERIFY(writeAll(files.back(), sampleIcon(8 + i)));
    e.fakes.files.queue(files.back(), 1);
    e.find<QAction>("mnuOpen")->trigger();
  }
  for (int i = 0; i < 6; ++i) {
    QVERIFY(item(i));
    // Newest first: item i shows files[6 - i], so the list holds files 6 down to 1 and file 0 has
    // dropped out.
    QCOMPARE(item(i)->text(), QString(files[6 - i]).replace("&", "&&"));
    QVERIFY(item(i)->isEnabled() && item(i)->isVisible());
  }
  QVERIFY(!item(6));
  // Items follow each other in the File menu.
  const QList<QAction*> actions = e.find<QMenu>("mnuFile")->actions();
  // The six items sit next to each other in the File menu, from item 0 to item 5.
  QCOMPARE(actions.indexOf(item(5)), actions.indexOf(item(0)) + 5);
  // Clicking an older entry opens it (after the question about the edit)
  // and puts it on top again.
  e.click(0, 0);
  e.fakes.messages.queue(Answer::No);
  // Item 3 is files[3], an 11 x 11 icon.
  item(3)->trigger();
  QCOMPARE(e.fakes.messages.shown.size(), 1);
  QCOMPARE(e.window->session().document().width(), 8 + 3);
  QCOMPARE(item(0)->text(), QString(files[3]).replace("&", "&&"));
  QCOMPARE(item(4)->text(), QString(files[3]).replace("&", "&&"));
}

void FilesTest::commandLineOpensCaseBlind() {
  // The folder name contains a space, and the name on the command line below differs from it only
  // in letter case.
  const QString file = path("My Icons/Mixed.ico");
  QDir(dir_->path()).mkdir("My Icons");
  QVERIFY(writeAll(file, sampleIcon()));
  platform::testing::FakeServices fakes;
  MainWindow window(fakes.services(), kShippedData);
  // startUp takes the arguments as given on the command line; the wrong-case path has to find the
  // file that exists.
  QVERIFY(window.startUp({"/open", path("my icons/MIXED.ICO")}));
  QCOMPARE(window.session().document().width(), 16);
  // The document path keeps the casing from the disk, not the casing from the command line.
  QCOMPARE(QString::fromStdString(window.session().document().path()), path("My Icons/Mixed.ico"));
  QCOMPARE(fakes.settings.values.value("RecentFiles/0"), file);
  // A file that is not there: one clear message, and the blank start image.
  platform::testing::FakeServices fakes2;
  MainWindow second(fakes2.services(), kShippedData);
  // Without "/open" a path is still opened, and startUp returns true even though the file is
  // missing.
  QVERIFY(second.startUp({path("gone.ico")}));
  QCOMPARE(fakes2.messages.shown.size(), 1);
  QVERIFY(fakes2.messages.shown[0].text.startsWith("Error:"));
  QCOMPARE(second.session().document().width(), 32);
  // After the failure the document is the blank 32-wide start image with an empty path.
  QCOMPARE(second.session().document().path(), std::string());
}

void FilesTest::closeWithYesAndACancelledSaveAsStaysOpen() {
  Editor e;
  QVERIFY(e.ok);
  e.click(1, 1);
  e.fakes.messages.queue(Answer::Yes);
  const QString target = path("on-close.ico");
  e.fakes.files.queue(target, 1);
  // Yes leads to Save As, and cancelling Form2 ends that Save As, so the close is refused.
  answerSaveOptions("cancel");
  e.window->close();
  QVERIFY(e.window->isVisible());
  QVERIFY(!QFile::exists(target));
  // Answered this time: saved, then closed.
  e.fakes.messages.queue(Answer::Yes);
  e.fakes.files.queue(target, 1);
  answerSaveOptions("opt8Bit");
  e.window->close();
  QVERIFY(!e.window->isVisible());
  // 2238 bytes is the length of the 8-bit row in saveAsIconAtEachDepth, so the file was written at
  // the chosen depth.
  QCOMPARE(readAll(target).size(), 2238);
}

void FilesTest::aHandedOverFileWaitsForAnOpenDialog() {
  Editor e;
  QVERIFY(e.ok);
  e.click(1, 1);
  const QString file = path("handed.ico");
  QVERIFY(writeAll(file, sampleIcon()));
  // Form2 is up when the second copy's file arrives: it opens only once
  // the dialog is gone, after the question about the edit. Whether a
  // dialog is up is read as the title changes, so the check holds however
  // late the file opens.
  e.fakes.messages.queue(Answer::No);
  QStringList titlesUnderADialog;
  connect(e.window.get(), &QWidget::windowTitleChanged, this, [&](const QString& title) {
    // A title change while a modal widget is active would mean the handed-over file opened under a
    // dialog.
    if (QApplication::activeModalWidget()) titlesUnderADialog << title;
  });
  int widthAsHandedOver = 0;
  int deferrals = 0;
  // handOverDeferred fires each time the window puts off a waiting file; the test counts how often
  // that happens.
  connect(e.window.get(), &MainWindow::handOverDeferred, this, [&] { ++deferrals; });
  bool lookedAgain = false;
  whenShown<QDialog>("Form2", [&](QWidget* dlg) {
    // The hand-over arrives while Form2 is open during the Save As, so the document must still be
    // the old 32-wide one right after it.
    e.window->openHandedOver({"/open", file});
    widthAsHandedOver = e.window->session().document().width();
    // The dialog stays up until the editor has looked at the waiting file
    // again and put it off once more.
    lookedAgain = QTest::qWaitFor([&] { return deferrals >= 2; }, 30000);
    dlg->findChild<QPushButton*>("cmdCancel")->click();
  });
  e.fakes.files.queue(path("x.ico"), 1);
  // mnuSave shows the file dialog first, whose answer is queued, and then Form2, where the handler
  // above runs.
  e.find<QAction>("mnuSave")->trigger();
  QCOMPARE(widthAsHandedOver, 32);
  QVERIFY(lookedAgain);
  // After Cancel the save question is answered No, and then the handed-over 16 x 16 file finally
  // opens.
  QVERIFY(QTest::qWaitFor([&] { return e.window->session().document().width() == 16; }, 30000));
  QCOMPARE(titlesUnderADialog, QStringList());
  // The only message was the save question; opening the handed-over file showed nothing more.
  QCOMPARE(e.fakes.messages.shown.size(), 1);
  QCOMPARE(e.window->windowTitle(), QString("handed.ico - Vexa Quillet"));
}

// In German the dialogs' titles and file types are German; the patterns
// stay what they match.
void FilesTest::theFileDialogsSpeakTheLanguage() {
  platform::testing::FakeServices fakes;
  // The language setting is read when the window starts up, so it is set before the MainWindow is
  // made.
  fakes.settings.values.insert("ComDiaSettings/Lang", "German");
  MainWindow window(fakes.services(), kShippedData);
  QVERIFY(window.startUp());
  // Both file dialogs are cancelled; only the requests they received are checked.
  fakes.files.queueCancel();
  window.findChild<QAction*>("mnuOpen")->trigger();
  fakes.files.queueCancel();
  window.findChild<QAction*>("mnuSave")->trigger();
  QCOMPARE(fakes.files.requests.size(), 2);
  const platform::FileRequest& open = fakes.files.requests[0];
  // fromUtf8 makes the literal's bytes be read as UTF-8, because the caption holds a letter
  // outside ASCII.
  QCOMPARE(open.caption, QString::fromUtf8("\xC3\x96""ffnen"));
  QCOMPARE(open.filters[0].description, QString("Alle Bilder"));
  QCOMPARE(open.filters[1].description, QString("Symbole (*.ico;*.cur)"));
  // The description is translated, but the patterns stay the plain extensions they match.
  QCOMPARE(open.filters[1].patterns, QString("*.ico *.cur"));
  const platform::FileRequest& saveAs = fakes.files.requests[1];
  QCOMPARE(saveAs.caption, QString("Speichern unter"));
  // Cursor is the third Save As filter, the one the choice 3 picks in the cursor test.
  QCOMPARE(saveAs.filters[2].description, QString("Cursor (*.cur)"));
}

// QTEST_MAIN makes the application object that the widgets need and runs every private slot as a
// test, with init before each one.
QTEST_MAIN(FilesTest)
#include "files_test.moc"
