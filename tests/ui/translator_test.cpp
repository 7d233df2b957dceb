/*
 * Tests ui::translateWindow, which reads the section named for a window from a parsed ProfileFile
 * and applies it by object name to the window's captions, group and menu titles, line-edit texts
 * and spoken names. Sample gives every control a built-in text "B:" plus its name, so each check
 * can tell a built-in text from one taken from the file. Repeated calls on one window show that
 * built-in texts and names are kept. A later file that lacks a key or the whole section brings
 * them back instead of leaving the previous translation in place.
 */
#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "core/shell/language.h"
#include "ui/shell/translator.h"

using namespace quillet;

// A dialog with one control of each kind, built-in captions "B:" + name.
class Sample : public QWidget {
 public:
  Sample() {
    setObjectName("frmSize");
    setWindowTitle("B:frmSize");
    auto add = [this](QObject* o, const QString& name) { o->setObjectName(name); };
    auto* label = new QLabel("B:Label4", this);
    // The tests find this label as Label4_2, the same key the file uses for it.
    add(label, QString::fromStdString(controlKey("Label4", 2)));
    add(new QPushButton("B:cmdOK", this), "cmdOK");
    add(new QGroupBox("B:Frame1", this), "Frame1");
    add(new QRadioButton("B:optSize_5", this), "optSize_5");
    add(new QCheckBox("B:chkA", this), "chkA");
    // A line edit's text is translated like a caption, so a value such as 48 replaces it.
    add(new QLineEdit("B:lblW", this), "lblW");
    auto* combo = new QComboBox(this);
    combo->addItem("B:combo");
    add(combo, "cmbSizes");
    auto* menu = new QMenu("B:mnuFile", this);
    add(menu, "mnuFile");
    add(menu->addAction("B:mnuNew"), "mnuNew");
    // Has no object name, so no key can reach it. Translation must pass over it.
    new QLabel("unnamed", this);
  }
  // Searches every descendant by object name and returns null when none matches.
  template <class T>
  T* get(const char* name) { return findChild<T*>(name); }
};

class TranslatorTest : public QObject {
  Q_OBJECT
 private slots:
  void appliesTheWindowsSectionByObjectName() {
    Sample w;
    const auto file = ProfileFile::parse(
        "[frmSize]\nfrmSize=Size\nLabel4_2=Two\ncmdOK=Fine\nFrame1=Box\noptSize_5=Custom\nchkA=Check\n"
        "lblW=48\nmnuFile=&Datei\nmnuNew=&Neu\ncmbSizes=not used\n");
    // The window's caption uses the key equal to the window's own name. Group boxes and menus take
    // titles, and other controls take text.
    ui::translateWindow(&w, file, "frmSize");
    QCOMPARE(w.windowTitle(), QString("Size"));
    QCOMPARE(w.get<QLabel>("Label4_2")->text(), QString("Two"));
    QCOMPARE(w.get<QPushButton>("cmdOK")->text(), QString("Fine"));
    QCOMPARE(w.get<QGroupBox>("Frame1")->title(), QString("Box"));
    QCOMPARE(w.get<QRadioButton>("optSize_5")->text(), QString("Custom"));
    QCOMPARE(w.get<QCheckBox>("chkA")->text(), QString("Check"));
    QCOMPARE(w.get<QLineEdit>("lblW")->text(), QString("48"));
    QCOMPARE(w.get<QMenu>("mnuFile")->title(), QString("&Datei"));
    QCOMPARE(w.get<QAction>("mnuNew")->text(), QString("&Neu"));
    // The combo box keeps its item even though the file has a key for it.
    QCOMPARE(w.get<QComboBox>("cmbSizes")->itemText(0), QString("B:combo"));  // lists are not translated
  }

