// The main window by keyboard and as screen readers see it: the Tab order,
// controls that are not shown, the choosers' keys, and the skinned tool bar
// and tool box.
#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

#include "core/shell/language.h"
#include "core/tools/tool_selection.h"
#include "editor_harness.h"
#include "ui/shell/localization.h"
#include "ui/shell/skin_panel.h"

using namespace quillet;
using namespace quillet::ui;
using namespace quillet::ui::testing;

namespace {

QString describe(const QWidget* w) { return w ? w->metaObject()->className() + (" " + w->objectName()) : "none"; }

// The window's own controls in Tab order, as the form sets it, that Tab can reach now.
QList<QWidget*> expectedTabStops(const Editor& e) {
  QList<QWidget*> stops;
  for (const char* name : {"picToolBar", "picToolBox", "cmbBW", "picContainer", "pic16Color", "cmdMore",
                           "cmdChangeTC", "LstLang"}) {
    auto* w = e.window->findChild<QWidget*>(name);
    if (w && (w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(e.window.get()) && w->isEnabled()) stops << w;
  }
  return stops;
}

QWidget* focused() { return QApplication::focusWidget(); }

void chooseLanguage(Editor& e, const QString& language) {
  auto* chooser = e.find<QComboBox>("LstLang");
  chooser->setCurrentIndex(chooser->findText(language));
}

QAccessibleInterface* buttonElement(SkinPanel* panel, const QString& name) {
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(panel);
  const int i = panel->buttonNames().indexOf(name);
  return iface && i >= 0 ? iface->child(i) : nullptr;
}

// Every element under `iface`, but not into closed pop-up menus and the
// lists of closed combo boxes (elements while shut, as every toolkit shows them).
void walk(QAccessibleInterface* iface, const std::function<void(QAccessibleInterface*)>& visit, int depth = 0) {
  if (!iface || depth > 20) return;
  visit(iface);
  if (iface->role() == QAccessible::PopupMenu || iface->role() == QAccessible::ComboBox) return;
  for (int i = 0; i < iface->childCount(); ++i) walk(iface->child(i), visit, depth + 1);
}

QString label(QAccessibleInterface* iface) {
  QObject* o = iface->object();
  return QString("%1 \"%2\" role %3").arg(o ? o->objectName() : "(part)", iface->text(QAccessible::Name))
      .arg(int(iface->role()));
}

}  // namespace

class KeyboardMainWindowTest : public QObject {
  Q_OBJECT
 private slots:
  // Once an edit exists, going round with Tab either way lands only on
  // controls that are shown, in the form's order.
  void tabGoesRoundTheShownControlsOnly_data() {
    QTest::addColumn<bool>("backwards");
    QTest::newRow("Tab") << false;
    QTest::newRow("Shift+Tab") << true;
  }
  void tabGoesRoundTheShownControlsOnly() {
    QFETCH(bool, backwards);
    Editor e;
    QVERIFY(e.ok);
    e.click(3, 3);  // an edit: Undo can act
    const std::size_t entries = e.entries();
    QVERIFY(entries > 0);
    QList<QWidget*> expected = expectedTabStops(e);
    QVERIFY(expected.size() >= 6);
    if (backwards) std::reverse(expected.begin(), expected.end());
    expected.first()->setFocus(backwards ? Qt::BacktabFocusReason : Qt::TabFocusReason);
    QList<QWidget*> visited{focused()};
    const QRect client = e.window->rect();
    for (int step = 0; step < 2 * expected.size(); ++step) {
      QTest::keyClick(focused(), backwards ? Qt::Key_Backtab : Qt::Key_Tab);
      QWidget* w = focused();
      QVERIFY2(w && w->window() == e.window.get(), qPrintable(describe(w)));
      QVERIFY2(w->isVisibleTo(e.window.get()) && !w->size().isEmpty(), qPrintable(describe(w)));
      QVERIFY2(client.contains(QRect(w->mapTo(e.window.get(), QPoint(0, 0)), w->size())), qPrintable(describe(w)));
      if (w == visited.first()) break;
      visited << w;
    }
    QStringList got, want;
    for (QWidget* w : visited) got << describe(w);
    for (QWidget* w : expected) want << describe(w);
    QCOMPARE(got, want);
    QCOMPARE(e.entries(), entries);  // nothing acted on the way
  }

