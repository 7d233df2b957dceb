// The bit-depth question of Save As: what each option gives, what is kept
// for the next time and what is forgotten.
#include <QApplication>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>

#include "dialog_driver.h"
#include "ui/io/save_options_dialog.h"

using namespace quillet;
using namespace quillet::ui;
using namespace quillet::ui::testing;

namespace {

// findChild returns null when no child has that object name, so a renamed control makes the click
// that follows fail on a null widget.
QRadioButton* option(QDialog* d, const char* name) { return d->findChild<QRadioButton*>(name); }
QPushButton* button(QDialog* d, const char* name) { return d->findChild<QPushButton*>(name); }

// The option checked when the dialog came up, then `act`.
std::optional<int> askAndAnswer(SaveOptions& options, QString* shownChecked, std::function<void(QDialog*)> act) {
  // The handler is registered before ask is called, because ask hands back the answer only once
  // the dialog has been answered inside this handler.
  whenShown<QDialog>("Form2", [shownChecked, act](QDialog* d) {
    // The last checked radio button wins; in one exclusive group at most one is checked, so this
    // records the depth the dialog proposed before act changes it.
    for (QRadioButton* o : d->findChildren<QRadioButton*>())
      if (o->isChecked()) *shownChecked = o->objectName();
    act(d);
  });
  // A null owner is passed; the result is the chosen depth, or nullopt when the dialog is
  // dismissed.
  return options.ask(nullptr);
}

}  // namespace

