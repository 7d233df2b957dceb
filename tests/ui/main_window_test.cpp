/*
 * Drives the real main window over platform doubles and checks its layout, menus, start-up state,
 * mouse readouts, language switching, display checks, close prompt, settings store and
 * single-instance hand-over. Most tests build a fresh Harness, which can store a language before
 * the window exists, then call start(), which runs the window's start-up and waits until the
 * window is exposed. displayChecks calls startUp itself, so the fake display can be set between
 * construction and start-up. Widgets and actions are found by object name, and results are read
 * from the session's document, widget pixels and what the doubles recorded.
 */
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "ui/app/main_window.h"
#include "ui/document/grid_view.h"
#include "platform/app_paths.h"
#include "platform/qt/qt_services.h"
#include "platform/qt/single_instance.h"
#include "platform/testing/fakes.h"
#include "core/shell/settings_keys.h"

using namespace quillet;
using namespace quillet::ui;
using quillet::platform::Answer;
using quillet::platform::testing::FakeServices;

namespace {

// QUILLET_SOURCE_DIR is pasted in front of the literal by the preprocessor, so the window reads
// the language files kept in the source tree.
const QString kShippedData = QStringLiteral(QUILLET_SOURCE_DIR "/data");

// Renders the whole widget each time it is called, so it reflects the current state rather than a
// cached picture.
QColor pixelOf(QWidget* w, int x, int y) { return w->grab().toImage().pixelColor(x, y); }

// A main window over doubles, started like the program starts it.
struct Harness {
  // A null lang stores nothing, so the window starts with whatever the fake settings hold by
  // default. Any non-null name, even one that matches no file, is written under the dialog section
  // before the window is built, because the window reads the stored language during start-up.
  explicit Harness(QString dataDir = kShippedData, QString lang = {}) {
    if (!lang.isNull()) fakes.settings.save(settings::kDialogSection, settings::kLang, lang);
    window = std::make_unique<MainWindow>(fakes.services(), dataDir);
  }
  // Kept apart from the constructor so a test can change the doubles, such as the fake display,
  // before start-up runs. It is true only if start-up succeeded and the window was then shown on
  // screen.
  bool start() {
    return window->startUp() && QTest::qWaitForWindowExposed(window.get());
  }
  template <class T>
  T* find(const char* name) const {
    return window->findChild<T*>(name);
  }
  // Declared before window, so it is built first and destroyed last: the window goes away while
  // the doubles it was given still exist.
  FakeServices fakes;
  std::unique_ptr<MainWindow> window;
};

// Reads a key straight from a language file so that expected captions follow the shipped files.
// The "<missing>" default makes a missing key fail the comparison instead of matching empty text.
QString iniValue(const QString& file, const QString& section, const QString& key) {
  const auto p = ProfileFile::load(file.toStdString());
  return QString::fromStdString(p.getString(section.toStdString(), key.toStdString(), "<missing>"));
}

}  // namespace

class MainWindowTest : public QObject {
  Q_OBJECT
 private slots:
  void controlsSitWhereTheLayoutPutsThem_data();
  void controlsSitWhereTheLayoutPutsThem();
  void menusHaveTheirItemsShortcutsAndSeparators();
  void startShowsABlankGreyDocument();
  void readoutsFollowTheMouseAndClearOverTheBackground();
  void brushWidthBoxSetsTheRadius();
  void switchingLanguageTranslatesAndIsRemembered();
  void theLanguageListShowsTheFlagsAtTheirOwnSize();
  void storedLanguageIsUsedAtStart();
  void badLanguageFilesNeverStopTheProgram_data();
  void badLanguageFilesNeverStopTheProgram();
  void displayChecks_data();
  void displayChecks();
  void closingAsksOnlyWithUnsavedEdits_data();
  void closingAsksOnlyWithUnsavedEdits();
  void settingsStoreSurvivesCorruptFiles();
  void singleInstanceHandsArgumentsToTheFirstCopy();
};

