/*
 * Drives the whole editor window through the Editor harness and checks pixels, tool state and the
 * undo history after simulated clicks, drags, keys and dialog answers. Each test builds its own
 * Editor, so nothing carries over from one test to the next. The fakes inside the harness stand in
 * for the font dialog, the colour dialog and the clipboard, and they answer from queues that a
 * test fills before acting. Modal text dialogs are answered by a callback arranged with
 * whenTextDialogShown before the click that opens them. Pixel reads are compared against the
 * colour constants cast to std::int32_t.
 */
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "editor_harness.h"
#include "platform/testing/fakes.h"
#include "ui/app/main_window.h"
#include "ui/document/grid_view.h"
#include "ui/shell/skin_panel.h"
#include "ui/tools/text_dialog.h"

using namespace quillet;
using namespace quillet::ui;
using namespace quillet::ui::testing;

namespace {

// kGrey is the colour of a blank pixel and the document's starting transparent colour. kRed and
// kYellow are the starting left and right paint colours, as the first test shows.
const ColorRef kGrey = rgb(197, 197, 197);
const ColorRef kRed = rgb(255, 0, 0);
const ColorRef kYellow = rgb(255, 255, 0);

}  // namespace

class DrawingTest : public QObject {
  Q_OBJECT
 private slots:
  void pencilPaintsWithEachButtonsColour() {
    Editor e;
    QVERIFY(e.ok);
    QCOMPARE(e.entries(), 1u);  // the blank start document
    e.click(3, 5);
    QCOMPARE(e.px(3, 5), std::int32_t(kRed));
    e.click(4, 5, Qt::RightButton);
    QCOMPARE(e.px(4, 5), std::int32_t(kYellow));
    // The middle button paints with the right button's colour, so this stroke is yellow too.
    e.click(6, 5, Qt::MiddleButton);
    QCOMPARE(e.px(6, 5), std::int32_t(kYellow));
    QCOMPARE(e.entries(), 4u);  // one entry per stroke
    QVERIFY(e.window->session().document().modified());
    // The grid shows the stroke inside the cell, leaving its lines.
    QCOMPARE(e.window->session().grid().colorAt(35, 55), kRed);
  }

  void brushWidthsAndTheEraser() {
    Editor e;
    // A 3 x 3 brush centred on the click at (0, 0) covers pixels -1 to 1 on each axis. So (1, 1)
    // turns red while (2, 2) stays grey.
    e.find<QComboBox>("cmbBW")->setCurrentIndex(1);  // "2": 3 x 3
    e.click(0, 0);
    QCOMPARE(e.px(1, 1), std::int32_t(kRed));
    QCOMPARE(e.px(2, 2), std::int32_t(kGrey));
    e.key(Qt::Key_E);
    QVERIFY(e.window->session().tool() == Tool::Eraser);
    QVERIFY(e.find<QGroupBox>("frameBW")->isVisible());
    // The eraser keeps the 3 x 3 width. Centred on (1, 1), it covers (0, 0) through (2, 2) and
    // returns them to grey.
    e.click(1, 1);
    QCOMPARE(e.px(0, 0), std::int32_t(kGrey));
    QCOMPARE(e.px(1, 1), std::int32_t(kGrey));
    // The flood fill hides the box but keeps the width for the next pencil stroke.
    e.key(Qt::Key_F);
    QVERIFY(!e.find<QGroupBox>("frameBW")->isVisible());
    // Radius 1 is the 3 x 3 width chosen above: one pixel on each side of the centre.
    QCOMPARE(e.window->session().brushRadius(), 1);
  }

