// The import window: the scrolled view of a large picture, dragging out an
// area, the previews and what Import, Cancel and the close control give back.
#include "ui/import/import_window.h"

#include <cstdlib>

#include <QAccessible>
#include <QApplication>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>

#include "core/import/import_scaling.h"
#include "dialog_driver.h"
#include "platform/testing/fakes.h"
#include "ui/document/picture_raster.h"

using namespace quillet;
using namespace quillet::ui;
using namespace quillet::ui::testing;
using quillet::platform::Buttons;

// Registers the optional raster with Qt's meta-type system, so the result of choose can be carried
// in a QVariant.
Q_DECLARE_METATYPE(std::optional<quillet::ImageRaster>)

namespace {

// The transparent colour every choose call gets unless a test passes another; crop and
// rasterFromPicture read pictures against it too.
constexpr ColorRef kHole = kStartTransparentColor;
// The Label2 text the window is expected to show when its transparent colour is kHole, checked as
// it stands, spacing included.
const QString kTransparentText = "Transparent Color -  RGB (197, 197, 197)";

// Every pixel its own colour, none of them the transparent one.
QImage pictureOf(int width, int height) {
  // Red is the column and green the row, both modulo 256, and blue adds 64 per 256 columns and 16
  // per 256 rows; for example (300, 10) gives (44, 10, 64). Every pixel therefore differs from
  // every other in pictures up to 1024 by 1024.
  QImage picture(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) picture.setPixel(x, y, qRgb(x % 256, y % 256, (x / 256) * 64 + (y / 256) * 16));
  return picture;
}

// The pixels of `area` of `picture`, as the import reads them.
ImageRaster crop(const QImage& picture, const QRect& area) {
  // The whole picture is read first, so the expected pixels go through the same conversion as the
  // import's own. The area is expected to lie inside the picture, and every caller passes one that
  // does.
  const ImageRaster all = rasterFromPicture(picture, kHole);
  // Starts filled with the transparent colour; each pixel is then overwritten from the picture.
  ImageRaster out(area.width(), area.height(), kHole);
  for (int y = 0; y < area.height(); ++y)
    for (int x = 0; x < area.width(); ++x) out.pset(x, y, static_cast<ColorRef>(all.point(area.x() + x, area.y() + y)));
  return out;
}

template <class W>
W* child(QWidget* d, const char* name) {
  // Looks the child up by object name and type, so it yields null when the window has no such
  // child.
  return d->findChild<W*>(name);
}
QWidget* picInner(QWidget* d) { return child<QWidget>(d, "picInner"); }
QFrame* picOuter(QWidget* d) { return child<QFrame>(d, "picOuter"); }
// Clicks the centre of the named push button, as a user would; the tests use Command1 for Import
// and Command2 for Cancel.
void click(QWidget* d, const char* button) { QTest::mouseClick(child<QPushButton>(d, button), Qt::LeftButton); }

// The points are in picInner's coordinates, so they are picture pixels. Between press and release
// come two moves, to the midpoint and then to the end, so the window sees a drag in progress and
// not just a press and release. For example, (10, 20) to (40, 50) passes through (25, 35).
void drag(QWidget* d, QPoint from, QPoint to, Qt::MouseButton button = Qt::LeftButton) {
  QTest::mousePress(picInner(d), button, {}, from);
  QTest::mouseMove(picInner(d), (from + to) / 2);
  QTest::mouseMove(picInner(d), to);
  QTest::mouseRelease(picInner(d), button, {}, to);
}

// Where the picture's pixel `p` is inside the view's bordered frame.
QPoint inView(QWidget* d, QPoint p) {
  // Maps the pixel into picOuter and then subtracts the frame's border. The result is (0, 0)
  // exactly when that pixel sits in the view's top-left corner, whatever the scroll or centring.
  return picInner(d)->mapTo(picOuter(d), p) - picOuter(d)->contentsRect().topLeft();
}

// Members are built in declaration order, so the fakes and the look exist before the window that
// is given their message box, texts and skin.
struct Fixture {
  explicit Fixture(const QString& language = "English") : look(language) {}
  platform::testing::FakeServices fakes;
  ShippedLook look;
  ImportWindow window{&fakes.messages, look.texts, look.skin, nullptr};

  // Unless the test says otherwise, the target is a 64 x 64 icon and the transparent colour is
  // kHole. The callback registered with whenShown runs while this call has the window up, and the
  // button it presses decides what comes back.
  std::optional<ImageRaster> choose(const QImage& picture, IconSize target = {64, 64}, ColorRef transparent = kHole) {
    return window.choose(picture, target, transparent);
  }
};

}  // namespace

