// The hot-spot dialog: releases on the picture write the cursor, the test
// area wears it, OK wants a hot spot, and each opening starts afresh.
#include "ui/cursor/hotspot_dialog.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTest>

#include "dialog_driver.h"
#include "platform/testing/fakes.h"

using namespace quillet;
using namespace quillet::ui;
using namespace quillet::ui::testing;
using quillet::platform::Buttons;
using Result = HotspotDialog::Result;

namespace {

const QColor kBlue(0, 0, 255);

// Both helpers find the widgets by object name, so the tests depend on the dialog naming its
// children picIco and picTestArea.
QWidget* picture(QDialog* d) { return d->findChild<QWidget*>("picIco"); }
QWidget* testArea(QDialog* d) { return d->findChild<QWidget*>("picTestArea"); }
// Joins the X and Y fields with a comma, so empty fields read as "," and the tests compare against
// that exact text.
QString readouts(QDialog* d) {
  return d->findChild<QLineEdit*>("txtX")->text() + "," + d->findChild<QLineEdit*>("txtY")->text();
}
void click(QDialog* d, const char* button) { QTest::mouseClick(d->findChild<QPushButton*>(button), Qt::LeftButton); }

// The pointer moves onto a pixel of the picture, then clicks it there.
void clickPixel(QDialog* d, int x, int y) {
  // The pointer moves first and then clicks, so the picture sees a hover at the pixel before the
  // press and release land on that same pixel.
  QTest::mouseMove(picture(d), QPoint(x, y));
  QTest::mouseClick(picture(d), Qt::LeftButton, {}, QPoint(x, y));
}

// Builds a one-bit mask with 1 wherever the grabbed area shows exactly kBlue; any other shade
// counts as no mark. fill(0) is needed because a newly made QImage holds uninitialised data.
QImage blueMarks(QWidget* area) {
  QImage shown = area->grab().toImage();
  QImage marks(shown.size(), QImage::Format_Mono);
  marks.fill(0);
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x)
      if (shown.pixelColor(x, y) == kBlue) marks.setPixel(x, y, 1);
  return marks;
}
// Each pixelIndex of the Mono mask is 0 or 1, so the sum is the number of blue pixels.
int countMarks(const QImage& marks) {
  int n = 0;
  for (int y = 0; y < marks.height(); ++y)
    for (int x = 0; x < marks.width(); ++x) n += marks.pixelIndex(x, y);
  return n;
}

// A dialog over the doubles and a cursor writer that records its calls.
struct Fixture {
  // The picture starts as 32 x 32 opaque red, so every pixel from (0, 0) to (31, 31) is part of
  // it. The language picks which texts and skin look supplies to the dialog.
  explicit Fixture(const QString& language = "English") : look(language) { picture.fill(QColor(200, 30, 30)); }
  // Every requested point is recorded before the failure check, so `written` also lists writes
  // that fail. On success the cursor's hot spot is the requested point, and the tests read it back
  // from the test area's cursor.
  HotspotDialog::WriteCursor writer() {
    return [this](int x, int y) -> std::optional<QCursor> {
      written << QPoint(x, y);
      if (failWrites) return std::nullopt;
      QPixmap pointer(32, 32);
      pointer.fill(Qt::black);
      return QCursor(pointer, x, y);
    };
  }
  // Runs the dialog with no starting hot spot. Each run gets a new writer, but every writer
  // appends to the same `written` list.
  Result run() { return dialog.run(picture, writer()); }

  platform::testing::FakeServices fakes;
  ShippedLook look;
  // Members are initialised in declaration order, so fakes and look exist before the dialog takes
  // pointers and references to them.
  HotspotDialog dialog{&fakes.messages, look.texts, look.skin};
  QImage picture{32, 32, QImage::Format_ARGB32};
  QList<QPoint> written;
  bool failWrites = false;
};

}  // namespace