// Each row gives an object name and the rectangle its widget must occupy within its parent.
void MainWindowTest::controlsSitWhereTheLayoutPutsThem_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QRect>("rect");
  // Places in pixels: the layout's twips divided by 15.
  QTest::newRow("grid") << "picContainer" << QRect(110, 146, 321, 321);
  QTest::newRow("preview") << "picReal" << QRect(240, 66, 32, 32);
  QTest::newRow("preview frame") << "Shape3" << QRect(238, 64, 36, 36);
  QTest::newRow("title") << "txtTitle" << QRect(0, 2, 563, 15);
  QTest::newRow("tool bar") << "picToolBar" << QRect(104, 10, 337, 43);
  QTest::newRow("tool box") << "picToolBox" << QRect(0, 64, 85, 407);
  QTest::newRow("brush frame") << "frameBW" << QRect(92, 94, 109, 37);
  QTest::newRow("size text") << "lblD" << QRect(94, 70, 136, 17);
  QTest::newRow("position") << "lblMsePos" << QRect(334, 68, 103, 17);
  QTest::newRow("transparent") << "picTransparent" << QRect(462, 134, 28, 20);
  QTest::newRow("left colour") << "PicMseColor" << QRect(504, 184, 25, 22);
  QTest::newRow("right colour") << "PicMseColorR" << QRect(518, 190, 25, 22);
  QTest::newRow("palette") << "pic16Color" << QRect(460, 262, 88, 71);
  QTest::newRow("colour readout") << "lblRGB" << QRect(462, 366, 97, 54);
  QTest::newRow("chooser") << "LstLang" << QRect(460, 446, 97, 22);
  // The swatch sits in its own parent, so its rectangle is relative to that parent and not to the
  // window.
  QTest::newRow("last swatch") << "picColor_15" << QRect(66, 53, 22, 17);
}

void MainWindowTest::controlsSitWhereTheLayoutPutsThem() {
  QFETCH(QString, name);
  QFETCH(QRect, rect);
  Harness h;
  QVERIFY(h.start());
  // Looked up as a plain QWidget so frames, labels, combo boxes and custom widgets all fit one
  // column type.
  auto* w = h.window->findChild<QWidget*>(name);
  QVERIFY2(w, qPrintable(name));
  QCOMPARE(w->geometry(), rect);
  // Equal minimum and maximum sizes mean the window cannot be resized, so the fixed rectangles
  // above stay valid.
  QVERIFY(h.window->minimumSize() == h.window->maximumSize());  // fixed size
}

