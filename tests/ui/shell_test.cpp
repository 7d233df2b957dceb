// The desktop around the editor: associating icon files, the help pages and
// the About box, through the platform's doubles.
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "core/shell/message_table.h"
#include "editor_harness.h"
#include "ui/shell/about_dialog.h"
#include "ui/shell/skin_panel.h"

using namespace quillet;
using namespace quillet::ui;
using namespace quillet::ui::testing;
using quillet::platform::Answer;
using quillet::platform::Buttons;

namespace {

// A data folder like the shipped one, with help pages for the languages
// named only (the shipped pages may change; these tests need known ones).
struct DataDir {
  // Help pages are written only for the languages listed, so a test controls which page exists.
  // mkpath must come before each page, because QFile does not create folders. Failed copies or
  // writes are not checked here; the editor's own checks show them.
  explicit DataDir(const QStringList& helpLanguages) {
    QDir().mkpath(path() + "/Languages");
    const QDir languages(kShippedData + "/Languages");
    for (const QString& f : languages.entryList(QDir::Files)) QFile::copy(languages.filePath(f), path() + "/Languages/" + f);
    QFile::copy(kShippedData + "/qlet.skn", path() + "/qlet.skn");
    for (const QString& language : helpLanguages) {
      QDir().mkpath(path() + "/help/" + language);
      QFile page(page_(language));
      if (page.open(QIODevice::WriteOnly)) page.write("<html><body>help</body></html>\n");
    }
  }
  QString path() const { return dir.path(); }
  // The page a test expects to be opened or named. Its folder is the one the constructor creates
  // for that language.
  QString page_(const QString& language) const { return path() + "/help/" + language + "/index.html"; }
  QTemporaryDir dir;
};

// findText gives -1 for a language missing from the chooser, and the check reports the name. After
// the index is set, the window's texts must already be in the new language, so callers can compare
// localized strings at once.
void chooseLanguage(Editor& e, const QString& language) {
  auto* chooser = e.find<QComboBox>("LstLang");
  const int index = chooser->findText(language);
  QVERIFY2(index >= 0, qPrintable(language));
  chooser->setCurrentIndex(index);
  QCOMPARE(e.window->texts().language(), language);
}

// The three entry points to help, so one data table covers each.
enum class Via { Menu, F1, ToolBar };

void askForHelp(Editor& e, Via via) {
  switch (via) {
    case Via::Menu: e.find<QAction>("mnuHelpContent")->trigger(); break;
    case Via::F1: QTest::keyClick(e.window.get(), Qt::Key_F1); break;
    case Via::ToolBar: {
      SkinPanel* bar = e.window->toolBar();
      // Clicks the centre of the rectangle the skinned tool bar reports for its Help button. Press
      // and release go to the same point, as in a real click.
      const QPoint at = bar->buttonRect("Help").center();
      QTest::mousePress(bar, Qt::LeftButton, {}, at);
      QTest::mouseRelease(bar, Qt::LeftButton, {}, at);
      break;
    }
  }
}

}  // namespace

// Needed so Via can be a QTest data column and be fetched with QFETCH.
Q_DECLARE_METATYPE(Via)

class ShellTest : public QObject {
  Q_OBJECT
 private slots:
  void menuItemsAreEnabled() {
    Editor e;
    QVERIFY(e.ok);
    for (const char* name : {"mnuAssoc", "mnuHelpContent", "mnuHelpAbout"}) QVERIFY2(e.find<QAction>(name)->isEnabled(), name);
  }

