/*
 * Drives the platform's Qt file dialog through real QFileDialog widgets. whenShown registers a
 * callback for when a dialog appears, and the callback works that dialog through its child
 * widgets. The blocking saveFile or openFile call then returns, and its answer or the recorded
 * sizes are checked. One test checks that the type chosen in the type box decides both the
 * reported filter index and the extension added to a bare name; the other checks that the detailed
 * view's type column fits its longest entry.
 */
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QFile>
#include <QHeaderView>
#include <QTest>
#include <QTreeView>
#include <QTimer>
#include <functional>

#include "dialog_driver.h"
#include "platform/qt/qt_services.h"

using namespace quillet;
using platform::FileRequest;
using platform::QtFileDialog;

namespace {

// filterIndex counts from 1, so 1 is icons, 2 bitmaps and 3 cursors, matching the data rows'
// indexes.
FileRequest saveRequest(int filterIndex) {
  FileRequest request;
  request.caption = "Save As";
  request.filters = {{"Icons (*.ico)", "*.ico"}, {"Bitmaps (*.bmp)", "*.bmp"}, {"Cursors (*.cur)", "*.cur"}};
  request.filterIndex = filterIndex;
  return request;
}

// Picks type `index` (from 1) with the keyboard, then enters `name`. The
// name is set, not typed: typing would open the name box's completion list.
void chooseTypeAndName(QFileDialog* dialog, int index, const QString& name) {
  // Both widgets are found by their object names; if either is missing, the QVERIFY returns from
  // this helper before anything is clicked.
  auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
  auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
  QVERIFY(types && edit);
  types->setFocus();
  // Home first makes the Down count start at the first entry, whatever type the dialog opened on:
  // from cursors to cursors is Home then two Downs.
  QTest::keyClick(types, Qt::Key_Home);
  for (int i = 1; i < index; ++i) QTest::keyClick(types, Qt::Key_Down);
  edit->setFocus();
  edit->setText(name);
  // Return in the name box accepts the dialog, which ends the blocking saveFile call.
  QTest::keyClick(edit, Qt::Key_Return);
}

}  // namespace

class FileDialogTest : public QObject {
  Q_OBJECT
 private slots:
  void chosenTypeIsReportedAndNamesItsExtension_data();
  void chosenTypeIsReportedAndNamesItsExtension();
  void theTypeColumnShowsWholeTypeNames();
};

void FileDialogTest::chosenTypeIsReportedAndNamesItsExtension_data() {
  QTest::addColumn<int>("startIndex");
  QTest::addColumn<int>("chosenIndex");
  QTest::addColumn<QString>("extension");
  QTest::newRow("icons kept") << 1 << 1 << ".ico";
  QTest::newRow("icons to bitmaps") << 1 << 2 << ".bmp";
  QTest::newRow("icons to cursors") << 1 << 3 << ".cur";
  QTest::newRow("cursors to icons") << 3 << 1 << ".ico";
  QTest::newRow("cursors kept") << 3 << 3 << ".cur";
}

// The type picked in the dialog's box is what the answer says and what a
// name typed without an extension gets, whatever type the dialog opened on.
void FileDialogTest::chosenTypeIsReportedAndNamesItsExtension() {
  QFETCH(int, startIndex);
  QFETCH(int, chosenIndex);
  QFETCH(QString, extension);
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  // The callback must be registered before saveFile, because saveFile does not return until the
  // dialog is answered.
  ui::testing::whenShown<QFileDialog>(QString(), [&](QFileDialog* dialog) { chooseTypeAndName(dialog, chosenIndex, dir.path() + "/picture"); });
  QtFileDialog files;
  const auto answer = files.saveFile(nullptr, saveRequest(startIndex));
  QVERIFY(answer.has_value());
  QCOMPARE(answer->filterIndex, chosenIndex);
  // The name was entered with no extension, so the expected path shows the one added for the
  // chosen type, e.g. "cursors to icons" gives picture.ico.
  QCOMPARE(answer->path, dir.path() + "/picture" + extension);
}

// In the detailed view every type name is shown whole.
void FileDialogTest::theTypeColumnShowsWholeTypeNames() {
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  // Five extensions give five rows with different type names; the wait below needs all five,
  // because the dialog's model fills in after it is shown.
  for (const char* name : {"a.ico", "b.cur", "c.bmp", "d.png", "e.emf"}) {
    QFile file(dir.path() + "/" + name);
    QVERIFY(file.open(QIODevice::WriteOnly));
  }
  int shown = -1;
  int needed = 0;
  ui::testing::whenShown<QFileDialog>(QString(), [&](QFileDialog* dialog) {
    dialog->setViewMode(QFileDialog::Detail);
    auto* details = dialog->findChild<QTreeView*>("treeView");
    if (details && QTest::qWaitFor([&] { return details->model()->rowCount(details->rootIndex()) == 5; })) {
      // The cast calls the public declaration of the base class; virtual dispatch still reaches
      // the tree view's own sizing.
      needed = static_cast<QAbstractItemView*>(details)->sizeHintForColumn(2);
      shown = details->header()->sectionSize(2);
    }
    // Rejecting closes the dialog so openFile returns. If the view was not found, needed stays 0
    // and the check after it fails.
    dialog->reject();
  });
  FileRequest request = saveRequest(1);
  request.caption = "Open";
  request.folder = dir.path();
  request.filters = {{"All files", "*"}};
  QtFileDialog().openFile(nullptr, request);
  QVERIFY(needed > 0);
  QVERIFY2(shown >= needed, qPrintable(QString("%1 < %2").arg(shown).arg(needed)));
}

QTEST_MAIN(FileDialogTest)
#include "file_dialog_test.moc"
