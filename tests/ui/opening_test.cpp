// Opening files through the real main window, by every route a file comes
// in: its history, the question about unsaved edits, a second copy's file
// that cannot be opened, the image a file of several offers first, and the
// hot spot an opened cursor keeps.
#include <sys/stat.h>

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "core/io/icon_file.h"
#include "editor_harness.h"
#include "file_bytes.h"
#include "support/icon_bytes.h"
#include "ui/shell/skin_panel.h"

using namespace quillet;
using namespace quillet::ui;
using namespace quillet::ui::testing;
using platform::Answer;

namespace {

constexpr ColorRef kGrey = kStartTransparentColor;
constexpr ColorRef kRed = rgb(255, 0, 0);
constexpr ColorRef kBlue = rgb(0, 0, 255);

using Bytes = std::vector<std::uint8_t>;

// An icon of one colour with the transparent colour at its top-left pixel.
QByteArray iconOf(int side, ColorRef fill) {
  ImageRaster r(side, side, fill);
  r.pset(0, 0, kGrey);
  return toBytes(encodeIcon(r, kGrey, 24));
}

// The ways a file comes in besides the command line, each as the user (or a
// second copy) brings it.
enum Route { Open, Recent, Drop, HandOver };

}  // namespace

class OpeningTest : public QObject {
  Q_OBJECT
 private slots:
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
  }
  void everyOpenStartsItsOwnHistory_data();
  void everyOpenStartsItsOwnHistory();
  void unsavedEditsAreAskedAboutOnEveryRoute_data();
  void unsavedEditsAreAskedAboutOnEveryRoute();
  void aSecondCopysFileThatCannotOpenIsExplained_data();
  void aSecondCopysFileThatCannotOpenIsExplained();
  void aDamagedFirstImageIsNotTheOneOffered();
  void theHotspotDialogStartsAtTheCursorsOwnHotspot();

 private:
  QString path(const QString& name) const { return dir_->path() + "/" + name; }
  // Brings `file` in by `route` (a recent file: one opened before).
  static void openBy(Editor& e, int route, const QString& file);
  std::unique_ptr<QTemporaryDir> dir_;
};

void OpeningTest::openBy(Editor& e, int route, const QString& file) {
  switch (route) {
    case Open:
      e.fakes.files.queue(file, 1);
      e.find<QAction>("mnuOpen")->trigger();
      return;
    case Recent:
      for (QAction* item : e.find<QMenu>("mnuFile")->actions())
        if (item->objectName().startsWith("mnuRecentFiles") && item->text() == file) return item->trigger();
      QFAIL("the file is not among the recent files");
      return;
    case Drop:
      dropFiles(e.grid, {file});
      return;
    case HandOver:
      e.window->openHandedOver({"/open", file});
      return;
  }
}

void OpeningTest::everyOpenStartsItsOwnHistory_data() {
  QTest::addColumn<int>("route");
  QTest::newRow("Open") << int(Open);
  QTest::newRow("recent file") << int(Recent);
  QTest::newRow("drop") << int(Drop);
  QTest::newRow("second copy") << int(HandOver);
}

