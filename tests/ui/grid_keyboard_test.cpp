// The grid by keyboard alone: the cell cursor, Space as a press, shapes from
// one Space to the next, the readouts following, the spoken name.
#include <QAccessible>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <memory>

#include "core/session/editor_session.h"
#include "core/shell/settings_keys.h"
#include "editor_harness.h"
#include "platform/testing/fakes.h"
#include "ui/app/main_window.h"
#include "ui/document/grid_view.h"

using namespace quillet;
using namespace quillet::ui;
using namespace quillet::ui::testing;

namespace {

const ColorRef kGrey = rgb(197, 197, 197);
const ColorRef kRed = rgb(255, 0, 0);

// The editor started in `language`, the grid given the focus as Tab gives it.
struct KeyEditor {
  explicit KeyEditor(const QString& language = "English") {
    fakes.settings.save(settings::kDialogSection, settings::kLang, language);
    window = std::make_unique<MainWindow>(fakes.services(), kShippedData);
    ok = window->startUp() && QTest::qWaitForWindowExposed(window.get());
    grid = window->findChild<GridView*>("picContainer");
    window->activateWindow();
    ok = ok && QTest::qWaitForWindowActive(window.get());
    // Choosing the start tool gave it the focus already; Tab brings it anew.
    grid->clearFocus();
    grid->setFocus(Qt::TabFocusReason);
    ok = ok && grid->hasFocus();
  }
  void key(Qt::Key k, Qt::KeyboardModifiers m = {}) { QTest::keyClick(grid, k, m); }
  void keys(Qt::Key k, int times, Qt::KeyboardModifiers m = {}) {
    for (int i = 0; i < times; ++i) key(k, m);
  }
  // A copy of a held key, as the window system sends them.
  void repeatedSpace(QEvent::Type type) {
    QKeyEvent e(type, Qt::Key_Space, Qt::NoModifier, " ", true);
    QApplication::sendEvent(grid, &e);
  }
  ColorRef px(int x, int y) const { return static_cast<ColorRef>(window->session().document().raster().point(x, y)); }
  int painted() const {
    int n = 0;
    const Document& d = window->session().document();
    for (int y = 0; y < d.height(); ++y)
      for (int x = 0; x < d.width(); ++x) n += px(x, y) != kGrey;
    return n;
  }
  const KeyboardCursor& cursor() const { return window->session().keyboard(); }
  QString readout(const char* name) const { return window->findChild<QLabel*>(name)->text(); }
  QString spoken(QAccessible::Text t) const { return QAccessible::queryAccessibleInterface(grid)->text(t); }

  platform::testing::FakeServices fakes;
  std::unique_ptr<MainWindow> window;
  GridView* grid = nullptr;
  bool ok = false;
};

// What the mouse draws with the same tool from one cell to another, in a
// session of its own.
ImageRaster drawnByMouse(Tool tool, PixelPos from, PixelPos to) {
  EditorSession s;
  s.start();
  s.selectTool(tool);
  const auto gx = [&](int x) { return (x + 0.5) * s.document().cellWidth(); };
  s.press(gx(from.x), gx(from.y), kLeftButton);
  s.move(gx(to.x), gx(to.y), kLeftButton);
  s.release(gx(to.x), gx(to.y), kLeftButton);
  return s.document().raster();
}

}  // namespace

class GridKeyboardTest : public QObject {
  Q_OBJECT
 private slots:
  void drawsALineAndAFilledRectangleByKeys() {
    KeyEditor e;
    QVERIFY(e.ok);
    e.key(Qt::Key_L);  // the line tool's hot key
    QCOMPARE(e.window->session().tool(), Tool::Line);
    e.keys(Qt::Key_Right, 2);
    e.key(Qt::Key_Down);
    e.key(Qt::Key_Space);
    QVERIFY(e.cursor().shapePending());
    e.key(Qt::Key_Right, Qt::ShiftModifier);  // four cells
    e.key(Qt::Key_Down);
    QVERIFY(e.window->session().rubberBand().visible);
    QCOMPARE(e.painted(), 0);  // only the rubber band so far
    e.key(Qt::Key_Space);
    QVERIFY(!e.cursor().shapePending());
    QVERIFY(e.window->session().document().raster() == drawnByMouse(Tool::Line, {2, 1}, {6, 2}));
    const int lineCells = e.painted();
    QVERIFY(lineCells >= 5);

    e.key(Qt::Key_R, Qt::ShiftModifier);  // the filled rectangle
    QCOMPARE(e.window->session().tool(), Tool::FilledRect);
    e.key(Qt::Key_Home);
    e.keys(Qt::Key_Down, 4);
    e.key(Qt::Key_Space);
    e.keys(Qt::Key_Right, 3);
    e.keys(Qt::Key_Down, 2);
    QCOMPARE(e.readout("lblMsePos"), QString("Pixel (X,Y) is 4,9"));
    e.key(Qt::Key_Space);
    for (int y = 6; y <= 8; ++y)
      for (int x = 0; x <= 3; ++x) QCOMPARE(e.px(x, y), kRed);
    QCOMPARE(e.painted(), lineCells + 12);
    QCOMPARE(e.window->session().history().undoDepth(), 3u);
    // The colour readout tells the cell under the cursor.
    e.key(Qt::Key_Left);
    QCOMPARE(e.readout("lblMsePos"), QString("Pixel (X,Y) is 3,9"));
    QVERIFY2(e.readout("lblRGB").startsWith("R=255\nG=0\nB=0"), qPrintable(e.readout("lblRGB")));
  }