  void rectanglesAndTheirBrush() {
    Editor e;
    e.find<QComboBox>("cmbBW")->setCurrentIndex(1);
    e.key(Qt::Key_R);
    // With the 3 x 3 brush, the outline from (4, 4) to (8, 8) spreads one pixel outward, reaching
    // (3, 3) and (9, 9). The centre at (6, 6) is untouched, because only the outline is drawn.
    e.drag({4, 4}, {8, 8});
    QCOMPARE(e.px(3, 3), std::int32_t(kRed));
    QCOMPARE(e.px(9, 9), std::int32_t(kRed));
    QCOMPARE(e.px(6, 6), std::int32_t(kGrey));
    e.key(Qt::Key_R, Qt::ShiftModifier);
    QVERIFY(e.window->session().tool() == Tool::FilledRect);
    // A right-button drag fills with yellow. The filled rectangle ignores the brush width, so
    // pixels just outside the corners (20, 20) and (22, 21) stay grey.
    e.drag({20, 20}, {22, 21}, Qt::RightButton);
    QCOMPARE(e.px(21, 21), std::int32_t(kYellow));
    QCOMPARE(e.px(19, 20), std::int32_t(kGrey));  // brush ignored
    QCOMPARE(e.px(23, 21), std::int32_t(kGrey));
  }

  void choosingAToolEndsAHeldShapeDrag() {
    Editor e;
    e.key(Qt::Key_L);
    e.press(2, 2);
    e.move(8, 8);
    QVERIFY(e.window->session().rubberBand().visible);
    e.key(Qt::Key_P);  // pencil while the button is still held
    // Choosing a tool mid-drag resets the drag state and hides the rubber band. The later release
    // therefore draws no line.
    QVERIFY(std::holds_alternative<drag::Idle>(e.window->session().dragState()));
    QVERIFY(!e.window->session().rubberBand().visible);
    e.release(8, 8);
    e.move(12, 12);  // no rubber band follows the mouse any more
    QVERIFY(!e.window->session().rubberBand().visible);
    e.click(12, 12);
    // A red pixel here shows the pencil took over after the abandoned line drag.
    QCOMPARE(e.px(12, 12), std::int32_t(kRed));
  }

  void textIsDrawnWithTheClickedButtonsColour() {
    Editor e;
    e.key(Qt::Key_T);
    QVERIFY(e.window->session().tool() == Tool::Text);
    QString shownText;
    PixelPos clicked{-1, -1};
    // The callback is arranged before the click, because the click opens the dialog modally. It
    // also captures the pending placement while the dialog is still open.
    whenTextDialogShown(e.window.get(), [&](TextDialog* dlg) {
      shownText = dlg->textBox()->text();
      // While the dialog is open, the drag state holds the pixel that was clicked.
      if (const auto* p = std::get_if<drag::TextPlacement>(&e.window->session().dragState())) clicked = p->at;
      dlg->textBox()->setText("H");
      QTest::keyClick(dlg->textBox(), Qt::Key_Return);  // Enter is OK
    });
    e.click(10, 10, Qt::RightButton);
    QVERIFY(e.textAnswered());
    QCOMPARE(shownText, QString("Text"));  // from the language file
    QCOMPARE(clicked, (PixelPos{10, 10}));
    int yellow = 0;
    // This scans the 32 x 32 document. Every yellow pixel must lie right of and below the text
    // origin derived from the click at (10, 10).
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x)
        if (e.px(x, y) == std::int32_t(kYellow)) {
          ++yellow;
          QVERIFY(x >= 9 && y >= 8);  // the text starts at (textX - 1, textY - 2)
        }
    QVERIFY(yellow > 4);
    // The history holds the blank start plus the text entry.
    QCOMPARE(e.entries(), 2u);
    QVERIFY(!e.window->textDialog()->isVisible());  // hidden, kept

