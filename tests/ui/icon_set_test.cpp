// Save Icon Set... and Save Cursor Set...: the dialog's ticks and what it
// keeps, the file written through the doubles, its sources, a cursor's hot
// spot, a cancel and a failed write, English and German.
#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include "core/io/icon_directory.h"
#include "core/session/editor_session.h"
#include "dialog_driver.h"
#include "editor_harness.h"
#include "file_bytes.h"
#include "core/io/icon_file.h"
#include "platform/svg_drawing.h"
#include "ui/import/import_window.h"
#include "ui/io/icon_set_dialog.h"
#include "ui/io/set_sources.h"

using namespace quillet;
using namespace quillet::ui;
using namespace quillet::ui::testing;

namespace {

// The ten size ticks are named chkSize_0 to chkSize_9 by their index into kSetSizes, so a tick and
// its pixel size share one index throughout these tests; findChild gives null for a name that is
// not there.
QCheckBox* sizeBox(QDialog* d, int i) { return d->findChild<QCheckBox*>(QString("chkSize_%1").arg(i)); }
QCheckBox* box(QDialog* d, const char* name) { return d->findChild<QCheckBox*>(name); }
void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }
void click(QDialog* d, const char* name) { click(d->findChild<QAbstractButton*>(name)); }

// Walks the ten ticks in index order and maps each ticked one to its pixel size, so the result is
// in kSetSizes order and compares directly with the vectors the dialog returns.
std::vector<int> tickedSizes(QDialog* d) {
  std::vector<int> out;
  for (int i = 0; i < 10; ++i)
    if (sizeBox(d, i)->isChecked()) out.push_back(kSetSizes[i]);
  return out;
}

// Reads the whole file and lists its entries with listIconImages; a file that cannot be opened
// gives an empty list, so a set that was never written shows up as failed size and type checks.
IconImageList listFile(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  const QByteArray bytes = f.readAll();
  return listIconImages(
      {reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())});
}

// Only each entry's width is collected, in the order the file lists the entries; the sets here are
// compared by width alone.
std::vector<int> sizesOf(const IconImageList& list) {
  std::vector<int> out;
  for (const IconImageInfo& i : list.images) out.push_back(i.width);
  return out;
}

// A 100 x 100 drawing: its left half black, a red circle in the right half.
const QByteArray kDrawing =
    "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\">"
    "<rect x=\"0\" y=\"0\" width=\"50\" height=\"100\" fill=\"#000000\"/>"
    "<circle cx=\"75\" cy=\"50\" r=\"20\" fill=\"#ff0000\"/></svg>";

// Cuts entry number index out of the file by its offset and size and decodes those bytes as PNG;
// an unreadable file, an index past the last entry or bytes that are not PNG give a null QImage,
// whose size then fails the caller's check.
QImage pngEntry(const QString& path, std::size_t index) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  const QByteArray bytes = f.readAll();
  const IconImageList list = listIconImages(
      {reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())});
  if (index >= list.images.size()) return {};
  return QImage::fromData(bytes.mid(list.images[index].offset, list.images[index].size), "PNG");
}

// look is declared before dialog, so it is built first and its texts and skin exist when the
// dialog is constructed from them; swapping the two members would hand the dialog unbuilt objects.
struct DialogFixture {
  explicit DialogFixture(const QString& language = "English") : look(language) {}
  ShippedLook look;
  IconSetDialog dialog{look.texts, look.skin};
};

}  // namespace

class IconSetTest : public QObject {
  Q_OBJECT
 private slots:
  void dialogStartsWithTheCommonSizes() {
    DialogFixture f;
    std::vector<int> ticked;
    // Each flag starts opposite to the value expected, so if the handler never ran, every check
    // below fails instead of passing on its starting value.
    bool hotSpotShown = true, pngTicked = true, eightTicked = true, smooth = false;
    // The handler is registered before ask, which shows the dialog; it records the state at first
    // showing and accepts with OK.
    whenShown<QDialog>("frmIconSet", [&](QDialog* d) {
      ticked = tickedSizes(d);
      hotSpotShown = d->findChild<QSpinBox*>("spnHotX")->isVisible();
      pngTicked = box(d, "chkPngAbove64")->isChecked();
      eightTicked = box(d, "chkEightBit")->isChecked();
      smooth = d->findChild<QRadioButton*>("optSmooth")->isChecked();
      click(d, "cmdOK");
    });
    // The arguments are the cursor flag, the starting hot spot x and y, and the document's width
    // and height; false means an icon set, which keeps the hot spot boxes hidden.
    const auto choice = f.dialog.ask(false, 0, 0, 32, 32);
    QVERIFY(choice);
    const std::vector<int> defaults(std::begin(kDefaultSetSizes), std::end(kDefaultSetSizes));
    QCOMPARE(ticked, defaults);
    QCOMPARE(choice->sizes, defaults);
    QVERIFY(!hotSpotShown);
    QVERIFY(!pngTicked);
    QVERIFY(!eightTicked);
    QVERIFY(smooth);
    QCOMPARE(choice->upscale, SetUpscale::Smooth);
  }