  void holdingSpaceDrawsAStrokeAndRepeatsAreIgnored() {
    KeyEditor e;
    QVERIFY(e.ok);
    QTest::keyPress(e.grid, Qt::Key_Space);
    e.repeatedSpace(QEvent::KeyRelease);
    e.repeatedSpace(QEvent::KeyPress);
    e.keys(Qt::Key_Right, 3);
    e.repeatedSpace(QEvent::KeyRelease);
    e.repeatedSpace(QEvent::KeyPress);
    e.key(Qt::Key_Down);
    QTest::keyRelease(e.grid, Qt::Key_Space);
    e.key(Qt::Key_Down);  // released: no more drawing
    QCOMPARE(e.painted(), 5);
    QCOMPARE(e.px(3, 1), kRed);
    QCOMPARE(e.px(3, 2), kGrey);
    QCOMPARE(e.window->session().history().undoDepth(), 2u);
  }

  void spaceWithTheTextToolAsksForTheText() {
    KeyEditor e;
    QVERIFY(e.ok);
    e.key(Qt::Key_T);
    e.keys(Qt::Key_Right, 8);
    e.keys(Qt::Key_Down, 8);
    PixelPos asked{-1, -1};
    whenTextDialogShown(e.window.get(), [&](TextDialog* dlg) {
      if (const auto* p = std::get_if<drag::TextPlacement>(&e.window->session().dragState())) asked = p->at;
      dlg->textBox()->setText("H");
      QTest::keyClick(dlg->textBox(), Qt::Key_Return);
    });
    // The dialog takes the focus between the press and the release of Space.
    QTest::keyPress(e.grid, Qt::Key_Space);
    QVERIFY(QTest::qWaitFor([&] { return std::holds_alternative<drag::Idle>(e.window->session().dragState()); }));
    QTest::keyRelease(e.grid, Qt::Key_Space);
    QCOMPARE(asked, (PixelPos{8, 8}));
    QVERIFY(e.painted() > 0);
    QVERIFY(!e.cursor().busy());
  }

  void mouseAndKeysTakeTurns() {
    KeyEditor e;
    QVERIFY(e.ok);
    const auto device = [&](int x, int y) { return e.grid->toDevice((x + 0.5) * 10, (y + 0.5) * 10); };
    QTest::keyPress(e.grid, Qt::Key_Space);
    e.key(Qt::Key_Right);
    // The pointer passing over the grid leaves the keys' stroke and readouts alone.
    QTest::mouseMove(e.grid, device(20, 20));
    QCOMPARE(e.readout("lblMsePos"), QString("Pixel (X,Y) is 2,1"));
    // A mouse press ends the keys' press: their stroke is recorded first.
    QTest::mouseClick(e.grid, Qt::LeftButton, {}, device(5, 5));
    QTest::keyRelease(e.grid, Qt::Key_Space);
    QCOMPARE(e.painted(), 3);
    QCOMPARE(e.px(1, 0), kRed);
    QCOMPARE(e.px(5, 5), kRed);
    QCOMPARE(e.window->session().history().undoDepth(), 3u);
    // The keys go on from where the mouse was.
    e.key(Qt::Key_Down);
    QCOMPARE(e.cursor().cell(), (PixelPos{5, 6}));
  }

  void shiftSpaceUsesTheRightColour() {
    KeyEditor e;
    QVERIFY(e.ok);
    e.key(Qt::Key_End, Qt::ControlModifier);
    e.key(Qt::Key_Space, Qt::ShiftModifier);
    QCOMPARE(e.px(31, 31), e.window->session().paintColors().right);
    QVERIFY(e.window->session().paintColors().right != e.window->session().paintColors().left);
  }

  void escapeDropsAPendingShapeAndStillCancelsASelection() {
    KeyEditor e;
    QVERIFY(e.ok);
    e.key(Qt::Key_L);
    e.key(Qt::Key_Space);
    e.keys(Qt::Key_Right, 3);
    QVERIFY(e.window->session().rubberBand().visible);
    e.key(Qt::Key_Escape);
    QVERIFY(!e.window->session().rubberBand().visible);
    e.key(Qt::Key_Space);  // a new line starts: the old one is gone
    QVERIFY(e.cursor().shapePending());
    e.key(Qt::Key_Escape);
    QCOMPARE(e.painted(), 0);

    e.key(Qt::Key_I);  // the region tool
    e.key(Qt::Key_Space);
    e.keys(Qt::Key_Down, 3);
    e.keys(Qt::Key_Right, 3);
    e.key(Qt::Key_Space);
    QVERIFY(e.window->session().lastSelection().has_value());
    QCOMPARE(*e.window->session().lastSelection(), (PixelRect{3, 0, 6, 3}));
    QVERIFY(e.window->session().marquee().has_value());
    e.key(Qt::Key_Escape);  // Cancel Select, the hot key
    QVERIFY(!e.window->session().marquee().has_value());
  }