// English is stored explicitly so the captions compared come from the English language file, even
// if another language is stored by default.
void MainWindowTest::menusHaveTheirItemsShortcutsAndSeparators() {
  Harness h(kShippedData, "English");
  QVERIFY(h.start());
  // An empty shortcut string makes an empty QKeySequence, which is what an action without a
  // shortcut reports.
  struct Item { const char* name; const char* text; const char* shortcut; bool enabled; };
  const Item items[] = {
      {"mnuNew", "&New", "Ctrl+N", true},       {"mnuOpen", "&Open", "Ctrl+O", true},
      {"mnuExtract", "&Extract Icon from a file", "Ctrl+E", true},
      {"mnuNormalSave", "Save", "Ctrl+S", true}, {"mnuSave", "&Save As", "Ctrl+U", true},
      {"mnuSize", "Icon Size", "Ctrl+I", true},   {"mnuExit", "E&xit", "Ctrl+Q", true},
      {"MnuEditOpts_0", "&Undo", "Ctrl+Z", false}, {"MnuEditOpts_1", "&Redo", "Ctrl+Y", false},
      {"MnuEditOpts_3", "Cu&t", "Ctrl+X", false}, {"MnuEditOpts_7", "&Delete", "Del", false},
      {"MnuEditOpts_8", "C&lear Clipboard", "Shift+Del", false},
      {"MnuEditOpts_9", "C&ancel Select", "Alt+Backspace", false},
      {"mnuSelectAll", "Select All", "Ctrl+A", true}, {"mnuHorz", "Flip &Horizonally", "F5", true},
      {"mnuRotateRight", "Rotate -90", "F8", true},   {"mnuAni", "&Create", "Ctrl+R", true},
      {"nmuAni", "&View", "Ctrl+W", true},             {"mnuHelpContent", "&Contents", "F1", true},
      {"mnuHelpAbout", "&About", "", true},          {"mnuAssoc", "A&ssociate program with ico files", "", true},
      {"mnuPopCancel", "C&ancel Select", "", true},
      {"mnuSaveIconSet", "Save Icon Se&t...", "", true}, {"mnuSaveCursorSet", "Save Cursor Set...", "", true},
      {"mnuExportXCursor", "E&xport as X Cursor...", "", true},
  };
  // On a fresh document the undo, redo, cut, delete, clear-clipboard and cancel-select items start
  // disabled, while the others listed are enabled.
  for (const auto& item : items) {
    auto* a = h.find<QAction>(item.name);
    QVERIFY2(a, item.name);
    QCOMPARE(a->text(), QString(item.text));
    QCOMPARE(a->shortcut(), QKeySequence(item.shortcut));
    QCOMPARE(a->isEnabled(), item.enabled);
  }
  // Separators stand where the layout has them.
  auto names = [](QMenu* m) {
    QStringList out;
    // Separators have no object name of their own worth comparing, so each is written as "-" and
    // the order of items and separators is checked as one list.
    for (QAction* a : m->actions()) out << (a->isSeparator() ? "-" : a->objectName());
    return out;
  };
  // The six recent-file slots always exist in the menu; only their visibility changes, as the loop
  // below checks for slots 1 to 5.
  QCOMPARE(names(h.find<QMenu>("mnuFile")),
           QStringList({"mnuNew", "mnuOpen", "-", "mnuExtract", "-", "mnuNormalSave", "mnuSave", "mnuSaveIconSet",
                        "mnuSaveCursorSet", "mnuSize", "-", "mnuRecentFiles_0", "mnuRecentFiles_1", "mnuRecentFiles_2", "mnuRecentFiles_3",
                        "mnuRecentFiles_4", "mnuRecentFiles_5", "-", "mnuAssoc", "-", "mnuExit"}));
  // With no recent files only the greyed placeholder shows.
  for (int i = 1; i < 6; ++i) QVERIFY(!h.find<QAction>(qPrintable(QString("mnuRecentFiles_%1").arg(i)))->isVisible());
  // MnuEditOpts_2 and MnuEditOpts_6 do not appear by name because they are the separators, shown
  // here as "-".
  QCOMPARE(names(h.find<QMenu>("MnuEdit")),
           QStringList({"MnuEditOpts_0", "MnuEditOpts_1", "-", "MnuEditOpts_3", "MnuEditOpts_4", "MnuEditOpts_5", "-",
                        "MnuEditOpts_7", "MnuEditOpts_8", "MnuEditOpts_9", "mnuSelectAll"}));
  QCOMPARE(names(h.find<QMenu>("mnuPopUp")),
           QStringList({"mnuPopCut", "mnuPopCopy", "mnuPopPaste", "-", "mnuPopDelete", "mnuPopCancel"}));
  // Separators show no text, whatever the language file gives them.
  for (const char* sep : {"sep", "sep1", "sep7", "MnuEditOpts_2", "sep6"}) QVERIFY2(h.find<QAction>(sep)->text().isEmpty(), sep);
  // The bar's captions are the menus' titles, including their & mnemonic markers.
  QStringList bar;
  for (QAction* a : h.window->menuBar()->actions()) bar << a->text();
  QCOMPARE(bar, QStringList({"&File", "E&dit", "&Effects", "&Animated Cursur", "&Help"}));
}