  void dialogGivesWhatIsTickedAndKeepsIt() {
    DialogFixture f;
    whenShown<QDialog>("frmIconSet", [](QDialog* d) {
      click(sizeBox(d, 1));  // 20 on
      click(sizeBox(d, 9));  // 256 off
      click(d, "chkPngAbove64");
      click(d, "chkEightBit");
      click(d, "optBlocks");
      click(d, "cmdOK");
    });
    auto choice = f.dialog.ask(false, 0, 0, 32, 32);
    QVERIFY(choice);
    // The defaults 16, 24, 32, 48, 64 and 256, with 20 ticked and 256 unticked, leave these six,
    // still in kSetSizes order.
    QCOMPARE(choice->sizes, (std::vector<int>{16, 20, 24, 32, 48, 64}));
    QVERIFY(choice->pngAbove64);
    QVERIFY(choice->extraEightBit);
    QCOMPARE(choice->upscale, SetUpscale::PixelBlocks);
    // The next time starts from those ticks; Cancel gives nothing.
    std::vector<int> ticked;
    whenShown<QDialog>("frmIconSet", [&](QDialog* d) {
      ticked = tickedSizes(d);
      click(d, "cmdCancel");
    });
    QVERIFY(!f.dialog.ask(false, 0, 0, 32, 32));
    QCOMPARE(ticked, (std::vector<int>{16, 20, 24, 32, 48, 64}));
  }

  void okNeedsASize() {
    DialogFixture f;
    bool okEnabled = true;
    whenShown<QDialog>("frmIconSet", [&](QDialog* d) {
      // Only ticked boxes are clicked, so every box ends unticked whatever the defaults are.
      for (int i = 0; i < 10; ++i)
        if (sizeBox(d, i)->isChecked()) click(sizeBox(d, i));
      okEnabled = d->findChild<QPushButton*>("cmdOK")->isEnabled();
      click(d, "cmdOK");  // does nothing while disabled
    });
    QVERIFY(!f.dialog.ask(false, 0, 0, 32, 32));
    QVERIFY(!okEnabled);
  }

  void cursorDialogAsksForTheHotSpotInsideTheDocument() {
    DialogFixture f;
    int maxX = 0, maxY = 0, startX = -1;
    whenShown<QDialog>("frmIconSet", [&](QDialog* d) {
      auto* x = d->findChild<QSpinBox*>("spnHotX");
      auto* y = d->findChild<QSpinBox*>("spnHotY");
      maxX = x->maximum();
      maxY = y->maximum();
      startX = x->value();
      x->setValue(7);
      y->setValue(99);  // held inside
      click(d, "cmdOK");
    });
    // A 24 x 16 document bounds the hot spot to 0..23 and 0..15, so the 99 typed for y is clamped
    // to 15 by the spin box while 7 for x is kept; the boxes start at the passed 2 and 3.
    const auto choice = f.dialog.ask(true, 2, 3, 24, 16);
    QVERIFY(choice);
    QCOMPARE(startX, 2);
    QCOMPARE(maxX, 23);
    QCOMPARE(maxY, 15);
    QCOMPARE(choice->hotX, 7);
    QCOMPARE(choice->hotY, 15);
  }