  // Hidden carriers of captions and places never take the focus, and screen
  // readers find nothing that is not shown.
  void theAccessibleTreeHoldsOnlyShownElements() {
    Editor e;
    QVERIFY(e.ok);
    e.click(3, 3);
    int carriers = 0;
    for (auto* b : e.window->findChildren<QPushButton*>()) {
      if (b->isVisibleTo(e.window.get())) continue;
      ++carriers;
      QCOMPARE(b->focusPolicy(), Qt::NoFocus);
      b->setFocus(Qt::OtherFocusReason);  // as a screen reader's "grab focus" asks
      QVERIFY2(QApplication::focusWidget() != b, qPrintable(b->objectName()));
      QSignalSpy clicks(b, &QAbstractButton::clicked);
      b->click();
      QCOMPARE(clicks.count(), 0);
    }
    QVERIFY(carriers >= 27);  // the tool and command buttons and the pointer carriers
    int elements = 0;
    QStringList hidden;
    walk(QAccessible::queryAccessibleInterface(e.window.get()), [&](QAccessibleInterface* iface) {
      ++elements;
      if (iface->role() == QAccessible::PopupMenu) return;
      if (iface->state().invisible || iface->rect().isEmpty()) hidden << label(iface);
    });
    QVERIFY(elements > 40);
    QVERIFY2(hidden.isEmpty(), qPrintable(hidden.join("; ")));
    // A control hidden later leaves the tree; shown again it is back.
    QWidget* frame = e.find<QWidget>("frameBW");
    QAccessibleInterface* surface = QAccessible::queryAccessibleInterface(e.find<QWidget>("formSurface"));
    QVERIFY(surface->indexOfChild(QAccessible::queryAccessibleInterface(frame)) >= 0);
    const int shown = surface->childCount();
    frame->hide();
    QCOMPARE(surface->childCount(), shown - 1);
    QCOMPARE(surface->indexOfChild(QAccessible::queryAccessibleInterface(frame)), -1);
    frame->show();
    QCOMPARE(surface->childCount(), shown);
  }

  // Both choosers: the arrows step without taking, Enter takes and keeps
  // the focus, Escape or leaving gives back what was taken.
  void choosersTakeAnEntryOnlyOnEnter_data() {
    QTest::addColumn<QString>("box");
    QTest::newRow("language") << "LstLang";
    QTest::newRow("brush width") << "cmbBW";
  }
  void choosersTakeAnEntryOnlyOnEnter() {
    QFETCH(QString, box);
    Editor e;
    QVERIFY(e.ok);
    auto* chooser = e.window->findChild<QComboBox*>(box);
    const std::function<QString()> taken = [&] {
      return box == "LstLang" ? e.window->texts().language()
                              : QString::number(e.window->session().brushRadius() + 1);
    };
    const int start = chooser->currentIndex();
    QCOMPARE(taken(), chooser->currentText());
    QVERIFY(chooser->count() > start + 1);
    chooser->setFocus(Qt::TabFocusReason);

    QTest::keyClick(chooser, Qt::Key_Down);
    QCOMPARE(chooser->currentIndex(), start + 1);  // shown
    QCOMPARE(taken(), chooser->itemText(start));   // not taken
    QVERIFY(chooser->hasFocus());
    QTest::keyClick(chooser, Qt::Key_Escape);
    QCOMPARE(chooser->currentIndex(), start);
    QCOMPARE(taken(), chooser->itemText(start));

    QTest::keyClick(chooser, Qt::Key_End);
    QTest::keyClick(chooser, Qt::Key_Up);
    QTest::keyClick(chooser, Qt::Key_Home);
    QTest::keyClick(chooser, Qt::Key_Down);
    QCOMPARE(taken(), chooser->itemText(start));
    QTest::keyClick(chooser, Qt::Key_Return);
    QCOMPARE(taken(), chooser->itemText(start + 1));
    QVERIFY(chooser->hasFocus());
    QCOMPARE(chooser->currentIndex(), start + 1);

    // Stepped and left with Tab: the taken entry comes back.
    QTest::keyClick(chooser, Qt::Key_Up);
    QCOMPARE(chooser->currentIndex(), start);
    QTest::keyClick(chooser, Qt::Key_Tab);
    QVERIFY(!chooser->hasFocus());
    QCOMPARE(chooser->currentIndex(), start + 1);
    QCOMPARE(taken(), chooser->itemText(start + 1));

    // A letter is the window's hot key only: it picks a tool, no entry.
    chooser->setFocus(Qt::TabFocusReason);
    QTest::keyClick(chooser, Qt::Key_E);
    QVERIFY(e.window->session().tool() == Tool::Eraser);
    QCOMPARE(chooser->currentIndex(), start + 1);

    // A typed entry of the brush width is found and shown, taken on Enter.
    if (box == "cmbBW") {
      QTest::keyClick(e.grid, Qt::Key_P);  // the pencil shows the box again
      chooser->setFocus(Qt::TabFocusReason);
      QTest::keyClicks(chooser, "4");
      QCOMPARE(chooser->currentText(), QString("4"));
      QCOMPARE(taken(), chooser->itemText(start + 1));
      QTest::keyClick(chooser, Qt::Key_Enter);
      QCOMPARE(taken(), QString("4"));
    }
  }