// No language is stored, so these are the built-in captions shown with the shipped data.
void MainWindowTest::startShowsABlankGreyDocument() {
  Harness h;
  QVERIFY(h.start());
  QCOMPARE(h.window->windowTitle(), QString("Untitled - Vexa Quillet"));
  QCOMPARE(h.find<QLabel>("txtTitle")->text(), QString("Untitled"));
  QCOMPARE(h.find<QLabel>("lblD")->text(), QString(" Width =32 ; Height = 32"));
  // A new document starts with a save depth of 8 bits, 32 by 32 pixels, cells 10 device pixels
  // wide and a brush radius of 0, which is one pixel wide.
  QCOMPARE(h.window->session().saveBitDepth(), 8);
  const Document& doc = h.window->session().document();
  QCOMPARE(doc.width(), 32);
  QCOMPARE(doc.cellWidth(), 10);
  QCOMPARE(h.window->session().brushRadius(), 0);
  QCOMPARE(doc.transparentColor(), rgb(197, 197, 197));
  QVERIFY(!doc.modified());
  QVERIFY(h.window->session().tool() == Tool::Pencil);
  // Every pixel of the new raster holds the transparent colour, which is why the grid reads grey
  // everywhere but on its lines.
  QVERIFY(doc.raster() == ImageRaster(32, 32, rgb(197, 197, 197)));

  auto* grid = h.find<QWidget>("picContainer");
  const QColor grey(197, 197, 197), olive(64, 64, 0);
  // (5, 5) and (315, 315) lie inside the first and the last cell, away from any line.
  QCOMPARE(pixelOf(grid, 5, 5), grey);
  QCOMPARE(pixelOf(grid, 315, 315), grey);
  // With 32 cells of 10 pixels the lines fall on multiples of 10, from 0 to 320, which is why the
  // grid widget is 321 pixels wide; 160 is the middle line.
  for (int d : {0, 10, 160, 320}) {
    QCOMPARE(pixelOf(grid, d, 5), olive);
    QCOMPARE(pixelOf(grid, 5, d), olive);
  }
  // The preview shows the image at its own size, so its pixel (16, 16) is the image's middle
  // pixel, grey as well.
  QCOMPARE(pixelOf(h.find<QWidget>("picReal"), 16, 16), grey);
  // Shape3 frames the preview; its corner pixel is the red of the frame.
  QCOMPARE(pixelOf(h.find<QWidget>("Shape3"), 0, 0), QColor(255, 0, 0));
  // Marker bars stand beside the pencil's button.
  QCOMPARE(h.find<QWidget>("shSelx_1")->pos(), QPoint(6, 71));
  QCOMPARE(h.find<QWidget>("shSelx_2")->pos(), QPoint(38, 7));
}

// A mouse move over the grid updates the position and colour labels; over the window's background
// both go empty.
void MainWindowTest::readoutsFollowTheMouseAndClearOverTheBackground() {
  Harness h;
  QVERIFY(h.start());
  auto* grid = h.find<QWidget>("picContainer");
  auto* pos = h.find<QLabel>("lblMsePos");
  auto* rgbBox = h.find<QLabel>("lblRGB");
  // Device (25, 45) is grid units (24.9, 44.9): column 3, row 5.
  QTest::mouseMove(grid, QPoint(25, 45));
  // Columns and rows are counted from one here: 24.9 lies in the third cell of width 10 and 44.9
  // in the fifth.
  QTRY_COMPARE(pos->text(), QString("Pixel (X,Y) is 3,5"));
  // The Color value packs red in the lowest byte: 197 + 197 × 256 + 197 × 65536 = 12961221.
  QCOMPARE(rgbBox->text(), QString("R=197\nG=197\nB=197\nColor = 12961221"));
  // x = 20 is a multiple of the cell width, so the pointer is on a line and the readout gives the
  // olive line colour rather than the cell's.
  QTest::mouseMove(grid, QPoint(20, 45));  // on a grid line
  // Olive (64, 64, 0) packs as 64 + 64 × 256 + 0 = 16448.
  QTRY_COMPARE(rgbBox->text(), QString("R=64\nG=64\nB=0\nColor = 16448"));
  // (470, 40) in the central widget lies outside the grid, so both labels clear; QTRY waits
  // because the update follows event delivery.
  QTest::mouseMove(h.window->centralWidget(), QPoint(470, 40));
  QTRY_VERIFY(pos->text().isEmpty());
  QVERIFY(rgbBox->text().isEmpty());
}

// The box shows widths, starting at "1" with radius 0; choosing index 2 or 4 gives a radius equal
// to that index, so index 0 stays radius 0.
void MainWindowTest::brushWidthBoxSetsTheRadius() {
  Harness h;
  QVERIFY(h.start());
  auto* box = h.find<QComboBox>("cmbBW");
  QCOMPARE(box->count(), 5);
  QCOMPARE(box->currentText(), QString("1"));
  box->setCurrentIndex(2);
  QCOMPARE(h.window->session().brushRadius(), 2);
  box->setCurrentIndex(4);
  QCOMPARE(h.window->session().brushRadius(), 4);
}