class SaveOptionsTest : public QObject {
  Q_OBJECT
 private slots:
  void eachOptionGivesItsDepth_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("depth");
    QTest::newRow("1 bit") << "opt1Bit" << 1;
    QTest::newRow("4 bits") << "opt4Bit" << 4;
    QTest::newRow("8 bits") << "opt8Bit" << 8;
    QTest::newRow("24 bits") << "opt24Bit" << 24;
  }
  void eachOptionGivesItsDepth() {
    QFETCH(QString, name);
    QFETCH(int, depth);
    ShippedLook look;
    SaveOptions options(look.texts, look.skin);
    QString checked;
    const auto answer = askAndAnswer(options, &checked, [&](QDialog* d) {
      QTest::mouseClick(option(d, qPrintable(name)), Qt::LeftButton);
      QTest::mouseClick(button(d, "cmdOK"), Qt::LeftButton);
    });
    // A fresh SaveOptions always proposes 8 bits, whichever option the row then clicks.
    QCOMPARE(checked, QString("opt8Bit"));  // the first time starts at 8 bits
    QCOMPARE(answer, std::optional<int>(depth));
  }

  void okKeepsTheChoiceForTheNextTime() {
    ShippedLook look;
    SaveOptions options(look.texts, look.skin);
    QString checked;
    auto answer = askAndAnswer(options, &checked, [](QDialog* d) {
      QTest::mouseClick(option(d, "opt4Bit"), Qt::LeftButton);
      QTest::mouseClick(button(d, "cmdOK"), Qt::LeftButton);
    });
    QCOMPARE(answer, std::optional<int>(4));
    // A QPointer turns null when its object is deleted, which is how these tests tell a kept
    // dialog from a destroyed one.
    QPointer<SaveOptionsDialog> kept = options.dialog();
    QVERIFY(kept);
    QVERIFY(!kept->isVisible());
    // The second ask accepts without touching an option, so it shows what was kept: 4 bits,
    // offered and returned, from the same dialog object.
    answer = askAndAnswer(options, &checked, [](QDialog* d) { QTest::mouseClick(button(d, "cmdOK"), Qt::LeftButton); });
    QCOMPARE(checked, QString("opt4Bit"));
    QCOMPARE(answer, std::optional<int>(4));
    QCOMPARE(options.dialog(), kept.data());
  }

  void cancellingForgetsTheChoice_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("Cancel") << "cancel";
    QTest::newRow("close box") << "close";
    QTest::newRow("Esc") << "escape";
  }
  void cancellingForgetsTheChoice() {
    QFETCH(QString, how);
    ShippedLook look;
    SaveOptions options(look.texts, look.skin);
    QString checked;
    // Kept by an OK first, so the cancel is what drops it.
    askAndAnswer(options, &checked, [](QDialog* d) {
      QTest::mouseClick(option(d, "opt24Bit"), Qt::LeftButton);
      QTest::mouseClick(button(d, "cmdOK"), Qt::LeftButton);
    });
    // The dialog kept by the OK above; the cancel that follows must delete it.
    QPointer<SaveOptionsDialog> first = options.dialog();
    auto answer = askAndAnswer(options, &checked, [how](QDialog* d) {
      QTest::mouseClick(option(d, "opt1Bit"), Qt::LeftButton);
      if (how == "cancel") QTest::mouseClick(button(d, "cmdCancel"), Qt::LeftButton);
      if (how == "close") d->close();
      // Escape is sent to a radio button inside the dialog, so the key reaches the dialog through
      // its own focus chain, as a user's would.
      if (how == "escape") QTest::keyClick(option(d, "opt1Bit"), Qt::Key_Escape);
    });
    QCOMPARE(checked, QString("opt24Bit"));
    QCOMPARE(answer, std::nullopt);
    // Each of the three ways of dismissing the dialog deletes it, not just hides it.
    QVERIFY(!first);  // destroyed
    QVERIFY(!options.dialog());
    answer = askAndAnswer(options, &checked, [](QDialog* d) { QTest::mouseClick(button(d, "cmdOK"), Qt::LeftButton); });
    // With the dialog gone, the next ask starts over at 8 bits, even though 24 bits had been
    // confirmed earlier.
    QCOMPARE(checked, QString("opt8Bit"));
    QCOMPARE(answer, std::optional<int>(8));
  }

  void enterPressesTheFocusedButtonElseOk_data() {
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("saved");
    QTest::newRow("option, Return") << "opt1Bit" << int(Qt::Key_Return) << true;
    QTest::newRow("option, keypad Enter") << "opt1Bit" << int(Qt::Key_Enter) << true;
    QTest::newRow("OK button, Return") << "cmdOK" << int(Qt::Key_Return) << true;
    QTest::newRow("Cancel button, Return") << "cmdCancel" << int(Qt::Key_Return) << false;
    QTest::newRow("Cancel button, keypad Enter") << "cmdCancel" << int(Qt::Key_Enter) << false;
  }
  void enterPressesTheFocusedButtonElseOk() {
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(bool, saved);
    ShippedLook look;
    SaveOptions options(look.texts, look.skin);
    QString checked;
    bool reachedTheFocus = false;
    const auto answer = askAndAnswer(options, &checked, [&](QDialog* d) {
      QTest::mouseClick(option(d, "opt1Bit"), Qt::LeftButton);
      QWidget* target = d->findChild<QWidget*>(focus);
      target->setFocus();
      reachedTheFocus = QTest::qWaitFor([target] { return QApplication::focusWidget() == target; });
      // Keypad Enter carries KeypadModifier, as a real keypad key does.
      const Qt::KeyboardModifiers keypad = key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
      QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), keypad);
    });
    QVERIFY(reachedTheFocus);
    // Return on an option or on OK accepts the clicked opt1Bit and returns 1; on Cancel it presses
    // Cancel and gives nullopt.
    QCOMPARE(answer, saved ? std::optional<int>(1) : std::nullopt);
    QCOMPARE(bool(options.dialog()), saved);  // kept after OK, dropped after Cancel
  }

  void opensWithTheFocusOnTheChosenDepth() {
    ShippedLook look;
    SaveOptions options(look.texts, look.skin);
    QString checked;
    QStringList focusOnOpen;
    QStringList tabStops;
    auto note = [&](QDialog* d) {
      // Waits until the focus is inside this dialog before reading its name, since the dialog may
      // still be activating when it is shown.
      QVERIFY(QTest::qWaitFor([d] { return QApplication::focusWidget() && QApplication::focusWidget()->window() == d; }));
      focusOnOpen << QApplication::focusWidget()->objectName();
    };
    askAndAnswer(options, &checked, [&](QDialog* d) {
      note(d);
      // The first opening focuses opt8Bit. Down moves the check and the focus to opt24Bit, and
      // Return accepts, so the second opening starts focused on opt24Bit.
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);  // the arrows step through the depths
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    askAndAnswer(options, &checked, [&](QDialog* d) {
      note(d);
      // Tab leaves the group and comes back to its chosen option only.
      for (int i = 0; i < 3; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        tabStops << QApplication::focusWidget()->objectName();
      }
      // Escape cancels this second opening, so nothing it did is kept.
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    QCOMPARE(focusOnOpen, (QStringList{"opt8Bit", "opt24Bit"}));
    QCOMPARE(tabStops, (QStringList{"cmdOK", "cmdCancel", "opt24Bit"}));
  }

  void translatedAndCentredOnTheScreen() {
    ShippedLook look("German");
    SaveOptions options(look.texts, look.skin);
    // A small owner in a corner: a dialog left to itself would centre on it.
    QWidget owner;
    owner.setGeometry(10, 10, 100, 100);
    owner.show();
    QString title, frame, cancel;
    QPoint offCentre(-1000, -1000);
    whenShown<QDialog>("Form2", [&](QDialog* d) {
      title = d->windowTitle();
      frame = d->findChild<QGroupBox*>("Frame1")->title();
      cancel = button(d, "cmdCancel")->text();
      // The dialog's centre minus the centre of its screen's available area; it is (0, 0) when the
      // dialog is centred on the screen.
      offCentre = d->geometry().center() - d->screen()->availableGeometry().center();
      QTest::mouseClick(button(d, "cmdOK"), Qt::LeftButton);
    });
    options.ask(&owner);
    // look.entry reads the German language file's text for the given section and key, so each
    // caption is compared with the shipped translation.
    QCOMPARE(title, look.entry("Form2", "Form2"));
    QCOMPARE(frame, look.entry("Form2", "Frame1"));
    QCOMPARE(cancel, look.entry("Form2", "cmdCancel"));
    // Within the width of a window frame.
    QVERIFY2(qAbs(offCentre.x()) <= 3 && qAbs(offCentre.y()) <= 3,
             qPrintable(QString("%1,%2").arg(offCentre.x()).arg(offCentre.y())));
  }
};

QTEST_MAIN(SaveOptionsTest)
#include "save_options_test.moc"