  // A choice from the opened list, by the mouse or the keys, is taken at once.
  void choosersTakeAChoiceFromTheOpenedList_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("byMouse");
    QTest::newRow("language, mouse") << "LstLang" << true;
    QTest::newRow("brush width, mouse") << "cmbBW" << true;
    QTest::newRow("language, keys") << "LstLang" << false;
    QTest::newRow("brush width, keys") << "cmbBW" << false;
  }
  void choosersTakeAChoiceFromTheOpenedList() {
    QFETCH(QString, box);
    QFETCH(bool, byMouse);
    Editor e;
    QVERIFY(e.ok);
    auto* chooser = e.window->findChild<QComboBox*>(box);
    const std::function<QString()> taken = [&] {
      return box == "LstLang" ? e.window->texts().language()
                              : QString::number(e.window->session().brushRadius() + 1);
    };
    const int target = chooser->currentIndex() + 1;
    chooser->setFocus(Qt::TabFocusReason);
    if (byMouse) {
      chooser->showPopup();
      QAbstractItemView* list = chooser->view();
      QTRY_VERIFY(list->isVisible());
      // The list ignores a release that comes too soon after it opened, as
      // the release of the click that opened it: this paces the click (no
      // check follows it; the choice is awaited below).
      QTest::qWait(QApplication::doubleClickInterval() + 50);
      const QPoint at(list->viewport()->width() / 2, list->visualRect(list->model()->index(target, 0)).center().y());
      QTest::mouseMove(list->viewport(), at);
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    } else {
      QTest::keyClick(chooser, Qt::Key_Down);  // shown, then the list opened on it
      // Alt+Down: F4 would also be the Inverse hot key, its code folding onto "s".
      QTest::keyClick(chooser, Qt::Key_Down, Qt::AltModifier);
      QAbstractItemView* list = chooser->view();
      QTRY_VERIFY(list->isVisible());
      QTest::keyClick(list, Qt::Key_Return);
    }
    QTRY_COMPARE(taken(), chooser->itemText(target));
    QCOMPARE(chooser->currentIndex(), target);
  }

