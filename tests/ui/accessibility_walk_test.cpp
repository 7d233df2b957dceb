// What a screen reader is offered: the accessible tree of the main window
// and of every dialog the program shows, each opened through its real
// command, in every shipped language. Nothing the user can focus or press
// may lack a name or a role, and nothing hidden may be offered as a stop.
#include <QAccessible>
#include <QAbstractItemView>
#include <QAccessibleActionInterface>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QMetaEnum>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <optional>
#include <memory>
#include <vector>

#include "core/document/color.h"
#include "core/document/image_raster.h"
#include "core/io/icon_directory.h"
#include "core/io/icon_file.h"
#include "core/shell/language.h"
#include "core/shell/settings_keys.h"
#include "file_bytes.h"
#include "platform/qt/qt_services.h"
#include "platform/testing/fakes.h"
#include "ui/app/main_window.h"
#include "ui/document/grid_view.h"

using namespace quillet;
using namespace quillet::ui;

namespace {

const QString kShippedData = QStringLiteral(QUILLET_SOURCE_DIR "/data");
// Deeper than any window's tree; a loop in a custom interface stops here.
constexpr int kDeepest = 40;

QString roleName(QAccessible::Role role) {
  const char* key = QMetaEnum::fromType<QAccessible::Role>().valueToKey(role);
  return key ? QString(key) : QString("Role%1").arg(int(role));
}

// How an element is found again: its object's name, or its role and its
// place among its parent's children.
QString step(QAccessibleInterface* element, int index) {
  const QObject* o = element->object();
  // Interfaces of a control's parts often share the control as their object.
  const bool own = o && (!element->parent() || element->parent()->object() != o);
  if (own && !o->objectName().isEmpty()) return o->objectName();
  return QString("%1[%2]").arg(roleName(element->role())).arg(index);
}

bool pressable(QAccessibleInterface* element) {
  QAccessibleActionInterface* actions = element->actionInterface();
  if (!actions) return false;
  const QStringList names = actions->actionNames();
  return names.contains(QAccessibleActionInterface::pressAction()) ||
         names.contains(QAccessibleActionInterface::toggleAction());
}

// A role that says what the element is: not none, and not the bare
// "client" a plain widget reports.
bool hasRole(QAccessibleInterface* element) {
  const QAccessible::Role role = element->role();
  return role != QAccessible::NoRole && role != QAccessible::Client;
}

bool isItem(QAccessible::Role role) {
  return role == QAccessible::ListItem || role == QAccessible::TreeItem || role == QAccessible::Cell ||
         role == QAccessible::Row;
}

// A menu, or a combo box's list, that is closed: what it holds is there,
// hidden, until it opens, as in every toolkit.
bool closedPopup(QAccessibleInterface* element) {
  if (!element->state().invisible) return false;
  QAccessibleInterface* parent = element->parent();
  return element->role() == QAccessible::PopupMenu || (parent && parent->role() == QAccessible::ComboBox);
}

// A list's items scrolled out of its view are reached with its arrow keys.
// A hidden column is not that: its items have no size.
bool scrolledOut(QAccessibleInterface* element) {
  QAccessibleInterface* parent = element->parent();
  return isItem(element->role()) && parent && !parent->state().invisible && !element->rect().isEmpty();
}

// One line per element a user could reach and not be told what it is, or
// could reach although it is not shown; `reached` counts the shown elements
// a user can reach.
void walk(QAccessibleInterface* element, const QString& path, int depth, bool insideClosedPopup, int& reached,
          QStringList& problems) {
  if (depth > kDeepest) {
    problems << path + ": deeper than " + QString::number(kDeepest) + " levels";
    return;
  }
  const QAccessible::State state = element->state();
  const bool focusable = state.focusable, canPress = pressable(element);
  const QString what = roleName(element->role());
  const bool popupClosed = insideClosedPopup || closedPopup(element);
  if (state.invisible && !popupClosed && !scrolledOut(element) && (focusable || canPress))
    problems << QString("%1 (%2): hidden, yet offered as %3").arg(path, what, focusable ? "focusable" : "pressable");
  else if (!state.invisible && (focusable || canPress)) {
    ++reached;
    if (element->text(QAccessible::Name).trimmed().isEmpty()) problems << QString("%1 (%2): no name").arg(path, what);
    if (!hasRole(element)) problems << QString("%1 (%2): no role").arg(path, what);
  }
  for (int i = 0; i < element->childCount(); ++i) {
    QAccessibleInterface* child = element->child(i);
    if (!child) {
      problems << QString("%1: child %2 has no interface").arg(path).arg(i);
      continue;
    }
    walk(child, path + "/" + step(child, i), depth + 1, popupClosed, reached, problems);
  }
}

QStringList problemsOf(QWidget* window) {
  // The toolkit reads a tree's rows from the view's own row list, which a
  // model change (a folder read in the background) leaves stale until the
  // view lays itself out on its next turn; lay them out now, as a screen
  // reader's query after that turn would find them.
  for (QAbstractItemView* view : window->findChildren<QAbstractItemView*>()) view->doItemsLayout();
  QStringList problems;
  QAccessibleInterface* root = QAccessible::queryAccessibleInterface(window);
  if (!root) return {window->objectName() + ": no accessible interface"};
  const QString name = window->objectName();
  const QString path = name.isEmpty() ? QString(window->metaObject()->className()) : name;
  int reached = 0;
  walk(root, path, 0, false, reached, problems);
  // Every window has a button at least: none means the walk saw nothing.
  if (reached == 0) problems << path + ": no element to reach";
  return problems;
}

// Known problems of a window, each a path prefix with its reason.
struct KnownProblem {
  const char* window;
  const char* pathPrefix;
  const char* reason;
};

// The toolkit's own dialogs as they come: parts Quillet does not build and
// the toolkit leaves unnamed or hidden yet focusable. Listed so that any
// other problem, or one of these gone, shows.
const KnownProblem kToolkitOwn[] = {
    {"QColorDialog", "QColorDialog/Client[0] (Client): no role", "the basic colours' grid"},
    {"QColorDialog", "QColorDialog/Client[4] (Client): no role", "the custom colours' grid"},
    {"QColorDialog", "QColorDialog/Client[9]/SpinBox[13]", "the alpha box, hidden"},
    {"QFontDialog", "QFontDialog/List[7]", "the size list: its caption labels the size field"},
    {"QFileDialog", "QFileDialog/splitter/frame/stackedWidget/page/listView", "the list view, hidden behind the details"},
};

bool listedAs(const KnownProblem& part, const QString& window, const QString& problem) {
  return window == part.window && problem.startsWith(QString(part.pathPrefix));
}

// ---- the program, in one language ----------------------------------------------------

// The scripted message boxes, or for one opening the toolkit's own.
class MessageBoxesInUse final : public platform::MessageBoxes {
 public:
  explicit MessageBoxesInUse(platform::MessageBoxes* scripted) : scripted_(scripted) {}
  platform::Answer show(QWidget* parent, const QString& text, const QString& title, platform::Buttons buttons,
                        platform::Icon icon) override {
    return (real ? static_cast<platform::MessageBoxes*>(&qt_) : scripted_)->show(parent, text, title, buttons, icon);
  }
  bool real = false;