class HotspotDialogTest : public QObject {
  Q_OBJECT
 private slots:
  // The readouts are read after the move and before the click, so they show the hover alone. The
  // test area's cursor is read after the release has written it.
  void releaseOnAPixelWritesItsHotspot() {
    Fixture f;
    QString shown;
    QPoint hotSpot;
    Qt::CursorShape shape = Qt::ArrowCursor;
    whenShown<HotspotDialog>("Form3", [&](HotspotDialog* d) {
      QTest::mouseMove(picture(d), QPoint(5, 7));
      shown = readouts(d);
      QTest::mouseClick(picture(d), Qt::LeftButton, {}, QPoint(5, 7));
      shape = testArea(d)->cursor().shape();
      hotSpot = testArea(d)->cursor().hotSpot();
      click(d, "cmdOK");
    });
    // The lambda fills the captured locals while the dialog is open, and they are checked only
    // after run() returns.
    QCOMPARE(f.run(), Result::Ok);
    QCOMPARE(shown, QString("5,7"));
    QCOMPARE(f.written, (QList<QPoint>{{5, 7}}));
    QCOMPARE(shape, Qt::BitmapCursor);
    QCOMPARE(hotSpot, QPoint(5, 7));
    QVERIFY(f.fakes.messages.shown.isEmpty());
  }

  // Each release writes its own point, and the later one, (10, 2), is the hot spot the test area
  // ends up wearing.
  void theLastReleaseCounts() {
    Fixture f;
    QPoint hotSpot;
    whenShown<HotspotDialog>("Form3", [&](HotspotDialog* d) {
      clickPixel(d, 3, 3);
      clickPixel(d, 10, 2);
      hotSpot = testArea(d)->cursor().hotSpot();
      click(d, "cmdOK");
    });
    QCOMPARE(f.run(), Result::Ok);
    QCOMPARE(f.written, (QList<QPoint>{{3, 3}, {10, 2}}));
    QCOMPARE(hotSpot, QPoint(10, 2));
  }

  void movesOffThePictureEmptyTheReadouts() {
    Fixture f;
    QStringList shown;
    whenShown<HotspotDialog>("Form3", [&](HotspotDialog* d) {
      // 31 is the last column of the 32-pixel-wide picture, so this move still counts as on it.
      QTest::mouseMove(picture(d), QPoint(31, 0));
      shown << readouts(d);
      QTest::mouseMove(d, QPoint(200, 60));  // the dialog's background
      shown << readouts(d);
      QTest::mouseMove(picture(d), QPoint(0, 31));
      shown << readouts(d);
      click(d, "cmdCancel");
    });
    f.run();
    // The middle "," shows that leaving the picture empties both fields; the third entry shows
    // that coming back fills them again.
    QCOMPARE(shown, (QStringList{"31,0", ",", "0,31"}));
    QVERIFY(f.written.isEmpty());  // moves write nothing
  }

  void draggedOffAndReleasedOnTheBackgroundGivesTopLeft() {
    Fixture f;
    QString whileOff;
    bool set = false;
    whenShown<HotspotDialog>("Form3", [&](HotspotDialog* d) {
      QTest::mouseMove(picture(d), QPoint(5, 7));
      QTest::mousePress(picture(d), Qt::LeftButton, {}, QPoint(5, 7));
      // The picture keeps the mouse: the moves and the release come to it,
      // at places off it, over the background.
      const QPoint off = picture(d)->mapFrom(d, QPoint(200, 60));
      QTest::mouseMove(picture(d), off);
      whileOff = readouts(d);
      QTest::mouseRelease(picture(d), Qt::LeftButton, {}, off);
      // Read before OK, while the dialog is still open, to show that a release off the picture
      // still sets a hot spot, one clamped to (0, 0).
      set = d->hotspotSet();
      click(d, "cmdOK");
    });
    QCOMPARE(f.run(), Result::Ok);
    QCOMPARE(whileOff, QString(","));
    QCOMPARE(f.written, (QList<QPoint>{{0, 0}}));
    QVERIFY(set);
  }

  void okWantsAHotspotFirst() {
    Fixture f;
    bool openAfterFirstOk = false;
    whenShown<HotspotDialog>("Form3", [&](HotspotDialog* d) {
      // With no hot spot yet, this OK is refused: one message (MSGX 29) is shown and the dialog
      // stays open until a pixel is clicked.
      click(d, "cmdOK");
      openAfterFirstOk = d->isVisible();
      clickPixel(d, 1, 2);
      click(d, "cmdOK");
    });
    QCOMPARE(f.run(), Result::Ok);
    QVERIFY(openAfterFirstOk);
    QCOMPARE(f.fakes.messages.shown.size(), 1);
    const auto& shown = f.fakes.messages.shown.front();
    QCOMPARE(shown.text, f.look.entry("MSGX", "29"));
    QCOMPARE(shown.title, QString("Quillet"));
    QCOMPARE(shown.buttons, Buttons::Ok);
  }

