// Files of several images through the real main window: the choice of image
// on Open and Extract Icon (scripted, and the dialog itself), and saves that
// keep every other image byte for byte. Form2 and Form3 are the real dialogs.
#include <QAction>
#include <QCheckBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include "core/io/icon_directory.h"
#include "core/io/icon_file.h"
#include "core/io/icon_image_choice.h"
#include "core/io/pe_icons.h"
#include "editor_harness.h"
#include "file_bytes.h"
#include "icon_fixtures.h"
#include "support/icon_bytes.h"
#include "support/pe_bytes.h"
#include "ui/import/import_window.h"
#include "ui/io/image_chooser_dialog.h"

using namespace quillet;
using namespace quillet::ui;
using namespace quillet::ui::testing;
using platform::Answer;

namespace {

// The raster helpers start every pixel at this colour and encodeIcon is handed it as the colour
// that stands for transparency, so the unfilled bottom half of each fixture reads back as kGrey.
constexpr ColorRef kGrey = kStartTransparentColor;
constexpr ColorRef kRed = rgb(255, 0, 0);  // the pencil's colour

using Bytes = std::vector<std::uint8_t>;

// Builds one cursor image: a half-blue icon of `side` at `depth` is written first, then turned
// into a cursor file with hot spot (hotX, hotY), and that file's entry is taken.
IconImageEntry cursorEntry(int side, int depth, int hotX, int hotY) {
  const Bytes icon = encodeIcon(halfFilled(side, rgb(0, 0, 255)), kGrey, depth);
  return *entryDataOf(*cursorFromIcon(icon, hotX, hotY, nullptr));
}

// 16 x 16 at 8 bits, 32 x 32 at 32 bits, a 48 x 48 PNG and a 256 x 256 PNG.
Bytes mixedIcon() {
  // The order is relied on by index: 0 is the 8-bit bitmap, 1 the 32-bit bitmap, 2 the 48 PNG and
  // 3 the 256 PNG, matching the rows checked in theChoiceListsEveryImageAndEnterOpensTheFirst.
  const std::vector<IconImageEntry> entries = {bitmapEntry(16, 8, rgb(0, 0, 255)), bitmapEntry(32, 32, rgb(0, 0, 255)),
                                               pngEntry(48), pngEntry(256)};
  return joinIconImages(IconFileType::Icon, entries);
}

// Three images, each with a hot spot of its own.
Bytes threeCursors() {
  // Hot spots (1, 2), (5, 6) and (7, 8) are the ones aCursorKeepsEachImagesHotSpot expects the
  // chooser to show for images 0, 1 and 2.
  const std::vector<IconImageEntry> entries = {cursorEntry(16, 1, 1, 2), cursorEntry(32, 24, 5, 6),
                                               cursorEntry(48, 8, 7, 8)};
  return joinIconImages(IconFileType::Cursor, entries);
}

// What differs between `before` and `after` outside the image at `edited`:
// their number, or another image's record or data. Empty when nothing does.
QString othersChanged(const Bytes& before, const QByteArray& afterBytes, std::size_t edited) {
  const Bytes after = fromBytes(afterBytes);
  const IconImageList was = listIconImages(before);
  const IconImageList is = listIconImages(after);
  // The written file is checked first; a directory that does not list completely makes every later
  // comparison meaningless.
  if (!is.complete()) return "the file written is no whole directory: " + QString::fromStdString(is.error);
  if (was.type != is.type) return "the type changed";
  // The counts are compared before the loop so that indexing `is.images[i]` by the old list's
  // index stays in range.
  if (was.images.size() != is.images.size())
    return QString("%1 images, was %2").arg(is.images.size()).arg(was.images.size());
  for (std::size_t i = 0; i < was.images.size(); ++i) {
    // The edited image may change in any way; only its neighbours must stay as they were.
    if (i == edited) continue;
    const IconImageInfo& a = was.images[i];
    const IconImageInfo& b = is.images[i];
    if (!(a.fields == b.fields)) return QString("the record of image %1 changed").arg(i);
    // Each image is compared at its own offset in each file, because offsets shift when the edited
    // image changes size: if image 1 grows by 100 bytes, image 2 starts 100 bytes later yet still
    // compares equal.
    if (!std::equal(before.begin() + a.offset, before.begin() + a.offset + a.size, after.begin() + b.offset,
                    after.begin() + b.offset + b.size) ||
        a.size != b.size)
      return QString("the data of image %1 changed").arg(i);
  }
  // An empty string means no difference, which callers test with isEmpty inside QVERIFY2.
  return {};
}

// The image at `index` of a file, decoded on its own.
DecodedIcon imageOf(const QByteArray& file, std::size_t index) {
  const Bytes bytes = fromBytes(file);
  const IconImageList list = listIconImages(bytes);
  // The chosen entry is cut out into a file of one image so decodeIcon sees it alone; a failed
  // decode yields a default DecodedIcon, whose width then fails the callers' comparisons.
  const IconDecodeResult decoded = decodeIcon(singleImageFileOf(bytes, list, index));
  return decoded.icon ? *decoded.icon : DecodedIcon{};
}

// Answers Form2: the option, the box to keep the other images as `keep`
// says (nothing: it must not be offered), then OK. What was offered goes to
// `offered` (-1 hidden, 0 unticked, 1 ticked).
void answerSaveOptions(const char* option, std::optional<bool> keep, int* offered) {
  // whenShown arms a handler that runs once the dialog named Form2 appears, so it must be called
  // before the action is triggered; the captures are by value because the handler runs later, and
  // `offered` must still be alive then.
  whenShown<QDialog>("Form2", [option, keep, offered](QWidget* dlg) {
    auto* box = dlg->findChild<QCheckBox*>("chkKeepImages");
    *offered = box->isHidden() ? -1 : int(box->isChecked());
    // The box's state is read before `keep` is applied, so `offered` records what the dialog
    // showed on its own.
    if (keep) box->setChecked(*keep);
    // `option` is the object name of one radio button, such as "opt8Bit" or "opt24Bit"; the save's
    // bit depth follows it.
    dlg->findChild<QRadioButton*>(option)->click();
    dlg->findChild<QPushButton*>("cmdOK")->click();
  });
}

// Answers Form3 as answerSaveOptions does Form2, with a click at (x, y).
void answerHotspot(int x, int y, std::optional<bool> keep, int* offered) {
  whenShown<QDialog>("Form3", [x, y, keep, offered](QWidget* dlg) {
    auto* box = dlg->findChild<QCheckBox*>("chkKeepImages");
    *offered = box->isHidden() ? -1 : int(box->isChecked());
    if (keep) box->setChecked(*keep);
    QWidget* pic = dlg->findChild<QWidget*>("picIco");
    // Press and release go separately at the same point (x, y); the cursor tests then expect the
    // saved record's field4 and field6 to carry x and y.
    QTest::mousePress(pic, Qt::LeftButton, {}, QPoint(x, y));
    QTest::mouseRelease(pic, Qt::LeftButton, {}, QPoint(x, y));
    dlg->findChild<QPushButton*>("cmdOK")->click();
  });
}

// A program whose group lists 16 x 16, 32 x 32 and 48 x 48 images.
QByteArray programWithGroup() {
  using namespace quillet::testing;
  const auto image = [](int side, int depth) {
    // Each resource image is written as a real icon first and then taken apart, so the program
    // carries the same bitmaps the core's writer makes.
    return iconImageOf(encodeIcon(halfFilled(side, rgb(0, 160, 0)), kGrey, depth));
  };
  // The group records are listed in the same order as the images passed to programWithIcons next.
  const std::vector<GroupImage> group = {{16, 16, 16, 4, 0, 1}, {32, 32, 0, 24, 0, 2}, {48, 48, 0, 8, 0, 3}};
  return toBytes(programFile(programWithIcons(group, {image(16, 4), image(32, 24), image(48, 8)})).bytes);
}

}  // namespace

