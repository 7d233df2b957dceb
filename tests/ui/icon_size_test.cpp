// The icon size dialog: presets, the custom size's checks with their
// messages, what it keeps between uses, and the command on a real window.
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "dialog_driver.h"
#include "editor_harness.h"
#include "ui/document/icon_size_dialog.h"

using namespace quillet;
using namespace quillet::ui;
using namespace quillet::ui::testing;
using quillet::platform::Buttons;

// Registering std::optional<IconSize> as a metatype lets it be a QTest data column and be fetched
// with QFETCH in the Enter test.
Q_DECLARE_METATYPE(std::optional<quillet::IconSize>)

namespace {

// optSize_0 to optSize_4 are the presets 16, 24, 32, 48 and 64, and optSize_5 is the custom choice
// that enables the size boxes.
QRadioButton* option(QDialog* d, int i) { return d->findChild<QRadioButton*>(QString("optSize_%1").arg(i)); }
// The size boxes are line edits named lblW and lblH.
QLineEdit* box(QDialog* d, const char* name) { return d->findChild<QLineEdit*>(name); }
void click(QDialog* d, const char* button) { QTest::mouseClick(d->findChild<QPushButton*>(button), Qt::LeftButton); }

// Chooses custom before typing, as the boxes are enabled only for that choice; setText then fills
// them directly without key presses.
void typeCustom(QDialog* d, const QString& width, const QString& height) {
  QTest::mouseClick(option(d, 5), Qt::LeftButton);
  box(d, "lblW")->setText(width);
  box(d, "lblH")->setText(height);
}

// A dialog over the doubles, in a shipped language.
struct Fixture {
  explicit Fixture(const QString& language = "English") : look(language) {}
  // fakes and look come before dialog in declaration order, so the message double and the texts
  // exist when the dialog is built; every message the dialog shows is recorded in fakes.messages.
  platform::testing::FakeServices fakes;
  ShippedLook look;
  IconSizeDialog dialog{&fakes.messages, look.texts, look.skin};
};

}  // namespace