  void germanTexts() {
    // The German look changes only the texts; the result of ask is not needed, since the handler
    // reads the texts and cancels.
    DialogFixture f("German");
    QString title, png, ok;
    whenShown<QDialog>("frmIconSet", [&](QDialog* d) {
      title = d->windowTitle();
      png = box(d, "chkPngAbove64")->text();
      ok = d->findChild<QPushButton*>("cmdCancel")->text();
      click(d, "cmdCancel");
    });
    f.dialog.ask(false, 0, 0, 32, 32);
    QCOMPARE(title, QString("Symbolsatz speichern"));
    QCOMPARE(png, QString("Bilder über 64 Pixel als PNG speichern"));
    QCOMPARE(ok, QString("Abbrechen"));
  }

  void menuItemsFollowSaveAs() {
    Editor e;
    QVERIFY(e.ok);
    QAction* saveAs = e.find<QAction>("mnuSave");
    QAction* iconSet = e.find<QAction>("mnuSaveIconSet");
    QAction* cursorSet = e.find<QAction>("mnuSaveCursorSet");
    QVERIFY(saveAs && iconSet && cursorSet);
    // associatedObjects lists the widgets the Save As action sits in, and the first one's action
    // list gives the menu order; if Save As is in no widget the list stays empty and indexOf gives
    // -1, failing the next check.
    const QList<QAction*> items = saveAs->associatedObjects().isEmpty()
                                      ? QList<QAction*>()
                                      : qobject_cast<QWidget*>(saveAs->associatedObjects().front())->actions();
    const auto at = items.indexOf(saveAs);
    QVERIFY(at >= 0);
    // QList::value returns null past the end, so a menu where Save As comes last fails these
    // comparisons rather than reading out of range.
    QCOMPARE(items.value(at + 1), iconSet);
    QCOMPARE(items.value(at + 2), cursorSet);
    // The ampersand marks t as the item's keyboard mnemonic.
    QCOMPARE(iconSet->text(), QString("Save Icon Se&t..."));
  }

  void iconSetIsWrittenWithEveryTickedSize() {
    Editor e;
    QVERIFY(e.ok);
    QTemporaryDir dir;
    const QString path = dir.filePath("set.ico");
    // Drawing one pixel marks the document modified, which the last check needs to show that
    // writing the set does not clear it.
    e.click(3, 3);
    // The queued path is the answer the file double gives to the next save request.
    e.fakes.files.queue(path);
    whenShown<QDialog>("frmIconSet", [](QDialog* d) { click(d, "cmdOK"); });
    e.find<QAction>("mnuSaveIconSet")->trigger();
    QCOMPARE(e.fakes.files.requests.size(), 1);
    QCOMPARE(e.fakes.files.requests.front().filters.front().patterns, QString("*.ico"));
    QCOMPARE(e.fakes.files.requests.front().caption, QString("Save Icon Set"));
    const IconImageList list = listFile(path);
    QCOMPARE(list.type, IconFileType::Icon);
    // With the default ticks the set holds these six sizes, and the 256 entry is written as PNG
    // even though the above-64 tick is off by default.
    QCOMPARE(sizesOf(list), (std::vector<int>{16, 24, 32, 48, 64, 256}));
    QVERIFY(list.images.back().png);
    QVERIFY(e.fakes.messages.shown.isEmpty());
    // A set is no save of the document: it stays as it was.
    QVERIFY(e.window->session().document().modified());
  }

  void cancellingWritesNothing() {
    Editor e;
    QVERIFY(e.ok);
    // The file request is answered with a cancel after the set dialog's OK, so the writer double
    // must record no path.
    e.fakes.files.queueCancel();
    whenShown<QDialog>("frmIconSet", [](QDialog* d) { click(d, "cmdOK"); });
    e.find<QAction>("mnuSaveIconSet")->trigger();
    QCOMPARE(e.fakes.files.requests.size(), 1);
    QVERIFY(e.fakes.writer.paths.isEmpty());
    // Cancel in the set dialog does not even ask where.
    whenShown<QDialog>("frmIconSet", [](QDialog* d) { click(d, "cmdCancel"); });
    e.find<QAction>("mnuSaveIconSet")->trigger();
    QCOMPARE(e.fakes.files.requests.size(), 1);
  }

