// The selection, the clipboard and the effects on the real main window.
#include <QAction>
#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QGroupBox>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "core/session/editor_session.h"
#include "editor_harness.h"
#include "platform/qt/qt_services.h"
#include "ui/import/import_window.h"
#include "ui/shell/skin_panel.h"

using namespace quillet;
using namespace quillet::ui;
using namespace quillet::ui::testing;

namespace {

constexpr ColorRef kRed = rgb(255, 0, 0);
constexpr ColorRef kBlue = rgb(0, 0, 255);

// Paints pixels straight into the document, as if drawn and recorded.
void paintPixels(Editor& e, std::initializer_list<std::pair<QPoint, ColorRef>> pixels) {
  ImageRaster r = e.window->session().document().raster();
  for (const auto& [at, c] : pixels) r.pset(at.x(), at.y(), c);
  e.window->session().openPicture(r, r.width(), r.height(), "");
}

// Selects from one pixel to another with the region tool.
void selectCells(Editor& e, QPoint from, QPoint to) {
  e.key(Qt::Key_I);
  e.drag(from, to);
}

// Picks an item of the selection's pop-up menu once it is open; `seen` runs
// first, while the menu is on the screen.
void whenPopupShown(const char* item, std::function<void()> seen = {}, int triesLeft = 300) {
  QTimer::singleShot(10, qApp, [item, seen, triesLeft] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* menu = qobject_cast<QMenu*>(w);
      if (!menu || menu->objectName() != "mnuPopUp" || !menu->isVisible()) continue;
      if (seen) seen();
      menu->setActiveAction(menu->findChild<QAction*>(item));
      QTest::keyClick(menu, Qt::Key_Return);
      return;
    }
    if (triesLeft > 0) whenPopupShown(item, seen, triesLeft - 1);
  });
}

bool enabled(Editor& e, const char* item) { return e.find<QAction>(item)->isEnabled(); }

}  // namespace

class SelectionTest : public QObject {
  Q_OBJECT
 private slots:
  void editMenuAndToolBarFollowTheSelection() {
    Editor e;
    QVERIFY(e.ok);
    SkinPanel* bar = e.window->toolBar();
    const char* selectionItems[] = {"MnuEditOpts_3", "MnuEditOpts_4", "MnuEditOpts_7", "MnuEditOpts_9"};
    for (const char* item : selectionItems) QVERIFY2(!enabled(e, item), item);
    QVERIFY(bar->isButtonDisabled("Cut"));

    selectCells(e, {2, 2}, {5, 4});
    for (const char* item : selectionItems) QVERIFY2(enabled(e, item), item);
    for (const char* button : {"Cut", "Copy", "Delete"}) QVERIFY2(!bar->isButtonDisabled(button), button);
    QVERIFY(enabled(e, "mnuSelectAll"));

    // Esc hides the selection; the region tool stays.
    e.key(Qt::Key_Escape);
    for (const char* item : selectionItems) QVERIFY2(!enabled(e, item), item);
    QVERIFY(bar->isButtonDisabled("Copy"));
    QCOMPARE(e.window->session().tool(), Tool::Region);
  }

  void pasteFollowsTheClipboardAsItChanges() {
    Editor e;
    QVERIFY(e.ok);
    QVERIFY(!enabled(e, "MnuEditOpts_5"));
    QVERIFY(!enabled(e, "MnuEditOpts_8"));
    // Another program copies a picture: no menu is opened meanwhile.
    e.fakes.clipboard.put(QImage(4, 4, QImage::Format_RGB32));
    QVERIFY(enabled(e, "MnuEditOpts_5"));
    QVERIFY(enabled(e, "mnuPopPaste"));
    QVERIFY(!e.window->toolBar()->isButtonDisabled("Paste"));
    // Clear Clipboard empties it.
    e.find<QAction>("MnuEditOpts_8")->trigger();
    QVERIFY(e.fakes.clipboard.picture.isNull());
    QVERIFY(!enabled(e, "MnuEditOpts_5"));
    QVERIFY(e.window->toolBar()->isButtonDisabled("Paste"));
  }

  void aClickWithoutADragExplainsItself() {
    Editor e;
    QVERIFY(e.ok);
    e.key(Qt::Key_I);
    e.click(4, 4);
    // The message waits until the click has left the session.
    QCOMPARE(e.fakes.messages.shown.size(), 0);
    QVERIFY(QTest::qWaitFor([&] { return e.fakes.messages.shown.size() == 1; }));
    QCOMPARE(e.fakes.messages.shown[0].text, QString::fromStdString(ShippedLook().texts.messages().text(23)));
    QVERIFY(!enabled(e, "MnuEditOpts_3"));
  }