class ImportWindowTest : public QObject {
  Q_OBJECT
 private slots:
  // failure starts as "not shown" and is cleared only at the callback's end. It stays set if the
  // callback never ran or if a check inside it returned early.
  void aLargePictureScrollsUnderTheView() {
    Fixture f;
    const QImage picture = pictureOf(640, 480);
    QString failure = "not shown";
    whenShown<ImportWindow>("MDIForm1", [&](ImportWindow* d) {
      auto* vbar = child<QScrollBar>(d, "vbarScroller");
      auto* hbar = child<QScrollBar>(d, "hbarScroller");
      QVERIFY(vbar->isVisible() && hbar->isVisible());
      const QRect inner = picOuter(d)->contentsRect();
      const QRect outer = picOuter(d)->geometry();
      // The view sits in frmScroll's top-left corner, with the horizontal bar just below it and
      // the vertical bar just to its right. Together they fill frmScroll exactly, as the next four
      // checks require.
      QCOMPARE(outer.topLeft(), QPoint(0, 0));
      QCOMPARE(hbar->geometry(), QRect(0, outer.bottom() + 1, outer.width(), hbar->height()));
      QCOMPARE(vbar->geometry(), QRect(outer.right() + 1, 0, vbar->width(), outer.height()));
      QCOMPARE(outer.right() + 1 + vbar->width(), child<QWidget>(d, "frmScroll")->width());
      QCOMPARE(outer.bottom() + 1 + hbar->height(), child<QWidget>(d, "frmScroll")->height());
      // The range is the part of the picture that does not fit. For a view 300 pixels high, 480 -
      // 300 gives a maximum of 180.
      QCOMPARE(vbar->maximum(), 480 - inner.height());
      QCOMPARE(hbar->maximum(), 640 - inner.width());
      QCOMPARE(vbar->pageStep(), inner.height());
      // A step of the arrow is a fifth of the view, rounded: a 301 pixel view steps qRound(60.2) =
      // 60.
      QCOMPARE(vbar->singleStep(), qRound(inner.height() / 5.0));
      QCOMPARE(hbar->singleStep(), qRound(inner.width() / 5.0));
      QCOMPARE(inView(d, QPoint(0, 0)), QPoint(0, 0));
      // At the bottom the picture's last row meets the view's last row, so the view shows no empty
      // space beyond the picture.
      vbar->setValue(vbar->maximum());
      // The last row sits on the view's last row; the left edge stays put.
      QCOMPARE(inView(d, QPoint(0, 479)), QPoint(0, inner.height() - 1));
      // Scrolling 100 pixels across puts column 100 at the view's left edge; the vertical position
      // set before stays.
      hbar->setValue(100);
      QCOMPARE(inView(d, QPoint(100, 479)), QPoint(0, inner.height() - 1));
      failure.clear();
      click(d, "Command2");
    });
    // Cancel gives nothing back.
    QCOMPARE(f.choose(picture), std::nullopt);
    QCOMPARE(failure, QString());
  }

  void aLargerWindowGivesTheViewTheRoom() {
    Fixture f;
    QString failure = "not shown";
    whenShown<ImportWindow>("MDIForm1", [&](ImportWindow* d) {
      QVERIFY(child<QScrollBar>(d, "vbarScroller")->isVisible());
      // At 720 x 720 a 640 x 480 picture fits, so both bars must go and the view takes all of
      // frmScroll.
      d->resize(720, 720);
      auto* frmScroll = child<QWidget>(d, "frmScroll");
      auto* frmSelect = child<QWidget>(d, "frmSelect");
      // frmScroll fills the width above frmSelect, and frmSelect keeps its own height below it.
      QCOMPARE(frmScroll->geometry(), QRect(0, 0, 720, 720 - frmSelect->height()));
      QCOMPARE(frmSelect->geometry().topLeft(), QPoint(0, frmScroll->height()));
      QCOMPARE(frmSelect->width(), frmScroll->width());
      QVERIFY(!child<QScrollBar>(d, "vbarScroller")->isVisible());
      QVERIFY(!child<QScrollBar>(d, "hbarScroller")->isVisible());
      QCOMPARE(picOuter(d)->size(), frmScroll->size());
      const QSize view = picOuter(d)->contentsRect().size();
      // The picture is centred in the room left over. With a 716 pixel wide view, for example,
      // (716 - 640) / 2 = 38 pixels are free on the left.
      QCOMPARE(inView(d, QPoint(0, 0)), QPoint((view.width() - 640) / 2, (view.height() - 480) / 2));
      failure.clear();
      click(d, "Command2");
    });
    f.choose(pictureOf(640, 480));
    QCOMPARE(failure, QString());
  }

  // The last two rows each need a single bar at first. Taking that bar's thickness from the room,
  // which is more than 3 pixels, then makes the other side too small as well, so both bars appear.
  void barsAppearOnlyWhenNeeded_data() {
    // The picture's size as an offset from the room the view has without
    // bars; `across` and `down` are the bars expected.
    QTest::addColumn<int>("dw");
    // Negative numbers make the picture smaller than the room, and zero makes it exactly as large.
    QTest::addColumn<int>("dh");
    QTest::addColumn<bool>("across");
    QTest::addColumn<bool>("down");
    QTest::newRow("fits") << -10 << -10 << false << false;
    QTest::newRow("exactly fits") << 0 << 0 << false << false;
    QTest::newRow("wider") << 10 << -100 << true << false;
    QTest::newRow("higher") << -100 << 10 << false << true;
    QTest::newRow("both") << 10 << 10 << true << true;
    QTest::newRow("higher, then too wide beside the bar") << -3 << 10 << true << true;
    QTest::newRow("wider, then too high above the bar") << 10 << -3 << true << true;
  }
  void barsAppearOnlyWhenNeeded() {
    QFETCH(int, dw);
    QFETCH(int, dh);
    QFETCH(bool, across);
    QFETCH(bool, down);
    Fixture f;
    // The room is frmScroll less picOuter's frame on both sides, measured before the window is
    // shown, since a hidden window's layout does not depend on the picture.
    const QSize room = f.window.findChild<QWidget*>("frmScroll")->size() -
                       QSize(2, 2) * f.window.findChild<QFrame*>("picOuter")->frameWidth();
    QString seen = "not shown";
    whenShown<ImportWindow>("MDIForm1", [&](ImportWindow* d) {
      auto* vbar = child<QScrollBar>(d, "vbarScroller");
      auto* hbar = child<QScrollBar>(d, "hbarScroller");
      const QSize frame = child<QWidget>(d, "frmScroll")->size();
      // The view is expected to take whatever the visible bars leave of frmScroll.
      const QSize view = frame - QSize(vbar->isVisible() ? vbar->width() : 0, hbar->isVisible() ? hbar->height() : 0);
      // The horizontal bar, the vertical bar and whether the view fills its room are formatted as
      // one string, so a single comparison reports all three.
      seen = QString("%1 %2 %3").arg(hbar->isVisible()).arg(vbar->isVisible()).arg(picOuter(d)->size() == view);
      click(d, "Command2");
    });
    // The picture is sized relative to the room, so the rows stay right if the window's layout
    // changes.
    f.choose(pictureOf(room.width() + dw, room.height() + dh));
    // Formatted in the same way as seen, so "1 0 1" means horizontal bar, no vertical bar, view
    // correct.
    QCOMPARE(seen, QString("%1 %2 1").arg(across).arg(down));
  }