  void aFailedWriteIsReportedAndLeavesNoFile() {
    Editor e;
    QVERIFY(e.ok);
    QTemporaryDir dir;
    const QString path = dir.filePath("set.ico");
    // The writer double is left room for only 100 bytes, so writing the default set fails.
    e.fakes.writer.spaceLeft = 100;
    e.fakes.files.queue(path);
    whenShown<QDialog>("frmIconSet", [](QDialog* d) { click(d, "cmdOK"); });
    e.find<QAction>("mnuSaveIconSet")->trigger();
    // The failed write leaves no file at the chosen path and shows exactly one message, whose text
    // starts with the error number prefix.
    QVERIFY(!QFile::exists(path));
    QCOMPARE(e.fakes.messages.shown.size(), 1);
    QVERIFY(e.fakes.messages.shown.front().text.startsWith("Error # "));
  }

  // The set starts at the document's hot spot: the opened cursor's own, then
  // whichever was set last; the one chosen here becomes the document's.
  void theCursorSetStartsAtTheDocumentsHotSpot() {
    Editor e;
    QVERIFY(e.ok);
    QTemporaryDir dir;
    const QString cursor = dir.filePath("arrow.cur");
    // Builds a 16 x 16 blue cursor whose own hot spot is (5, 7) and writes it to disk for mnuOpen
    // to load.
    QVERIFY(writeAll(cursor, toBytes(*cursorFromIcon(encodeIcon(ImageRaster(16, 16, rgb(0, 0, 255)), 0, 24), 5, 7,
                                                      nullptr))));
    e.fakes.files.queue(cursor, 1);
    e.find<QAction>("mnuOpen")->trigger();
    QCOMPARE(e.window->session().document().width(), 16);

    // Opens the cursor set dialog once and returns the hot spot its boxes show on opening; with no
    // point it cancels the dialog, so no file is asked for, and with a point it sets the boxes and
    // presses OK, after which the file request is cancelled so nothing is written.
    const auto startOfNextSet = [&e](std::optional<QPoint> choose) {
      QPoint start(-1, -1);
      whenShown<QDialog>("frmIconSet", [&start, choose](QDialog* d) {
        auto* x = d->findChild<QSpinBox*>("spnHotX");
        auto* y = d->findChild<QSpinBox*>("spnHotY");
        start = QPoint(x->value(), y->value());
        if (!choose) return click(d, "cmdCancel");
        x->setValue(choose->x());
        y->setValue(choose->y());
        click(d, "cmdOK");
      });
      if (choose) e.fakes.files.queueCancel();  // no file chosen: nothing written
      e.find<QAction>("mnuSaveCursorSet")->trigger();
      return start;
    };
    // Traced: the opened cursor gives (5, 7); after setHotSpot the dialog starts at (2, 3);
    // choosing (9, 4) stores it in the session even though the file request was cancelled, and the
    // next opening starts there.
    QCOMPARE(startOfNextSet(std::nullopt), QPoint(5, 7));
    e.window->session().setHotSpot(PixelPos{2, 3});
    QCOMPARE(startOfNextSet(QPoint(9, 4)), QPoint(2, 3));
    QCOMPARE(e.window->session().hotSpot(), std::optional<PixelPos>(PixelPos{9, 4}));
    QCOMPARE(startOfNextSet(std::nullopt), QPoint(9, 4));
  }

  void cursorSetScalesTheHotSpot() {
    Editor e;
    QVERIFY(e.ok);
    QTemporaryDir dir;
    const QString path = dir.filePath("set.cur");
    e.fakes.files.queue(path);
    whenShown<QDialog>("frmIconSet", [](QDialog* d) {
      // Clicks each tick whose state differs from the wanted one, leaving exactly 16, 32 and 64
      // ticked whatever the defaults.
      for (int i = 0; i < 10; ++i)
        if (sizeBox(d, i)->isChecked() != (kSetSizes[i] == 16 || kSetSizes[i] == 32 || kSetSizes[i] == 64))
          click(sizeBox(d, i));
      d->findChild<QSpinBox*>("spnHotX")->setValue(3);
      d->findChild<QSpinBox*>("spnHotY")->setValue(5);
      click(d, "cmdOK");
    });
    e.find<QAction>("mnuSaveCursorSet")->trigger();
    QCOMPARE(e.fakes.files.requests.front().filters.front().patterns, QString("*.cur"));
    const IconImageList list = listFile(path);
    QCOMPARE(list.type, IconFileType::Cursor);
    QCOMPARE(sizesOf(list), (std::vector<int>{16, 32, 64}));
    // Expected x and y per entry, compared below with field4 and field6: the chosen (3, 5) is kept
    // at 32, halved with rounding down to (1, 2) at 16 and doubled to (6, 10) at 64.
    const int hot[][2] = {{1, 2}, {3, 5}, {6, 10}};
    for (std::size_t i = 0; i < 3; ++i) {
      QCOMPARE(int(list.images[i].fields.field4), hot[i][0]);
      QCOMPARE(int(list.images[i].fields.field6), hot[i][1]);
    }
  }