class IconImagesTest : public QObject {
  Q_OBJECT
 private slots:
  // QTest calls init before every test function and every data row, so each gets a fresh directory
  // and replacing the pointer drops the previous one.
  void init() { dir_ = std::make_unique<QTemporaryDir>(); }

  void theChoiceListsEveryImageAndEnterOpensTheFirst();
  void aCancelledChoiceLeavesTheDocument();
  void aFileOfOneImageOpensWithoutAChoice();
  // Each _data slot supplies the rows that the slot of the same name reads through QFETCH.
  void saveOverTheFileKeepsEveryOtherImage_data();
  void saveOverTheFileKeepsEveryOtherImage();
  void aResizedImageReplacesItsEntryOnceTheUserChoosesIt();
  void aLargeImageOpensThroughTheImport();
  void saveAsOffersToKeepTheOtherImages_data();
  void saveAsOffersToKeepTheOtherImages();
  void thirtyTwoBitsKeepAlphaAsAnOption();
  void aCursorKeepsEachImagesHotSpot_data();
  void aCursorKeepsEachImagesHotSpot();
  void extractOffersTheGroupAndSavesItWhole();
  void theDialogShowsEachImageAndEnterTakesTheOneOffered_data();
  void theDialogShowsEachImageAndEnterTakesTheOneOffered();
  void theDialogsCancelChoosesNothing();

