// The palette and the colour controls without a mouse: keys on the palette
// and on "More Colors", the focus ring, and what assistive technology reads.
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "core/session/editor_session.h"
#include "core/shell/settings_keys.h"
#include "core/tools/paint_colors.h"
#include "platform/testing/fakes.h"
#include "ui/app/main_window.h"
#include "ui/tools/palette_accessibility.h"
#include "ui/tools/swatch_focus_mark.h"

using namespace quillet;
using namespace quillet::ui;

namespace {

// QUILLET_SOURCE_DIR is pasted in front of the literal by the preprocessor, so the window reads
// the language files kept in the source tree.
const QString kShippedData = QStringLiteral(QUILLET_SOURCE_DIR "/data");

// A started main window in the given language, over the platform's doubles.
struct Window {
  // The language is always stored before the window is built, because start-up reads it; ok is
  // false if start-up failed or the window was not exposed.
  explicit Window(const QString& language = "English") {
    fakes.settings.save(settings::kDialogSection, settings::kLang, language);
    window = std::make_unique<MainWindow>(fakes.services(), kShippedData);
    ok = window->startUp() && QTest::qWaitForWindowExposed(window.get());
    palette = window->findChild<QFrame*>("pic16Color");
    more = window->findChild<QPushButton*>("cmdMore");
    // May be null if the palette carries no focus mark; tests that use it check it first.
    mark = swatchFocusMarkOf(palette);
  }
  // Returns the session's left and right paint colours as they are now.
  PaintColors colors() const { return window->session().paintColors(); }
  QWidget* find(const char* name) const { return window->findChild<QWidget*>(name); }

  // Declared before window, so the window is destroyed before the doubles it was given.
  platform::testing::FakeServices fakes;
  std::unique_ptr<MainWindow> window;
  QFrame* palette = nullptr;
  QPushButton* more = nullptr;
  SwatchFocusMark* mark = nullptr;
  bool ok = false;
};

// The modifiers default to none, so a row can list a bare key as {Qt::Key_Space}.
struct Key {
  Qt::Key key;
  Qt::KeyboardModifiers mods = Qt::NoModifier;
};
using Keys = QList<Key>;

constexpr Qt::KeyboardModifiers kShift = Qt::ShiftModifier;
// The paint colours a fresh window starts with: red on the left, yellow on the right.
constexpr ColorRef kStartLeft = rgb(255, 0, 0);
constexpr ColorRef kStartRight = rgb(255, 255, 0);

// Indexes the shared table of 16 palette colours in the same order as the swatches and the
// accessible children.
ColorRef palette(int i) { return kPaletteColors[static_cast<std::size_t>(i)]; }

QAccessibleInterface* accessible(QObject* o) { return QAccessible::queryAccessibleInterface(o); }

}  // namespace

// Registers the key list with Qt's meta-type system, which QTest::addColumn<Keys> requires.
Q_DECLARE_METATYPE(Keys)