 private:
  platform::MessageBoxes* scripted_;
  platform::QtMessageBoxes qt_;
};

struct Program {
  explicit Program(const QString& language) {
    fakes.settings.save(settings::kDialogSection, settings::kLang, language);
    platform::Services services = fakes.services();
    services.imageChooser = nullptr;  // the editor's own choice of image
    services.messages = &messages;
    window = std::make_unique<MainWindow>(services, kShippedData);
    ok = window->startUp() && QTest::qWaitForWindowExposed(window.get());
  }
  QAction* action(const char* name) const { return window->findChild<QAction*>(name); }
  platform::testing::FakeServices fakes;
  MessageBoxesInUse messages{&fakes.messages};
  std::unique_ptr<MainWindow> window;
  bool ok = false;
};

using Bytes = std::vector<std::uint8_t>;

// An icon file holding a 16 x 16 and a 32 x 32 image: opening it asks which.
Bytes twoImageIcon() {
  std::vector<IconImageEntry> entries;
  for (int side : {16, 32})
    entries.push_back(*entryDataOf(encodeIcon(ImageRaster(side, side, rgb(0, 0, 255)), kStartTransparentColor, 24)));
  return joinIconImages(IconFileType::Icon, entries);
}

// How one dialog is opened: what the test doubles answer first, then the
// command the user gives.
struct Opening {
  const char* how;     // the command, in words
  const char* dialog;  // its object name (a message box has none)
  std::function<bool(Program&, const QTemporaryDir&)> open;
};

bool trigger(Program& p, const char* action) {
  QAction* a = p.action(action);
  if (!a) return false;
  a->trigger();
  return true;
}

const std::vector<Opening>& openings() {
  static const std::vector<Opening> all = {
      {"Icon Size", "frmSize", [](Program& p, const QTemporaryDir&) { return trigger(p, "mnuSize"); }},
      {"Save As an icon", "Form2",
       [](Program& p, const QTemporaryDir& dir) {
         p.fakes.files.queue(dir.filePath("saved.ico"), 1);
         return trigger(p, "mnuSave");
       }},
      // Save of a cursor's path goes straight to the hot spot (Save As asks
      // the depth in Form2 first).
      {"Save a cursor", "Form3",
       [](Program& p, const QTemporaryDir& dir) {
         p.window->session().setDocumentPath(dir.filePath("saved.cur").toStdString());
         return trigger(p, "mnuNormalSave");
       }},
      {"Open a large picture", "MDIForm1",
       [](Program& p, const QTemporaryDir& dir) {
         QImage large(300, 200, QImage::Format_ARGB32);
         large.fill(Qt::darkGreen);
         const QString path = dir.filePath("large.png");
         if (!large.save(path, "PNG")) return false;
         p.fakes.files.queue(path);
         return trigger(p, "mnuOpen");
       }},
      {"Open a file of two images", "frmImages",
       [](Program& p, const QTemporaryDir& dir) {
         const QString path = dir.filePath("two.ico");
         if (!writeAll(path, toBytes(twoImageIcon()))) return false;
         p.fakes.files.queue(path);
         return trigger(p, "mnuOpen");
       }},
      {"Open a file that is no picture", "",
       [](Program& p, const QTemporaryDir& dir) {
         const QString path = dir.filePath("junk.ico");
         if (!writeAll(path, QByteArray(64, 'x'))) return false;
         p.fakes.files.queue(path);
         p.messages.real = true;
         const bool given = trigger(p, "mnuOpen");
         p.messages.real = false;
         return given;
       }},
      // After every opening that opens a file: a text, even a cancelled one,
      // is an edit, and Open would first ask about it.
      {"Text tool", "Form4",
       [](Program& p, const QTemporaryDir&) {
         auto* grid = p.window->findChild<GridView*>("picContainer");
         if (!grid) return false;
         QTest::keyClick(grid, Qt::Key_T);
         const QPoint at = grid->rect().center();
         QTest::mouseClick(grid, Qt::LeftButton, {}, at);
         return true;
       }},
      {"About", "frmAbout", [](Program& p, const QTemporaryDir&) { return trigger(p, "mnuHelpAbout"); }},
      {"Create Animated Cursor", "frmAni",
       [](Program& p, const QTemporaryDir& dir) {
         p.fakes.settings.save(settings::kDialogSection, settings::kBuilderDir, dir.path());
         return trigger(p, "mnuAni");
       }},
      {"View Animated Cursor", "ViewAni", [](Program& p, const QTemporaryDir&) { return trigger(p, "nmuAni"); }},
      {"Save Icon Set", "frmIconSet", [](Program& p, const QTemporaryDir&) { return trigger(p, "mnuSaveIconSet"); }},
      {"Save Cursor Set", "frmIconSet",
       [](Program& p, const QTemporaryDir&) { return trigger(p, "mnuSaveCursorSet"); }},
      // The same dialog again, its hot spot part hidden once more.
      {"Save Icon Set after a cursor set", "frmIconSet",
       [](Program& p, const QTemporaryDir&) { return trigger(p, "mnuSaveIconSet"); }},
      {"Export as X Cursor", "frmXCursor",
       [](Program& p, const QTemporaryDir& dir) {
         const Bytes icon = encodeIcon(ImageRaster(16, 16, rgb(255, 0, 0)), kStartTransparentColor, 24);
         const auto cursor = cursorFromIcon(icon, 3, 9, nullptr);
         const QString path = dir.filePath("arrow.cur");
         if (!cursor || !writeAll(path, toBytes(*cursor))) return false;
         p.fakes.files.queue(path);
         return trigger(p, "mnuExportXCursor");
       }},
  };
  return all;
}

// Runs `look` on the next modal dialog to come up, whichever it is, then
// closes it: a command that opens another dialog than expected fails the
// test instead of leaving it waiting in exec(). Nothing runs once `watcher`
// is gone.
void whenModal(QObject* watcher, std::function<void(QDialog*)> look, int triesLeft = 500) {
  QTimer::singleShot(10, watcher, [watcher, look, triesLeft] {
    auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (d && d->isVisible()) {
      look(d);
      d->reject();
    } else if (triesLeft > 0) {
      whenModal(watcher, look, triesLeft - 1);
    }
  });
}

// Opens the dialog of `opening` through its command and runs `look` on it
// while it is shown: empty, or what went wrong.
QString whileShown(Program& p, const QTemporaryDir& dir, const Opening& opening,
                   const std::function<void(QDialog*)>& look) {
  std::optional<QString> shown;
  QObject watcher;
  whenModal(&watcher, [&](QDialog* d) {
    shown = d->objectName();
    look(d);
  });
  if (!opening.open(p, dir)) return QString("%1: could not be given").arg(opening.how);
  if (!QTest::qWaitFor([&] { return shown.has_value(); })) return QString("%1: no dialog came up").arg(opening.how);
  if (*shown != opening.dialog)
    return QString("%1: \"%2\" came up, not \"%3\"").arg(opening.how, *shown, opening.dialog);
  return {};
}

const Opening* openingFor(const char* how) {
  for (const Opening& opening : openings())
    if (QString(opening.how) == how) return &opening;
  return nullptr;
}

// The names of controls that have no caption of their own, or take it from
// the caption beside them, in both shipped languages.
struct SpokenName {
  const char* how;  // the opening of its dialog
  const char* control;
  const char* english;
  const char* german;
};
const SpokenName kSpokenNames[] = {
    {"Create Animated Cursor", "drDir", "Folders", "Ordner"},
    {"Create Animated Cursor", "fleFile", "Cursor files", "Cursordateien"},
    {"Create Animated Cursor", "lstFiles", "Frames", "Einzelbilder"},
    {"Create Animated Cursor", "cmdAdd", "Add", "Hinzufügen"},
    {"Create Animated Cursor", "cmdAddAll", "Add all", "Alle hinzufügen"},
    {"Create Animated Cursor", "cmdDelete", "Remove", "Entfernen"},
    {"Create Animated Cursor", "cmdDeleteAll", "Remove all", "Alle entfernen"},
    {"Create Animated Cursor", "txtInterval", "Time Interval:", "Zeitintervall:"},
    {"Open a file of two images", "lstImages", "Images", "Bilder"},
    {"Save Cursor Set", "spnHotX", "X:", "X:"},
    {"Save Cursor Set", "spnHotY", "Y:", "Y:"},
    {"Export as X Cursor", "txtTheme", "Theme:", "Design:"},
    {"Export as X Cursor", "txtCursorName", "Cursor name:", "Cursorname:"},
    // Last: a text, even a cancelled one, is an edit, and Open would first
    // ask about it.
    {"Text tool", "Text1", "Text", "Text"},
};

void addLanguageRows() {
  QTest::addColumn<QString>("language");
  const auto languages = listLanguages((kShippedData + "/Languages").toStdString());
  QVERIFY2(!languages.empty(), "no language files shipped");
  for (const auto& lang : languages) QTest::newRow(lang.name.c_str()) << QString::fromStdString(lang.name);
}

// The problems of `window`, less the known ones; `matched` collects the
// known entries that were seen.
template <std::size_t N>
QStringList unexpected(const QString& window, const QStringList& problems, const KnownProblem (&known)[N],
                       std::vector<bool>& matched) {
  QStringList out;
  for (const QString& problem : problems) {
    bool listed = false;
    for (std::size_t i = 0; i < N; ++i)
      if (listedAs(known[i], window, problem)) matched[i] = listed = true;
    if (!listed) out << problem;
  }
  return out;
}

}  // namespace