 private:
  // Joins `name` under the directory of the current test.
  QString path(const QString& name) const { return dir_->path() + "/" + name; }
  QString writeFixture(const QString& name, const Bytes& bytes) {
    const QString p = path(name);
    // An empty path comes back when writing fails, and that empty path is what then gets queued
    // for the open.
    return writeAll(p, toBytes(bytes)) ? p : QString();
  }
  // Writes `file` as `name` and opens it with image `index` chosen; the path.
  QString openChoosing(Editor& e, const QString& name, const Bytes& file, std::optional<int> index) {
    const QString at = writeFixture(name, file);
    // The chooser's answer and the file are queued before the trigger because the Open action
    // takes them while it runs; a std::nullopt index answers the chooser with a cancel.
    e.fakes.imageChooser.queue(index);
    e.fakes.files.queue(at, 1);
    e.find<QAction>("mnuOpen")->trigger();
    return at;
  }
  std::unique_ptr<QTemporaryDir> dir_;
};

void IconImagesTest::theChoiceListsEveryImageAndEnterOpensTheFirst() {
  Editor e;
  QVERIFY(e.ok);
  const Bytes file = mixedIcon();
  const QString at = writeFixture("app.ico", file);
  e.fakes.files.queue(at, 1);
  e.find<QAction>("mnuOpen")->trigger();

  // A file of several images must go through the chooser exactly once per Open.
  QCOMPARE(e.fakes.imageChooser.offers.size(), 1);
  const auto& offer = e.fakes.imageChooser.offers[0];
  QCOMPARE(offer.preselected, 0);
  struct Row {
    int side;
    int bits;
    bool png;
  };
  // PNG images report 32 bits; the bitmaps report the depth they were written at.
  const std::vector<Row> rows = {{16, 8, false}, {32, 32, false}, {48, 32, true}, {256, 32, true}};
  QCOMPARE(offer.images.size(), qsizetype(rows.size()));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const platform::ChoosableImage& shown = offer.images[static_cast<qsizetype>(i)];
    QCOMPARE(shown.width, rows[i].side);
    QCOMPARE(shown.height, rows[i].side);
    QCOMPARE(shown.bitCount, rows[i].bits);
    QCOMPARE(shown.png, rows[i].png);
    // Each picture is shown at its own size, not scaled to a common one.
    QCOMPARE(shown.picture.size(), QSize(rows[i].side, rows[i].side));  // 1:1
    QVERIFY(!shown.hotSpot);
    QVERIFY(shown.error.isEmpty());
  }
  // The first image, as opening did before there was a choice.
  const Document& d = e.window->session().document();
  QCOMPARE(QSize(d.width(), d.height()), QSize(16, 16));
  // halfFilled fills rows 0 to side / 2 - 1, so for 16 rows 0..7 are blue and row 12 lies in the
  // transparent half.
  QCOMPARE(e.px(3, 3), std::int32_t(rgb(0, 0, 255)));
  QCOMPARE(e.px(3, 12), std::int32_t(kGrey));
  const auto& source = e.window->session().sourceIconFile();
  QVERIFY(source.has_value());
  // The session keeps the whole original file and which image it came from, so a later save can
  // rebuild the others around it.
  QCOMPARE(source->editedIndex, std::size_t(0));
  QVERIFY(source->bytes == file);
  // The save depth follows the chosen image's 8 bits.
  QCOMPARE(e.window->session().saveBitDepth(), 8);
}