  // The image's own hot spot: shown in X and Y, and what OK writes when no
  // other was chosen. One the picture does not hold is no start.
  void itStartsAtTheImagesOwnHotspot_data() {
    QTest::addColumn<QPoint>("start");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("kept");
    // For a 32 x 32 picture the valid start runs from 0 to 31 on each axis. (32, 2) is one column
    // past the edge, so it shows empty fields and OK is refused.
    QTest::newRow("inside") << QPoint(5, 7) << "5,7" << true;
    QTest::newRow("last pixel") << QPoint(31, 31) << "31,31" << true;
    QTest::newRow("past the picture") << QPoint(32, 2) << "," << false;
  }
  void itStartsAtTheImagesOwnHotspot() {
    QFETCH(QPoint, start);
    QFETCH(QString, shown);
    QFETCH(bool, kept);
    Fixture f;
    QString readoutsAtStart;
    whenShown<HotspotDialog>("Form3", [&](HotspotDialog* d) {
      readoutsAtStart = readouts(d);
      click(d, "cmdOK");
      // Only the refused row is still open here; Cancel closes it, so every row finishes with the
      // dialog shut.
      if (d->isVisible()) click(d, "cmdCancel");
    });
    const Result result = f.dialog.run(f.picture, f.writer(), start);
    QCOMPARE(readoutsAtStart, shown);
    QCOMPARE(result, kept ? Result::Ok : Result::Cancelled);
    QCOMPARE(f.written, kept ? QList<QPoint>{start} : QList<QPoint>{});
    // A start the picture cannot hold leaves hotspot() empty, and nothing is written.
    QCOMPARE(f.dialog.hotspot(), kept ? std::optional<QPoint>(start) : std::nullopt);
    QCOMPARE(f.fakes.messages.shown.size(), kept ? 0 : 1);
  }

  // The write is still attempted and recorded, but its failure leaves the arrow cursor and no hot
  // spot, so OK shows one message and Cancel is needed to close the dialog.
  void aFailedWriteSetsNoHotspot() {
    Fixture f;
    f.failWrites = true;
    Qt::CursorShape shape = Qt::BitmapCursor;
    bool openAfterOk = false;
    whenShown<HotspotDialog>("Form3", [&](HotspotDialog* d) {
      clickPixel(d, 4, 4);
      shape = testArea(d)->cursor().shape();
      click(d, "cmdOK");
      openAfterOk = d->isVisible();
      click(d, "cmdCancel");
    });
    QCOMPARE(f.run(), Result::Cancelled);
    QCOMPARE(f.written, (QList<QPoint>{{4, 4}}));
    QCOMPARE(shape, Qt::ArrowCursor);
    QVERIFY(openAfterOk);
    QCOMPARE(f.fakes.messages.shown.size(), 1);
  }