  void copyPutsTheSelectedPixelsOnTheClipboard() {
    Editor e;
    QVERIFY(e.ok);
    paintPixels(e, {{{3, 3}, kRed}, {{4, 4}, kBlue}});
    selectCells(e, {3, 3}, {4, 5});
    QTest::keyClick(e.grid, Qt::Key_C, Qt::ControlModifier);
    const QImage copied = e.fakes.clipboard.picture;
    QCOMPARE(copied.size(), QSize(2, 3));
    QCOMPARE(copied.pixel(0, 0), qRgb(255, 0, 0));
    QCOMPARE(copied.pixel(1, 1), qRgb(0, 0, 255));
    // The transparent colour goes out clear.
    QCOMPARE(copied.pixel(1, 0), qRgba(0, 0, 0, 0));
    QVERIFY2(!enabled(e, "MnuEditOpts_4"), "the selection ended");
  }

  void thePopupMenuCutsTheSelection() {
    Editor e;
    QVERIFY(e.ok);
    paintPixels(e, {{{3, 3}, kRed}});
    selectCells(e, {2, 2}, {4, 4});
    // The menu runs its loop only after the press has returned from the
    // session, so its Cut calls a session that is not inside press().
    bool pressReturned = false;
    bool menuAfterPress = false;
    whenPopupShown("mnuPopCut", [&] { menuAfterPress = pressReturned; });
    e.press(3, 3, Qt::RightButton);
    pressReturned = true;
    e.release(3, 3, Qt::RightButton);
    QVERIFY(QTest::qWaitFor([&] { return !e.fakes.clipboard.picture.isNull(); }));
    QVERIFY(menuAfterPress);
    QCOMPARE(e.fakes.clipboard.picture.size(), QSize(3, 3));
    QCOMPARE(e.fakes.clipboard.picture.pixel(1, 1), qRgb(255, 0, 0));
    QCOMPARE(e.px(3, 3), std::int32_t(kStartTransparentColor));
    QVERIFY2(!enabled(e, "MnuEditOpts_3"), "the cut ended the selection");
    // A left click on the selected cells explains the menu instead.
    selectCells(e, {2, 2}, {4, 4});
    e.click(3, 3);
    QVERIFY(QTest::qWaitFor([&] { return e.fakes.messages.shown.size() == 1; }));
    QCOMPARE(e.fakes.messages.shown[0].text, QString::fromStdString(ShippedLook().texts.messages().text(26)));
  }

  void aPastedBlockIsDraggedAndDropped() {
    Editor e;
    QVERIFY(e.ok);
    // From another program, with alpha: clear pixels stay out, partly
    // transparent ones keep their alpha.
    QImage picture(4, 4, QImage::Format_ARGB32);
    picture.fill(qRgba(0, 0, 255, 255));
    picture.setPixel(0, 0, qRgba(0, 0, 0, 0));
    picture.setPixel(1, 0, qRgba(255, 0, 0, 100));
    picture.setPixel(2, 0, qRgba(255, 0, 0, 200));
    e.fakes.clipboard.put(picture);
    QTest::keyClick(e.grid, Qt::Key_V, Qt::ControlModifier);
    QVERIFY(e.window->session().floatingBlock());
    // It floats over the grid without being written yet.
    QCOMPARE(e.px(3, 3), std::int32_t(kStartTransparentColor));
    QCOMPARE(e.grid->grab().toImage().pixel(e.cell(3, 3)), qRgb(0, 0, 255));
    e.move(1, 1);
    QCOMPARE(e.grid->cursor().shape(), Qt::OpenHandCursor);

    const std::size_t before = e.entries();
    e.drag({1, 1}, {6, 2});  // five cells right, one down
    QCOMPARE(e.entries(), before + 1);
    QCOMPARE(e.px(5, 1), std::int32_t(kStartTransparentColor));  // clear pixel left out
    QCOMPARE(e.px(6, 1), std::int32_t(pixelWithAlpha(kRed, 100, kStartTransparentColor)));
    QCOMPARE(e.px(7, 1), std::int32_t(pixelWithAlpha(kRed, 200, kStartTransparentColor)));
    QCOMPARE(e.px(8, 4), std::int32_t(kBlue));
    QCOMPARE(e.px(9, 4), std::int32_t(kStartTransparentColor));
    QVERIFY(!e.window->session().floatingBlock());
  }