  void aSmallPictureIsCentredWithoutBars() {
    Fixture f;
    QString failure = "not shown";
    whenShown<ImportWindow>("MDIForm1", [&](ImportWindow* d) {
      QVERIFY(!child<QScrollBar>(d, "vbarScroller")->isVisible());
      QVERIFY(!child<QScrollBar>(d, "hbarScroller")->isVisible());
      QCOMPARE(picOuter(d)->size(), child<QWidget>(d, "frmScroll")->size());
      const QSize view = picOuter(d)->contentsRect().size();
      // picInner is exactly the picture's size: one picture pixel to one screen pixel.
      QCOMPARE(picInner(d)->size(), QSize(100, 80));
      QCOMPARE(inView(d, QPoint(0, 0)), QPoint((view.width() - 100) / 2, (view.height() - 80) / 2));
      // No area is chosen before any drag, so no outline is shown.
      QVERIFY(!child<QWidget>(d, "shRect")->isVisible());
      failure.clear();
      click(d, "Command2");
    });
    f.choose(pictureOf(100, 80));
    QCOMPARE(failure, QString());
  }

  void dragsInEitherDirectionChooseTheSameArea_data() {
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<int>("button");
    // Each row expects the area normalised to its top-left corner, whichever corner the drag
    // started from.
    QTest::newRow("forward") << QPoint(10, 20) << QPoint(40, 50) << QRect(10, 20, 30, 30) << int(Qt::LeftButton);
    QTest::newRow("backward") << QPoint(40, 50) << QPoint(10, 20) << QRect(10, 20, 30, 30) << int(Qt::LeftButton);
    QTest::newRow("up and right") << QPoint(10, 50) << QPoint(40, 20) << QRect(10, 20, 30, 30) << int(Qt::LeftButton);
    // The right button drags out an area just as the left one does.
    QTest::newRow("right button") << QPoint(40, 20) << QPoint(10, 50) << QRect(10, 20, 30, 30) << int(Qt::RightButton);
    // The drag's end is clipped to the 100 x 80 picture: from (60, 50), that leaves 100 - 60 = 40
    // by 80 - 50 = 30.
    QTest::newRow("beyond the far corner")
        << QPoint(60, 50) << QPoint(150, 130) << QRect(60, 50, 40, 30) << int(Qt::LeftButton);
    // Clipping at zero works the same way: from (30, 20) to (-40, -35), the area is (0, 0) to (30,
    // 20).
    QTest::newRow("beyond the near corner")
        << QPoint(30, 20) << QPoint(-40, -35) << QRect(0, 0, 30, 20) << int(Qt::LeftButton);
  }
  void dragsInEitherDirectionChooseTheSameArea() {
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(QRect, area);
    QFETCH(int, button);
    Fixture f;
    const QImage picture = pictureOf(100, 80);
    QRect outline;
    whenShown<ImportWindow>("MDIForm1", [&](ImportWindow* d) {
      drag(d, from, to, Qt::MouseButton(button));
      auto* shRect = child<QWidget>(d, "shRect");
      // When no outline is shown, outline stays an empty rectangle, and the comparison below
      // fails.
      if (shRect->isVisible()) outline = shRect->geometry();
      click(d, "Command1");
    });
    // Within the 64 x 64 icon nothing is scaled: the area comes back as it is.
    QCOMPARE(f.choose(picture), std::optional<ImageRaster>(crop(picture, area)));
    QCOMPARE(outline, area);
    // An area existed, so Import gave no message.
    QVERIFY(f.fakes.messages.shown.isEmpty());
  }