void MainWindowTest::switchingLanguageTranslatesAndIsRemembered() {
  Harness h;
  QVERIFY(h.start());
  auto* chooser = h.find<QComboBox>("LstLang");
  QCOMPARE(chooser->currentText(), QString("English"));
  // Entries carry a flag icon as well as the language name.
  QVERIFY(!chooser->itemIcon(0).isNull());  // flag picture
  const int german = chooser->findText("German");
  QVERIFY(german >= 0);
  const QString germanFile = kShippedData + "/Languages/German.ini";
  // Changing the current index alone switches the language; no separate confirmation step is
  // involved.
  chooser->setCurrentIndex(german);

  QCOMPARE(h.window->texts().language(), QString("German"));
  // The choice is written to the settings under ComDiaSettings/Lang, so the next start uses it.
  QCOMPARE(h.fakes.settings.get("ComDiaSettings", "Lang"), QString("German"));
  // The toolkit's locale is set once at start for English and again on the switch, so standard
  // message-box buttons follow the chosen language.
  QCOMPARE(h.fakes.toolkitTexts.locales, QStringList({"en", "de"}));  // message-box buttons follow
  // Expected captions are read from German.ini itself, so the test holds whatever wording the file
  // uses.
  QCOMPARE(h.find<QMenu>("mnuFile")->title(), iniValue(germanFile, "Form1", "mnuFile"));
  QCOMPARE(h.find<QAction>("MnuEditOpts_3")->text(), iniValue(germanFile, "Form1", "MnuEditOpts_3"));
  QCOMPARE(h.find<QLabel>("lbllang")->text(), iniValue(germanFile, "Form1", "lbllang"));
  QCOMPARE(h.find<QPushButton>("cmdMore")->text(), iniValue(germanFile, "Form1", "cmdMore"));
  // Numbered messages come from the MSGX section, keyed by their number.
  QCOMPARE(h.window->texts().message(38), iniValue(germanFile, "MSGX", "38"));
  // Document texts come from the document, in the new language's words.
  const QString untitled = iniValue(germanFile, "MSGX", "10");
  QCOMPARE(h.window->windowTitle(), untitled + " - Vexa Quillet");
  QCOMPARE(h.find<QLabel>("lblPath")->text(), untitled);
  // The size label is built from MSGX 2 and 3 around the fixed " =32 ; " and " = 32" parts, the
  // same shape as the English " Width =32 ; Height = 32".
  QCOMPARE(h.find<QLabel>("lblD")->text(),
           " " + iniValue(germanFile, "MSGX", "2") + " =32 ; " + iniValue(germanFile, "MSGX", "3") + " = 32");
  // Guards against German.ini giving the English caption, which would make the comparisons above
  // prove nothing.
  QVERIFY(h.find<QMenu>("mnuFile")->title() != "&File");

  // Switching back restores the English captions, pushes "en" to the toolkit again and overwrites
  // the stored choice.
  chooser->setCurrentIndex(chooser->findText("English"));
  QCOMPARE(h.find<QMenu>("mnuFile")->title(), QString("&File"));
  QCOMPARE(h.fakes.toolkitTexts.locales.last(), QString("en"));
  QCOMPARE(h.fakes.settings.get("ComDiaSettings", "Lang"), QString("English"));
}

// The chooser's list is made when it first opens; it must still get the
// flags' size then.
void MainWindowTest::theLanguageListShowsTheFlagsAtTheirOwnSize() {
  // Both the popup's view and the box are checked, because the view is created only when the popup
  // first opens and must receive the flag size then.
  Harness h;
  QVERIFY(h.start());
  auto* chooser = h.find<QComboBox>("LstLang");
  chooser->showPopup();
  QCOMPARE(chooser->view()->iconSize(), QSize(20, 14));
  QCOMPARE(chooser->iconSize(), QSize(20, 14));
  chooser->hidePopup();
}

// Each block builds its own window, so the second start does not see state left by the first.
void MainWindowTest::storedLanguageIsUsedAtStart() {
  {
    Harness h(kShippedData, "German");
    QVERIFY(h.start());
    QCOMPARE(h.find<QComboBox>("LstLang")->currentText(), QString("German"));
    QVERIFY(h.find<QMenu>("mnuFile")->title() != "&File");
  }
  {
    // A name that matches no file: the first entry is shown, the built-in texts stay.
    Harness h(kShippedData, "Klingon");
    QVERIFY(h.start());
    QCOMPARE(h.find<QComboBox>("LstLang")->currentIndex(), 0);
    QCOMPARE(h.find<QMenu>("mnuFile")->title(), QString("&File"));
    QCOMPARE(h.window->windowTitle(), QString("Untitled - Vexa Quillet"));
    // Only a choice made in the chooser is written, so the unmatched name stays stored as it was.
    QVERIFY(h.fakes.settings.values.value("ComDiaSettings/Lang") == "Klingon");  // not a choice: nothing stored
  }
}