  // The tool box and tool bar: arrows move the mark over enabled buttons by
  // their places, Home and End go to the ends.
  void arrowsMoveTheMarkOverEnabledButtons_data() {
    QTest::addColumn<QString>("panel");
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("to");
    QTest::newRow("box right") << "picToolBox" << "Pencil" << int(Qt::Key_Right) << "Eraser";
    QTest::newRow("box down") << "picToolBox" << "Eraser" << int(Qt::Key_Down) << "Flood";
    QTest::newRow("box left") << "picToolBox" << "Flood" << int(Qt::Key_Left) << "Line";
    QTest::newRow("box up") << "picToolBox" << "Line" << int(Qt::Key_Up) << "Pencil";
    QTest::newRow("box up at the top") << "picToolBox" << "Pencil" << int(Qt::Key_Up) << "Pencil";
    QTest::newRow("box down to the moves") << "picToolBox" << "Sharp" << int(Qt::Key_Down) << "MoveU";
    QTest::newRow("box down between rows") << "picToolBox" << "MoveL" << int(Qt::Key_Down) << "MoveD";
    QTest::newRow("box end") << "picToolBox" << "Pencil" << int(Qt::Key_End) << "MoveD";
    QTest::newRow("box home") << "picToolBox" << "Blur" << int(Qt::Key_Home) << "Pencil";
    QTest::newRow("bar right") << "picToolBar" << "New" << int(Qt::Key_Right) << "Open";
    QTest::newRow("bar left at the start") << "picToolBar" << "New" << int(Qt::Key_Left) << "New";
    QTest::newRow("bar down in one row") << "picToolBar" << "Open" << int(Qt::Key_Down) << "Open";
    QTest::newRow("bar skips disabled") << "picToolBar" << "Save" << int(Qt::Key_Right) << "Help";
    QTest::newRow("bar end") << "picToolBar" << "New" << int(Qt::Key_End) << "Help";
  }
  void arrowsMoveTheMarkOverEnabledButtons() {
    QFETCH(QString, panel);
    QFETCH(QString, from);
    QFETCH(int, key);
    QFETCH(QString, to);
    Editor e;
    QVERIFY(e.ok);
    auto* p = e.window->findChild<SkinPanel*>(panel);
    QVERIFY(p->hasButton(from) && p->hasButton(to));
    p->setFocus(Qt::TabFocusReason);
    QVERIFY(p->hasFocus());
    p->setFocusedButton(from);
    QTest::keyClick(p, Qt::Key(key));
    QCOMPARE(p->focusedButton(), to);
    QVERIFY(p->hasFocus());
    QVERIFY(e.window->session().tool() == Tool::Pencil);  // moving presses nothing
  }

  // Tab enters the tool box on the current tool; Space and Enter press the
  // marked button as a click does, once per press; a disabled one does nothing.
  void spaceAndEnterPressTheMarkedButton_data() {
    QTest::addColumn<QString>("panel");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("afterEdit");
    QTest::addColumn<QString>("expect");  // "tool:<n>", "undone", "nothing"
    QTest::newRow("Space picks a tool") << "picToolBox" << "Line" << int(Qt::Key_Space) << false << "tool:Line";
    QTest::newRow("Enter picks a tool") << "picToolBox" << "FilledRect" << int(Qt::Key_Return) << false
                                        << "tool:FilledRect";
    QTest::newRow("keypad Enter") << "picToolBox" << "Picker" << int(Qt::Key_Enter) << false << "tool:Picker";
    QTest::newRow("Space on Undo undoes") << "picToolBar" << "Undo" << int(Qt::Key_Space) << true << "undone";
    QTest::newRow("disabled Undo does nothing") << "picToolBar" << "Undo" << int(Qt::Key_Space) << false
                                                << "nothing";
  }
  void spaceAndEnterPressTheMarkedButton() {
    QFETCH(QString, panel);
    QFETCH(QString, button);
    QFETCH(int, key);
    QFETCH(bool, afterEdit);
    QFETCH(QString, expect);
    Editor e;
    QVERIFY(e.ok);
    if (afterEdit) e.click(2, 2);
    const std::size_t entries = e.entries();
    auto* p = e.window->findChild<SkinPanel*>(panel);
    p->setFocus(Qt::TabFocusReason);
    p->setFocusedButton(button);
    // A held key repeats without pressing again.
    QKeyEvent repeat(QEvent::KeyPress, key, Qt::NoModifier, " ", true);
    QApplication::sendEvent(p, &repeat);
    QVERIFY(e.window->session().tool() == Tool::Pencil);
    QCOMPARE(e.entries(), entries);
    QTest::keyClick(p, Qt::Key(key));
    if (expect.startsWith("tool:")) {
      const auto tool = toolForCommand(skinButtonCommand(expect.mid(5).toStdString()));
      QVERIFY(tool && e.window->session().tool() == *tool);
      QVERIFY(p->isButtonChecked(expect.mid(5)));
    } else if (expect == "undone") {
      QCOMPARE(e.window->session().history().undoDepth(), entries - 1);
    } else {
      QVERIFY(e.window->session().tool() == Tool::Pencil);
      QCOMPARE(e.entries(), entries);
    }
  }