  // The import's in-place form keeps each pixel's straight alpha; clear
  // pixels and opaque ones of the transparent colour become the hole.
  void editorColorsKeepAlpha_data() {
    // Each row writes one pixel into a 3 x 2 picture of the given format and expects one 32-bit
    // word back.
    QTest::addColumn<QImage::Format>("format");
    QTest::addColumn<QRgb>("pixel");
    QTest::addColumn<quint32>("word");  // 0xAABBGGRR
    // The hole is the transparent colour at full alpha, whatever the pixel's own colour was.
    const quint32 hole = kHole | 0xFF000000u;
    // The channels reverse into 0xAABBGGRR order: red 10 is 0x0A in the low byte, green 20 is
    // 0x14, blue 30 is 0x1E, and alpha 255 is 0xFF on top.
    QTest::newRow("opaque") << QImage::Format_ARGB32 << qRgba(10, 20, 30, 255) << quint32(0xFF1E140Au);
    // Alpha 100 is 0x64. The colour channels stay as given, without premultiplying.
    QTest::newRow("alpha 100") << QImage::Format_ARGB32 << qRgba(10, 20, 30, 100) << quint32(0x641E140Au);
    QTest::newRow("alpha 1") << QImage::Format_ARGB32 << qRgba(10, 20, 30, 1) << quint32(0x011E140Au);
    // A fully clear pixel becomes the hole, whatever colour it carried.
    QTest::newRow("clear") << QImage::Format_ARGB32 << qRgba(10, 20, 30, 0) << hole;
    QTest::newRow("the transparent colour, opaque") << QImage::Format_ARGB32 << (toDisplayRgb(kHole) | 0xFF000000u)
                                                    << hole;
    // The transparent colour becomes the hole only when it is opaque. At alpha 90 it is kept as a
    // colour with alpha 90.
    QTest::newRow("the transparent colour at alpha 90")
        << QImage::Format_ARGB32 << ((toDisplayRgb(kHole) & 0x00FFFFFFu) | (90u << 24))
        << quint32(kHole | (90u << 24));
    // In RGB32 the top byte means nothing, so the zero there reads as fully opaque. 0x0A141E is
    // red 10, green 20, blue 30, the same word as the opaque row.
    QTest::newRow("RGB32 is opaque whatever its top byte") << QImage::Format_RGB32 << QRgb(0x000A141Eu)
                                                           << quint32(0xFF1E140Au);
  }
  void editorColorsKeepAlpha() {
    QFETCH(QImage::Format, format);
    QFETCH(QRgb, pixel);
    QFETCH(quint32, word);
    // Filled with zero, the other five pixels are clear in ARGB32. Writing through scanLine sets
    // one raw 32-bit pixel, at column 2 of row 1, in both formats used.
    QImage picture(3, 2, format);
    picture.fill(0u);
    reinterpret_cast<QRgb*>(picture.scanLine(1))[2] = pixel;
    // The picture is given up to the conversion, which may reuse its memory; the result is always
    // RGBA8888.
    const QImage colors = editorColorsInPlace(std::move(picture), kHole);
    QCOMPARE(colors.format(), QImage::Format_RGBA8888);
    const PixelView view = pixelsOf(colors);
    QCOMPARE(view.topByte, TopByte::Alpha);
    // pixels is indexed in 32-bit words with a stride in words, so row 1, column 2 sits at stride
    // + 2.
    QCOMPARE(quint32(view.pixels[view.stride + 2]), word);
  }

  // The picture and the previews show partly transparent pixels over the
  // transparent colour.
  void softPixelsShowOverTheTransparentColour() {
    Fixture f;
    QImage picture(100, 80, QImage::Format_ARGB32);
    // The whole picture is blue at alpha 100, so every shown pixel should be that blue blended
    // over the transparent colour.
    picture.fill(qRgba(0, 0, 255, 100));
    QImage shown, fill;
    whenShown<ImportWindow>("MDIForm1", [&](ImportWindow* d) {
      // A 4 x 4 grab of the view's top-left corner; pixel (1, 1) is checked, away from the grab's
      // own edge.
      shown = child<QWidget>(d, "picInner")->grab(QRect(0, 0, 4, 4)).toImage().convertToFormat(QImage::Format_RGB32);
      drag(d, QPoint(5, 6), QPoint(35, 26));
      // The fill preview of the area dragged out just before.
      fill = child<QWidget>(d, "picFill")->grab().toImage().convertToFormat(QImage::Format_RGB32);
      click(d, "Command2");
    });
    f.choose(picture);
    // The expected colour is computed by the program's own blending, the same path the previews
    // take.
    const QRgb over = toDisplayRgb(blendedOver(pixelWithAlpha(rgb(0, 0, 255), 100, kHole), kHole));
    // The toolkit's own blending may round the other way.
    const auto near = [](QRgb a, QRgb b) {
      return std::abs(qRed(a) - qRed(b)) <= 1 && std::abs(qGreen(a) - qGreen(b)) <= 1 &&
             std::abs(qBlue(a) - qBlue(b)) <= 1;
    };
    QVERIFY2(near(shown.pixel(1, 1), over), qPrintable(QString::number(shown.pixel(1, 1), 16)));
    // The preview is compared exactly, and only the view within 1 per channel.
    QCOMPARE(fill.pixel(3, 3), over);
  }