// Each row gives bytes for English.ini and the captions expected after start-up; "<absent>" means
// no file is written at all.
void MainWindowTest::badLanguageFilesNeverStopTheProgram_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QString>("fileTitle");   // expected "File" menu caption
  QTest::addColumn<QString>("newCaption");  // expected "New" item caption
  QTest::addColumn<QString>("untitled");    // the untitled name in the caption
  QByteArray binary;
  // 4096 bytes from a fixed multiplier modulo 256, so the same junk is produced on every run.
  for (int i = 0; i < 4096; ++i) binary.append(char((i * 7919) % 256));
  QTest::newRow("empty") << QByteArray() << "&File" << "&New" << "Untitled";
  QTest::newRow("binary") << binary << "&File" << "&New" << "Untitled";
  QTest::newRow("no such file") << QByteArray("<absent>") << "&File" << "&New" << "Untitled";
  // A file cut off inside its section: what it gives is used, the rest keeps the built-in captions.
  QTest::newRow("truncated") << QByteArray("[Form1]\r\nmnuFile=&Fichier\r\nmnuN") << "&Fichier" << "&New" << "Untitled";
  QTest::newRow("menu keys missing") << QByteArray("[Form1]\r\nForm1=Quillet\r\nLabel1=Pinsel\r\n") << "&File" << "&New"
                                     << "Untitled";
  QTest::newRow("empty value") << QByteArray("[Form1]\r\nmnuNew=\r\n") << "&File" << "" << "Untitled";
  // The count far exceeds MessageTable::kMaxCount; the table must stay within its bound while
  // still taking message 10.
  QTest::newRow("huge count") << QByteArray("[MSGX]\nCount=4000000000\n10=Sans titre\n") << "&File" << "&New" << "Sans titre";
}

