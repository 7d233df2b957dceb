// How input reaches the editor: queued mouse events, keys right after an
// edit, skinned buttons, the choosers' focus and wheel, the text dialog.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <functional>
#include <memory>

#include "ui/app/main_window.h"
#include "editor_harness.h"
#include "ui/document/grid_view.h"
#include "platform/testing/fakes.h"
#include "ui/shell/skin_panel.h"
#include "ui/tools/text_dialog.h"

using namespace quillet;
using namespace quillet::ui;
using namespace quillet::ui::testing;

namespace {

const ColorRef kRed = rgb(255, 0, 0);

}  // namespace

class RoutingTest : public QObject {
  Q_OBJECT
 private slots:
  void twoQueuedLinesBothLand() {
    Editor e;
    QVERIFY(e.ok);
    QTest::keyClick(e.grid, Qt::Key_L);
    // Both drags arrive before the first is handled: the second press waits
    // its turn instead of running inside the first release.
    e.post(QEvent::MouseButtonPress, 1, 1, Qt::LeftButton);
    e.post(QEvent::MouseMove, 6, 1, Qt::LeftButton);
    e.post(QEvent::MouseButtonRelease, 6, 1, Qt::NoButton);
    e.post(QEvent::MouseButtonPress, 1, 4, Qt::LeftButton);
    e.post(QEvent::MouseMove, 6, 4, Qt::LeftButton);
    e.post(QEvent::MouseButtonRelease, 6, 4, Qt::NoButton);
    QCoreApplication::processEvents();
    for (int x = 1; x <= 6; ++x) {
      QCOMPARE(e.px(x, 1), kRed);
      QCOMPARE(e.px(x, 4), kRed);
    }
    QCOMPARE(e.window->session().history().undoDepth(), 3u);
  }