// The document before (16 x 16, red, with an edit saved away) cannot come
// back by Undo under the new file's name: right after the open there is
// nothing to undo.
void OpeningTest::everyOpenStartsItsOwnHistory() {
  QFETCH(int, route);
  Editor e;
  QVERIFY(e.ok);
  const QString second = path("second.ico");
  const QString first = path("first.ico");
  QVERIFY(writeAll(second, iconOf(24, kBlue)));
  QVERIFY(writeAll(first, iconOf(16, kRed)));
  openBy(e, Open, second);  // listed among the recent files
  openBy(e, Open, first);
  QCOMPARE(e.window->session().document().width(), 16);

  openBy(e, route, second);
  const EditorSession& s = e.window->session();
  QVERIFY(QTest::qWaitFor([&] { return s.document().width() == 24; }));
  QCOMPARE(QString::fromStdString(s.document().path()), second);
  QCOMPARE(e.entries(), std::size_t(1));
  QVERIFY(!s.isAvailable(Command::Undo));
  QVERIFY(!e.find<QAction>("MnuEditOpts_0")->isEnabled());
  QVERIFY(e.window->toolBar()->isButtonDisabled("Undo"));
  QTest::keyClick(e.window.get(), Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(s.document().width(), 24);
  QCOMPARE(e.px(5, 5), std::int32_t(kBlue));
  QVERIFY(!s.document().modified());
}

void OpeningTest::unsavedEditsAreAskedAboutOnEveryRoute_data() {
  QTest::addColumn<int>("route");
  QTest::newRow("Open") << int(Open);
  QTest::newRow("recent file") << int(Recent);
  QTest::newRow("drop") << int(Drop);
  QTest::newRow("second copy") << int(HandOver);
}

// The edits could no longer be undone back: every route asks first, and
// Cancel keeps the document, its edit and its history.
void OpeningTest::unsavedEditsAreAskedAboutOnEveryRoute() {
  QFETCH(int, route);
  Editor e;
  QVERIFY(e.ok);
  const QString other = path("other.ico");
  const QString mine = path("mine.ico");
  QVERIFY(writeAll(other, iconOf(24, kBlue)));
  QVERIFY(writeAll(mine, iconOf(16, kBlue)));
  openBy(e, Open, other);
  openBy(e, Open, mine);
  e.click(3, 3);
  QVERIFY(e.window->session().document().modified());
  e.fakes.messages.queue(Answer::Cancel);
  openBy(e, route, other);
  QVERIFY(QTest::qWaitFor([&] { return !e.fakes.messages.shown.isEmpty(); }));
  QCOMPARE(e.fakes.messages.shown.size(), 1);
  QCOMPARE(e.fakes.messages.shown[0].buttons, platform::Buttons::YesNoCancel);
  const Document& d = e.window->session().document();
  QCOMPARE(d.width(), 16);
  QCOMPARE(e.px(3, 3), std::int32_t(kRed));
  QCOMPARE(QString::fromStdString(d.path()), mine);
  QVERIFY(d.modified());
  QCOMPARE(e.entries(), std::size_t(2));
  // No: the file opens, the edits go.
  e.fakes.messages.queue(Answer::No);
  openBy(e, route, other);
  QVERIFY(QTest::qWaitFor([&] { return d.width() == 24; }));
  QCOMPARE(e.fakes.messages.shown.size(), 2);
  QVERIFY(!d.modified());
}

void OpeningTest::aSecondCopysFileThatCannotOpenIsExplained_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<bool>("fifo");
  QTest::newRow("missing icon") << "gone.ico" << false;
  QTest::newRow("missing other file") << "gone.txt" << false;
  QTest::newRow("FIFO named as an icon") << "pipe.ico" << true;
  QTest::newRow("FIFO of another name") << "pipe" << true;
}

// A first copy given the file says why it did not open; the running copy it
// is handed to says the same, and keeps its document.
void OpeningTest::aSecondCopysFileThatCannotOpenIsExplained() {
  QFETCH(QString, name);
  QFETCH(bool, fifo);
  const QString file = path(name);
  if (fifo) QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);

  platform::testing::FakeServices firstFakes;
  MainWindow firstCopy(firstFakes.services(), kShippedData);
  QVERIFY(firstCopy.startUp({file}));
  QCOMPARE(firstFakes.messages.shown.size(), 1);
  const QString said = firstFakes.messages.shown[0].text;
  QVERIFY2(said.startsWith("Error:") && said.size() > 6, qPrintable(said));

  Editor e;
  QVERIFY(e.ok);
  e.window->openHandedOver({"/open", file});
  QVERIFY(QTest::qWaitFor([&] { return !e.fakes.messages.shown.isEmpty(); }));
  QCOMPARE(e.fakes.messages.shown.size(), 1);
  QCOMPARE(e.fakes.messages.shown[0].text, said);
  QCOMPARE(e.fakes.messages.shown[0].icon, platform::Icon::Critical);
  QCOMPARE(e.window->session().document().width(), 32);
  QCOMPARE(e.window->session().document().path(), std::string());
}