  void associateAsksFirst_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<Answer>("answer");
    QTest::newRow("English, yes") << "English" << Answer::Yes;
    QTest::newRow("English, no") << "English" << Answer::No;
    QTest::newRow("German, yes") << "German" << Answer::Yes;
  }
  void associateAsksFirst() {
    QFETCH(QString, language);
    QFETCH(Answer, answer);
    Editor e;
    QVERIFY(e.ok);
    chooseLanguage(e, language);
    // Preloads the reply the fake message box will give to the next question, so the dialog never
    // waits for a person.
    e.fakes.messages.queue(answer);
    e.find<QAction>("mnuAssoc")->trigger();

    // A count of one proves that a Yes leads to no confirmation and a No to no further message.
    QCOMPARE(e.fakes.messages.shown.size(), 1);  // the question, and nothing after it
    const auto& question = e.fakes.messages.shown.front();
    QCOMPARE(question.text, e.window->texts().message(msg::AssociateQuestion));
    QCOMPARE(question.title, e.window->texts().message(msg::AssociateTitle));
    // Checks that the question really is in the chosen language, beyond matching the message
    // table.
    QVERIFY(question.text.contains(language == "German" ? "Symboldateien" : "icon"));
    QVERIFY(question.buttons == Buttons::YesNo);
    const QStringList expected =
        answer == Answer::Yes ? QStringList{QCoreApplication::applicationFilePath()} : QStringList{};
    QCOMPARE(e.fakes.association.programs, expected);
  }

  void aFailedAssociationIsReported() {
    Editor e;
    QVERIFY(e.ok);
    // Any non-empty failure text makes the fake association fail, and this exact text must
    // reappear in the report.
    e.fakes.association.failure = "cannot write /nowhere/quillet.desktop: Permission denied";
    e.fakes.messages.queue(Answer::Yes);
    e.find<QAction>("mnuAssoc")->trigger();
    // The attempt is still made and recorded once. The error comes as a second message after the
    // question.
    QCOMPARE(e.fakes.association.programs.size(), 1);
    QCOMPARE(e.fakes.messages.shown.size(), 2);
    const auto& report = e.fakes.messages.shown[1];
    // The report is "Error:" followed by the failure text, titled with the program name, with only
    // an Ok button.
    QVERIFY2(report.text.startsWith("Error:"), qPrintable(report.text));
    QVERIFY2(report.text.contains(e.fakes.association.failure), qPrintable(report.text));
    QCOMPARE(report.title, QString("Quillet"));
    QVERIFY(report.buttons == Buttons::Ok);
  }

  void helpOpensTheLanguagesPage_data() {
    QTest::addColumn<QStringList>("pages");
    QTest::addColumn<QString>("language");
    QTest::addColumn<Via>("via");
    QTest::addColumn<QString>("opened");
    const QStringList both{"English", "German"};
    QTest::newRow("English, menu") << both << "English" << Via::Menu << "English";
    QTest::newRow("English, F1") << both << "English" << Via::F1 << "English";
    QTest::newRow("English, tool bar") << both << "English" << Via::ToolBar << "English";
    QTest::newRow("German, menu") << both << "German" << Via::Menu << "German";
    QTest::newRow("German, F1") << both << "German" << Via::F1 << "German";
    // With no German page, the English page is opened instead and no message is shown.
    QTest::newRow("German without its page") << QStringList{"English"} << "German" << Via::Menu << "English";
  }
  void helpOpensTheLanguagesPage() {
    QFETCH(QStringList, pages);
    QFETCH(QString, language);
    QFETCH(Via, via);
    QFETCH(QString, opened);
    DataDir data(pages);
    Editor e(data.path());
    QVERIFY(e.ok);
    chooseLanguage(e, language);
    askForHelp(e, via);
    // Exactly one page is opened, as a local-file URL, and no error message is shown.
    QCOMPARE(e.fakes.help.pages, QList<QUrl>{QUrl::fromLocalFile(data.page_(opened))});
    QVERIFY(e.fakes.messages.shown.isEmpty());
  }

  void helpThatCannotBeShownIsReported_data() {
    QTest::addColumn<QStringList>("pages");
    QTest::addColumn<bool>("viewerOpens");
    QTest::addColumn<QString>("named");
    QTest::addColumn<int>("asked");  // how often the viewer was asked
    // No page in any language: the viewer is never asked, and the report names the German page
    // that was looked for.
    QTest::newRow("no page at all") << QStringList{} << true << "German" << 0;
    // The German page exists but the viewer fails: the viewer was asked once and the German path
    // is reported.
    QTest::newRow("the viewer fails") << QStringList{"German"} << false << "German" << 1;
    // Only the English page exists: the fallback is tried once, the failed viewer is not asked
    // again, and the English path is reported.
    QTest::newRow("the viewer fails on the fallback") << QStringList{"English"} << false << "English" << 1;
  }
  void helpThatCannotBeShownIsReported() {
    QFETCH(QStringList, pages);
    QFETCH(bool, viewerOpens);
    QFETCH(QString, named);
    QFETCH(int, asked);
    DataDir data(pages);
    Editor e(data.path());
    QVERIFY(e.ok);
    chooseLanguage(e, "German");
    e.fakes.help.opens = viewerOpens;
    askForHelp(e, Via::Menu);
    QCOMPARE(e.fakes.help.pages.size(), asked);
    QCOMPARE(e.fakes.messages.shown.size(), 1);
    const auto& report = e.fakes.messages.shown.front();
    // The path is shown with the platform's native separators, appended directly after "Error:"
    // and the localized text.
    QCOMPARE(report.text, "Error:the help cannot be opened: " + QDir::toNativeSeparators(data.page_(named)));
    QCOMPARE(report.title, QString("Quillet"));
    QVERIFY(report.buttons == Buttons::Ok);
  }

  void aboutShowsTheLanguageAndTheBuildsVersion_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("what");
    // The expected value puts each part of that line on its own line.
    QTest::addColumn<QString>("contact");  // the file's line broken at each " - "
    QTest::newRow("English") << "English" << "About Quillet" << "icons and cursors"
                             << "Contact: quillet@vexa.example\nhttps://www.vexa.example/quillet";
    QTest::newRow("German") << "German" << "Über Quillet" << "Symbole und Mauszeiger"
                            << "Kontakt: quillet@vexa.example\nhttps://www.vexa.example/quillet";
  }
  void aboutShowsTheLanguageAndTheBuildsVersion() {
    QFETCH(QString, language);
    QFETCH(QString, caption);
    QFETCH(QString, what);
    QFETCH(QString, contact);
    Editor e;
    QVERIFY(e.ok);
    chooseLanguage(e, language);
    // Loads the shipped texts for the same language, so the expected label texts come from the
    // file rather than being copied into the test.
    const ShippedLook look(language);
    bool seen = false;
    // The callback runs while the modal dialog is showing. Setting seen proves that it ran at all.
    whenShown<AboutDialog>("frmAbout", [&](AboutDialog* d) {
      seen = true;
      QVERIFY(d->isModal());
      QCOMPARE(d->windowTitle(), caption);
      auto text = [d](const char* name) { return d->findChild<QLabel*>(name)->text(); };
      // Label1 is built from the build's version macro rather than taken as it stands from the
      // language file.
      QCOMPARE(text("Label1"), QString("Version " QUILLET_VERSION));
      QVERIFY2(text("Label3").contains("Quillet") && text("Label3").contains(what), qPrintable(text("Label3")));
      // Label2 to Label4 match the file's entries exactly. Label1 and Label5 are checked
      // separately because they are changed before display.
      for (const char* name : {"Label2", "Label3", "Label4"}) QCOMPARE(text(name), look.entry("frmAbout", name));
      QCOMPARE(text("Label5"), contact);
      QCOMPARE(d->findChild<QPushButton*>("cmdOK")->text(), look.entry("frmAbout", "cmdOK"));
      QTest::mouseClick(d->findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
      QVERIFY(!d->isVisible());
      // The OK button closes the dialog with Accepted.
      QCOMPARE(d->result(), int(QDialog::Accepted));
    });
    e.find<QAction>("mnuHelpAbout")->trigger();
    QVERIFY(seen);
  }

  void aboutIsLaidOutAndCentredOnTheWindow() {
    Editor e;
    QVERIFY(e.ok);
    bool seen = false;
    whenShown<AboutDialog>("frmAbout", [&](AboutDialog* d) {
      seen = true;
      // Integer division gives 312 x 209. Equal minimum and maximum sizes fix the dialog at that
      // size.
      QCOMPARE(d->size(), QSize(4680 / 15, 3135 / 15));
      QCOMPARE(d->minimumSize(), d->maximumSize());
      QVERIFY(!(d->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
      QCOMPARE(d->parentWidget(), e.window.get());
      // The dialog is parented to the main window and shares its centre.
      QCOMPARE(d->geometry().center(), e.window->geometry().center());
      const std::pair<const char*, QRect> places[] = {
          {"Label2", QRect(42, 5, 231, 29)},  {"Label1", QRect(42, 37, 231, 16)},
          {"Label4", QRect(42, 56, 231, 19)}, {"Label3", QRect(43, 79, 231, 39)},
          {"Label5", QRect(42, 123, 234, 47)},
      };
      for (const auto& [name, rect] : places) QCOMPARE(d->findChild<QLabel*>(name)->geometry(), rect);
      QCOMPARE(d->findChild<QPushButton*>("cmdOK")->geometry(), QRect(126, 180, 62, 23));
      // Escape closes the dialog as well as OK does.
      QTest::keyClick(d, Qt::Key_Escape);
      QVERIFY(!d->isVisible());
    });
    e.find<QAction>("mnuHelpAbout")->trigger();
    QVERIFY(seen);
  }

  void aVersionTextWithoutThePlaceholderIsShownAsItIs() {
    Localization texts;
    // A Label1 entry such as "Release 7" is shown unchanged, with no version added.
    texts.set("Test", ProfileFile::parse("[frmAbout]\nLabel1=Release 7\n"));
    const ShippedLook look;
    AboutDialog dialog(texts, look.skin);
    QString shown;
    whenShown<AboutDialog>("frmAbout", [&](AboutDialog* d) { shown = d->findChild<QLabel*>("Label1")->text(); });
    // The same dialog object is run twice. Each run reads the current texts, so the second
    // section's change shows.
    dialog.run();
    QCOMPARE(shown, QString("Release 7"));
    // A file without the text: the built-in one, with the version.
    texts.set("Test", ProfileFile::parse("[frmAbout]\nLabel2=Icon Editor\n"));
    // The hook is set again before the second run.
    whenShown<AboutDialog>("frmAbout", [&](AboutDialog* d) { shown = d->findChild<QLabel*>("Label1")->text(); });
    dialog.run();
    QCOMPARE(shown, QString("Version " QUILLET_VERSION));
  }
};

QTEST_MAIN(ShellTest)
#include "shell_test.moc"