class PaletteKeyboardTest : public QObject {
  Q_OBJECT
 private slots:
  // The palette is a 4 × 4 grid numbered row by row, so Right adds one and Down adds four; moves
  // stop at the edges rather than wrapping.
  void keysOnThePalette_data() {
    QTest::addColumn<Keys>("keys");
    QTest::addColumn<int>("marked");
    QTest::addColumn<ColorRef>("left");
    QTest::addColumn<ColorRef>("right");
    QTest::newRow("Space takes the first colour for the left button")
        << Keys{{Qt::Key_Space}} << 0 << palette(0) << kStartRight;
    QTest::newRow("Shift+Space takes it for the right button")
        << Keys{{Qt::Key_Space, kShift}} << 0 << kStartLeft << palette(0);
    QTest::newRow("Right moves one colour along the row")
        << Keys{{Qt::Key_Right}, {Qt::Key_Space}} << 1 << palette(1) << kStartRight;
    // Two Downs from 0 give 0 + 4 + 4 = 8.
    QTest::newRow("Down moves one row") << Keys{{Qt::Key_Down}, {Qt::Key_Down}, {Qt::Key_Space, kShift}} << 8
                                        << kStartLeft << palette(8);
    QTest::newRow("Left and Up come back")
        << Keys{{Qt::Key_Down}, {Qt::Key_Right}, {Qt::Key_Up}, {Qt::Key_Left}, {Qt::Key_Space}} << 0 << palette(0)
        << kStartRight;
    // The first row ends at 3, so the fourth and fifth Right leave the mark there.
    QTest::newRow("the row's end stops Right")
        << Keys{{Qt::Key_Right}, {Qt::Key_Right}, {Qt::Key_Right}, {Qt::Key_Right}, {Qt::Key_Right}, {Qt::Key_Space}}
        << 3 << palette(3) << kStartRight;
    QTest::newRow("the top stops Up and the start stops Left")
        << Keys{{Qt::Key_Up}, {Qt::Key_Left}, {Qt::Key_Space}} << 0 << palette(0) << kStartRight;
    // Right to 1, then Downs to 5, 9 and 13; 13 is on the last row, so the fourth Down does not
    // move.
    QTest::newRow("the bottom stops Down")
        << Keys{{Qt::Key_Right}, {Qt::Key_Down}, {Qt::Key_Down}, {Qt::Key_Down}, {Qt::Key_Down}, {Qt::Key_Space}} << 13
        << palette(13) << kStartRight;
    QTest::newRow("End goes to white, Home back to black")
        << Keys{{Qt::Key_End}, {Qt::Key_Space, kShift}, {Qt::Key_Home}, {Qt::Key_Space}} << 0 << palette(0)
        << palette(15);
    // Right, Right, Down: 0 + 1 + 1 + 4 = 6.
    QTest::newRow("Enter takes the colour as Space does")
        << Keys{{Qt::Key_Right}, {Qt::Key_Right}, {Qt::Key_Down}, {Qt::Key_Return}} << 6 << palette(6) << kStartRight;
    // Three Downs from 0 give 12.
    QTest::newRow("Shift+Enter takes it for the right button")
        << Keys{{Qt::Key_Down}, {Qt::Key_Down}, {Qt::Key_Down}, {Qt::Key_Enter, kShift}} << 12 << kStartLeft
        << palette(12);
    // Down to 4 takes palette(4) for the left, then Right, Right to 6 takes palette(6) for the
    // right.
    QTest::newRow("both colours one after the other")
        << Keys{{Qt::Key_Down}, {Qt::Key_Space}, {Qt::Key_Right}, {Qt::Key_Right}, {Qt::Key_Space, kShift}} << 6
        << palette(4) << palette(6);
    // Control-held arrows go to the window and do not move the mark, so Space still takes
    // palette(0).
    QTest::newRow("Ctrl+arrows are the window's and leave the ring")
        << Keys{{Qt::Key_Right, Qt::ControlModifier}, {Qt::Key_Down, Qt::ControlModifier}, {Qt::Key_Space}} << 0
        << palette(0) << kStartRight;
    // Moves set only the mark; Right, Down and End end at 15 without changing either colour.
    QTest::newRow("moves alone choose nothing")
        << Keys{{Qt::Key_Right}, {Qt::Key_Down}, {Qt::Key_End}} << 15 << kStartLeft << kStartRight;
  }
  // Each row's keys go to the focused palette in order; QTEST then compares against the named
  // columns.
  void keysOnThePalette() {
    QFETCH(Keys, keys);
    Window w;
    QVERIFY(w.ok && w.mark);
    w.palette->setFocus();
    QVERIFY(w.palette->hasFocus());
    for (const Key& k : keys) QTest::keyClick(w.palette, k.key, k.mods);
    QTEST(w.mark->current(), "marked");
    QTEST(w.colors().left, "left");
    QTEST(w.colors().right, "right");
  }