// An icon whose first image is a PNG that starts well and is damaged past its
// header: the choice offers the first image that reads, so Enter opens it.
void OpeningTest::aDamagedFirstImageIsNotTheOneOffered() {
  Bytes damaged = quillet::testing::solidPng(32, 32);
  damaged[33 + 8 + 10] ^= 0xFF;  // inside the image data: its check sum no longer holds
  const Bytes bitmap = entryDataOf(fromBytes(iconOf(16, kBlue)))->data;
  const Bytes png = quillet::testing::solidPng(48, 48, 0, 255, 0);
  const QString file = path("damaged.ico");
  QVERIFY(writeAll(file, toBytes(quillet::testing::iconFileOf(
                             {{32, 32, 1, 32, damaged, {}}, {16, 16, 1, 24, bitmap, {}}, {48, 48, 1, 32, png, {}}}))));
  Editor e;
  QVERIFY(e.ok);
  openBy(e, Open, file);
  QCOMPARE(e.fakes.imageChooser.offers.size(), 1);
  const auto& offer = e.fakes.imageChooser.offers[0];
  QVERIFY(!offer.images[0].error.isEmpty());
  QCOMPARE(offer.preselected, 1);
  // The scripted chooser takes what is offered first, as Enter does.
  QCOMPARE(e.window->session().document().width(), 16);
  QCOMPARE(e.px(5, 5), std::int32_t(kBlue));
  QCOMPARE(QString::fromStdString(e.window->session().document().path()), file);
}

// Save As a cursor after opening one: X and Y start at its hot spot, marked,
// and OK keeps it without a click; the next save starts at the one last set.
void OpeningTest::theHotspotDialogStartsAtTheCursorsOwnHotspot() {
  Editor e;
  QVERIFY(e.ok);
  const QString cursor = path("arrow.cur");
  QVERIFY(writeAll(cursor, toBytes(*cursorFromIcon(fromBytes(iconOf(16, kBlue)), 5, 7, nullptr))));
  openBy(e, Open, cursor);
  QCOMPARE(e.window->session().document().width(), 16);

  const QString target = path("saved.cur");
  QString x, y;
  whenShown<QDialog>("Form3", [&](QWidget* dlg) {
    x = dlg->findChild<QLineEdit*>("txtX")->text();
    y = dlg->findChild<QLineEdit*>("txtY")->text();
    dlg->findChild<QPushButton*>("cmdOK")->click();
  });
  e.fakes.files.queue(target, 3);
  whenShown<QDialog>("Form2", [](QWidget* dlg) {  // the depth offered
    dlg->findChild<QPushButton*>("cmdOK")->click();
  });
  e.find<QAction>("mnuSave")->trigger();
  QCOMPARE(x, QString("5"));
  QCOMPARE(y, QString("7"));
  const QByteArray written = readAll(target);
  QCOMPARE(written.mid(2, 2), QByteArray("\x02\x00", 2));
  QCOMPARE(written.mid(10, 4), QByteArray("\x05\x00\x07\x00", 4));

  // A hot spot clicked this time is where the next save starts.
  whenShown<QDialog>("Form3", [&](QWidget* dlg) {
    QWidget* pic = dlg->findChild<QWidget*>("picIco");
    QTest::mousePress(pic, Qt::LeftButton, {}, QPoint(2, 3));
    QTest::mouseRelease(pic, Qt::LeftButton, {}, QPoint(2, 3));
    dlg->findChild<QPushButton*>("cmdOK")->click();
  });
  e.find<QAction>("mnuNormalSave")->trigger();
  QCOMPARE(readAll(target).mid(10, 4), QByteArray("\x02\x00\x03\x00", 4));
  whenShown<QDialog>("Form3", [&](QWidget* dlg) {
    x = dlg->findChild<QLineEdit*>("txtX")->text();
    y = dlg->findChild<QLineEdit*>("txtY")->text();
    dlg->findChild<QPushButton*>("cmdCancel")->click();
  });
  e.find<QAction>("mnuNormalSave")->trigger();
  QCOMPARE(x, QString("2"));
  QCOMPARE(y, QString("3"));
}

QTEST_MAIN(OpeningTest)
#include "opening_test.moc"