void IconImagesTest::aCancelledChoiceLeavesTheDocument() {
  Editor e;
  QVERIFY(e.ok);
  // The click on the blank starting document makes it modified, so Open first asks whether to
  // save; the No queued next answers that.
  e.click(2, 2);
  e.fakes.messages.queue(Answer::No);  // the edit is not saved
  e.fakes.imageChooser.queue(std::nullopt);
  e.fakes.files.queue(writeFixture("app.ico", mixedIcon()), 1);
  e.find<QAction>("mnuOpen")->trigger();
  QCOMPARE(e.fakes.imageChooser.offers.size(), 1);
  const Document& d = e.window->session().document();
  // Cancelling the choice leaves the starting 32 x 32 document, its edit and its missing path in
  // place.
  QCOMPARE(QSize(d.width(), d.height()), QSize(32, 32));
  QCOMPARE(e.px(2, 2), std::int32_t(kRed));
  QVERIFY(d.path().empty());
  QVERIFY(!e.window->session().sourceIconFile());
}

void IconImagesTest::aFileOfOneImageOpensWithoutAChoice() {
  Editor e;
  QVERIFY(e.ok);
  const QString at = writeFixture("one.ico", encodeIcon(halfFilled(24, rgb(0, 0, 255)), kGrey, 8));
  e.fakes.files.queue(at, 1);
  e.find<QAction>("mnuOpen")->trigger();
  // With one image there is no offer at all and no source file is kept.
  QVERIFY(e.fakes.imageChooser.offers.isEmpty());
  QCOMPARE(e.window->session().document().width(), 24);
  QVERIFY(!e.window->session().sourceIconFile());
  // Nothing to keep: Save As does not offer it.
  const QString target = path("copy.ico");
  e.fakes.files.queue(target, 1);
  // Starting at 2, outside -1..1, makes the check fail if the Form2 handler never ran.
  int offered = 2;
  answerSaveOptions("opt8Bit", std::nullopt, &offered);
  e.find<QAction>("mnuSave")->trigger();
  QCOMPARE(offered, -1);
  // With nothing to keep, the copy holds one image only.
  QCOMPARE(listIconImages(fromBytes(readAll(target))).images.size(), std::size_t(1));
}

void IconImagesTest::saveOverTheFileKeepsEveryOtherImage_data() {
  QTest::addColumn<int>("index");
  QTest::addColumn<int>("side");
  QTest::addColumn<int>("depth");  // what a plain Save writes it at
  QTest::newRow("an 8-bit bitmap") << 0 << 16 << 8;
  QTest::newRow("a 32-bit bitmap keeps its alpha") << 1 << 32 << 32;
  // The PNG at index 2 is written back as a 32-bit bitmap; the check on `png` below expects that.
  QTest::newRow("a PNG keeps its alpha") << 2 << 48 << 32;
}

void IconImagesTest::saveOverTheFileKeepsEveryOtherImage() {
  QFETCH(int, index);
  QFETCH(int, side);
  QFETCH(int, depth);
  Editor e;
  QVERIFY(e.ok);
  const Bytes file = mixedIcon();
  const QString at = openChoosing(e, "app.ico", file, index);
  QCOMPARE(e.window->session().document().width(), side);
  QCOMPARE(e.window->session().saveBitDepth(), depth);

  // Twice: the second save keeps what the first one wrote.
  Bytes before = file;
  // Both clicks land in the transparent bottom half, so the red pixel is plain to find: for side
  // 16 they are (0, 15) then (0, 14).
  for (int y : {side - 1, side - 2}) {
    e.click(0, y);
    // Ctrl+S saves over the opened file with no dialog, since the document still has the image's
    // size.
    e.key(Qt::Key_S, Qt::ControlModifier);
    QVERIFY(!e.window->session().document().modified());
    const QByteArray written = readAll(at);
    // Each pass compares against the previous write, so the second save must keep what the first
    // wrote for every other image.
    const QString changed = othersChanged(before, written, static_cast<std::size_t>(index));
    QVERIFY2(changed.isEmpty(), qPrintable(changed));
    const IconImageInfo edited = listIconImages(fromBytes(written)).images[static_cast<std::size_t>(index)];
    QCOMPARE(edited.bitCount, depth);
    QVERIFY(!edited.png);
    const DecodedIcon image = imageOf(written, static_cast<std::size_t>(index));
    QCOMPARE(image.width, side);
    // Pixels are indexed row by row, so (0, y) is y * side: side 32, y 31 gives 992.
    QCOMPARE(image.pixels[static_cast<std::size_t>(y * side)], kRed);
    // The session's copy of the file follows each write, so the next save builds on it rather than
    // on the file first opened.
    QVERIFY(e.window->session().sourceIconFile()->bytes == fromBytes(written));
    before = fromBytes(written);
  }
  // Neither save may show a message.
  QVERIFY(e.fakes.messages.shown.isEmpty());
}