  void ctrlArrowsStillShiftTheImage() {
    KeyEditor e;
    QVERIFY(e.ok);
    e.key(Qt::Key_Space);
    e.key(Qt::Key_Right, Qt::ControlModifier);
    QCOMPARE(e.px(0, 0), kGrey);
    QCOMPARE(e.px(1, 0), kRed);
    QCOMPARE(e.cursor().cell(), (PixelPos{0, 0}));
  }

  void theCursorShowsWhileTheGridHasTheFocusAndTheKeysAreInUse() {
    KeyEditor e;
    QVERIFY(e.ok);
    const auto at = [&](int x, int y) { return e.grid->grab().toImage().pixelColor(x, y); };
    QVERIFY(e.grid->cellCursorShown());
    // Around cell (0,0): white on its grid line at device 10, black at 11.
    QCOMPARE(at(10, 5), QColor(Qt::white));
    QCOMPARE(at(11, 5), QColor(Qt::black));
    QCOMPARE(at(5, 5), QColor(197, 197, 197));  // the cell itself shows
    // The mouse hides it and places it; the next key shows it there.
    QTest::mouseClick(e.grid, Qt::LeftButton, {}, QPoint(55, 35));
    QVERIFY(!e.grid->cellCursorShown());
    QCOMPARE(at(10, 5), QColor(64, 64, 0));  // the grid line again
    QCOMPARE(at(11, 5), QColor(197, 197, 197));
    QCOMPARE(e.cursor().cell(), (PixelPos{5, 3}));
    e.key(Qt::Key_Right);
    QCOMPARE(e.cursor().cell(), (PixelPos{6, 3}));
    QVERIFY(e.grid->cellCursorShown());
    QCOMPARE(at(70, 35), QColor(Qt::white));
    // The focus frame stands around the grid while it has the focus.
    QWidget* frame = nullptr;
    for (QWidget* w : e.grid->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (w->geometry() == e.grid->geometry().adjusted(-2, -2, 2, 2)) frame = w;
    QVERIFY(frame);
    QVERIFY(frame->isVisible());
    e.window->findChild<QComboBox*>("cmbBW")->setFocus(Qt::TabFocusReason);
    QVERIFY(!frame->isVisible());
    QVERIFY(!e.grid->cellCursorShown());
  }

  void theCursorStaysOnASmallerImage() {
    KeyEditor e;
    QVERIFY(e.ok);
    e.key(Qt::Key_End, Qt::ControlModifier);
    e.window->session().resizeImage(16, 16);
    QCOMPARE(e.cursor().cell(), (PixelPos{15, 15}));
    QCOMPARE(e.spoken(QAccessible::Description), QString("Cell 16, 16"));
    e.key(Qt::Key_Space);
    QCOMPARE(e.px(15, 15), kRed);
  }

  void gridIsANamedCanvasTellingItsCell() {
    KeyEditor e;
    QVERIFY(e.ok);
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(e.grid);
    QVERIFY(a);
    QCOMPARE(a->role(), QAccessible::Canvas);
    QCOMPARE(a->text(QAccessible::Name), QString("Grid, 32 x 32"));
    QVERIFY(a->state().focusable);
    QVERIFY(a->state().focused);
    QCOMPARE(a->text(QAccessible::Description), QString("Cell 1, 1"));
    e.keys(Qt::Key_Right, 2);
    e.keys(Qt::Key_Down, 4);
    QCOMPARE(a->text(QAccessible::Description), QString("Cell 3, 5"));
    e.window->session().resizeImage(24, 16);
    QCOMPARE(a->text(QAccessible::Name), QString("Grid, 24 x 16"));
  }

  void gridsNameFollowsTheLanguage() {
    KeyEditor e("German");
    QVERIFY(e.ok);
    QCOMPARE(e.spoken(QAccessible::Name), QString("Raster, 32 x 32"));
    QCOMPARE(e.spoken(QAccessible::Description), QString("Zelle 1, 1"));
    // Back to English through the language chooser.
    auto* chooser = e.window->findChild<QComboBox*>("LstLang");
    const int english = chooser->findText("English");
    QVERIFY(english >= 0);
    chooser->setCurrentIndex(english);
    emit chooser->activated(english);
    QTRY_COMPARE(e.window->texts().language(), QString("English"));
    QCOMPARE(e.spoken(QAccessible::Name), QString("Grid, 32 x 32"));
    QCOMPARE(e.spoken(QAccessible::Description), QString("Cell 1, 1"));
  }
};

QTEST_MAIN(GridKeyboardTest)
#include "grid_keyboard_test.moc"