class AccessibilityWalkTest : public QObject {
  Q_OBJECT
 private slots:
  void everyReachableElementIsNamed_data() { addLanguageRows(); }
  void everyReachableElementIsNamed();
  void toolkitDialogsAreNamed();
  void controlsWithoutCaptionsAreNamed_data();
  void controlsWithoutCaptionsAreNamed();
};

void AccessibilityWalkTest::everyReachableElementIsNamed() {
  QFETCH(QString, language);
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  QStringList problems;

  Program p(language);
  QVERIFY(p.ok);
  QCOMPARE(p.window->texts().language(), language);
  problems << problemsOf(p.window.get());

  for (const Opening& opening : openings()) {
    QStringList found;
    const QString failed = whileShown(p, dir, opening, [&](QDialog* d) { found = problemsOf(d); });
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    problems << found;
  }
  // One line each: a long list would be cut in the failure's message.
  for (const QString& problem : problems) qInfo().noquote() << language + ": " + problem;
  QVERIFY2(problems.isEmpty(), qPrintable(QString("%1 problems, listed above").arg(problems.size())));
}

// The toolkit's own dialogs, made as the program makes them (the editor's
// commands meet them through the platform's seams, which tests replace).
void AccessibilityWalkTest::toolkitDialogsAreNamed() {
  QWidget owner;
  owner.show();
  QVERIFY(QTest::qWaitForWindowExposed(&owner));
  platform::QtColorDialog colors;
  platform::QtFontDialog fonts;
  platform::QtFileDialog files;
  // An empty folder: what a folder lists depends on the machine.
  QTemporaryDir empty;
  QVERIFY(empty.isValid());
  platform::FileRequest request;
  request.folder = empty.path();
  request.filters = {{"Icons (*.ico)", "*.ico"}};
  const std::pair<const char*, std::function<void()>> dialogs[] = {
      {"colour", [&] { colors.chooseColor(&owner); }},
      {"font", [&] { fonts.chooseFont(&owner, QFont()); }},
      {"open file", [&] { files.openFile(&owner, request); }},
  };
  QStringList problems;
  std::vector<bool> matched(std::size(kToolkitOwn), false);
  for (const auto& [what, open] : dialogs) {
    bool shown = false;
    QObject watcher;
    whenModal(&watcher, [&](QDialog* d) {
      shown = true;
      problems << unexpected(d->metaObject()->className(), problemsOf(d), kToolkitOwn, matched);
    });
    open();
    QVERIFY2(shown, what);
  }
  for (std::size_t i = 0; i < std::size(kToolkitOwn); ++i)
    if (!matched[i]) problems << QString("\"%1\" (%2) is no longer found: delete it").arg(kToolkitOwn[i].pathPrefix, kToolkitOwn[i].reason);
  for (const QString& problem : problems) qInfo().noquote() << problem;
  QVERIFY2(problems.isEmpty(), qPrintable(QString("%1 problems, listed above").arg(problems.size())));
}