  void ctrlArrowsStillShiftTheImage() {
    Window w;
    QVERIFY(w.ok);
    // The undo depth counts image edits, so a single Ctrl+Right must add exactly one entry.
    const std::size_t before = w.window->session().history().undoDepth();
    w.palette->setFocus();
    QTest::keyClick(w.palette, Qt::Key_Right, Qt::ControlModifier);
    QCOMPARE(w.window->session().history().undoDepth(), before + 1);  // shifted once, not twice
    // The ring did not move while the window used the key.
    QCOMPARE(w.mark->current(), 0);
  }

  void aHeldKeyTakesTheColourOnce() {
    Window w;
    QVERIFY(w.ok);
    w.palette->setFocus();
    QTest::keyClick(w.palette, Qt::Key_Space);
    QCOMPARE(w.colors().left, palette(0));
    // The left colour is reset so a second take of palette(0) would be visible.
    w.window->session().setPaintColor(kLeftButton, kStartLeft);
    // Repeats of a held key neither take the colour again nor move on.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ", true);
    QCoreApplication::sendEvent(w.palette, &repeat);
    QCOMPARE(w.colors().left, kStartLeft);
  }

  void theRingShowsWhileThePaletteHasTheFocus() {
    Window w;
    QVERIFY(w.ok);
    // Hidden until the palette has the focus.
    QVERIFY(w.mark->isHidden());
    w.palette->setFocus();
    QVERIFY(w.mark->isVisible());
    QTest::keyClick(w.palette, Qt::Key_Right);
    // The mark and the swatches share the palette as parent, so equal geometries mean the ring
    // sits exactly on swatch 1.
    QCOMPARE(w.mark->geometry(), w.find("picColor_1")->geometry());
    // One Tab leaves the palette: its swatches are no stops of their own.
    QTest::keyClick(w.palette, Qt::Key_Tab);
    QVERIFY(!w.palette->hasFocus());
    // The focus went to a widget that is not one of the palette's swatches.
    QVERIFY(w.window->focusWidget() && w.window->focusWidget()->parentWidget() != w.palette);
    QVERIFY(w.mark->isHidden());
    // Backtab returns to the palette in one step.
    QTest::keyClick(w.window->focusWidget(), Qt::Key_Backtab, kShift);
    QVERIFY(w.palette->hasFocus());
    QCOMPARE(w.mark->current(), 1);  // where the keyboard left it
  }

  // For each swatch, looks up to three pixels inward from the middle of each side of the ring for
  // one whose colour differs clearly from the swatch.
  void theRingStandsOutOnEveryColour() {
    Window w;
    QVERIFY(w.ok);
    w.palette->setFocus();
    for (int i = 0; i < SwatchFocusMark::kCount; ++i) {
      w.mark->setCurrent(i);
      const QImage shot = w.palette->grab().toImage();
      const QRect r = w.mark->geometry();
      // toDisplayRgb gives the colour as the screen shows it, which is what the grabbed pixels are
      // compared with.
      const QColor swatch = QColor::fromRgb(toDisplayRgb(palette(i)));
      // Some pixel of the ring on every side differs clearly from the colour.
      const QPoint sides[] = {{r.center().x(), r.top()},
                              {r.left(), r.center().y()},
                              {r.right(), r.center().y()},
                              {r.center().x(), r.bottom()}};
      // Each vector points from its side toward the centre: down from the top, right from the
      // left, left from the right and up from the bottom.
      const QPoint inward[] = {{0, 1}, {1, 0}, {-1, 0}, {0, -1}};
      for (int s = 0; s < 4; ++s) {
        int contrast = 0;
        for (int d = 0; d < 3; ++d) {
          const QColor c = shot.pixelColor(sides[s] + inward[s] * d);
          // Contrast is the sum of absolute channel differences; 255 can be reached, for example,
          // by one channel differing fully.
          contrast = std::max(contrast, std::abs(c.red() - swatch.red()) + std::abs(c.green() - swatch.green()) +
                                            std::abs(c.blue() - swatch.blue()));
        }
        QVERIFY2(contrast >= 255, qPrintable(QString("swatch %1, side %2").arg(i).arg(s)));
      }
      // The swatch's own colour still shows inside the ring.
      QCOMPARE(shot.pixelColor(r.center()), swatch);
    }
  }