  void undoAndRedoKeysWorkRightAfterAnEdit() {
    Editor e;
    auto* undo = e.find<QAction>("MnuEditOpts_0");
    QVERIFY(!undo->isEnabled());
    QTest::mouseClick(e.grid, Qt::LeftButton, {}, e.cell(2, 2));
    QVERIFY(undo->isEnabled());  // without opening the menu
    QTest::keyClick(e.window.get(), Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(e.px(2, 2) != kRed);
    QVERIFY(!undo->isEnabled());
    QVERIFY(e.find<QAction>("MnuEditOpts_1")->isEnabled());
    QTest::keyClick(e.window.get(), Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(e.px(2, 2), kRed);
    QVERIFY(!e.window->toolBar()->isButtonDisabled("Undo"));
    QVERIFY(e.window->toolBar()->isButtonDisabled("Redo"));
  }

  void aSkinnedButtonFiresOnlyWhenReleasedOverItself() {
    Editor e;
    SkinPanel* box = e.window->toolBox();
    QSignalSpy clicks(box, &SkinPanel::buttonClicked);
    QTest::mousePress(box, Qt::LeftButton, {}, box->buttonRect("Eraser").center());
    QTest::mouseRelease(box, Qt::LeftButton, {}, box->buttonRect("Line").center());
    QCOMPARE(clicks.size(), 0);
    QVERIFY(e.window->session().tool() == Tool::Pencil);
    QTest::mousePress(box, Qt::LeftButton, {}, box->buttonRect("Line").center());
    QTest::mouseRelease(box, Qt::LeftButton, {}, box->buttonRect("Line").center());
    QCOMPARE(clicks.size(), 1);
    QVERIFY(e.window->session().tool() == Tool::Line);
  }

  void aHotKeyMidStrokeEndsTheStroke() {
    Editor e;
    QTest::mousePress(e.grid, Qt::LeftButton, {}, e.cell(1, 1));
    QTest::mouseMove(e.grid, e.cell(4, 1));
    QTest::keyClick(e.grid, Qt::Key_R);  // rectangle while the button is held
    QTest::mouseRelease(e.grid, Qt::LeftButton, {}, e.cell(4, 1));
    QCOMPARE(e.window->session().history().undoDepth(), 2u);  // the stroke, once
    QVERIFY(e.px(0, 0) != kRed);                               // no rectangle from the corner
    QTest::keyClick(e.grid, Qt::Key_P);
    QTest::mouseMove(e.grid, e.cell(10, 10));  // no button: nothing painted
    QVERIFY(e.px(10, 10) != kRed);
  }

  void choosersChangeOnlyOnPurpose() {
    Editor e;
    auto* chooser = e.find<QComboBox>("LstLang");
    auto* brush = e.find<QComboBox>("cmbBW");
    const int index = chooser->currentIndex();
    // The wheel passing over a chooser without the focus changes nothing.
    for (QComboBox* box : {chooser, brush}) {
      QWheelEvent wheel(QPointF(5, 5), box->mapToGlobal(QPointF(5, 5)), {}, QPoint(0, -120), Qt::NoButton,
                        Qt::NoModifier, Qt::NoScrollPhase, false);
      QApplication::sendEvent(box, &wheel);
    }
    QCOMPARE(chooser->currentIndex(), index);
    QCOMPARE(brush->currentIndex(), 0);
    // After a choice the focus stays; G still picks the changer, not a language.
    chooser->setFocus();
    emit chooser->activated(chooser->findText("German"));
    QVERIFY(chooser->hasFocus() || QApplication::focusWidget() == chooser);
    QTest::keyClick(chooser, Qt::Key_G);
    QVERIFY(e.window->session().tool() == Tool::Changer);
    QCOMPARE(chooser->currentText(), QString("English"));
    QCOMPARE(e.fakes.settings.get("ComDiaSettings", "Lang", "English"), QString("English"));
  }

  void textDialogKeepsColourTakesFocusAndFollowsTheLanguage() {
    Editor e;
    QTest::keyClick(e.grid, Qt::Key_T);
    // Font... then OK with no colour chosen: the button's colour stays.
    QFont chosen("DejaVu Sans");
    chosen.setPixelSize(13);
    e.fakes.fonts.answers.push_back(platform::FontChoice{chosen, std::nullopt});
    whenTextDialogShown(e.window.get(), [](TextDialog* dlg) {
      dlg->findChild<QPushButton*>("cmdFont")->click();
      dlg->findChild<QPushButton*>("cmdOK")->click();
    });
    QTest::mouseClick(e.grid, Qt::LeftButton, {}, e.cell(4, 6));
    QVERIFY(e.textAnswered());
    int red = 0;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) red += e.px(x, y) == kRed;
    QVERIFY(red > 4);
    // The font dialog opened on the text box's font.
    QCOMPARE(e.fakes.fonts.openedWith.family(), QFont().family());
    // The next opening: the text box has the keys, typed text arrives, and the
    // dialog speaks the language chosen in between.
    auto* chooser = e.find<QComboBox>("LstLang");
    chooser->setCurrentIndex(chooser->findText("German"));
    QString typed, okCaption, fontCaption;
    whenTextDialogShown(e.window.get(), [&](TextDialog* dlg) {
      // The keys go wherever the focus is once the dialog is active; on a busy
      // machine that can come a moment after it shows. Without a focus the
      // dialog closes and the checks below fail.
      if (!QTest::qWaitFor([] { return QApplication::focusWidget() != nullptr; })) return;
      QWidget* focus = QApplication::focusWidget();
      QTest::keyClick(focus, Qt::Key_End);
      QTest::keyClicks(focus, "ab");
      typed = dlg->textBox()->text();
      okCaption = dlg->findChild<QPushButton*>("cmdOK")->text();
      fontCaption = dlg->findChild<QPushButton*>("cmdFont")->text();
      dlg->findChild<QPushButton*>("cmdCancel")->click();
    });
    QTest::mouseClick(e.grid, Qt::LeftButton, {}, e.cell(4, 20));
    QVERIFY(e.textAnswered());
    QVERIFY(typed.endsWith("ab"));
    QVERIFY(!okCaption.isEmpty());
    QVERIFY(!fontCaption.isEmpty());
    QCOMPARE(fontCaption, QString::fromStdString(
                              ProfileFile::load((kShippedData + "/Languages/German.ini").toStdString())
                                  .getString("Form4", "cmdFont", "?")));
  }

  void closingMidActionLeavesNothingBehind() {
    // The window goes while a stroke is held and a text click waits for its
    // dialog: the queued request dies with it.
    auto e = std::make_unique<Editor>();
    QVERIFY(e->ok);
    e->press(3, 3);
    e->move(6, 3);
    QTest::keyClick(e->grid, Qt::Key_T);
    e->click(8, 8);
    e.reset();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // A fresh window afterwards works as usual.
    Editor next;
    next.click(1, 1);
    QCOMPARE(next.px(1, 1), kRed);
  }
};

QTEST_MAIN(RoutingTest)
#include "routing_test.moc"