  void tabEntersTheToolBoxOnTheCurrentTool() {
    Editor e;
    QVERIFY(e.ok);
    QTest::keyClick(e.grid, Qt::Key_R);  // the rectangle by its hot key
    SkinPanel* box = e.window->toolBox();
    QVERIFY(box->isButtonChecked("Rect"));
    e.window->toolBar()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(e.window->toolBar(), Qt::Key_Tab);
    QVERIFY(box->hasFocus());
    QCOMPARE(box->focusedButton(), QString("Rect"));
  }

  // A panel the skin gives no buttons is no Tab stop.
  void aPanelWithoutButtonsIsNoTabStop() {
    QTemporaryDir dir;
    QDir().mkpath(dir.path() + "/Languages");
    QFile::copy(kShippedData + "/Languages/English.ini", dir.path() + "/Languages/English.ini");
    QFile skin(dir.path() + "/qlet.skn");
    QVERIFY(skin.open(QIODevice::WriteOnly));
    skin.write("element ToolBox\nbutton Pencil 0 0 30 30\n");
    skin.close();
    Editor e(dir.path());
    QVERIFY(e.ok);
    QVERIFY(e.window->toolBar()->buttonNames().isEmpty());
    QCOMPARE(e.window->toolBar()->focusPolicy(), Qt::NoFocus);
    QCOMPARE(e.window->toolBox()->focusPolicy(), Qt::TabFocus);
    QVERIFY(!expectedTabStops(e).contains(e.window->toolBar()));
  }

  // The mark shows only while the panel has the keys.
  void theFocusMarkShows() {
    Editor e;
    QVERIFY(e.ok);
    SkinPanel* box = e.window->toolBox();
    const QRect pencil = box->buttonRect("Pencil");
    const QImage before = box->grab(pencil).toImage();
    box->setFocus(Qt::TabFocusReason);
    QCOMPARE(box->focusedButton(), QString("Pencil"));
    QVERIFY(box->grab(pencil).toImage() != before);
    e.grid->setFocus();
    QCOMPARE(box->grab(pencil).toImage(), before);
  }