void IconImagesTest::aResizedImageReplacesItsEntryOnceTheUserChoosesIt() {
  Editor e;
  QVERIFY(e.ok);
  const Bytes file = mixedIcon();
  const QString at = openChoosing(e, "app.ico", file, 1);
  // A size of 24 x 20 no longer matches the 32 x 32 entry, so a plain Save cannot just replace it.
  e.window->session().resizeImage(24, 20);
  // Save says why it does not replace the image, and Save As asks; the
  // user chooses the very file, keeping the others.
  e.fakes.messages.queue(Answer::Ok);
  e.fakes.files.queue(at, 1);
  int offered = 2;
  answerSaveOptions("opt32Bit", true, &offered);
  e.find<QAction>("mnuNormalSave")->trigger();
  QCOMPARE(e.fakes.messages.shown.size(), 1);
  // The box to keep the others is offered already ticked.
  QCOMPARE(offered, 1);
  const QByteArray written = readAll(at);
  const QString changed = othersChanged(file, written, 1);
  QVERIFY2(changed.isEmpty(), qPrintable(changed));
  const IconImageInfo edited = listIconImages(fromBytes(written)).images[1];
  // The record of image 1 now carries the new size while othersChanged found the rest intact.
  QCOMPARE(int(edited.fields.width), 24);
  QCOMPARE(int(edited.fields.height), 20);
}

void IconImagesTest::aLargeImageOpensThroughTheImport() {
  Editor e;
  QVERIFY(e.ok);
  const Bytes file = mixedIcon();
  const QString at = writeFixture("app.ico", file);
  // Image 3 is the 256 x 256 PNG; it opens through the import window instead of straight into the
  // document.
  e.fakes.imageChooser.queue(3);
  e.fakes.files.queue(at, 1);
  bool imported = false;
  whenShown<ImportWindow>("MDIForm1", [&](ImportWindow* w) {
    imported = true;
    // The whole picture, as the file-open tests take it.
    QTest::mouseDClick(w->findChild<QWidget*>("picInner"), Qt::LeftButton, {}, QPoint(10, 10));
    w->findChild<QRadioButton*>("OptRatio")->click();
    w->findChild<QPushButton*>("Command1")->click();
  });
  e.find<QAction>("mnuOpen")->trigger();
  QVERIFY(imported);
  const Document& d = e.window->session().document();
  QCOMPARE(QSize(d.width(), d.height()), QSize(32, 32));
  // The solid PNG fixture is this green throughout, so any pixel of the imported picture shows it.
  QCOMPARE(e.px(10, 10), std::int32_t(rgb(0, 128, 0)));
  // The document is 32 x 32, yet it still stands for image 3 of the file.
  QCOMPARE(e.window->session().sourceIconFile()->editedIndex, std::size_t(3));
  // The document stands for that image now, at another size: Save tells
  // why it does not replace it, and a Save As over the file chosen puts it
  // in its place.
  e.fakes.messages.queue(Answer::Ok);
  e.fakes.files.queue(at, 1);
  int offered = 2;
  answerSaveOptions("opt32Bit", true, &offered);
  e.find<QAction>("mnuNormalSave")->trigger();
  QCOMPARE(offered, 1);
  const QByteArray written = readAll(at);
  const QString changed = othersChanged(file, written, 3);
  QVERIFY2(changed.isEmpty(), qPrintable(changed));
  // The record of image 3 takes the document's width, 32, in place of 256.
  QCOMPARE(int(listIconImages(fromBytes(written)).images[3].fields.width), 32);
}

void IconImagesTest::saveAsOffersToKeepTheOtherImages_data() {
  QTest::addColumn<bool>("keep");
  QTest::newRow("kept") << true;
  QTest::newRow("unticked: the image alone") << false;
}