  void missingKeyKeepsTheBuiltinAndEmptyValueEmpties() {
    Sample w;
    ui::translateWindow(&w, ProfileFile::parse("[frmSize]\ncmdOK=Fine\nlblW=\n"), "frmSize");
    // A section without a caption key sets the title to the window's name, not to the built-in
    // "B:frmSize".
    QCOMPARE(w.windowTitle(), QString("frmSize"));  // caption defaults to the window's name
    QCOMPARE(w.get<QPushButton>("cmdOK")->text(), QString("Fine"));
    QCOMPARE(w.get<QLabel>("Label4_2")->text(), QString("B:Label4"));  // missing: the built-in text stays
    QCOMPARE(w.get<QMenu>("mnuFile")->title(), QString("B:mnuFile"));
    // For captions, an empty value empties the text, while a missing key keeps it.
    QCOMPARE(w.get<QLineEdit>("lblW")->text(), QString());  // given empty: emptied
    // A file without the window's section gives back the built-in texts.
    ui::translateWindow(&w, ProfileFile::parse("[Other]\ncmdOK=x\n"), "frmSize");
    // The earlier call did not overwrite the built-ins: with no section at all, every text, the
    // title included, returns to its "B:" form.
    QCOMPARE(w.windowTitle(), QString("B:frmSize"));
    QCOMPARE(w.get<QPushButton>("cmdOK")->text(), QString("B:cmdOK"));
    QCOMPARE(w.get<QLineEdit>("lblW")->text(), QString("B:lblW"));
  }

  void ownedDialogsKeepTheirOwnTexts() {
    Sample w;
    auto* dialog = new QDialog(&w);
    dialog->setObjectName("Form4");
    auto* ok = new QPushButton("OK", dialog);
    ok->setObjectName("cmdOK");
    ui::translateWindow(&w, ProfileFile::parse("[frmSize]\ncmdOK=Fine\n"), "frmSize");
    QCOMPARE(w.get<QPushButton>("cmdOK")->text(), QString("Fine"));
    // The nested QDialog's button has the same object name, but the parent's section does not
    // reach it. The dialog is translated only by its own call with its own section.
    QCOMPARE(ok->text(), QString("OK"));  // the window's section never reaches its dialog
    ui::translateWindow(dialog, ProfileFile::parse("[Form4]\ncmdOK=Gut\n"), "Form4");
    QCOMPARE(ok->text(), QString("Gut"));
  }

  void spokenNamesSetInCodeFollowTheFile() {
    Sample w;
    w.get<QComboBox>("cmbSizes")->setAccessibleName("Sizes");
    // The value is UTF-8 text with bytes outside ASCII, and it must be stored decoded.
    ui::translateWindow(&w, ProfileFile::parse("[frmSize]\ncmbSizes.Name=Gr\xC3\xB6\xC3\x9F" "en\ncmdOK.Name=x\n"),
                        "frmSize");
    // A ".Name" key changes only controls whose spoken name was set in code, such as the combo box
    // here.
    QCOMPARE(w.get<QComboBox>("cmbSizes")->accessibleName(), QString::fromUtf8("Gr\xC3\xB6\xC3\x9F" "en"));
    // A control whose name comes from its caption gets none from the file.
    QCOMPARE(w.get<QPushButton>("cmdOK")->accessibleName(), QString());
    // Missing key, then no section at all: the built-in name comes back.
    ui::translateWindow(&w, ProfileFile::parse("[frmSize]\ncmdOK=Fine\n"), "frmSize");
    QCOMPARE(w.get<QComboBox>("cmbSizes")->accessibleName(), QString("Sizes"));
    ui::translateWindow(&w, ProfileFile::parse("[frmSize]\ncmbSizes.Name=Zwei\n"), "frmSize");
    ui::translateWindow(&w, ProfileFile::parse("[Other]\n"), "frmSize");
    QCOMPARE(w.get<QComboBox>("cmbSizes")->accessibleName(), QString("Sizes"));
    // A reader always has a name to speak: an empty value keeps the built-in one.
    ui::translateWindow(&w, ProfileFile::parse("[frmSize]\ncmbSizes.Name=\n"), "frmSize");
    // Spoken names differ from captions here: an empty value is ignored rather than clearing the
    // name.
    QCOMPARE(w.get<QComboBox>("cmbSizes")->accessibleName(), QString("Sizes"));
  }

  void valuesAreReadAsUtf8() {
    Sample w;
    ui::translateWindow(&w, ProfileFile::parse("[frmSize]\ncmdOK=Gr\xC3\xB6\xC3\x9F" "e\n"), "frmSize");
    // The same UTF-8 bytes decode to the same QString as QString::fromUtf8 gives.
    QCOMPARE(w.get<QPushButton>("cmdOK")->text(), QString::fromUtf8("Gr\xC3\xB6\xC3\x9F" "e"));
  }
};

QTEST_MAIN(TranslatorTest)
#include "translator_test.moc"