void AccessibilityWalkTest::controlsWithoutCaptionsAreNamed_data() {
  QTest::addColumn<QString>("language");
  QTest::newRow("English") << "English";
  QTest::newRow("German") << "German";
}

void AccessibilityWalkTest::controlsWithoutCaptionsAreNamed() {
  QFETCH(QString, language);
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  Program p(language);
  QVERIFY(p.ok);
  QStringList wrong;
  for (const SpokenName& row : kSpokenNames) {
    const Opening* opening = openingFor(row.how);
    QVERIFY2(opening, row.how);
    const QString expected = QString::fromUtf8(language == "German" ? row.german : row.english);
    QString spoken = "<no control>";
    const QString failed = whileShown(p, dir, *opening, [&](QDialog* d) {
      auto* control = d->findChild<QWidget*>(row.control);
      if (!control) return;
      QAccessibleInterface* element = QAccessible::queryAccessibleInterface(control);
      spoken = element ? element->text(QAccessible::Name) : "<no interface>";
    });
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    if (spoken != expected) wrong << QString("%1 %2: \"%3\", not \"%4\"").arg(row.how, row.control, spoken, expected);
  }
  QVERIFY2(wrong.isEmpty(), qPrintable("\n" + wrong.join("\n")));
}

QTEST_MAIN(AccessibilityWalkTest)
#include "accessibility_walk_test.moc"