void IconImagesTest::saveAsOffersToKeepTheOtherImages() {
  QFETCH(bool, keep);
  Editor e;
  QVERIFY(e.ok);
  const Bytes file = mixedIcon();
  const QString at = openChoosing(e, "app.ico", file, 1);
  // (1, 30) lies in the transparent bottom half of the 32 x 32 image.
  e.click(1, 30);

  const QString target = path("other.ico");
  e.fakes.files.queue(target, 1);
  int offered = 2;
  answerSaveOptions("opt24Bit", keep, &offered);
  e.find<QAction>("mnuSave")->trigger();  // Save As
  QCOMPARE(offered, 1);  // offered, ticked
  // Save As to another name must not touch the file opened.
  QCOMPARE(readAll(at), toBytes(file));  // the file opened is left alone
  const QByteArray written = readAll(target);
  if (keep) {
    const QString changed = othersChanged(file, written, 1);
    QVERIFY2(changed.isEmpty(), qPrintable(changed));
  } else {
    QCOMPARE(listIconImages(fromBytes(written)).images.size(), std::size_t(1));
  }
  // Kept, the edited image stays at index 1; unticked, the new file holds it alone at index 0.
  const DecodedIcon image = imageOf(written, keep ? 1 : 0);
  QCOMPARE(image.width, 32);
  // 30 * 32 + 1 = 961 is pixel (1, 30).
  QCOMPARE(image.pixels[30 * 32 + 1], kRed);
  // The depth follows the "opt24Bit" option chosen in Form2.
  QCOMPARE(listIconImages(fromBytes(written)).images[keep ? 1 : 0].bitCount, 24);
}

void IconImagesTest::thirtyTwoBitsKeepAlphaAsAnOption() {
  Editor e;
  QVERIFY(e.ok);
  // A fresh document has no source file, so Form2 hides the box to keep images.
  e.click(3, 3);
  const QString target = path("alpha.ico");
  e.fakes.files.queue(target, 1);
  int offered = 2;
  answerSaveOptions("opt32Bit", std::nullopt, &offered);
  e.find<QAction>("mnuSave")->trigger();
  QCOMPARE(offered, -1);
  // Choosing 32 bits also becomes the session's save depth.
  QCOMPARE(e.window->session().saveBitDepth(), 32);
  const QByteArray written = readAll(target);
  const IconImageList list = listIconImages(fromBytes(written));
  QCOMPARE(list.images.size(), std::size_t(1));
  QCOMPARE(list.images[0].bitCount, 32);
  const DecodedIcon image = imageOf(written, 0);
  // 3 * 32 + 3 = 99 is the clicked pixel (3, 3).
  QCOMPARE(image.pixels[3 * 32 + 3], kRed);
  // Pixel (0, 0) was never drawn on and must stay transparent in the 32-bit save.
  QCOMPARE(int(image.transparent[0]), 1);
}

void IconImagesTest::aCursorKeepsEachImagesHotSpot_data() {
  QTest::addColumn<bool>("keep");
  QTest::newRow("kept") << true;
  QTest::newRow("unticked: the image alone") << false;
}