  void aLargePastePassesThroughTheImport() {
    Editor e;
    QVERIFY(e.ok);
    QImage big(100, 100, QImage::Format_RGB32);
    big.fill(qRgb(0, 0, 255));
    e.fakes.clipboard.put(big);

    whenShown<ImportWindow>("MDIForm1", [](ImportWindow* w) { w->findChild<QPushButton*>("Command2")->click(); });
    QTest::keyClick(e.grid, Qt::Key_V, Qt::ControlModifier);
    QVERIFY(!e.window->session().floatingBlock());

    whenShown<ImportWindow>("MDIForm1", [](ImportWindow* w) {
      QTest::mouseDClick(w->findChild<QWidget*>("picInner"), Qt::LeftButton, {}, QPoint(5, 5));
      w->findChild<QPushButton*>("Command1")->click();
    });
    e.find<QAction>("MnuEditOpts_5")->trigger();
    const auto* floating = e.window->session().floatingBlock();
    QVERIFY(floating);
    QCOMPARE(floating->block.width(), 32);
    QCOMPARE(floating->block.height(), 32);
    e.click(0, 0);
    QCOMPARE(e.px(31, 31), std::int32_t(kBlue));
  }

  void aLargePictureWithSoftEdgesImportsWithItsAlpha() {
    Editor e;
    QVERIFY(e.ok);
    // 128 x 128 onto the 32 x 32 icon, four picture columns to a pixel:
    // opaque red, then a column block at alpha 64, then half opaque and
    // half clear, then clear.
    QImage big(128, 128, QImage::Format_ARGB32);
    for (int x = 0; x < 128; ++x) {
      const QRgb c = x < 64 ? qRgba(255, 0, 0, 255) : x < 68 ? qRgba(255, 0, 0, 64) : x < 70 ? qRgba(255, 0, 0, 255)
                                                                                        : qRgba(0, 0, 0, 0);
      for (int y = 0; y < 128; ++y) big.setPixel(x, y, c);
    }
    e.fakes.clipboard.put(big);
    whenShown<ImportWindow>("MDIForm1", [](ImportWindow* w) {
      QTest::mouseDClick(w->findChild<QWidget*>("picInner"), Qt::LeftButton, {}, QPoint(5, 5));
      w->findChild<QPushButton*>("Command1")->click();
    });
    QTest::keyClick(e.grid, Qt::Key_V, Qt::ControlModifier);
    const auto* floating = e.window->session().floatingBlock();
    QVERIFY(floating);
    const struct {
      int x;
      ColorRef expected;
    } columns[] = {
        {0, kRed},
        {15, kRed},
        {16, pixelWithAlpha(kRed, 64, kStartTransparentColor)},
        {17, pixelWithAlpha(kRed, 128, kStartTransparentColor)},  // 127.5, to even
        {18, kStartTransparentColor},
        {31, kStartTransparentColor},
    };
    for (const auto& c : columns)
      for (int y : {0, 31}) QCOMPARE(floating->block.point(c.x, y), std::int64_t(c.expected));
  }

  // Partly transparent pixels go out to the clipboard with their alpha and
  // come back the same; the transparent colour goes out clear.
  void theClipboardCarriesAlphaBothWays() {
    Editor e;
    QVERIFY(e.ok);
    const ColorRef hole = kStartTransparentColor;
    const ColorRef faint = pixelWithAlpha(rgb(10, 200, 30), 40, hole);
    const ColorRef half = pixelWithAlpha(kBlue, 128, hole);
    paintPixels(e, {{{3, 3}, faint}, {{4, 3}, half}, {{3, 4}, kRed}});
    selectCells(e, {3, 3}, {4, 4});
    QTest::keyClick(e.grid, Qt::Key_C, Qt::ControlModifier);
    const QImage copied = e.fakes.clipboard.picture;
    QCOMPARE(copied.size(), QSize(2, 2));
    QVERIFY(copied.hasAlphaChannel());
    QCOMPARE(copied.pixel(0, 0), qRgba(10, 200, 30, 40));
    QCOMPARE(copied.pixel(1, 0), qRgba(0, 0, 255, 128));
    QCOMPARE(copied.pixel(0, 1), qRgba(255, 0, 0, 255));
    QCOMPARE(qAlpha(copied.pixel(1, 1)), 0);

    // Back through PNG bytes, as another program would hand it over.
    QByteArray png;
    QBuffer buffer(&png);
    QVERIFY(buffer.open(QIODevice::WriteOnly) && copied.save(&buffer, "PNG"));
    e.fakes.clipboard.put(QImage::fromData(png, "PNG"));
    QTest::keyClick(e.grid, Qt::Key_V, Qt::ControlModifier);
    QVERIFY(e.window->session().floatingBlock());
    e.drag({0, 0}, {10, 10});  // dropped with its top left at (10, 10)
    e.click(20, 20);
    QCOMPARE(e.px(10, 10), std::int32_t(faint));
    QCOMPARE(e.px(11, 10), std::int32_t(half));
    QCOMPARE(e.px(10, 11), std::int32_t(kRed));
    QCOMPARE(e.px(11, 11), std::int32_t(hole));
  }