  void aClickMovesTheRing() {
    Window w;
    QVERIFY(w.ok);
    // A press on the swatch takes its colour for the left button and moves the ring to it.
    QTest::mousePress(w.find("picColor_9"), Qt::LeftButton);
    QCOMPARE(w.colors().left, palette(9));
    QCOMPARE(w.mark->current(), 9);
    QVERIFY(!w.palette->hasFocus());  // a click leaves the focus where it was
    w.palette->setFocus();
    // The keyboard goes on from where the click left the ring: Right from 9 reaches 10.
    QTest::keyClick(w.palette, Qt::Key_Right);
    QTest::keyClick(w.palette, Qt::Key_Space, kShift);
    QCOMPARE(w.colors().right, palette(10));
  }

  // A plain key press on More Colors sets the right colour and Shift the left.
  void moreColorsKeys_data() {
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("mods");
    QTest::addColumn<bool>("right");
    // A plain key press of the button sets the right colour, as it always has; Shift the left.
    QTest::newRow("Space") << Qt::Key_Space << Qt::KeyboardModifiers() << true;
    QTest::newRow("Shift+Space") << Qt::Key_Space << Qt::KeyboardModifiers(kShift) << false;
    QTest::newRow("Return") << Qt::Key_Return << Qt::KeyboardModifiers() << true;
    QTest::newRow("Shift+Return") << Qt::Key_Return << Qt::KeyboardModifiers(kShift) << false;
    // Enter comes from the keypad, so the keypad modifier is sent with it.
    QTest::newRow("Enter") << Qt::Key_Enter << Qt::KeyboardModifiers(Qt::KeypadModifier) << true;
  }
  // The colour double answers (10, 20, 30); only the side the row names changes and the other
  // keeps its start colour.
  void moreColorsKeys() {
    QFETCH(Qt::Key, key);
    QFETCH(Qt::KeyboardModifiers, mods);
    QFETCH(bool, right);
    Window w;
    QVERIFY(w.ok);
    w.more->setFocus();
    // A queued answer is what the fake colour chooser returns the next time it opens.
    w.fakes.colors.answers.push_back(QColor(10, 20, 30));
    QTest::keyClick(w.more, key, mods);
    QCOMPARE(w.fakes.colors.opened, 1);
    QCOMPARE(w.colors().left, right ? kStartLeft : rgb(10, 20, 30));
    QCOMPARE(w.colors().right, right ? rgb(10, 20, 30) : kStartRight);
  }

  void moreColorsOpensOncePerKey() {
    Window w;
    QVERIFY(w.ok);
    w.more->setFocus();
    // A held Space repeats its press; the chooser opens when it is let go.
    QTest::keyPress(w.more, Qt::Key_Space);
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ", true);
    QCoreApplication::sendEvent(w.more, &repeat);
    QCOMPARE(w.fakes.colors.opened, 0);
    QTest::keyRelease(w.more, Qt::Key_Space);
    QCOMPARE(w.fakes.colors.opened, 1);
    // Ctrl+Space is no press of the button.
    QTest::keyClick(w.more, Qt::Key_Space, Qt::ControlModifier);
    QCOMPARE(w.fakes.colors.opened, 1);
  }