void IconImagesTest::aCursorKeepsEachImagesHotSpot() {
  QFETCH(bool, keep);
  Editor e;
  QVERIFY(e.ok);
  const Bytes file = threeCursors();
  const QString at = openChoosing(e, "arrow.cur", file, 1);
  // QList::value returns a default offer when none was made, so the size check fails instead of
  // reading past the end.
  const auto& offer = e.fakes.imageChooser.offers.value(0);
  QCOMPARE(offer.images.size(), 3);
  QCOMPARE(offer.images[0].hotSpot, std::optional<QPoint>(QPoint(1, 2)));
  QCOMPARE(offer.images[1].hotSpot, std::optional<QPoint>(QPoint(5, 6)));
  QCOMPARE(offer.images[2].hotSpot, std::optional<QPoint>(QPoint(7, 8)));
  QCOMPARE(e.window->session().document().width(), 32);
  // (0, 31) is the bottom-left pixel of the 32 x 32 image.
  e.click(0, 31);

  e.fakes.files.queue(at, 3);
  int depthOffered = 2;
  // For a cursor Form2 hides the keep box and Form3 offers it; both dialogs are armed before the
  // trigger.
  answerSaveOptions("opt24Bit", std::nullopt, &depthOffered);  // the hot-spot dialog offers to keep them
  int offered = 2;
  answerHotspot(3, 4, keep, &offered);
  e.find<QAction>("mnuSave")->trigger();  // Save As
  QCOMPARE(depthOffered, -1);
  QCOMPARE(offered, 1);
  QByteArray written = readAll(at);
  const IconImageList list = listIconImages(fromBytes(written));
  QCOMPARE(list.type, IconFileType::Cursor);
  const std::size_t edited = keep ? 1 : 0;
  if (keep) {
    const QString changed = othersChanged(file, written, 1);
    QVERIFY2(changed.isEmpty(), qPrintable(changed));
  } else {
    QCOMPARE(list.images.size(), std::size_t(1));
  }
  // The hot spot clicked at (3, 4) in Form3 is expected in field4 and field6 of the edited record.
  QCOMPARE(int(list.images[edited].fields.field4), 3);
  QCOMPARE(int(list.images[edited].fields.field6), 4);
  // 31 * 32 = 992 is the clicked pixel (0, 31).
  QCOMPARE(imageOf(written, edited).pixels[31 * 32], kRed);
  // A cursor saved alone has no others to keep, so the rest applies only when they were kept.
  if (!keep) return;

  // A plain Save over the cursor now keeps the others without asking.
  const Bytes before = fromBytes(written);
  e.click(1, 31);
  // The hot-spot dialog still appears on a plain Save, but without the keep box.
  answerHotspot(6, 7, std::nullopt, &offered);
  e.find<QAction>("mnuNormalSave")->trigger();
  QCOMPARE(offered, -1);
  written = readAll(at);
  // Compared against the previous write, so the earlier hot spots and images must survive this
  // save too.
  const QString changed = othersChanged(before, written, 1);
  QVERIFY2(changed.isEmpty(), qPrintable(changed));
  const IconImageInfo again = listIconImages(fromBytes(written)).images[1];
  QCOMPARE(int(again.fields.field4), 6);
  QCOMPARE(int(again.fields.field6), 7);
}

void IconImagesTest::extractOffersTheGroupAndSavesItWhole() {
  Editor e;
  QVERIFY(e.ok);
  const QByteArray program = programWithGroup();
  const QString exe = path("Tool.exe");
  QVERIFY(writeAll(exe, program));
  // Index 2, the 48 x 48 image, is queued as the answer to the chooser that Extract Icon shows.
  e.fakes.imageChooser.queue(2);
  e.fakes.files.queue(exe, 1);
  e.find<QAction>("mnuExtract")->trigger();
  QCOMPARE(e.fakes.imageChooser.offers.size(), 1);
  const auto& offer = e.fakes.imageChooser.offers[0];
  QCOMPARE(offer.images.size(), 3);
  QCOMPARE(offer.preselected, 1);  // the 32 x 32 image Extract Icon takes
  QCOMPARE(offer.images[2].width, 48);
  const Document& d = e.window->session().document();
  // The document takes the chosen image's size rather than the preselected one.
  QCOMPARE(QSize(d.width(), d.height()), QSize(48, 48));
  QCOMPARE(e.px(5, 5), std::int32_t(rgb(0, 160, 0)));
  e.click(0, 47);

  // The group file is built here straight from the program's bytes and serves as the reference for
  // every image but the edited one.
  const Bytes group = *iconGroupFileFromProgram(fromBytes(program), nullptr);
  const QString target = path("Tool.ico");
  e.fakes.files.queue(target, 1);
  int offered = 2;
  answerSaveOptions("opt8Bit", std::nullopt, &offered);
  e.find<QAction>("mnuSave")->trigger();  // Save As
  // A group taken from a program is offered as kept, ticked.
  QCOMPARE(offered, 1);
  const QByteArray written = readAll(target);
  const QString changed = othersChanged(group, written, 2);
  QVERIFY2(changed.isEmpty(), qPrintable(changed));
  // 47 * 48 = 2256 is the clicked pixel (0, 47).
  QCOMPARE(imageOf(written, 2).pixels[47 * 48], kRed);
}

void IconImagesTest::theDialogShowsEachImageAndEnterTakesTheOneOffered_data() {
  QTest::addColumn<QString>("language");
  QTest::addColumn<QString>("hotSpotWords");
  QTest::newRow("English") << "English" << "Hot spot 3, 4";
  QTest::newRow("German") << "German" << "Hotspot 3, 4";
}