  // The imported picture, not the document's few pixels, makes the sizes.
  void theImportedPictureIsTheSource() {
    Editor e;
    QVERIFY(e.ok);
    // Four bytes per pixel in R, G, B, A order, 40000 bytes in all for 100 x 100 opaque red.
    RgbaImage red{100, 100, {}};
    for (int i = 0; i < 100 * 100; ++i) red.rgba.insert(red.rgba.end(), {255, 0, 0, 255});
    // The second member is left empty, so the source has no drawing and the set is scaled from
    // these pixels.
    e.window->session().setSourcePicture(SourcePicture{red, {}});
    QTemporaryDir dir;
    const QString path = dir.filePath("set.ico");
    e.fakes.files.queue(path);
    whenShown<QDialog>("frmIconSet", [](QDialog* d) {
      for (int i = 0; i < 10; ++i)
        if (sizeBox(d, i)->isChecked() != (kSetSizes[i] == 48)) click(sizeBox(d, i));
      click(d, "cmdOK");
    });
    e.find<QAction>("mnuSaveIconSet")->trigger();
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    const IconImageList list = listFile(path);
    QCOMPARE(list.images.size(), std::size_t{1});
    // The first pixel's BGRA, past the 40-byte header: opaque red.
    const QByteArray first = bytes.mid(static_cast<qsizetype>(list.images[0].offset) + 40, 4);
    QCOMPARE(first, QByteArray("\x00\x00\xff\xff", 4));
  }

  // looksLikeSvg accepts a leading byte order mark, whitespace and a comment before the svg tag,
  // and also a short binary prefix; an HTML page and a GIF header followed by svg text are
  // rejected.
  void drawingsAreTold() {
    QVERIFY(platform::looksLikeSvg(kDrawing));
    QVERIFY(platform::looksLikeSvg("\xEF\xBB\xBF  <!-- made by hand -->\n<svg/>"));
    QVERIFY(platform::looksLikeSvg("\x1f\x8b\x08"));
    QVERIFY(!platform::looksLikeSvg("<html><body>no drawing</body></html>"));
    QVERIFY(!platform::looksLikeSvg("GIF89a<svg"));
    // svgOpenSize brings a small drawing up so its longer side is 256, keeps 600 x 300 as it is,
    // and caps the longer side at 16384: 100 * 16384 / 40000 = 40.96, rounded to 41; an empty size
    // stays empty.
    QCOMPARE(platform::svgOpenSize(QSize(100, 50)), QSize(256, 128));
    QCOMPARE(platform::svgOpenSize(QSize(600, 300)), QSize(600, 300));
    QCOMPARE(platform::svgOpenSize(QSize(40000, 100)), QSize(16384, 41));
    QVERIFY(platform::svgOpenSize(QSize()).isEmpty());
  }

  // The area of a drawing drawn afresh at a size: crisp edges where the
  // drawing has them.
  void aDrawingsAreaIsDrawnAtEachSize() {
    const QSize opened(256, 256);  // the drawing's 100 units brought up to 256
    // Arguments: the drawing, the size it is opened at, the area of that opened picture to draw,
    // and the size of the result; here the whole 256 x 256 area is drawn at 48 x 48.
    QImage whole = platform::renderSvgArea(kDrawing, opened, QRect(0, 0, 256, 256), QSize(48, 48));
    QCOMPARE(whole.size(), QSize(48, 48));
    // The black half ends at 50 of 100 units, which is x 24 at 48 pixels, so x 23 is black and x
    // 24 transparent; the circle's centre (75, 50) falls at (36, 24).
    QCOMPARE(whole.pixel(23, 10), qRgba(0, 0, 0, 255));
    QCOMPARE(qAlpha(whole.pixel(24, 10)), 0);
    QCOMPARE(whole.pixel(36, 24), qRgba(255, 0, 0, 255));
    // The left half of the drawing: all black at every size.
    const QImage left = platform::renderSvgArea(kDrawing, opened, QRect(0, 0, 128, 256), QSize(16, 32));
    QCOMPARE(left.size(), QSize(16, 32));
    for (QPoint p : {QPoint(0, 0), QPoint(15, 0), QPoint(15, 31)}) QCOMPARE(left.pixel(p), qRgba(0, 0, 0, 255));
    // Data that cannot be drawn gives a null image.
    QVERIFY(platform::renderSvgArea("<svg", opened, QRect(0, 0, 10, 10), QSize(4, 4)).isNull());
  }