  // Screen readers: the panels are named tool bars, each button a button
  // with the tooltip's words of the current language, tools checkable, the
  // current one checked, Undo disabled until an edit, Press doing what a
  // click does.
  void panelsAreNamedButtonsInTheCurrentLanguage_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("barName");
    QTest::addColumn<QString>("boxName");
    QTest::newRow("English") << "English" << "Tool bar" << "Tool box";
    QTest::newRow("German") << "German" << "Werkzeugleiste" << "Werkzeugkasten";
  }
  void panelsAreNamedButtonsInTheCurrentLanguage() {
    QFETCH(QString, language);
    QFETCH(QString, barName);
    QFETCH(QString, boxName);
    Editor e;
    QVERIFY(e.ok);
    chooseLanguage(e, language);
    QCOMPARE(e.window->texts().language(), language);
    const ProfileFile& words = e.window->texts().profile();
    for (SkinPanel* p : {e.window->toolBar(), e.window->toolBox()}) {
      QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(p);
      QCOMPARE(iface->role(), QAccessible::ToolBar);
      QCOMPARE(iface->text(QAccessible::Name), p == e.window->toolBar() ? barName : boxName);
      QCOMPARE(iface->childCount(), p->buttonNames().size());
      for (int i = 0; i < iface->childCount(); ++i) {
        const QString name = p->buttonNames().at(i);
        QAccessibleInterface* button = iface->child(i);
        QCOMPARE(button->parent(), iface);
        QCOMPARE(iface->indexOfChild(button), i);
        QCOMPARE(button->role(), QAccessible::Button);
        QCOMPARE(button->text(QAccessible::Name),
                 QString::fromStdString(tooltipFor(words, name.toStdString())));
        QVERIFY(!button->text(QAccessible::Name).isEmpty());
        QVERIFY(!button->rect().isEmpty());
        QCOMPARE(iface->childAt(button->rect().center().x(), button->rect().center().y()), button);
        QVERIFY(button->state().focusable);
        QCOMPARE(bool(button->state().checkable), toolForCommand(skinButtonCommand(name.toStdString())).has_value());
        QCOMPARE(bool(button->state().checked), name == "Pencil");
        QCOMPARE(bool(button->state().disabled), p->isButtonDisabled(name));
        QVERIFY(button->actionInterface());
        QCOMPARE(button->actionInterface()->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
      }
    }
    QCOMPARE(buttonElement(e.window->toolBox(), "Flood")->text(QAccessible::Name),
             language == "German" ? QString("Füllen") : QString("Flood Fill"));
  }

  void pressingAnElementDoesWhatAClickDoes() {
    Editor e;
    QVERIFY(e.ok);
    SkinPanel* box = e.window->toolBox();
    SkinPanel* bar = e.window->toolBar();
    QAccessibleInterface* undo = buttonElement(bar, "Undo");
    QVERIFY(undo->state().disabled);
    undo->actionInterface()->doAction(QAccessibleActionInterface::pressAction());  // disabled: nothing
    QAccessibleInterface* eraser = buttonElement(box, "Eraser");
    eraser->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QVERIFY(e.window->session().tool() == Tool::Eraser);
    QVERIFY(eraser->state().checked);
    QVERIFY(!buttonElement(box, "Pencil")->state().checked);
    const std::size_t entries = e.entries();
    e.click(4, 4);
    QCOMPARE(e.entries(), entries + 1);
    QVERIFY(!undo->state().disabled);
    undo->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(e.entries(), entries);
    // The focused state follows the mark while the panel has the keys.
    box->setFocus(Qt::TabFocusReason);
    QTest::keyClick(box, Qt::Key_Down);
    const QString marked = box->focusedButton();
    QVERIFY(buttonElement(box, marked)->state().focused);
    QCOMPARE(QAccessible::queryAccessibleInterface(box)->focusChild(), buttonElement(box, marked));
    QVERIFY(!eraser->state().focused || marked == "Eraser");
  }

  // The choosers are labelled by their captions, in the current language:
  // on this desktop a combo box speaks its entry as its name and its
  // caption through the "labelled by" relation.
  void choosersAreLabelledByTheirCaptions_data() {
    QTest::addColumn<QString>("language");
    QTest::newRow("English") << "English";
    QTest::newRow("German") << "German";
  }
  void choosersAreLabelledByTheirCaptions() {
    QFETCH(QString, language);
    Editor e;
    QVERIFY(e.ok);
    chooseLanguage(e, language);
    const struct {
      const char* box;
      const char* caption;
    } pairs[] = {{"cmbBW", "Label1"}, {"LstLang", "lbllang"}};
    for (const auto& pair : pairs) {
      auto* caption = e.find<QLabel>(pair.caption);
      QAccessibleInterface* box = QAccessible::queryAccessibleInterface(e.find<QComboBox>(pair.box));
      QCOMPARE(box->role(), QAccessible::ComboBox);
      QVERIFY(!box->text(QAccessible::Name).isEmpty());
      const auto labels = box->relations(QAccessible::Label);
      QCOMPARE(labels.size(), 1);
      QCOMPARE(labels.first().first->object(), caption);
      QCOMPARE(labels.first().first->text(QAccessible::Name), caption->text());
    }
    QCOMPARE(e.find<QLabel>("lbllang")->text(), language == "German" ? QString("Sprache:") : QString("Language:"));
  }
};

QTEST_MAIN(KeyboardMainWindowTest)
#include "keyboard_main_window_test.moc"