void IconImagesTest::theDialogShowsEachImageAndEnterTakesTheOneOffered() {
  QFETCH(QString, language);
  QFETCH(QString, hotSpotWords);
  ShippedLook look(language);
  ImageChooserDialog dialog(look.texts, look.skin);
  QImage small(16, 16, QImage::Format_ARGB32);
  small.fill(Qt::red);
  QImage large(256, 256, QImage::Format_ARGB32);
  large.fill(Qt::green);
  QList<platform::ChoosableImage> images;
  // The hot spot on the first image is what its row's text must show in the language's words.
  images.append({small, 16, 16, 8, false, QPoint(3, 4), {}});
  images.append({large, 256, 256, 32, true, std::nullopt, {}});
  // An image with no picture and an error text must be listed, but disabled.
  images.append({QImage(), 32, 32, 0, false, std::nullopt, "the bitmap is cut off"});
  QStringList texts;
  bool thirdOffered = true;
  QString title;
  bool fixed = false;
  QString overflowing;
  // Everything is gathered inside the handler, before Return closes the dialog.
  whenShown<ImageChooserDialog>("frmImages", [&](ImageChooserDialog* d) {
    fixed = d->minimumSize() == d->maximumSize();
    // Every caption whole in its language.
    for (QWidget* w : d->findChildren<QWidget*>()) {
      const QString caption = w->property("text").toString();
      // A caption whose width in the widget's own font is more than the widget's width counts as
      // cut off; the names are collected for the message.
      if (!caption.isEmpty() && w->fontMetrics().horizontalAdvance(caption) > w->width())
        overflowing += w->objectName() + " ";
    }
    auto* list = d->findChild<QListWidget*>("lstImages");
    for (int i = 0; i < list->count(); ++i) texts << list->item(i)->text();
    thirdOffered = list->item(2)->flags() & Qt::ItemIsEnabled;
    title = d->windowTitle();
    // Return takes the current row, which is the one preselected by the second argument of choose.
    QTest::keyClick(list, Qt::Key_Return);
  });
  // choose returns the index chosen, here the preselected 1.
  QCOMPARE(dialog.choose(images, 1), std::optional<int>(1));
  QCOMPARE(title, look.entry("frmImages", "frmImages"));
  QVERIFY(fixed);
  QVERIFY2(overflowing.isEmpty(), qPrintable(overflowing));
  QCOMPARE(texts.size(), 3);
  QVERIFY2(texts[0].startsWith("16 x 16") && texts[0].contains(hotSpotWords), qPrintable(texts[0]));
  QVERIFY2(texts[1].contains("256 x 256") && texts[1].contains("32") && texts[1].contains("PNG"), qPrintable(texts[1]));
  QVERIFY2(texts[2].contains("the bitmap is cut off"), qPrintable(texts[2]));
  QVERIFY(!thirdOffered);
}

void IconImagesTest::theDialogsCancelChoosesNothing() {
  ShippedLook look;
  ImageChooserDialog dialog(look.texts, look.skin);
  QImage small(16, 16, QImage::Format_ARGB32);
  small.fill(Qt::red);
  QList<platform::ChoosableImage> images{{small, 16, 16, 8, false, std::nullopt, {}},
                                         {small, 16, 16, 4, false, std::nullopt, {}}};
  whenShown<ImageChooserDialog>("frmImages", [](ImageChooserDialog* d) {
    auto* list = d->findChild<QListWidget*>("lstImages");
    // Moving the selection before Cancel shows that a changed row is still not taken.
    list->setCurrentRow(1);
    d->findChild<QPushButton*>("cmdCancel")->click();
  });
  QCOMPARE(dialog.choose(images, 0), std::nullopt);
  // A double click on an image takes it.
  whenShown<ImageChooserDialog>("frmImages", [](ImageChooserDialog* d) {
    auto* list = d->findChild<QListWidget*>("lstImages");
    const QRect second = list->visualItemRect(list->item(1));
    // A click selects the second row first; the double click then takes it, and choose returns 1
    // although 0 was preselected.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, second.center());
  });
  QCOMPARE(dialog.choose(images, 0), std::optional<int>(1));
}

// QTEST_MAIN creates the application and runs every private slot; the moc include is needed
// because the Q_OBJECT class is declared in this file.
QTEST_MAIN(IconImagesTest)
#include "icon_images_test.moc"