  // Opened through the import, the drawing stays the set's source: the
  // 256 image is drawn, not scaled from the document's pixels.
  void anOpenedDrawingMakesTheSet() {
    Editor e;
    QVERIFY(e.ok);
    QTemporaryDir dir;
    const QString svg = dir.filePath("drawing.svg");
    {
      QFile f(svg);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(kDrawing);
    }
    e.fakes.files.queue(svg);
    QSize shownSize;
    whenShown<ImportWindow>("MDIForm1", [&](ImportWindow* w) {
      auto* picture = w->findChild<QWidget*>("picInner");
      shownSize = picture->size();
      QTest::mouseDClick(picture, Qt::LeftButton, {}, QPoint(5, 5));
      w->findChild<QPushButton*>("Command1")->click();
    });
    e.find<QAction>("mnuOpen")->trigger();
    // On failure the first message's text is printed; value(0) gives an empty message when none
    // was shown.
    QVERIFY2(e.fakes.messages.shown.isEmpty(), qPrintable(e.fakes.messages.shown.value(0).text));
    // The 100 x 100 units open at svgOpenSize's 256 x 256, so the source picture is 256 wide and
    // keeps the drawing alongside its pixels.
    QCOMPARE(shownSize, QSize(256, 256));
    const auto& source = e.window->session().sourcePicture();
    QVERIFY(source);
    QCOMPARE(source->picture.width, 256);
    QVERIFY(source->drawing);

    const QString set = dir.filePath("set.ico");
    e.fakes.files.queue(set);
    whenShown<QDialog>("frmIconSet", [](QDialog* d) {
      for (int i = 0; i < 10; ++i)
        if (sizeBox(d, i)->isChecked() != (kSetSizes[i] == 256)) click(sizeBox(d, i));
      click(d, "cmdOK");
    });
    e.find<QAction>("mnuSaveIconSet")->trigger();
    const QImage big = pngEntry(set, 0);
    QCOMPARE(big.size(), QSize(256, 256));
    // At 256 the half edge falls exactly between x 127 and 128, and the circle's centre (75, 50)
    // scales by 2.56 to (192, 128).
    QCOMPARE(big.pixel(127, 100), qRgba(0, 0, 0, 255));
    QCOMPARE(qAlpha(big.pixel(128, 100)), 0);
    QCOMPARE(big.pixel(192, 128), qRgba(255, 0, 0, 255));
  }

  void aPictureTooLargeToKeepIsNotKept() {
    // 4096 x 4096 is kept, and one more column makes the picture refused.
    QVERIFY(!keptForSets(QImage(4096, 4096, QImage::Format_ARGB32)).isNull());
    QVERIFY(keptForSets(QImage(4097, 4096, QImage::Format_ARGB32)).isNull());
    QImage picture(10, 10, QImage::Format_ARGB32);
    picture.fill(qRgba(10, 20, 30, 255));
    picture.setPixel(3, 4, qRgba(200, 100, 50, 255));
    // The area runs 20 wide from x 3 in a 10-wide picture, so it is clipped to 7 x 2; its first
    // pixel is (3, 4), whose red byte 200 comes first in rgba.
    const auto source = sourcePictureOf(picture, QRect(3, 4, 20, 2), {}, picture.size());
    QVERIFY(source);
    QCOMPARE(source->picture.width, 7);  // clipped to the picture
    QCOMPARE(source->picture.height, 2);
    QCOMPARE(source->picture.rgba[0], std::uint8_t{200});
    QVERIFY(!source->drawing);
    // A null image gives no source at all.
    QVERIFY(!sourcePictureOf(QImage(), QRect(0, 0, 4, 4), {}, QSize()));
  }
};

QTEST_MAIN(IconSetTest)
#include "icon_set_test.moc"