    // This snapshot lets the test check that a cancelled text changes no pixel, both right away
    // and after undoing its entry.
    const ImageRaster before = e.window->session().document().raster();
    whenTextDialogShown(e.window.get(), [](TextDialog* dlg) { dlg->findChild<QPushButton*>("cmdCancel")->click(); });
    e.click(0, 0);
    QVERIFY(e.textAnswered());
    QVERIFY(e.window->session().document().raster() == before);
    QCOMPARE(e.entries(), 3u);  // a cancelled text still adds an entry
    e.window->session().undo();
    QVERIFY(e.window->session().document().raster() == before);
  }

  void closeBoxForgetsTheDialogsFont() {
    Editor e;
    QFont big("DejaVu Serif");
    big.setPixelSize(20);
    // This queued answer is consumed when cmdFont is clicked inside the dialog. It gives a serif
    // family that the test can recognise afterwards.
    e.fakes.fonts.answers.push_back(platform::FontChoice{big, QColor(0, 0, 255)});
    e.key(Qt::Key_T);
    QString family;
    whenTextDialogShown(e.window.get(), [](TextDialog* dlg) {
      dlg->findChild<QPushButton*>("cmdFont")->click();
      dlg->findChild<QPushButton*>("cmdCancel")->click();
    });
    e.click(3, 3);
    QVERIFY(e.textAnswered());
    QCOMPARE(e.window->textDialog()->textBox()->font().family(), QString("DejaVu Serif"));  // kept after Cancel
    whenTextDialogShown(e.window.get(), [](TextDialog* dlg) { dlg->close(); });
    e.click(3, 3);
    QVERIFY(e.textAnswered());
    // The close box, unlike Cancel, drops the dialog. The next text click must then build a new
    // one.
    QVERIFY(e.window->textDialog() == nullptr);
    whenTextDialogShown(e.window.get(), [&](TextDialog* dlg) {
      family = dlg->textBox()->font().family();
      dlg->findChild<QPushButton*>("cmdCancel")->click();
    });
    e.click(3, 3);
    QVERIFY(e.textAnswered());
    QVERIFY(family != "DejaVu Serif");  // a fresh dialog with its standard font
  }

  void pasteButtonFollowsTheClipboardOverTheBareWindow() {
    Editor e;
    QVERIFY(e.window->toolBar()->isButtonDisabled("Paste"));
    // Set behind the watchers' back: only the move over the window notices.
    e.fakes.clipboard.picture = QImage(2, 2, QImage::Format_RGB32);
    // The fakes report no change to the clipboard, so only this mouse move over the central widget
    // refreshes Paste. QTRY_VERIFY polls because the refresh may arrive through the event loop.
    QTest::mouseMove(e.window->centralWidget(), QPoint(470, 40));
    QTRY_VERIFY(!e.window->toolBar()->isButtonDisabled("Paste"));
    e.fakes.clipboard.picture = QImage();
    QTest::mouseMove(e.window->centralWidget(), QPoint(480, 45));
    QTRY_VERIFY(e.window->toolBar()->isButtonDisabled("Paste"));
  }

  void fontDialogChoiceColoursTheText() {
    Editor e;
    QFont big("DejaVu Sans");
    big.setPixelSize(14);
    // The font choice carries blue, which differs from the red left colour. A blue pixel can
    // therefore only come from the chosen colour.
    e.fakes.fonts.answers.push_back(platform::FontChoice{big, QColor(0, 0, 255)});
    e.key(Qt::Key_T);
    whenTextDialogShown(e.window.get(), [](TextDialog* dlg) {
      dlg->findChild<QPushButton*>("cmdFont")->click();
      dlg->findChild<QPushButton*>("cmdOK")->click();
    });
    e.click(3, 3);
    QVERIFY(e.textAnswered());
    // The font dialog opened exactly once for the single cmdFont click.
    QCOMPARE(e.fakes.fonts.opened, 1);
    bool blue = false;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) blue |= e.px(x, y) == std::int32_t(rgb(0, 0, 255));
    QVERIFY(blue);
  }

  void undoRedoThroughMenuAndKeys() {
    Editor e;
    // The first Edit menu item starts disabled, and so does the Undo button, because only the
    // blank start is in the history.
    QVERIFY(!e.find<QAction>("MnuEditOpts_0")->isEnabled());
    QVERIFY(e.window->toolBar()->isButtonDisabled("Undo"));
    e.click(1, 1);
    QVERIFY(!e.window->toolBar()->isButtonDisabled("Undo"));  // the tool bar follows each record
    // The Edit menu items are checked after opening the menu. The second item stays disabled while
    // nothing has been undone.
    e.openEditMenu();
    QVERIFY(e.find<QAction>("MnuEditOpts_0")->isEnabled());
    QVERIFY(!e.find<QAction>("MnuEditOpts_1")->isEnabled());
    // Ctrl+Z removes the stroke, so (1, 1) is grey again and Redo becomes available. Ctrl+Y then
    // brings the red back.
    QTest::keyClick(e.window.get(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(e.px(1, 1), std::int32_t(kGrey));
    QVERIFY(!e.window->toolBar()->isButtonDisabled("Redo"));
    e.openEditMenu();
    QTest::keyClick(e.window.get(), Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(e.px(1, 1), std::int32_t(kRed));
    // Ctrl+Z with only the current state: nothing changes.
    e.window->session().undo();
    // The first undo removes the redone stroke. The second finds only the start state and changes
    // nothing, so the pixel stays grey.
    e.window->session().undo();
    QCOMPARE(e.px(1, 1), std::int32_t(kGrey));
  }

  void hotKeysSelectTools_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("expected");
    // Each case first selects the line tool with L. An expected result of "line" therefore means
    // the key had no effect on the tool.
    QTest::newRow("P") << int(Qt::Key_P) << 0 << "pencil";
    QTest::newRow("Shift+P") << int(Qt::Key_P) << int(Qt::ShiftModifier) << "picker";
    QTest::newRow("E") << int(Qt::Key_E) << 0 << "eraser";
    QTest::newRow("C") << int(Qt::Key_C) << 0 << "ellipse";
    QTest::newRow("Shift+C") << int(Qt::Key_C) << int(Qt::ShiftModifier) << "filled ellipse";
    QTest::newRow("I") << int(Qt::Key_I) << 0 << "region";
    QTest::newRow("Ctrl+P does nothing") << int(Qt::Key_P) << int(Qt::ControlModifier) << "line";
    QTest::newRow("F1 belongs to the menu") << int(Qt::Key_F1) << 0 << "line";
    QTest::newRow("F3 folds onto r") << int(Qt::Key_F3) << 0 << "rectangle";
  }

  void hotKeysSelectTools() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, expected);
    Editor e;
    e.key(Qt::Key_L);
    // The keys go to the grid widget, where the hot keys are handled during drawing.
    QTest::keyClick(e.grid, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    const Tool t = e.window->session().tool();
    // Tools are turned into names so that a failing comparison prints a readable name. Any tool
    // not listed shows as "?".
    const QString tool = t == Tool::Pencil          ? "pencil"
                         : t == Tool::Eraser        ? "eraser"
                         : t == Tool::Picker        ? "picker"
                         : t == Tool::Ellipse       ? "ellipse"
                         : t == Tool::FilledEllipse ? "filled ellipse"
                         : t == Tool::Region        ? "region"
                         : t == Tool::Line          ? "line"
                         : t == Tool::Rect          ? "rectangle"
                                                    : "?";
    QCOMPARE(tool, expected);
  }

  void keysReachTheWindowFromOtherControls() {
    Editor e;
    auto* chooser = e.find<QComboBox>("LstLang");
    chooser->setFocus();
    // Even with the language chooser focused, E still reaches the window's hot keys and selects
    // the eraser.
    QTest::keyClick(chooser, Qt::Key_E);
    QVERIFY(e.window->session().tool() == Tool::Eraser);
  }

  void skinButtonsRouteByExactName() {
    Editor e;
    SkinPanel* box = e.window->toolBox();
    QVERIFY(box->hasButton("Eraser"));
    // Clicks land on the centre of the rectangle the skin gives the named button.
    QTest::mouseClick(box, Qt::LeftButton, {}, box->buttonRect("Eraser").center());
    QVERIFY(e.window->session().tool() == Tool::Eraser);
    QCOMPARE(e.find<QWidget>("shSelx_1")->pos(), QPoint(44, 71));  // marker bars moved to the eraser
    QTest::mouseClick(box, Qt::LeftButton, {}, box->buttonRect("FilledEllipse").center());
    QVERIFY(e.window->session().tool() == Tool::FilledEllipse);
    // "Cut" is disabled at start: its click is ignored.
    SkinPanel* bar = e.window->toolBar();
    QVERIFY(bar->isButtonDisabled("Cut"));
    // The spy counts buttonClicked emissions, and a click on a disabled button must emit none.
    QSignalSpy clicks(bar, &SkinPanel::buttonClicked);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->buttonRect("Cut").center());
    QCOMPARE(clicks.size(), 0);
    // Undo on the tool bar with nothing to undo does nothing.
    bar->setButtonDisabled("Undo", false);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->buttonRect("Undo").center());
    QCOMPARE(e.entries(), 1u);
  }

  void namesMatchWithCase() {
    // A skin whose buttons are named almost right: they do nothing.
    QTemporaryDir dir;
    QDir().mkpath(dir.path() + "/Languages");
    // The temporary data folder holds the shipped English file and a skin written below. Editor
    // loads its data from this folder.
    QFile::copy(kShippedData + "/Languages/English.ini", dir.path() + "/Languages/English.ini");
    QFile skin(dir.path() + "/qlet.skn");
    QVERIFY(skin.open(QIODevice::WriteOnly));
    // The tool box gets three buttons, named eraser, Era and Eraser. Only the exact, case-matching
    // name selects the eraser.
    skin.write("element ToolBox\nbutton eraser 0 0 30 30\nbutton Era 40 0 30 30\nbutton Eraser 0 40 30 30\n");
    skin.close();
    Editor e(dir.path());
    SkinPanel* box = e.window->toolBox();
    QTest::mouseClick(box, Qt::LeftButton, {}, box->buttonRect("eraser").center());
    QTest::mouseClick(box, Qt::LeftButton, {}, box->buttonRect("Era").center());
    // The pencil is the starting tool, so it is still selected after both near-miss clicks.
    QVERIFY(e.window->session().tool() == Tool::Pencil);
    QTest::mouseClick(box, Qt::LeftButton, {}, box->buttonRect("Eraser").center());
    QVERIFY(e.window->session().tool() == Tool::Eraser);
  }

  void tooltipsFollowTheLanguage() {
    Editor e;
    SkinPanel* box = e.window->toolBox();
    // Tooltips are set when this signal reports the pointer resting on a button. The test emits
    // the signal directly instead of moving the mouse.
    emit box->pointerRestedOnButton("Pencil");
    const QString english = box->buttonToolTip("Pencil");
    QVERIFY(!english.isEmpty());
    auto* chooser = e.find<QComboBox>("LstLang");
    // Switching to German does not rewrite the tooltip already set. It changes only on the next
    // rest over the button.
    chooser->setCurrentIndex(chooser->findText("German"));
    QCOMPARE(box->buttonToolTip("Pencil"), english);  // until the pointer comes back
    emit box->pointerRestedOnButton("Pencil");
    QVERIFY(box->buttonToolTip("Pencil") != english);
    emit e.window->toolBar()->pointerRestedOnButton("Help");
    QCOMPARE(e.window->toolBar()->buttonToolTip("Help"), QString("Help"));  // the skin's own
  }

  void paletteSwatchesSetPaintColours() {
    Editor e;
    auto* twelve = e.find<QWidget>("picColor_12");
    auto* zero = e.find<QWidget>("picColor_0");
    QTest::mousePress(zero, Qt::LeftButton);
    QCOMPARE(e.window->session().paintColors().left, rgb(0, 0, 0));
    QTest::mousePress(twelve, Qt::LeftButton);
    QCOMPARE(e.window->session().paintColors().left, ColorRef(0x000000FF));
    QTest::mousePress(zero, Qt::RightButton);
    QCOMPARE(e.window->session().paintColors().right, rgb(0, 0, 0));
    // The middle button sets the right colour from a swatch, just as the right button does.
    QTest::mousePress(e.find<QWidget>("picColor_14"), Qt::MiddleButton);
    QCOMPARE(e.window->session().paintColors().right, ColorRef(0x0000FFFF));
    QTest::mouseMove(e.find<QWidget>("picColor_15"));
    // QTRY_COMPARE polls because the label updates after a hover. For white, the number is
    // 16777215.
    QTRY_COMPARE(e.find<QLabel>("lblRGB")->text(), QString("R=255\nG=255\nB=255\nColor = 16777215"));
    QTest::mouseMove(e.find<QWidget>("picColor_9"));
    // Here B=255 gives 16711680, which is 0xFF0000. So the label's number carries blue in its
    // highest byte.
    QTRY_COMPARE(e.find<QLabel>("lblRGB")->text(), QString("R=0\nG=0\nB=255\nColor = 16711680"));
    // The eraser stays the eraser when a swatch is picked.
    e.key(Qt::Key_E);
    // Picking a swatch while the eraser is selected keeps the eraser. Choosing a colour through
    // cmdMore, by contrast, switches to the pencil.
    QTest::mousePress(twelve, Qt::LeftButton);
    QVERIFY(e.window->session().tool() == Tool::Eraser);
  }

  void moreColorsAndTheTransparentColour() {
    Editor e;
    auto* more = e.find<QPushButton>("cmdMore");
    e.key(Qt::Key_E);
    e.fakes.colors.answers.push_back(QColor(10, 20, 30));
    QTest::mouseClick(more, Qt::LeftButton);
    // One press consumes one queued answer, and the count proves the dialog was not opened a
    // second time.
    QCOMPARE(e.fakes.colors.opened, 1);  // once per press, not twice
    QCOMPARE(e.window->session().paintColors().left, rgb(10, 20, 30));
    QVERIFY(e.window->session().tool() == Tool::Pencil);  // the eraser now paints
    // The transparent colour itself is replaced by RGB(196,196,196).
    e.fakes.colors.answers.push_back(QColor(197, 197, 197));
    QTest::mouseClick(more, Qt::RightButton);
    QCOMPARE(e.window->session().paintColors().right, rgb(196, 196, 196));
    // From the keyboard the chosen colour is always the right one.
    e.fakes.colors.answers.push_back(QColor(1, 2, 3));
    more->setFocus();
    // The button is pressed from the keyboard with Space, which sets the right colour and leaves
    // the left one alone.
    QTest::keyClick(more, Qt::Key_Space);
    QCOMPARE(e.window->session().paintColors().right, rgb(1, 2, 3));
    QCOMPARE(e.window->session().paintColors().left, rgb(10, 20, 30));
    // Cancel changes nothing.
    QTest::mouseClick(more, Qt::LeftButton);
    QCOMPARE(e.window->session().paintColors().left, rgb(10, 20, 30));

    auto* label5 = e.find<QLabel>("Label5");
    const QString before = label5->text();
    // No answer is queued here either, so the change is cancelled and both the label and the
    // transparent colour keep their values.
    e.find<QPushButton>("cmdChangeTC")->click();  // cancelled
    QCOMPARE(label5->text(), before);
    QCOMPARE(e.window->session().document().transparentColor(), kGrey);
    e.fakes.colors.answers.push_back(QColor(255, 0, 255));
    e.find<QPushButton>("cmdChangeTC")->click();
    QCOMPARE(e.window->session().document().transparentColor(), rgb(255, 0, 255));
    // The label joins the language file's message 0 with the new colour's RGB values.
    QCOMPARE(label5->text(), e.window->texts().message(0) + " - RGB (255, 0, 255)");
    QCOMPARE(e.px(0, 0), std::int32_t(kGrey));  // no pixel changes
    // This swatch sets the left colour to the current transparent colour, now (255, 0, 255).
    QTest::mousePress(e.find<QWidget>("picTransparent"), Qt::LeftButton);
    QCOMPARE(e.window->session().paintColors().left, ColorRef(0x00FF00FF));
    // The eraser paints the new colour; old grey pixels stay grey.
    e.key(Qt::Key_E);
    // The eraser paints the new transparent colour at (2, 2). The untouched (3, 3) keeps the old
    // grey, so the change converted no existing pixels.
    e.click(2, 2);
    QCOMPARE(e.px(2, 2), std::int32_t(rgb(255, 0, 255)));
    QCOMPARE(e.px(3, 3), std::int32_t(kGrey));
  }
};

// QTEST_MAIN runs every private slot, each with a fresh Editor. The moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(DrawingTest)
#include "drawing_test.moc"
