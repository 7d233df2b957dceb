// The Animated Cursur menu opens its two dialogs over the main window.
#include <QAction>
#include <QTest>

#include "editor_harness.h"

using namespace quillet::ui;
using namespace quillet::ui::testing;

class CursorCommandsTest : public QObject {
  Q_OBJECT
 private slots:
  // Each row pairs the object name of a menu action with the object name of the dialog it should
  // open and that dialog's expected window title; the names are matched exactly as written here.
  void theMenuOpensTheBuilderAndTheViewer_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("caption");
    QTest::newRow("Create") << "mnuAni"
                            << "frmAni"
                            << "Create Animated Cursor";
    QTest::newRow("View") << "nmuAni"
                          << "ViewAni"
                          << "View Animated Cursor";
  }
  void theMenuOpensTheBuilderAndTheViewer() {
    QFETCH(QString, item);
    QFETCH(QString, dialog);
    QFETCH(QString, caption);
    Editor e;
    QVERIFY(e.ok);
    QString shownCaption;
    bool modal = false;
    // The callback is arranged before the action is triggered, because the dialog runs modally and
    // trigger() only returns once the callback has rejected it. If the dialog never appears, the
    // caption stays empty, so the comparison below fails instead of the test hanging.
    whenShown<QDialog>(dialog, [&](QDialog* d) {
      shownCaption = d->windowTitle();
      modal = d->isModal();
      d->reject();
    });
    e.find<QAction>(item.toUtf8().constData())->trigger();
    QCOMPARE(shownCaption, caption);
    QVERIFY(modal);
  }
};

// QTEST_MAIN creates the application and runs each private slot, once per data row. The moc
// include is needed because the Q_OBJECT class is declared inside this .cpp file.
QTEST_MAIN(CursorCommandsTest)
#include "cursor_commands_test.moc"