// Builds a throwaway data folder with only a Languages subfolder, so the window sees no other
// shipped language file.
void MainWindowTest::badLanguageFilesNeverStopTheProgram() {
  QFETCH(QByteArray, bytes);
  QFETCH(QString, fileTitle);
  QFETCH(QString, newCaption);
  QFETCH(QString, untitled);
  QTemporaryDir data;
  QDir().mkpath(data.path() + "/Languages");
  // Leaving the file out tests the case where the stored language names a file that does not
  // exist.
  if (bytes != "<absent>") {
    QFile f(data.path() + "/Languages/English.ini");
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  // English is stored so start-up looks for exactly the file written above.
  Harness h(data.path(), "English");
  QVERIFY(h.start());
  QCOMPARE(h.find<QMenu>("mnuFile")->title(), fileTitle);
  QCOMPARE(h.find<QAction>("mnuNew")->text(), newCaption);
  // Messages the file does not give still read sensibly.
  QVERIFY(!h.window->texts().message(28).isEmpty());
  QCOMPARE(h.window->windowTitle(), untitled + " - Vexa Quillet");
  // The extra one allows for the table holding entries from zero up to kMaxCount.
  QVERIFY(h.window->texts().messages().size() <= MessageTable::kMaxCount + 1);
}

// An empty expected text means start-up must succeed without any message.
void MainWindowTest::displayChecks_data() {
  QTest::addColumn<int>("width");
  QTest::addColumn<int>("height");
  QTest::addColumn<int>("depth");
  QTest::addColumn<QString>("expected");  // empty: starts
  const QString res = "Quillet requires a screen resolution of at least 640 x 480 pixels.\r\n\r\n"
                      "Please adjust your screen resolution and try again.";
  const QString col = "Quillet requires at least high color mode.\r\n\r\nPlease adjust your color mode and try again.";
  // The limits are 640 by 480 pixels and 16 bits of colour; one pixel short in either direction
  // fails.
  QTest::newRow("small width") << 639 << 480 << 32 << res;
  QTest::newRow("small height") << 640 << 479 << 32 << res;
  // When both the size and the depth are too small, only the resolution message is shown, so the
  // size is checked first.
  QTest::newRow("small and 8-bit: size first") << 600 << 400 << 8 << res;
  QTest::newRow("8-bit") << 1024 << 768 << 8 << col;
  QTest::newRow("just enough") << 640 << 480 << 16 << QString();
}

// Does not use Harness::start, because a failing start-up must not wait for a window that is never
// exposed.
void MainWindowTest::displayChecks() {
  QFETCH(int, width);
  QFETCH(int, height);
  QFETCH(int, depth);
  QFETCH(QString, expected);
  Harness h;
  // Set after the window is built but before startUp, which is when the display is read.
  h.fakes.display.info = {width, height, depth};
  // startUp returns false exactly when a message is expected.
  QCOMPARE(h.window->startUp(), expected.isEmpty());
  if (expected.isEmpty()) {
    QVERIFY(h.fakes.messages.shown.isEmpty());
    QVERIFY(h.window->isVisible());
    return;
  }
  QCOMPARE(h.fakes.messages.shown.size(), 1);
  QCOMPARE(h.fakes.messages.shown[0].text, expected);
  QCOMPARE(h.fakes.messages.shown[0].title, QString("Quillet - Error"));
  QCOMPARE(h.fakes.messages.shown[0].icon, platform::Icon::Critical);
  QCOMPARE(h.fakes.messages.shown[0].buttons, platform::Buttons::Ok);
  // On failure the window is never shown.
  QVERIFY(!h.window->isVisible());
}

// Answer is stored as int so the column can hold it without registering the enum type.
void MainWindowTest::closingAsksOnlyWithUnsavedEdits_data() {
  QTest::addColumn<bool>("modified");
  QTest::addColumn<int>("answer");
  QTest::addColumn<bool>("asked");
  QTest::addColumn<bool>("closes");
  // Without edits no question is asked, so the queued Cancel is never used and the window closes.
  QTest::newRow("no edits") << false << int(Answer::Cancel) << false << true;
  QTest::newRow("edits, No") << true << int(Answer::No) << true << true;
  QTest::newRow("edits, Cancel") << true << int(Answer::Cancel) << true << false;
  // Yes does not close the window in this setup.
  QTest::newRow("edits, Yes keeps them until saved") << true << int(Answer::Yes) << true << false;
}

// Each row queues one answer, triggers Exit and checks whether the question was asked and whether
// the window is still visible.
void MainWindowTest::closingAsksOnlyWithUnsavedEdits() {
  QFETCH(bool, modified);
  QFETCH(int, answer);
  QFETCH(bool, asked);
  QFETCH(bool, closes);
  Harness h;
  QVERIFY(h.start());
  // A press and release at (15, 15) with the pencil changes the document, so modified() becomes
  // true.
  if (modified) {  // one pencil click
    h.window->session().press(15, 15, kLeftButton);
    h.window->session().release(15, 15, kLeftButton);
  }
  h.fakes.messages.queue(Answer(answer));
  // A file placed in the scratch folder before closing; the test expects it to be gone afterwards,
  // whatever the answer was.
  const QString scratch = platform::scratchDir() + "/temp.ico";
  {
    QFile f(scratch);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("x");
  }
  h.find<QAction>("mnuExit")->trigger();
  // The message double records every box shown; none shown means no question was asked.
  QCOMPARE(!h.fakes.messages.shown.isEmpty(), asked);
  if (asked) {
    // Text and title are the window's own messages 4 and 5, so the test follows the language in
    // use.
    QCOMPARE(h.fakes.messages.shown[0].text, h.window->texts().message(4));
    QCOMPARE(h.fakes.messages.shown[0].title, h.window->texts().message(5));
    QCOMPARE(h.fakes.messages.shown[0].buttons, platform::Buttons::YesNoCancel);
  }
  // A closed window is hidden, so visibility tells whether the close went through.
  QCOMPARE(h.window->isVisible(), !closes);
  QVERIFY(!QFile::exists(scratch));  // removed even when the close is cancelled
}

// Checks the settings store alone over broken files, then a window start-up over one.
void MainWindowTest::settingsStoreSurvivesCorruptFiles() {
  QTemporaryDir dir;
  // Junk bytes: unknown keys read as their defaults, and writing still works.
  const QString junk = dir.path() + "/junk.ini";
  {
    QFile f(junk);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QByteArray bytes;
    // 2000 bytes from a fixed multiplier modulo 256: repeatable junk with no valid section header
    // in a known place.
    for (int i = 0; i < 2000; ++i) bytes.append(char((i * 131) % 256));
    f.write(bytes);
  }
  {
    platform::QtSettingsStore store(junk);
    // A key the junk file does not hold reads as the default passed in.
    QCOMPARE(store.get("ComDiaSettings", "Lang", "English"), QString("English"));
    store.save("ComDiaSettings", "Lang", "German");
  }
  // A new store over the same file reads the saved value back, so the save reached the file
  // despite the junk around it.
  QCOMPARE(platform::QtSettingsStore(junk).get("ComDiaSettings", "Lang", "English"), QString("German"));
  // A folder where the file should be: nothing can be read or written, defaults hold.
  const QString folder = dir.path() + "/folder.ini";
  QVERIFY(QDir().mkpath(folder));
  // A folder stands where the file should be, so neither reading nor writing a file can work.
  platform::QtSettingsStore unreadable(folder);
  QCOMPARE(unreadable.get("ComDiaSettings", "Lang", "English"), QString("English"));
  // Only called to show that a save which cannot be written does not stop the program; nothing is
  // checked after it.
  unreadable.save("ComDiaSettings", "Lang", "German");
  // Values round-trip as text, commas and backslashes included.
  platform::QtSettingsStore plain(dir.path() + "/plain.ini");
  // Commas and backslashes come back unchanged through a fresh store, so they are not turned into
  // lists or escape sequences.
  plain.save("RecentFiles", "0", "/home/a,b\\c/icon.ico");
  QCOMPARE(platform::QtSettingsStore(dir.path() + "/plain.ini").get("RecentFiles", "0"),
           QString("/home/a,b\\c/icon.ico"));
  // A hand-written value with a comma still reads as text.
  {
    QFile f(dir.path() + "/hand.ini");
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Written by hand so the comma is seen as it would be in a file not written by the store.
    f.write("[ComDiaSettings]\nLang=Eng, lish\n");
  }
  QCOMPARE(platform::QtSettingsStore(dir.path() + "/hand.ini").get("ComDiaSettings", "Lang"), QString("Eng, lish"));
  // A start over a junk settings file uses the default language.
  FakeServices fakes;
  // A real store over a garbled file, built with .start so it does not share the junk file above.
  platform::QtSettingsStore junkStore(junk + ".start");
  {
    QFile f(junk + ".start");
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("\x01\x02[ComDia\xff\nLang");
  }
  platform::Services services = fakes.services();
  // Only the settings service is replaced; the other services stay the doubles.
  services.settings = &junkStore;
  MainWindow w(services, kShippedData);
  // Start-up must succeed over the garbled file and fall back to English.
  QVERIFY(w.startUp());
  QCOMPARE(w.texts().language(), QString("English"));
}

// Instances that share a runtime folder share one primary; a folder of their own makes them
// independent.
void MainWindowTest::singleInstanceHandsArgumentsToTheFirstCopy() {
  QTemporaryDir runtime;
  platform::SingleInstance first(runtime.path());
  QVERIFY(first.tryBecomePrimary());
  // Spies on the primary only; the second copy's arguments arrive there as one string list.
  QSignalSpy received(&first, &platform::SingleInstance::argumentsReceived);
  platform::SingleInstance second(runtime.path());
  // The second instance finds the first one in the same folder, so it cannot become primary and
  // hands its arguments over instead.
  QVERIFY(!second.tryBecomePrimary());
  // QTRY waits because the arguments arrive asynchronously through the event loop.
  QVERIFY(second.sendToPrimary({"/open /tmp/a.ico"}));
  QTRY_COMPARE(received.size(), 1);
  QCOMPARE(received[0][0].toStringList(), QStringList({"/open /tmp/a.ico"}));
  // Another user's folder is another copy's business.
  QTemporaryDir other;
  // A different runtime folder has no primary yet, so this instance becomes one even though
  // another primary is running.
  platform::SingleInstance elsewhere(other.path());
  QVERIFY(elsewhere.tryBecomePrimary());
}

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