  void cancelledEvenAfterAHotspot_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("Cancel") << "cancel";
    QTest::newRow("close box") << "close";
    QTest::newRow("Esc") << "escape";
  }
  // All three ways of closing give Cancelled even though (6, 6) was already written; the write
  // itself is not undone.
  void cancelledEvenAfterAHotspot() {
    QFETCH(QString, how);
    Fixture f;
    whenShown<HotspotDialog>("Form3", [how](HotspotDialog* d) {
      clickPixel(d, 6, 6);
      if (how == "cancel") click(d, "cmdCancel");
      if (how == "close") d->close();
      if (how == "escape") QTest::keyClick(d, Qt::Key_Escape);
    });
    QCOMPARE(f.run(), Result::Cancelled);
    QCOMPARE(f.written, (QList<QPoint>{{6, 6}}));
  }

  // The first opening sets a hot spot and draws a blue mark by dragging in the test area. The
  // second opening must show none of it: no hot spot, no marks, the arrow cursor, and an OK that
  // is refused until a new click.
  void eachOpeningStartsAfresh() {
    Fixture f;
    whenShown<HotspotDialog>("Form3", [](HotspotDialog* d) {
      clickPixel(d, 6, 6);
      QTest::mousePress(testArea(d), Qt::LeftButton, {}, QPoint(10, 10));
      QTest::mouseMove(testArea(d), QPoint(12, 10));
      QTest::mouseRelease(testArea(d), Qt::LeftButton, {}, QPoint(12, 10));
      click(d, "cmdCancel");
    });
    QCOMPARE(f.run(), Result::Cancelled);
    bool set = true;
    int marks = -1;
    Qt::CursorShape shape = Qt::BitmapCursor;
    bool openAfterOk = false;
    whenShown<HotspotDialog>("Form3", [&](HotspotDialog* d) {
      set = d->hotspotSet();
      marks = countMarks(blueMarks(testArea(d)));
      shape = testArea(d)->cursor().shape();
      click(d, "cmdOK");
      openAfterOk = d->isVisible();
      clickPixel(d, 2, 9);
      click(d, "cmdOK");
    });
    QCOMPARE(f.run(), Result::Ok);
    QVERIFY(!set);
    QCOMPARE(marks, 0);
    QCOMPARE(shape, Qt::ArrowCursor);
    QVERIFY(openAfterOk);  // a new release was needed
    // Both openings append to the same recorder, so the earlier (6, 6) stays first in the list.
    QCOMPARE(f.written, (QList<QPoint>{{6, 6}, {2, 9}}));
  }

  // Press at (10, 10), then two moves: only the points moved to, (11, 10) and (20, 30), are
  // marked, giving two blue pixels.
  void testAreaMarksBlueWhileTheButtonIsHeld() {
    Fixture f;
    QImage marks;
    whenShown<HotspotDialog>("Form3", [&](HotspotDialog* d) {
      QWidget* area = testArea(d);
      QTest::mousePress(area, Qt::LeftButton, {}, QPoint(10, 10));
      QTest::mouseMove(area, QPoint(11, 10));
      QTest::mouseMove(area, QPoint(20, 30));
      QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(20, 30));
      // Pressed again and released without moving: no mark.
      QTest::mouseClick(area, Qt::LeftButton, {}, QPoint(40, 40));
      marks = blueMarks(area);
      click(d, "cmdCancel");
    });
    f.run();
    QCOMPARE(countMarks(marks), 2);
    QCOMPARE(marks.pixelIndex(11, 10), 1);
    QCOMPARE(marks.pixelIndex(20, 30), 1);
    QCOMPARE(marks.pixelIndex(10, 10), 0);  // the press itself marks nothing
  }

  // A 24 x 16 transparent picture with a single green pixel. The grab must keep that size, show
  // the green pixel as it is, and show transparent pixels as white.
  void pictureIsShownAtItsSizeOnWhite() {
    Fixture f;
    f.picture = QImage(24, 16, QImage::Format_ARGB32);
    f.picture.fill(Qt::transparent);
    f.picture.setPixelColor(3, 4, QColor(0, 128, 0));
    QImage shown;
    whenShown<HotspotDialog>("Form3", [&](HotspotDialog* d) {
      shown = picture(d)->grab().toImage();
      click(d, "cmdCancel");
    });
    f.run();
    QCOMPARE(shown.size(), QSize(24, 16));
    QCOMPARE(shown.pixelColor(3, 4), QColor(0, 128, 0));
    QCOMPARE(shown.pixelColor(4, 4), QColor(Qt::white));
  }

  void aTypedHotspotIsWrittenWhenTheTypingEnds_data() {
    QTest::addColumn<QString>("ending");
    // The expected Result is stored as an int and compared after converting run()'s value back to
    // int.
    QTest::addColumn<int>("result");
    QTest::newRow("Enter in Y") << "enter" << int(Result::Ok);
    QTest::newRow("keypad Enter in Y") << "keypad" << int(Result::Ok);
    QTest::newRow("OK clicked") << "ok" << int(Result::Ok);
    QTest::newRow("Tab to Cancel, Enter") << "cancel" << int(Result::Cancelled);
  }
  void aTypedHotspotIsWrittenWhenTheTypingEnds() {
    QFETCH(QString, ending);
    QFETCH(int, result);
    Fixture f;
    QList<QPoint> writtenWhileTyping;
    QPoint hotSpot;
    whenShown<HotspotDialog>("Form3", [&](HotspotDialog* d) {
      auto* x = d->findChild<QLineEdit*>("txtX");
      auto* y = d->findChild<QLineEdit*>("txtY");
      x->setFocus();
      QTest::keyClicks(x, "5");
      y->setFocus();  // the typing in X ends: (5, 0) is written
      QTest::keyClicks(y, "17");
      writtenWhileTyping = f.written;
      if (ending == "enter") QTest::keyClick(y, Qt::Key_Return);
      if (ending == "keypad") QTest::keyClick(y, Qt::Key_Enter, Qt::KeypadModifier);
      if (ending == "ok") click(d, "cmdOK");
      if (ending == "cancel") {
        auto* cancel = d->findChild<QPushButton*>("cmdCancel");
        cancel->setFocus();
        QTest::keyClick(cancel, Qt::Key_Return);
      }
      // Read after each ending, including Cancel, to show that (5, 17) was written when the typing
      // in Y ended.
      hotSpot = testArea(d)->cursor().hotSpot();
    });
    QCOMPARE(int(f.run()), result);
    // Typing "17" into Y writes nothing by itself; only the move out of X has written so far.
    QCOMPARE(writtenWhileTyping, (QList<QPoint>{{5, 0}}));
    QCOMPARE(f.written, (QList<QPoint>{{5, 0}, {5, 17}}));
    QCOMPARE(hotSpot, QPoint(5, 17));
    QVERIFY(f.fakes.messages.shown.isEmpty());
  }

  void onlyPixelsOfThePictureCanBeTyped_data() {
    QTest::addColumn<QString>("typed");
    // For a 40 x 24 picture: "40" keeps "4" because 40 > 39, "3912" keeps "39", and Y keeps only
    // "3" of "39" because 39 > 23. Letters and signs are dropped, so "a-1.5" becomes "15".
    QTest::addColumn<QString>("keptX");  // columns 0 to 39
    QTest::addColumn<QString>("keptY");  // rows 0 to 23
    QTest::newRow("in the picture") << "23" << "23" << "23";
    QTest::newRow("last column") << "39" << "39" << "3";
    QTest::newRow("past the right edge") << "40" << "4" << "4";
    QTest::newRow("digits past it") << "3912" << "39" << "3";
    QTest::newRow("letters and signs") << "a-1.5" << "15" << "15";
  }
  void onlyPixelsOfThePictureCanBeTyped() {
    QFETCH(QString, typed);
    QFETCH(QString, keptX);
    QFETCH(QString, keptY);
    Fixture f;
    f.picture = QImage(40, 24, QImage::Format_ARGB32);
    f.picture.fill(Qt::white);
    QString shownX, shownY;
    whenShown<HotspotDialog>("Form3", [&](HotspotDialog* d) {
      auto* x = d->findChild<QLineEdit*>("txtX");
      auto* y = d->findChild<QLineEdit*>("txtY");
      QTest::keyClick(picture(d), Qt::Key_Tab);
      QTest::keyClicks(x, typed);
      shownX = x->text();
      QTest::keyClick(x, Qt::Key_Tab);  // Tab selects what Y shows: the typing replaces it
      QTest::keyClicks(y, typed);
      shownY = y->text();
      click(d, "cmdCancel");
    });
    f.run();
    QCOMPARE(shownX, keptX);
    QCOMPARE(shownY, keptY);
    // The first write comes when Tab leaves X, while Y still holds 0.
    QCOMPARE(f.written.first(), QPoint(keptX.toInt(), 0));
  }

  void arrowsOnThePictureMoveTheHotspot() {
    Fixture f;
    QString shown;
    bool startsOnThePicture = false;
    whenShown<HotspotDialog>("Form3", [&](HotspotDialog* d) {
      // Waits until the picture holds focus, because the keys below are sent to it.
      startsOnThePicture = QTest::qWaitFor([d] { return QApplication::focusWidget() == picture(d); });
      QWidget* p = picture(d);
      QTest::keyClick(p, Qt::Key_Space);                    // (0, 0): where nothing was set yet
      QTest::keyClick(p, Qt::Key_Left);                     // stays at the edge
      QTest::keyClick(p, Qt::Key_Right);                    // (1, 0)
      QTest::keyClick(p, Qt::Key_Down, Qt::ShiftModifier);  // (1, 4)
      QTest::keyClick(p, Qt::Key_Down);                     // (1, 5)
      // Nine Shift+Right presses from column 1 would reach 1 + 9 × 4 = 37, but the hot spot stops
      // at column 31.
      for (int i = 0; i < 9; ++i) QTest::keyClick(p, Qt::Key_Right, Qt::ShiftModifier);  // to the last column
      QTest::keyClick(p, Qt::Key_Up);                       // (31, 4)
      shown = readouts(d);
      QTest::keyClick(p, Qt::Key_Return);
    });
    QCOMPARE(f.run(), Result::Ok);
    QVERIFY(startsOnThePicture);
    QCOMPARE(shown, QString("31,4"));
    QCOMPARE(f.written.first(), QPoint(0, 0));
    // Entry 0 is the Space's (0, 0); from entry 2 on come the writes from Right, Shift+Down and
    // Down, in that order.
    QCOMPARE(f.written.mid(2, 3), (QList<QPoint>{{1, 0}, {1, 4}, {1, 5}}));
    QCOMPARE(f.written.last(), QPoint(31, 4));
    QVERIFY(f.fakes.messages.shown.isEmpty());
  }

  void theHotspotIsMarkedBesideThePictureAndTheFocusShown() {
    Fixture f;
    QImage focused, unfocused;
    QRect place;
    whenShown<HotspotDialog>("Form3", [&](HotspotDialog* d) {
      place = picture(d)->geometry();
      auto* x = d->findChild<QLineEdit*>("txtX");
      auto* y = d->findChild<QLineEdit*>("txtY");
      x->setFocus();
      QTest::keyClicks(x, "10");
      y->setFocus();
      QTest::keyClicks(y, "4");  // marked while it is typed, before it is written
      unfocused = d->grab().toImage();
      picture(d)->setFocus();
      QVERIFY(QTest::qWaitFor([d] { return picture(d)->hasFocus(); }));
      focused = d->grab().toImage();
      click(d, "cmdCancel");
    });
    f.run();
    const QColor mark = f.dialog.palette().color(QPalette::WindowText);
    const QColor ring = f.dialog.palette().color(QPalette::Highlight);
    // The marks sit 6 pixels above and 6 pixels left of the picture. Column 10 and row 4 are
    // marked with the typed values, while column 15 and row 9 stay unmarked.
    const int above = place.top() - 6;
    const int before = place.left() - 6;
    QCOMPARE(unfocused.pixelColor(place.left() + 10, above), mark);
    QVERIFY(unfocused.pixelColor(place.left() + 15, above) != mark);
    QCOMPARE(unfocused.pixelColor(before, place.top() + 4), mark);
    QVERIFY(unfocused.pixelColor(before, place.top() + 9) != mark);
    // The Highlight ring, 2 pixels outside the picture on both sides, appears only once the
    // picture has focus.
    QVERIFY(unfocused.pixelColor(place.left() - 2, place.top() + 20) != ring);
    QCOMPARE(focused.pixelColor(place.left() - 2, place.top() + 20), ring);
    QCOMPARE(focused.pixelColor(place.right() + 2, place.top() + 20), ring);
  }

  void controlsAreNamed_data() {
    QTest::addColumn<QString>("language");
    QTest::newRow("English") << "English";
    QTest::newRow("German") << "German";
  }
  void controlsAreNamed() {
    QFETCH(QString, language);
    Fixture f(language);
    QStringList names;
    whenShown<HotspotDialog>("Form3", [&](HotspotDialog* d) {
      for (const char* name : {"picIco", "txtX", "txtY", "picTestArea"})
        names << QAccessible::queryAccessibleInterface(d->findChild<QWidget*>(name))->text(QAccessible::Name);
      click(d, "cmdCancel");
    });
    f.run();
    // The label text doubles "&" so that it shows as one; the accessible name carries the single
    // "&".
    const QString testArea = f.look.entry("Form3", "Label3").replace("&&", "&");
    QCOMPARE(names, (QStringList{f.look.entry("Form3", "picIco.Name"), "X", "Y", testArea}));
    QCOMPARE(names.first(), language == "English" ? QString("Image") : QString("Bild"));
  }

  void translatedWithItsOwnSection() {
    Fixture f("German");
    QString title, caption, cancel;
    QImage label3, plain;
    whenShown<HotspotDialog>("Form3", [&](HotspotDialog* d) {
      title = d->windowTitle();
      auto* testCaption = d->findChild<QLabel*>("Label3");
      caption = testCaption->text();
      cancel = d->findChild<QPushButton*>("cmdCancel")->text();
      // "&&" shows as one "&": the caption looks like its text with a single one.
      QLabel single(QString(caption).replace("&&", "&"), d);
      single.setGeometry(testCaption->geometry());
      single.show();
      label3 = testCaption->grab().toImage();
      plain = single.grab().toImage();
      click(d, "cmdCancel");
    });
    f.run();
    QCOMPARE(title, f.look.entry("Form3", "Form3"));
    QCOMPARE(caption, f.look.entry("Form3", "Label3"));
    // The German Label3 text contains "&&", so the comparison below really tests how the escape is
    // shown.
    QVERIFY(caption.contains("&&"));
    QCOMPARE(cancel, f.look.entry("Form3", "cmdCancel"));
    QVERIFY(label3 == plain);
  }
};

// QTEST_MAIN provides main(), creating the application before any test slot runs.
QTEST_MAIN(HotspotDialogTest)
#include "hotspot_dialog_test.moc"