  void thePreviewsShowTheAreaPixelForPixel() {
    Fixture f;
    const QImage picture = pictureOf(100, 80);
    QImage fill, ratio;
    whenShown<ImportWindow>("MDIForm1", [&](ImportWindow* d) {
      // The drag chooses (5, 6) to (35, 26), an area of 30 x 20.
      drag(d, QPoint(5, 6), QPoint(35, 26));
      fill = child<QWidget>(d, "picFill")->grab().toImage().convertToFormat(QImage::Format_RGB32);
      ratio = child<QWidget>(d, "picRatio")->grab().toImage().convertToFormat(QImage::Format_RGB32);
      click(d, "Command2");
    });
    f.choose(picture);
    // The expected pixels go from picture to raster and back to a picture, the way the previews
    // are drawn.
    const QImage expected = pictureFromRaster(crop(picture, QRect(5, 6, 30, 20)));
    // An area smaller than the target is not enlarged: both are the area itself.
    QCOMPARE(fill.size(), QSize(30, 20));
    // For a 30 x 20 area both previews keep that size, because it is under the 64 x 64 target.
    QCOMPARE(ratio.size(), QSize(30, 20));
    for (const QImage& shown : {fill, ratio}) {
      for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x) {
          const QRgb want = expected.pixel(x, y);
          // Stops at the first differing pixel and names it, rather than comparing whole images.
          if (shown.pixel(x, y) != want) QFAIL(qPrintable(QString("pixel %1,%2").arg(x).arg(y)));
        }
    }
  }

  void aThinDragKeepsTheLastArea() {
    Fixture f;
    const QImage picture = pictureOf(100, 80);
    whenShown<ImportWindow>("MDIForm1", [&](ImportWindow* d) {
      // This drag sets the area (10, 10, 20, 30).
      drag(d, QPoint(10, 10), QPoint(30, 40));
      // A drag one pixel wide, or one of no size, leaves the area chosen before in place.
      drag(d, QPoint(50, 10), QPoint(51, 60));  // one pixel wide
      drag(d, QPoint(50, 10), QPoint(50, 10));  // a click
      click(d, "Command1");
    });
    // The first drag's area is what comes back.
    QCOMPARE(f.choose(picture), std::optional<ImageRaster>(crop(picture, QRect(10, 10, 20, 30))));
  }

  void doubleClickTakesTheWholePicture() {
    Fixture f;
    const QImage picture = pictureOf(100, 80);
    QRect outline;
    whenShown<ImportWindow>("MDIForm1", [&](ImportWindow* d) {
      drag(d, QPoint(10, 10), QPoint(30, 40));
      // The double-click replaces the dragged area with the whole picture, wherever it lands.
      QTest::mouseDClick(picInner(d), Qt::LeftButton, {}, QPoint(50, 50));
      outline = child<QWidget>(d, "shRect")->geometry();
      click(d, "Command1");
    });
    const ImageRaster all = rasterFromPicture(picture, kHole);
    // 100 x 80 is larger than the 64 x 64 target, so the result is the whole picture scaled by
    // Fill, as fillPreview gives it.
    QCOMPARE(f.choose(picture), std::optional<ImageRaster>(fillPreview(all, {0, 0, 100, 80}, {64, 64}, kHole)));
    QCOMPARE(outline, QRect(0, 0, 100, 80));
  }

  void aspectRatioOfALandscapeLeavesTransparentRowsBelow() {
    Fixture f;
    whenShown<ImportWindow>("MDIForm1", [&](ImportWindow* d) {
      // The whole 640 x 480 picture is chosen and then imported with Aspect Ratio.
      QTest::mouseDClick(picInner(d), Qt::LeftButton, {}, QPoint(20, 20));
      QTest::mouseClick(child<QRadioButton>(d, "OptRatio"), Qt::LeftButton);
      click(d, "Command1");
    });
    const std::optional<ImageRaster> result = f.choose(pictureOf(640, 480));
    QVERIFY(result);
    // The result keeps the full target size even though the picture does not fill it.
    QCOMPARE(result->width(), 64);
    QCOMPARE(result->height(), 64);
    QString rows;
    for (int y = 0; y < 64; ++y) {
      int holes = 0;
      for (int x = 0; x < 64; ++x) holes += static_cast<ColorRef>(result->point(x, y)) == kHole;
      // A row counts as '#' with no hole pixel, '.' when every pixel is a hole, and '?' when
      // mixed.
      rows += holes == 0 ? '#' : holes == 64 ? '.' : '?';
    }
    // 640 x 480 scaled to 64 pixels wide is 64 * 480 / 640 = 48 rows high. The 16 rows left below
    // are transparent.
    QCOMPARE(rows, QString(48, '#') + QString(16, '.'));
  }

  void importWithoutAnAreaAsksForOne() {
    Fixture f;
    bool openAfterImport = false;
    whenShown<ImportWindow>("MDIForm1", [&](ImportWindow* d) {
      click(d, "Command1");
      // Import without an area shows a message and leaves the window open, so Cancel is still
      // needed to close it.
      openAfterImport = d->isVisible();
      click(d, "Command2");
    });
    QCOMPARE(f.choose(pictureOf(200, 100)), std::nullopt);
    QVERIFY(openAfterImport);
    QCOMPARE(f.fakes.messages.shown.size(), 1);
    const auto& shown = f.fakes.messages.shown.front();
    // The message text comes from the language file's MSGX section, entry 44, so the test does not
    // depend on the language.
    QCOMPARE(shown.text, f.look.entry("MSGX", "44"));
    QCOMPARE(shown.title, QString("Quillet"));
    // A single OK button, under the program's title.
    QCOMPARE(shown.buttons, Buttons::Ok);
  }

  void cancelAndCloseGiveNothing_data() {
    QTest::addColumn<bool>("close");
    QTest::newRow("Cancel") << false;
    // Closing the window through the close control counts as Cancel.
    QTest::newRow("close control") << true;
  }
  void cancelAndCloseGiveNothing() {
    QFETCH(bool, close);
    Fixture f;
    bool areaShown = false;
    whenShown<ImportWindow>("MDIForm1", [&](ImportWindow* d) {
      drag(d, QPoint(10, 10), QPoint(60, 60));
      areaShown = child<QWidget>(d, "shRect")->isVisible();
      if (close)
        d->close();
      else
        click(d, "Command2");
    });
    // Either way the dragged area is dropped, the window closes and no message appears.
    QCOMPARE(f.choose(pictureOf(200, 100)), std::nullopt);
    QVERIFY(areaShown);
    QVERIFY(!f.window.isVisible());
    QVERIFY(f.fakes.messages.shown.isEmpty());
  }

  void everyShowingStartsAfresh() {
    Fixture f;
    whenShown<ImportWindow>("MDIForm1", [&](ImportWindow* d) {
      // Leaves an area, Aspect Ratio and a scroll position behind for the second showing to
      // ignore.
      drag(d, QPoint(10, 10), QPoint(60, 60));
      QTest::mouseClick(child<QRadioButton>(d, "OptRatio"), Qt::LeftButton);
      child<QScrollBar>(d, "hbarScroller")->setValue(50);
      click(d, "Command2");
    });
    f.choose(pictureOf(600, 100));
    QString state = "not shown";
    whenShown<ImportWindow>("MDIForm1", [&](ImportWindow* d) {
      state = QString("fill %1, rectangle %2, scrolled %3, preview %4")
                  .arg(child<QRadioButton>(d, "OptFill")->isChecked())
                  .arg(child<QWidget>(d, "shRect")->isVisible())
                  .arg(child<QScrollBar>(d, "hbarScroller")->value())
                  .arg(child<QWidget>(d, "picFill")->grab().toImage().pixel(0, 0) == toDisplayRgb(kHole) ? "empty"
                                                                                                         : "drawn");
      // With no area carried over, Import asks for one; this accounts for the single message
      // counted below.
      click(d, "Command1");  // no area yet
      click(d, "Command2");
    });
    QCOMPARE(f.choose(pictureOf(600, 100)), std::nullopt);
    QCOMPARE(state, QString("fill 1, rectangle 0, scrolled 0, preview empty"));
    QCOMPARE(f.fakes.messages.shown.size(), 1);
  }

  void labelsTellTheSizeAndTheTransparentColour() {
    Fixture f;
    QString label1, label2;
    QSize previewAtFirst;
    whenShown<ImportWindow>("MDIForm1", [&](ImportWindow* d) {
      label1 = child<QLabel>(d, "Label1")->text();
      label2 = child<QLabel>(d, "Label2")->text();
      previewAtFirst = child<QWidget>(d, "picFill")->size();
      click(d, "Command2");
    });
    // The target is 32 x 48 and the transparent colour is kHole.
    f.choose(pictureOf(200, 100), {32, 48});
    // The fill preview is the target's size before any area is chosen.
    QCOMPARE(previewAtFirst, QSize(32, 48));
    QCOMPARE(label1, QString("The chosen area will be scaled to 32X48 pixels."));
    // The label is built from two language entries with the size between them, written as width,
    // X, height.
    QCOMPARE(label1, f.look.entry("MSGX", "32") + " 32X48 " + f.look.entry("MSGX", "33"));
    QCOMPARE(label2, kTransparentText);
    // Another transparent colour is named by its numbers.
    whenShown<ImportWindow>("MDIForm1", [&](ImportWindow* d) {
      label2 = child<QLabel>(d, "Label2")->text();
      click(d, "Command2");
    });
    // A transparent colour other than the default is spelt out as its three channel values.
    f.choose(pictureOf(200, 100), {32, 48}, rgb(1, 2, 250));
    QCOMPARE(label2, QString("Transparent Color - RGB (1, 2, 250)"));
  }

  void theWholePictureByKeyOrButton_data() {
    QTest::addColumn<QString>("how");
    // Each row first drags out an area and then asks for the whole picture in one way; the whole
    // picture must replace the area.
    QTest::newRow("Ctrl+A") << "ctrl+a";
    // Ctrl+A works even when the focus is on a button rather than on the picture.
    QTest::newRow("Ctrl+A on a button") << "ctrl+a on cancel";
    QTest::newRow("Whole Picture, Space") << "space";
    QTest::newRow("Whole Picture, Enter") << "enter";
    QTest::newRow("Whole Picture clicked") << "click";
  }
  void theWholePictureByKeyOrButton() {
    QFETCH(QString, how);
    Fixture f;
    const QImage picture = pictureOf(100, 80);
    QRect outline;
    bool openAfter = false;
    whenShown<ImportWindow>("MDIForm1", [&](ImportWindow* d) {
      // The window must be active first, or Ctrl+A does not reach it.
      QVERIFY(QTest::qWaitForWindowActive(d));  // Ctrl+A is the active window's
      drag(d, QPoint(10, 10), QPoint(30, 40));
      auto* whole = child<QPushButton>(d, "cmdWhole");
      if (how == "ctrl+a") QTest::keyClick(picInner(d), Qt::Key_A, Qt::ControlModifier);
      if (how == "ctrl+a on cancel") {
        child<QPushButton>(d, "Command2")->setFocus();
        QTest::keyClick(child<QPushButton>(d, "Command2"), Qt::Key_A, Qt::ControlModifier);
      }
      if (how == "space" || how == "enter") {
        whole->setFocus();
        QTest::keyClick(whole, how == "space" ? Qt::Key_Space : Qt::Key_Return);
      }
      if (how == "click") click(d, "cmdWhole");
      outline = child<QWidget>(d, "shRect")->geometry();
      openAfter = d->isVisible();
      click(d, "Command1");
    });
    const ImageRaster all = rasterFromPicture(picture, kHole);
    QCOMPARE(f.choose(picture), std::optional<ImageRaster>(fillPreview(all, {0, 0, 100, 80}, {64, 64}, kHole)));
    QCOMPARE(outline, QRect(0, 0, 100, 80));
    QVERIFY(openAfter);  // Enter on "Whole Picture" presses it, not Import
    // The area stays known after the window has closed.
    QCOMPARE(f.window.chosenArea(), QRect(0, 0, 100, 80));
  }

  // The keys move the area: 1 pixel for plain arrows, 10 with Shift. Ctrl moves the right or
  // bottom edge instead of the whole area, and Ctrl+Shift does so by 10.
  void arrowsMoveTheAreaAndCtrlArrowsItsEdges() {
    Fixture f;
    const QImage picture = pictureOf(200, 100);
    QStringList areas;
    whenShown<ImportWindow>("MDIForm1", [&](ImportWindow* d) {
      QWidget* p = picInner(d);
      auto keys = [p](Qt::Key key, Qt::KeyboardModifiers mods, int times) {
        for (int i = 0; i < times; ++i) QTest::keyClick(p, key, mods);
      };
      auto note = [&] {
        const QRect r = child<QWidget>(d, "shRect")->geometry();
        areas << QString("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
      };
      QVERIFY(QTest::qWaitForWindowActive(d));  // Ctrl+A is the active window's
      // With no area yet, the arrow has nothing to move.
      keys(Qt::Key_Right, {}, 1);  // no area yet: nothing to move
      keys(Qt::Key_A, Qt::ControlModifier, 1);
      // Starting from the whole 200 x 100 picture, 15 steps of 10 take the right edge in to 50 and
      // 5 steps take the bottom edge up to 50.
      keys(Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier, 15);
      keys(Qt::Key_Up, Qt::ControlModifier | Qt::ShiftModifier, 5);
      note();
      // Three plain steps right give x = 3, and two Shift steps down give y = 20.
      keys(Qt::Key_Right, {}, 3);
      keys(Qt::Key_Down, Qt::ShiftModifier, 2);
      note();
      // Twenty steps of 10 would reach 203, but a 50 pixel wide area stops at 200 - 50 = 150.
      keys(Qt::Key_Right, Qt::ShiftModifier, 20);  // stops at the right edge
      note();
      keys(Qt::Key_Left, {}, 1);
      // One step left gives x = 149. The right edge then grows 1 per step but stops at the
      // picture's edge, giving a width of 200 - 149 = 51.
      keys(Qt::Key_Right, Qt::ControlModifier, 5);  // the edge stops at the picture's too
      note();
      // Shrinking 100 pixels off a height of 50 stops at 2, and Ctrl+Down then gives 3.
      keys(Qt::Key_Up, Qt::ControlModifier | Qt::ShiftModifier, 10);  // two pixels high at least
      keys(Qt::Key_Down, Qt::ControlModifier, 1);
      note();
      // Enter with the picture focused imports the 51 x 3 area.
      QTest::keyClick(p, Qt::Key_Return);
    });
    const std::optional<ImageRaster> result = f.choose(picture);
    QCOMPARE(areas, (QStringList{"0,0 50x50", "3,20 50x50", "150,20 50x50", "149,20 51x50", "149,20 51x3"}));
    QCOMPARE(f.window.chosenArea(), QRect(149, 20, 51, 3));
    const ImageRaster all = rasterFromPicture(picture, kHole);
    // 51 x 3 fits within 64 x 64 on both sides, yet the expected result still comes from
    // fillPreview, the Fill scaling.
    QCOMPARE(result, std::optional<ImageRaster>(fillPreview(all, {149, 20, 51, 3}, {64, 64}, kHole)));
  }

  void theMovedAreaStaysInSight() {
    Fixture f;
    QString failure = "not shown";
    whenShown<ImportWindow>("MDIForm1", [&](ImportWindow* d) {
      QVERIFY(QTest::qWaitForWindowActive(d));  // Ctrl+A is the active window's
      QWidget* p = picInner(d);
      QTest::keyClick(p, Qt::Key_A, Qt::ControlModifier);
      // From the whole 640 x 480 picture, 60 steps of 10 shrink the width to 40 and 44 steps
      // shrink the height to 40.
      for (int i = 0; i < 60; ++i) QTest::keyClick(p, Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier);
      for (int i = 0; i < 44; ++i) QTest::keyClick(p, Qt::Key_Up, Qt::ControlModifier | Qt::ShiftModifier);
      // 55 steps of 10 move x to 550, which is within 640 - 40 = 600, and 40 steps move y to 400,
      // which is within 440.
      for (int i = 0; i < 55; ++i) QTest::keyClick(p, Qt::Key_Right, Qt::ShiftModifier);
      for (int i = 0; i < 40; ++i) QTest::keyClick(p, Qt::Key_Down, Qt::ShiftModifier);
      const QRect view(QPoint(0, 0), picOuter(d)->contentsRect().size());
      QCOMPARE(child<QWidget>(d, "shRect")->geometry(), QRect(550, 400, 40, 40));
      // The area's first and last pixels, (550, 400) and (589, 439), must both be visible, so the
      // view has scrolled to follow the area.
      QVERIFY(view.contains(inView(d, QPoint(550, 400))));
      QVERIFY(view.contains(inView(d, QPoint(589, 439))));
      // Back to the corner: the view follows.
      for (int i = 0; i < 60; ++i) QTest::keyClick(p, Qt::Key_Left, Qt::ShiftModifier);
      for (int i = 0; i < 60; ++i) QTest::keyClick(p, Qt::Key_Up, Qt::ShiftModifier);
      QCOMPARE(inView(d, QPoint(0, 0)), QPoint(0, 0));
      failure.clear();
      click(d, "Command2");
    });
    f.choose(pictureOf(640, 480));
    QCOMPARE(failure, QString());
  }

  void enterPressesTheFocusedButtonElseImport_data() {
    QTest::addColumn<QString>("focus");
    QTest::addColumn<bool>("imported");
    // Enter imports unless Cancel has the focus, which it then presses.
    QTest::newRow("on the picture") << "picInner" << true;
    QTest::newRow("on an option") << "OptRatio" << true;
    QTest::newRow("on Import") << "Command1" << true;
    QTest::newRow("on Cancel") << "Command2" << false;
  }
  void enterPressesTheFocusedButtonElseImport() {
    QFETCH(QString, focus);
    QFETCH(bool, imported);
    Fixture f;
    bool reachedTheFocus = false;
    whenShown<ImportWindow>("MDIForm1", [&](ImportWindow* d) {
      drag(d, QPoint(10, 10), QPoint(30, 40));
      QWidget* target = child<QWidget>(d, qPrintable(focus));
      target->setFocus();
      // Focus can change after setFocus returns, so the test waits until the target really holds
      // it before pressing Enter.
      reachedTheFocus = QTest::qWaitFor([target] { return QApplication::focusWidget() == target; });
      QTest::keyClick(target, Qt::Key_Return);
    });
    const std::optional<ImageRaster> result = f.choose(pictureOf(100, 80));
    QVERIFY(reachedTheFocus);
    QCOMPARE(result.has_value(), imported);
    // An area was dragged first, so Import shows no message.
    QVERIFY(f.fakes.messages.shown.isEmpty());
  }

  void opensWithTheFocusOnThePictureShown() {
    Fixture f;
    // Aspect Ratio chosen the last time: the next window starts at Fill, and
    // Tab into the options lands there.
    whenShown<ImportWindow>("MDIForm1", [&](ImportWindow* d) {
      QTest::mouseClick(child<QRadioButton>(d, "OptRatio"), Qt::LeftButton);
      click(d, "Command2");
    });
    // The second showing below must start with Fill checked, although Aspect Ratio was chosen
    // here.
    f.choose(pictureOf(640, 480));
    QStringList tabStops;
    QImage focused, unfocused;
    whenShown<ImportWindow>("MDIForm1", [&](ImportWindow* d) {
      // The window opens with the focus on the picture.
      QVERIFY(QTest::qWaitFor([d] { return QApplication::focusWidget() == picInner(d); }));
      focused = picOuter(d)->grab().toImage();
      for (int i = 0; i < 5; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        tabStops << QApplication::focusWidget()->objectName();
        // The picture is grabbed with the focus and again after the first Tab, when the focus has
        // moved to the options.
        if (i == 0) unfocused = picOuter(d)->grab().toImage();
      }
      click(d, "Command2");
    });
    f.choose(pictureOf(640, 480));
    // Five Tabs go round once: the checked option, which is Fill, then the buttons, then back to
    // the picture.
    QCOMPARE(tabStops, (QStringList{"OptFill", "cmdWhole", "Command1", "Command2", "picInner"}));
    const QColor ring = f.window.palette().color(QPalette::Highlight);
    // Points on the left, top and right edges of picOuter are drawn in the highlight colour only
    // while the picture has the focus.
    for (QPoint at : {QPoint(0, 100), QPoint(100, 1), QPoint(focused.width() - 1, 100)}) {
      QCOMPARE(focused.pixelColor(at), ring);
      QVERIFY(unfocused.pixelColor(at) != ring);
    }
  }

  void picturesAndTheNewButtonAreNamed_data() {
    QTest::addColumn<QString>("language");
    QTest::newRow("English") << "English";
    QTest::newRow("German") << "German";
  }
  void picturesAndTheNewButtonAreNamed() {
    QFETCH(QString, language);
    // The fixture loads the given language, and every expected name is looked up in it.
    Fixture f(language);
    QStringList names;
    whenShown<ImportWindow>("MDIForm1", [&](ImportWindow* d) {
      for (const char* name : {"picInner", "picFill", "picRatio", "cmdWhole"})
        names << QAccessible::queryAccessibleInterface(child<QWidget>(d, name))->text(QAccessible::Name);
      click(d, "Command2");
    });
    f.choose(pictureOf(200, 100));
    // The previews take the captions of the options they show, and the picture takes its own entry
    // in frmScroll.
    QCOMPARE(names, (QStringList{f.look.entry("frmScroll", "picInner.Name"), f.look.entry("frmSelect", "OptFill"),
                                 f.look.entry("frmSelect", "OptRatio"), f.look.entry("frmSelect", "cmdWhole")}));
    const QStringList plain = language == "English"
                                  ? QStringList{"Picture", "Fill", "Aspect Ratio", "Whole Picture"}
                                  : QStringList{"Bild", u"Füllen"_qs, u"Seitenverhältnis"_qs, "Ganzes Bild"};
    // The names are also checked as plain words, so an entry missing from the language file would
    // not pass unnoticed.
    QCOMPARE(names, plain);
  }

  void captionsComeFromTheLanguageFile_data() {
    QTest::addColumn<QString>("language");
    QTest::newRow("English") << "English";
    QTest::newRow("German") << "German";
  }
  void captionsComeFromTheLanguageFile() {
    QFETCH(QString, language);
    Fixture f(language);
    QStringList shown;
    whenShown<ImportWindow>("MDIForm1", [&](ImportWindow* d) {
      // The window's title, frmScroll's title and the group box's title, then the four button
      // captions below.
      shown << d->windowTitle() << child<QWidget>(d, "frmScroll")->windowTitle()
            << child<QGroupBox>(d, "Frame1")->title();
      for (const char* name : {"OptFill", "OptRatio", "Command1", "Command2"})
        shown << child<QAbstractButton>(d, name)->text();
      click(d, "Command2");
    });
    f.choose(pictureOf(200, 100));
    // Every caption comes from the entry of the same name in the language file's MDIForm1,
    // frmScroll or frmSelect section.
    const QStringList expected{f.look.entry("MDIForm1", "MDIForm1"),  f.look.entry("frmScroll", "frmScroll"),
                               f.look.entry("frmSelect", "Frame1"),   f.look.entry("frmSelect", "OptFill"),
                               f.look.entry("frmSelect", "OptRatio"), f.look.entry("frmSelect", "Command1"),
                               f.look.entry("frmSelect", "Command2")};
    QCOMPARE(shown, expected);
    // For English the captions are also checked word for word, as the language file gives them.
    if (language == "English")
      QCOMPARE(shown, (QStringList{"Click and Drag to Select area- Doubl Click to select all",
                                   "Click and Drag to Select area to import.", "Check Image to Import", "Fill",
                                   "Aspect Ratio", "Import", "Cancel"}));
  }
};

// Creates the application and runs each private slot; the slots ending in _data supply the rows
// for the test of the same name.
QTEST_MAIN(ImportWindowTest)
#include "import_window_test.moc"