  // The default press action sets the left colour and the extra action sets the right one, both on
  // More Colors and on each palette child.
  void accessibleActionsChooseEitherColour() {
    Window w;
    QVERIFY(w.ok);
    QAccessibleInterface* more = accessible(w.more);
    QVERIFY(more && more->actionInterface());
    QCOMPARE(more->role(), QAccessible::Button);
    QCOMPARE(more->text(QAccessible::Name), QString("More Colors"));
    QVERIFY(more->actionInterface()->actionNames().contains(kRightColorAction));
    w.fakes.colors.answers.push_back(QColor(1, 2, 3));
    more->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // QTRY allows the action to take effect after the call returns.
    QTRY_COMPARE(w.colors().left, rgb(1, 2, 3));
    w.fakes.colors.answers.push_back(QColor(4, 5, 6));
    more->actionInterface()->doAction(kRightColorAction);
    QTRY_COMPARE(w.colors().right, rgb(4, 5, 6));
    // Two actions on More Colors open the chooser twice, once each.
    QCOMPARE(w.fakes.colors.opened, 2);

    QAccessibleInterface* list = accessible(w.palette);
    // Palette children are indexed in palette order, so child 12 is palette(12).
    list->child(12)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QTRY_COMPARE(w.colors().left, palette(12));
    list->child(2)->actionInterface()->doAction(kRightColorAction);
    QTRY_COMPARE(w.colors().right, palette(2));
    // The focus action gives the palette the focus and moves the ring to the child's index.
    list->child(7)->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());
    QVERIFY(w.palette->hasFocus());
    QCOMPARE(w.mark->current(), 7);
  }

  void theTreeNamesTheColours_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("paletteName");
    QTest::addColumn<QStringList>("colours");
    QTest::addColumn<QStringList>("swatches");  // left, right, transparent, preview
    QTest::addColumn<QString>("rightAction");
    // The palette's own name is "Palette" in both rows.
    QTest::newRow("English") << "English"
                             << "Palette" << QStringList{"Black",    "Dark blue",    "Dark green", "Dark cyan",
                                                         "Dark red", "Dark magenta", "Olive",      "Light gray",
                                                         "Gray",     "Blue",         "Green",      "Cyan",
                                                         "Red",      "Magenta",      "Yellow",     "White"}
                             << QStringList{"Left paint color", "Right paint color", "Transparent color", "Preview"}
                             << "Set right paint color";
    // Names with umlauts or ß are built with fromUtf8 so they compare equal to what the language
    // file provides.
    QTest::newRow("German") << "German"
                            << "Palette"
                            << QStringList{"Schwarz",
                                           "Dunkelblau",
                                           QString::fromUtf8("Dunkelgrün"),
                                           QString::fromUtf8("Dunkeltürkis"),
                                           "Dunkelrot",
                                           "Dunkelmagenta",
                                           "Oliv",
                                           "Hellgrau",
                                           "Grau",
                                           "Blau",
                                           QString::fromUtf8("Grün"),
                                           QString::fromUtf8("Türkis"),
                                           "Rot",
                                           "Magenta",
                                           "Gelb",
                                           QString::fromUtf8("Weiß")}
                            << QStringList{"Linke Malfarbe", "Rechte Malfarbe", "Transparente Farbe", "Vorschau"}
                            << "Als rechte Malfarbe setzen";
  }
  // The window starts in the row's language, and the accessible names and the action name follow
  // it.
  void theTreeNamesTheColours() {
    QFETCH(QString, language);
    QFETCH(QString, paletteName);
    QFETCH(QStringList, colours);
    QFETCH(QStringList, swatches);
    QFETCH(QString, rightAction);
    Window w(language);
    QVERIFY(w.ok);
    QCOMPARE(w.window->texts().language(), language);

    QAccessibleInterface* list = accessible(w.palette);
    QCOMPARE(list->role(), QAccessible::List);
    QCOMPARE(list->text(QAccessible::Name), paletteName);
    QVERIFY(list->state().focusable);
    QCOMPARE(list->childCount(), 16);
    for (int i = 0; i < 16; ++i) {
      QAccessibleInterface* cell = list->child(i);
      QVERIFY(cell);
      QCOMPARE(cell->role(), QAccessible::ListItem);
      QCOMPARE(cell->text(QAccessible::Name), colours[i]);
      const ColorRef c = palette(i);
      // Each description spells the colour's channels in decimal, in red, green, blue order.
      QCOMPARE(cell->text(QAccessible::Description),
               QString("RGB %1, %2, %3").arg(redOf(c)).arg(greenOf(c)).arg(blueOf(c)));
      // Parent and child indices agree both ways, so assistive tools can walk the tree up and
      // down.
      QCOMPARE(list->indexOfChild(cell), i);
      QCOMPARE(cell->parent(), list);
      QCOMPARE(cell->actionInterface()->localizedActionName(kRightColorAction), rightAction);
    }
    QCOMPARE(accessible(w.more)->actionInterface()->localizedActionName(kRightColorAction), rightAction);

    // The four single swatches are named in the same order as the swatches column.
    const char* named[] = {"PicMseColor", "PicMseColorR", "picTransparent", "picReal"};
    for (int i = 0; i < 4; ++i) {
      QCOMPARE(accessible(w.find(named[i]))->text(QAccessible::Name), swatches[i]);
      QCOMPARE(accessible(w.find(named[i]))->role(), QAccessible::Graphic);
    }
  }

  void theFocusedColourIsTold() {
    Window w;
    QVERIFY(w.ok);
    QAccessibleInterface* list = accessible(w.palette);
    // Before the palette has the focus, the current swatch is selected but not focused.
    QVERIFY(!list->child(0)->state().focused);
    QVERIFY(list->child(0)->state().selected);
    w.palette->setFocus();
    QCOMPARE(list->focusChild(), list->child(0));
    QVERIFY(list->child(0)->state().focused);
    QTest::keyClick(w.palette, Qt::Key_Down);
    // Down moves from 0 to 4, and both the focus and the selection go with it.
    QCOMPARE(list->focusChild(), list->child(4));
    QVERIFY(list->child(4)->state().focused && list->child(4)->state().selected);
    QVERIFY(!list->child(0)->state().focused && !list->child(0)->state().selected);
    // The readout reads the colour reached, as it does under the pointer.
    QAccessibleInterface* readout = accessible(w.find("lblRGB"));
    QCOMPARE(readout->role(), QAccessible::StaticText);
    // The readout shows the colour reached, here palette(4) with red 128, green 0 and blue 0.
    QVERIFY(readout->text(QAccessible::Name).startsWith("R=128\nG=0\nB=0\n"));
  }

  // Each swatch's description tracks its current colour after keys and after the transparent
  // colour changes.
  void swatchNumbersFollowTheColours() {
    Window w;
    QVERIFY(w.ok);
    auto description = [&](const char* name) { return accessible(w.find(name))->text(QAccessible::Description); };
    QCOMPARE(description("PicMseColor"), QString("RGB 255, 0, 0"));
    QCOMPARE(description("PicMseColorR"), QString("RGB 255, 255, 0"));
    QCOMPARE(description("picTransparent"), QString("RGB 197, 197, 197"));
    w.palette->setFocus();
    QTest::keyClick(w.palette, Qt::Key_Right);
    // Right then Space takes palette(1), which reads as 0, 0, 128, for the left colour.
    QTest::keyClick(w.palette, Qt::Key_Space);
    QTest::keyClick(w.palette, Qt::Key_End);
    // End then Shift+Space takes palette(15), which reads as white, for the right colour.
    QTest::keyClick(w.palette, Qt::Key_Space, kShift);
    QCOMPARE(description("PicMseColor"), QString("RGB 0, 0, 128"));
    QCOMPARE(description("PicMseColorR"), QString("RGB 255, 255, 255"));
    // The button opens the fake colour chooser, which answers with the queued (1, 2, 3) for the
    // transparent colour.
    w.fakes.colors.answers.push_back(QColor(1, 2, 3));
    w.window->findChild<QPushButton*>("cmdChangeTC")->click();
    QCOMPARE(description("picTransparent"), QString("RGB 1, 2, 3"));
  }
};

QTEST_MAIN(PaletteKeyboardTest)
#include "palette_keyboard_test.moc"