class IconSizeTest : public QObject {
  Q_OBJECT
 private slots:
  void presetsGiveTheirSize_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("size");
    const int sizes[] = {16, 24, 32, 48, 64};
    // Rows are named after the option clicked, each giving its index and square size.
    for (int i = 0; i < 5; ++i) QTest::newRow(qPrintable(QString("optSize_%1").arg(i))) << i << sizes[i];
  }
  void presetsGiveTheirSize() {
    QFETCH(int, index);
    QFETCH(int, size);
    Fixture f;
    QString firstChoice;
    whenShown<QDialog>("frmSize", [&](QDialog* d) {
      // Records which option is chosen at first showing, before the click changes it.
      for (int i = 0; i < 6; ++i)
        if (option(d, i)->isChecked()) firstChoice = option(d, i)->objectName();
      QTest::mouseClick(option(d, index), Qt::LeftButton);
      click(d, "cmdOK");
    });
    QCOMPARE(f.dialog.ask(), std::optional<IconSize>(IconSize{size, size}));
    // The dialog opens on optSize_2, the 32 preset.
    QCOMPARE(firstChoice, QString("optSize_2"));
    QVERIFY(f.fakes.messages.shown.isEmpty());
  }

  void customSizesAreCheckedWithTheirMessages_data() {
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("height");
    // Nonzero values name the MSGX entry whose text the refusal must show; w and h matter only for
    // accepted rows.
    QTest::addColumn<int>("message");  // 0: accepted
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    struct Row {
      const char* name;
      const char* width;
      const char* height;
      int message, w, h;
    };
    const Row rows[] = {
        {"4 x 4", "4", "4", 0, 4, 4},
        {"36 x 17, odd height", "36", "17", 0, 36, 17},
        {"31.5 rounds to 32", "31.5", "20", 0, 32, 20},
        {"3 x 10", "3", "10", 35, 0, 0},
        {"no number", "abc", "32", 35, 0, 0},
        {"68 x 16", "68", "16", 36, 0, 0},
        {"30 x 30", "30", "30", 37, 0, 0},
    };
    for (const Row& r : rows) QTest::newRow(r.name) << QString(r.width) << QString(r.height) << r.message << r.w << r.h;
  }
  void customSizesAreCheckedWithTheirMessages() {
    QFETCH(QString, width);
    QFETCH(QString, height);
    QFETCH(int, message);
    QFETCH(int, w);
    QFETCH(int, h);
    Fixture f;
    bool openAfterOk = false;
    whenShown<QDialog>("frmSize", [&](QDialog* d) {
      typeCustom(d, width, height);
      click(d, "cmdOK");
      // Still visible after OK means the size was refused; Cancel then closes the dialog so ask
      // can return.
      openAfterOk = d->isVisible();
      if (openAfterOk) click(d, "cmdCancel");
    });
    const auto size = f.dialog.ask();
    if (message == 0) {
      QCOMPARE(size, std::optional<IconSize>(IconSize{w, h}));
      QVERIFY(!openAfterOk);
      QVERIFY(f.fakes.messages.shown.isEmpty());
      return;
    }
    QVERIFY(openAfterOk);
    QCOMPARE(size, std::nullopt);
    QCOMPARE(f.fakes.messages.shown.size(), 1);
    const auto& shown = f.fakes.messages.shown.front();
    // The message text must match the shipped MSGX entry with that number, titled Quillet with
    // only an OK button.
    QCOMPARE(shown.text, f.look.entry("MSGX", qPrintable(QString::number(message))));
    QCOMPARE(shown.title, QString("Quillet"));
    QCOMPARE(shown.buttons, Buttons::Ok);
  }

  void sizeBoxesWorkOnlyForCustom() {
    Fixture f;
    QList<bool> enabled;
    auto boxesEnabled = [&](QDialog* d) {
      // Each state adds two values, both boxes enabled and either box enabled, so a box enabled
      // alone would show up as a false, true pair.
      enabled << (box(d, "lblW")->isEnabled() && box(d, "lblH")->isEnabled());
      enabled << (box(d, "lblW")->isEnabled() || box(d, "lblH")->isEnabled());
    };
    whenShown<QDialog>("frmSize", [&](QDialog* d) {
      boxesEnabled(d);
      QTest::mouseClick(option(d, 5), Qt::LeftButton);
      boxesEnabled(d);
      QTest::mouseClick(option(d, 0), Qt::LeftButton);
      boxesEnabled(d);
      // Choosing a preset does not rewrite the boxes: after 16 is chosen they still read 32, their
      // text from the first showing.
      QCOMPARE(box(d, "lblW")->text(), QString("32"));
      QCOMPARE(box(d, "lblH")->text(), QString("32"));
      // The height's box stands above the width's.
      QVERIFY(box(d, "lblH")->y() < box(d, "lblW")->y());
      click(d, "cmdCancel");
    });
    f.dialog.ask();
    // Traced: on opening and after returning to a preset both values are false, and after choosing
    // custom both are true.
    QCOMPARE(enabled, (QList<bool>{false, false, true, true, false, false}));
  }

  void choiceAndTypedSizesAreKeptAfterCancelAndOk() {
    Fixture f("German");  // translated again at each showing
    whenShown<QDialog>("frmSize", [](QDialog* d) {
      // A custom size typed and then cancelled is still kept for the next showing.
      typeCustom(d, "8", "12");
      click(d, "cmdCancel");
    });
    QCOMPARE(f.dialog.ask(), std::nullopt);
    QVERIFY(!f.dialog.isVisible());
    QString kept;
    whenShown<QDialog>("frmSize", [&](QDialog* d) {
      kept = QString("%1 %2x%3 %4")
                 .arg(option(d, 5)->isChecked())
                 .arg(box(d, "lblW")->text(), box(d, "lblH")->text())
                 .arg(box(d, "lblW")->isEnabled());
      click(d, "cmdOK");
    });
    QCOMPARE(f.dialog.ask(), std::optional<IconSize>(IconSize{8, 12}));
    // Custom still chosen (1), the typed 8 and 12 in the boxes, and the width box enabled (1).
    QCOMPARE(kept, QString("1 8x12 1"));
    whenShown<QDialog>("frmSize", [&](QDialog* d) {
      kept = QString("%1 %2x%3").arg(option(d, 5)->isChecked()).arg(box(d, "lblW")->text(), box(d, "lblH")->text());
      click(d, "cmdOK");
    });
    // Accepting keeps the same custom choice and text for the showing after.
    QCOMPARE(f.dialog.ask(), std::optional<IconSize>(IconSize{8, 12}));
    QCOMPARE(kept, QString("1 8x12"));
    // Title and label text come from the German look's frmSize entries.
    QCOMPARE(f.dialog.windowTitle(), f.look.entry("frmSize", "frmSize"));
    QCOMPARE(f.dialog.findChild<QLabel*>("Label2")->text(), f.look.entry("frmSize", "Label2"));
  }

  void enterPressesTheFocusedButtonElseOk_data() {
    QTest::addColumn<QString>("focus");
    QTest::addColumn<bool>("custom");
    QTest::addColumn<std::optional<IconSize>>("size");
    // Return presses the button that has focus, and OK wherever else focus sits: a preset or a
    // size box gives the chosen size, Cancel gives nothing.
    QTest::newRow("on a preset") << "optSize_1" << false << std::optional<IconSize>(IconSize{24, 24});
    QTest::newRow("in the width box") << "lblW" << true << std::optional<IconSize>(IconSize{20, 12});
    QTest::newRow("in the height box") << "lblH" << true << std::optional<IconSize>(IconSize{20, 12});
    QTest::newRow("on OK") << "cmdOK" << false << std::optional<IconSize>(IconSize{24, 24});
    QTest::newRow("on Cancel") << "cmdCancel" << false << std::optional<IconSize>();
  }
  void enterPressesTheFocusedButtonElseOk() {
    QFETCH(QString, focus);
    QFETCH(bool, custom);
    QFETCH(std::optional<IconSize>, size);
    Fixture f;
    bool reachedTheFocus = false;
    whenShown<QDialog>("frmSize", [&](QDialog* d) {
      if (custom)
        typeCustom(d, "20", "12");
      else
        QTest::mouseClick(option(d, 1), Qt::LeftButton);
      QWidget* target = d->findChild<QWidget*>(focus);
      target->setFocus();
      // Focus is waited for, since a freshly shown window may not hold it at once; the key then
      // goes to whatever widget really has it.
      reachedTheFocus = QTest::qWaitFor([target] { return QApplication::focusWidget() == target; });
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    QCOMPARE(f.dialog.ask(), size);
    QVERIFY(reachedTheFocus);
    QVERIFY(f.fakes.messages.shown.isEmpty());
  }

  void enterOnARefusedSizeKeepsTheDialogOpen() {
    Fixture f;
    bool openAfterEnter = false;
    whenShown<QDialog>("frmSize", [&](QDialog* d) {
      typeCustom(d, "30", "30");
      box(d, "lblW")->setFocus();
      // The keypad's Enter counts like Return, and a refused 30 x 30 still shows its one message
      // and leaves the dialog open.
      QTest::keyClick(box(d, "lblW"), Qt::Key_Enter, Qt::KeypadModifier);
      openAfterEnter = d->isVisible();
      click(d, "cmdCancel");
    });
    QCOMPARE(f.dialog.ask(), std::nullopt);
    QVERIFY(openAfterEnter);
    QCOMPARE(f.fakes.messages.shown.size(), 1);
  }

  void opensWithTheFocusOnTheChosenSize() {
    Fixture f;
    QStringList focusOnOpen;
    auto note = [&](QDialog* d) {
      QVERIFY(QTest::qWaitFor([d] { return QApplication::focusWidget() && QApplication::focusWidget()->window() == d; }));
      focusOnOpen << QApplication::focusWidget()->objectName();
    };
    whenShown<QDialog>("frmSize", [&](QDialog* d) {
      note(d);
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);  // the arrows step through the sizes
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);  // onto OK: its choice stays
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    // Traced: focus starts on the chosen 32 preset, Up moves it to optSize_1 and chooses it, and
    // Tab to OK with Return accepts 24 x 24.
    QCOMPARE(f.dialog.ask(), std::optional<IconSize>(IconSize{24, 24}));
    QStringList tabStops;
    whenShown<QDialog>("frmSize", [&](QDialog* d) {
      note(d);
      for (int i = 0; i < 3; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        tabStops << QApplication::focusWidget()->objectName();
      }
      click(d, "cmdCancel");
    });
    f.dialog.ask();
    // The second showing starts on optSize_1 because the last accepted choice is kept and focus
    // follows it.
    QCOMPARE(focusOnOpen, (QStringList{"optSize_2", "optSize_1"}));
    // Tab runs OK, Cancel and back to the chosen option; the size boxes, disabled while a preset
    // is chosen, are not tab stops.
    QCOMPARE(tabStops, (QStringList{"cmdOK", "cmdCancel", "optSize_1"}));
  }

  void sizeBoxesAreNamedByTheirCaptions_data() {
    QTest::addColumn<QString>("language");
    QTest::newRow("English") << "English";
    QTest::newRow("German") << "German";
  }
  void sizeBoxesAreNamedByTheirCaptions() {
    QFETCH(QString, language);
    Fixture f(language);
    QStringList names;
    whenShown<QDialog>("frmSize", [&](QDialog* d) {
      // The accessible name each box reports must be the shipped lblW.Name and lblH.Name entries,
      // which spell out the plain words for width and height in that language.
      for (const char* name : {"lblW", "lblH"})
        names << QAccessible::queryAccessibleInterface(box(d, name))->text(QAccessible::Name);
      click(d, "cmdCancel");
    });
    f.dialog.ask();
    QCOMPARE(names, (QStringList{f.look.entry("frmSize", "lblW.Name"), f.look.entry("frmSize", "lblH.Name")}));
    const QStringList plain = language == "English" ? QStringList{"Width", "Height"} : QStringList{"Breite", u"Höhe"_qs};
    QCOMPARE(names, plain);
  }

  void iconSizeCommandStretchesTheImageOnce() {
    Editor e;
    QVERIFY(e.ok);
    e.click(3, 5);
    // Drawing at (3, 5) gives a pixel unlike its right neighbour, so the stretched image can be
    // checked by colour.
    const std::int32_t drawn = e.px(3, 5);
    QVERIFY(drawn != e.px(4, 5));
    QVERIFY(e.window->session().document().modified());
    const std::size_t entries = e.entries();
    whenShown<QDialog>("frmSize", [](QDialog* d) {
      QTest::mouseClick(option(d, 4), Qt::LeftButton);
      click(d, "cmdOK");
    });
    e.find<QAction>("mnuSize")->trigger();
    const Document& doc = e.window->session().document();
    QCOMPARE(doc.width(), 64);
    QCOMPARE(doc.height(), 64);
    // Each document pixel becomes a 2 x 2 block: (3, 5) lands on x 6 and 7, y 10 and 11, while (8,
    // 10) and (6, 12) lie outside it.
    for (QPoint p : {QPoint(6, 10), QPoint(7, 10), QPoint(6, 11), QPoint(7, 11)}) QCOMPARE(e.px(p.x(), p.y()), drawn);
    QVERIFY(e.px(8, 10) != drawn);
    QVERIFY(e.px(6, 12) != drawn);
    // The stretch adds exactly one entry.
    QCOMPARE(e.entries(), entries + 1);
    QVERIFY(doc.modified());
    QVERIFY(e.window->findChild<IconSizeDialog*>("frmSize"));  // kept, hidden, by the window
  }

  void iconSizeLeavesAnUnchangedImageUnchanged() {
    Editor e;
    QVERIFY(e.ok);
    whenShown<QDialog>("frmSize", [](QDialog* d) {
      // Choosing 16 leaves the width at 16, adds no entry and leaves the document unmodified.
      QTest::mouseClick(option(d, 0), Qt::LeftButton);
      click(d, "cmdOK");
    });
    e.find<QAction>("mnuSize")->trigger();
    QCOMPARE(e.window->session().document().width(), 16);
    QCOMPARE(e.entries(), 2u);
    QVERIFY(!e.window->session().document().modified());
  }

  void ctrlIOpensTheDialogNotTheRegionTool() {
    Editor e;
    QVERIFY(e.ok);
    bool shown = false;
    whenShown<QDialog>("frmSize", [&](QDialog* d) {
      shown = true;
      click(d, "cmdCancel");
    });
    e.key(Qt::Key_I, Qt::ControlModifier);
    QVERIFY(shown);
    QVERIFY(e.window->session().tool() == Tool::Pencil);
  }

  void cancelledIconSizeChangesNothing() {
    Editor e;
    QVERIFY(e.ok);
    e.click(3, 5);
    const ImageRaster before = e.window->session().document().raster();
    const std::size_t entries = e.entries();
    whenShown<QDialog>("frmSize", [](QDialog* d) {
      QTest::mouseClick(option(d, 4), Qt::LeftButton);
      click(d, "cmdCancel");
    });
    e.find<QAction>("mnuSize")->trigger();
    // A cancelled dialog leaves the raster equal to its copy and adds no entry.
    QVERIFY(e.window->session().document().raster() == before);
    QCOMPARE(e.entries(), entries);
    // A refused custom size changes nothing either.
    whenShown<QDialog>("frmSize", [](QDialog* d) {
      typeCustom(d, "30", "30");
      click(d, "cmdOK");
    });
    e.find<QAction>("mnuSize")->trigger();
    QVERIFY(e.window->session().document().raster() == before);
    QCOMPARE(e.entries(), entries);
    // Only the refused size showed a message; the cancelled run showed none.
    QCOMPARE(e.fakes.messages.shown.size(), 1);
  }
};

QTEST_MAIN(IconSizeTest)
#include "icon_size_test.moc"