  // The desktop's clipboard: a copy offers a PNG with alpha besides the
  // picture, and a PNG from another program is read with its alpha.
  void theDesktopClipboardCarriesPngWithAlpha() {
    QImage picture(2, 1, QImage::Format_ARGB32);
    picture.setPixel(0, 0, qRgba(1, 2, 3, 77));
    picture.setPixel(1, 0, qRgba(0, 0, 0, 0));
    platform::QtClipboard clipboard;
    clipboard.setImage(picture);
    const QMimeData* offered = QGuiApplication::clipboard()->mimeData();
    QVERIFY(offered && offered->hasImage());
    QVERIFY(offered->hasFormat("image/png"));
    const QImage png = QImage::fromData(offered->data("image/png"), "PNG").convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(png.pixel(0, 0), qRgba(1, 2, 3, 77));
    QCOMPARE(qAlpha(png.pixel(1, 0)), 0);

    QByteArray bytes;
    QBuffer buffer(&bytes);
    QImage other(1, 1, QImage::Format_ARGB32);
    other.setPixel(0, 0, qRgba(200, 100, 50, 150));
    QVERIFY(buffer.open(QIODevice::WriteOnly) && other.save(&buffer, "PNG"));
    auto* data = new QMimeData;
    data->setData("image/png", bytes);
    QGuiApplication::clipboard()->setMimeData(data);
    QVERIFY(clipboard.hasImage());
    QCOMPARE(clipboard.image().convertToFormat(QImage::Format_ARGB32).pixel(0, 0), qRgba(200, 100, 50, 150));
    clipboard.clear();
  }

  void effectsRunFromKeysMenusAndButtons() {
    struct Case {
      const char* how;
      std::function<void(Editor&)> run;
      QPoint redAt;  // where the red pixel from (0, 0) ends up, or its new colour's test
      bool hidesBrushWidth;  // the shifts put the pencil's brush-width box away
    } cases[] = {
        {"Ctrl+Right", [](Editor& e) { e.key(Qt::Key_Right, Qt::ControlModifier); }, {1, 0}, true},
        {"Ctrl+Down", [](Editor& e) { e.key(Qt::Key_Down, Qt::ControlModifier); }, {0, 1}, true},
        {"Ctrl+Left", [](Editor& e) { e.key(Qt::Key_Left, Qt::ControlModifier); }, {31, 0}, true},
        {"Ctrl+Up", [](Editor& e) { e.key(Qt::Key_Up, Qt::ControlModifier); }, {0, 31}, true},
        {"F5", [](Editor& e) { e.key(Qt::Key_F5); }, {31, 0}, false},
        {"F6", [](Editor& e) { e.key(Qt::Key_F6); }, {0, 31}, false},
        {"Rotate +90", [](Editor& e) { e.find<QAction>("mnuRotateLeft")->trigger(); }, {0, 31}, false},
        {"Rotate -90", [](Editor& e) { e.find<QAction>("mnuRotateRight")->trigger(); }, {31, 0}, false},
        {"tool box MoveR", [](Editor& e) { e.window->toolBox()->buttonClicked("MoveR"); }, {1, 0}, true},
    };
    for (const Case& c : cases) {
      Editor e;
      QVERIFY(e.ok);
      paintPixels(e, {{{0, 0}, kRed}});
      const std::size_t before = e.entries();
      auto* brushWidth = e.find<QGroupBox>("frameBW");
      QVERIFY2(brushWidth->isVisible(), c.how);
      c.run(e);
      QVERIFY2(brushWidth->isVisible() == !c.hidesBrushWidth, c.how);
      QVERIFY2(e.px(c.redAt.x(), c.redAt.y()) == std::int32_t(kRed), c.how);
      QVERIFY2(e.entries() == before + 1, c.how);
      QVERIFY2(e.window->session().document().modified(), c.how);
    }
    // The filters' hot keys, on a selection: only the selected pixels change.
    Editor e;
    QVERIFY(e.ok);
    paintPixels(e, {{{1, 1}, rgb(10, 20, 31)}, {{8, 8}, rgb(10, 20, 31)}});
    selectCells(e, {0, 0}, {3, 3});
    e.key(Qt::Key_Y);
    QCOMPARE(e.px(1, 1), std::int32_t(rgb(20, 20, 20)));
    QCOMPARE(e.px(8, 8), std::int32_t(rgb(10, 20, 31)));
    e.key(Qt::Key_S);
    QCOMPARE(e.px(1, 1), std::int32_t(rgb(235, 235, 235)));
    QVERIFY2(enabled(e, "MnuEditOpts_3"), "the marquee stays for the next filter");
  }
};

QTEST_MAIN(SelectionTest)
#include "selection_test.moc"
