// The help as the build lays it out in share/quillet/help: every language
// has every page, every link and picture on a page leads to a file that is
// there (a renamed page or skin button breaks one), every skinned button has
// its picture drawn from the skin, and the pages name the program's captions
// as the language files give them.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QUrl>

#include "core/shell/language.h"
#include "core/shell/profile_file.h"
#include "core/shell/skin.h"
#include "platform/app_paths.h"

using namespace quillet;

namespace {

// The pages every language has; a page that one language adds is required of
// the others too (see languagesHaveTheSamePages).
const QStringList kPages = {"index.html", "colors.html", "dialogs.html", "files.html",
                            "keys.html",  "menus.html",  "tools.html"};

// The data folder the program itself uses: the tests run from the build's bin/.
QString dataDir() { return platform::dataDir(); }
QString helpDir() { return dataDir() + "/help"; }

QStringList shippedLanguages() {
  QStringList names;
  for (const auto& entry : listLanguages((dataDir() + "/Languages").toStdString()))
    names << QString::fromStdString(entry.name);
  return names;
}

QString readFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll());
}

QStringList pagesOf(const QString& language) {
  return QDir(helpDir() + "/" + language).entryList({"*.html"}, QDir::Files, QDir::Name);
}

QString withoutComments(QString html) {
  static const QRegularExpression comment("<!--.*?-->", QRegularExpression::DotMatchesEverythingOption);
  return html.remove(comment);
}

// One tag of a page with the value of one of its link attributes.
struct Reference {
  QString tag;
  QString attribute;
  QString value;
};

QList<Reference> referencesIn(const QString& html) {
  static const QRegularExpression tagPattern("<([a-zA-Z][a-zA-Z0-9]*)\\b([^>]*)>");
  static const QRegularExpression attrPattern("\\b(href|src)\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s>]+))",
                                              QRegularExpression::CaseInsensitiveOption);
  QList<Reference> refs;
  for (auto tag = tagPattern.globalMatch(withoutComments(html)); tag.hasNext();) {
    const auto t = tag.next();
    for (auto attr = attrPattern.globalMatch(t.captured(2)); attr.hasNext();) {
      const auto a = attr.next();
      QString value = a.captured(2);
      if (value.isEmpty()) value = a.captured(3);
      if (value.isEmpty()) value = a.captured(4);
      refs.append({t.captured(1).toLower(), a.captured(1).toLower(), value});
    }
  }
  return refs;
}

QSet<QString> idsIn(const QString& html) {
  static const QRegularExpression idPattern("\\bid\\s*=\\s*\"([^\"]*)\"");
  QSet<QString> ids;
  for (auto m = idPattern.globalMatch(withoutComments(html)); m.hasNext();) ids.insert(m.next().captured(1));
  return ids;
}

QString decodeEntities(QString text) {
  static const QMap<QString, QString> named = {
      {"amp", "&"},   {"lt", "<"},    {"gt", ">"},     {"quot", "\""}, {"apos", "'"},  {"nbsp", " "},  {"ldquo", "“"},
      {"rdquo", "”"}, {"bdquo", "„"}, {"hellip", "…"}, {"times", "×"}, {"ndash", "–"}, {"mdash", "—"}, {"deg", "°"},
  };
  static const QRegularExpression entity("&(#x[0-9a-fA-F]+|#[0-9]+|[a-zA-Z]+);");
  QString out;
  qsizetype from = 0;
  for (auto it = entity.globalMatch(text); it.hasNext();) {
    const auto m = it.next();
    out += text.mid(from, m.capturedStart() - from);
    const QString name = m.captured(1);
    if (name.startsWith("#x"))
      out += QChar(name.mid(2).toUInt(nullptr, 16));
    else if (name.startsWith('#'))
      out += QChar(name.mid(1).toUInt());
    else
      out += named.value(name, m.captured(0));
    from = m.capturedEnd();
  }
  return out + text.mid(from);
}

// What a reader sees of a page's body: no tags, entities decoded, runs of
// blanks made one.
QString visibleText(const QString& html) {
  static const QRegularExpression head("<head>.*</head>", QRegularExpression::DotMatchesEverythingOption);
  static const QRegularExpression tag("<[^>]*>");
  QString text = withoutComments(html);
  text.remove(head);
  text.replace(tag, " ");
  return decodeEntities(text).simplified();
}

// A caption as the user reads it: "&&" shows as "&", a single "&" marks the
// access key and does not show.
QString shownCaption(QString caption) {
  caption.replace("&&", QChar(0xE000));
  caption.remove('&');
  return caption.replace(QChar(0xE000), "&").simplified();
}

// Whether `picture` shows the skin picture somewhere at 1:1, every colour
// the skin gives in place (where the skin shows the face, anything may show).
bool showsSkinPicture(const QImage& image, const SkinPicture& picture) {
  for (int top = 0; top + picture.height <= image.height(); ++top)
    for (int left = 0; left + picture.width <= image.width(); ++left) {
      bool all = true;
      for (int y = 0; all && y < picture.height; ++y)
        for (int x = 0; all && x < picture.width; ++x) {
          const auto& px = picture.pixels[static_cast<std::size_t>(y * picture.width + x)];
          if (!px) continue;
          const QRgb shown = image.pixel(left + x, top + y);
          all = qRed(shown) == redOf(*px) && qGreen(shown) == greenOf(*px) && qBlue(shown) == blueOf(*px);
        }
      if (all) return true;
    }
  return false;
}

QList<const SkinButton*> skinButtons(const Skin& skin) {
  QList<const SkinButton*> buttons;
  for (const auto& element : skin.elements)
    for (const auto& button : element.buttons) buttons.append(&button);
  return buttons;
}

// The captions the pages quote: keys of the language file by section. The
// tooltips of the skinned buttons are added from the skin itself.
const QList<QPair<QString, QStringList>> kQuotedCaptions = {
    {"Form1",
     {// menus
      "mnuFile", "mnuNew", "mnuOpen", "mnuExtract", "mnuNormalSave", "mnuSave", "mnuSize", "mnuRecentFiles_0",
      "mnuAssoc", "mnuExit", "MnuEdit", "MnuEditOpts_0", "MnuEditOpts_1", "MnuEditOpts_3", "MnuEditOpts_4",
      "MnuEditOpts_5", "MnuEditOpts_7", "MnuEditOpts_8", "MnuEditOpts_9", "mnuSelectAll", "nmuEffects", "mnuHorz",
      "mnuVert", "mnuRotateLeft", "mnuRotateRight", "mnuOther", "mnuAni", "nmuAni", "mnuHelp", "mnuHelpContent",
      "mnuHelpAbout", "mnuPopCut", "mnuPopCopy", "mnuPopPaste", "mnuPopDelete", "mnuPopCancel",
      // the main window
      "Form1", "txtTitle", "Label1", "Label5", "Label6", "Label4_2", "lbllang", "cmdMore", "cmdChangeTC"}},
    {"frmSize",
     {"frmSize", "Frame1", "optSize_0", "optSize_1", "optSize_2", "optSize_3", "optSize_4", "optSize_5", "Label1",
      "Label2", "cmdOK", "cmdCancel"}},
    {"Form2", {"Form2", "Frame1", "opt1Bit", "opt4Bit", "opt8Bit", "opt24Bit"}},
    {"Form3", {"Form3", "lblX", "lblY", "Label2", "Label3"}},
    {"Form4", {"Form4", "cmdFont", "Text1"}},
    {"frmSelect", {"Frame1", "OptFill", "OptRatio", "Command1", "Command2"}},
    {"frmAni",
     {"frmAni", "cmdCreate", "cmdExit", "cmdAdd", "cmdAddAll", "cmdDelete", "cmdDeleteAll", "Label1", "Label2"}},
    {"ViewAni", {"ViewAni", "cmdOpen", "cmdExit"}},
    {"frmAbout", {"frmAbout", "cmdOK"}},
    // titles of the questions
    {"MSGX", {"5", "7", "19"}},
};

}  // namespace

class HelpPagesTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QVERIFY2(QFileInfo(helpDir()).isDir(), qPrintable("no help in " + helpDir() + ": build the quillet_help target"));
    QVERIFY2(!shippedLanguages().isEmpty(), "no language files");
  }

  // The program opens help/<language>/index.html for the chosen language.
  void everyLanguageHasHelp() {
    for (const QString& language : shippedLanguages())
      QVERIFY2(QFileInfo(helpDir() + "/" + language + "/index.html").isFile(),
               qPrintable(language + " has no help/" + language + "/index.html"));
  }

  void languagesHaveTheSamePages() {
    QSet<QString> all(kPages.begin(), kPages.end());
    for (const QString& language : shippedLanguages())
      for (const QString& page : pagesOf(language)) all.insert(page);
    for (const QString& language : shippedLanguages()) {
      const QStringList have = pagesOf(language);
      for (const QString& page : all) QVERIFY2(have.contains(page), qPrintable(language + " lacks " + page));
    }
  }

  void pageIsWellFormed_data() { pageRows(); }
  void pageIsWellFormed() {
    QFETCH(QString, language);
    QFETCH(QString, path);
    const QString html = readFile(path);
    QVERIFY2(!html.isEmpty(), qPrintable("cannot read " + path));
    QVERIFY2(html.startsWith("<!DOCTYPE html>"), "the page does not start with <!DOCTYPE html>");
    const QString locale = QString::fromStdString(localeForLanguage(language.toStdString()));
    QVERIFY2(!locale.isEmpty(), qPrintable("no locale known for " + language));
    QVERIFY2(html.contains("<html lang=\"" + locale + "\">"),
             qPrintable("the page is not marked lang=\"" + locale + "\""));
    QVERIFY2(html.contains("<meta charset=\"utf-8\">"), "the page does not declare UTF-8");
    static const QRegularExpression title("<title>([^<]+)</title>");
    QVERIFY2(title.match(html).hasMatch(), "the page has no title");
    QVERIFY2(!html.contains("<script", Qt::CaseInsensitive), "the help needs no scripts");

    // Every element opened is closed, in order; void elements have no end tag.
    static const QSet<QString> kVoid = {"area",  "base", "br",   "col",    "embed", "hr", "img",
                                        "input", "link", "meta", "source", "track", "wbr"};
    static const QRegularExpression tag("<(/?)([a-zA-Z][a-zA-Z0-9]*)\\b[^>]*>");
    const QString body = withoutComments(html);
    QStringList open;
    for (auto it = tag.globalMatch(body); it.hasNext();) {
      const auto m = it.next();
      const QString name = m.captured(2).toLower();
      const int line = static_cast<int>(body.left(m.capturedStart()).count('\n')) + 1;
      if (m.captured(1).isEmpty()) {
        if (!kVoid.contains(name)) open.append(name);
        continue;
      }
      QVERIFY2(!kVoid.contains(name), qPrintable(QString("line %1: </%2> closes a void element").arg(line).arg(name)));
      QVERIFY2(
          !open.isEmpty() && open.last() == name,
          qPrintable(QString("line %1: </%2> while <%3> is open").arg(line).arg(name, open.value(open.size() - 1))));
      open.removeLast();
    }
    QVERIFY2(open.isEmpty(), qPrintable("never closed: " + open.join(", ")));
  }

  // Relative links only, each to a file of the help (and, with a fragment, to
  // an element of that page); pictures and style sheets never from outside.
  void localReferencesResolve_data() { pageRows(); }
  void localReferencesResolve() {
    QFETCH(QString, path);
    const QString html = readFile(path);
    const QString root = QDir(helpDir()).canonicalPath();
    const QList<Reference> refs = referencesIn(html);
    QVERIFY2(!refs.isEmpty(), "the page links to nothing");
    QStringList broken;
    for (const Reference& ref : refs) {
      const QUrl url(ref.value);
      const QString what = QString("<%1 %2=\"%3\">").arg(ref.tag, ref.attribute, ref.value);
      if (!url.scheme().isEmpty()) {
        const bool outsideLink = ref.tag == "a" && QStringList{"http", "https", "mailto"}.contains(url.scheme());
        if (!outsideLink) broken << what + ": not a file of the help";
        continue;
      }
      if (ref.value.startsWith('/') || !url.host().isEmpty()) {
        broken << what + ": not relative";
        continue;
      }
      QString target = path;
      if (!url.path().isEmpty()) target = QFileInfo(path).dir().filePath(url.path());
      const QFileInfo info(target);
      if (!info.isFile()) {
        broken << what + ": no such file";
        continue;
      }
      if (!info.canonicalFilePath().startsWith(root + "/")) {
        broken << what + ": outside the help";
        continue;
      }
      if (url.hasFragment() && !idsIn(readFile(target)).contains(url.fragment()))
        broken << what + ": no element with that id";
    }
    QVERIFY2(broken.isEmpty(), qPrintable(broken.join("\n")));
  }

  // One picture per skinned button, named after it, drawn from its skin
  // picture; and no picture of a button the skin does not have.
  void everySkinButtonHasItsPicture() {
    const Skin skin = Skin::load((dataDir() + "/qlet.skn").toStdString());
    const QList<const SkinButton*> buttons = skinButtons(skin);
    QVERIFY2(!buttons.isEmpty(), "the skin has no buttons");
    QSet<QString> expected;
    for (const SkinButton* button : buttons) {
      const QString name = QString::fromStdString(button->name);
      const QString file = helpDir() + "/images/" + name + ".png";
      expected.insert(name + ".png");
      const QImage image(file);
      QVERIFY2(!image.isNull(), qPrintable("no picture " + file));
      QCOMPARE(image.size(), QSize(button->width, button->height));
      QVERIFY2(button->picture.width > 0, qPrintable(name + " has no picture in the skin"));
      QVERIFY2(showsSkinPicture(image, button->picture), qPrintable(file + " does not show the skin's picture"));
    }
    const QStringList present = QDir(helpDir() + "/images").entryList({"*.png"}, QDir::Files);
    for (const QString& file : present)
      QVERIFY2(expected.contains(file), qPrintable("images/" + file + " is no skinned button's picture"));
  }

  // Each language's pages show every button of the tool bar and tool box.
  void everyButtonIsShown_data() {
    QTest::addColumn<QString>("language");
    for (const QString& language : shippedLanguages()) QTest::newRow(qPrintable(language)) << language;
  }
  void everyButtonIsShown() {
    QFETCH(QString, language);
    QSet<QString> shown;
    for (const QString& page : pagesOf(language)) {
      const QString path = helpDir() + "/" + language + "/" + page;
      for (const Reference& ref : referencesIn(readFile(path)))
        if (ref.tag == "img") shown.insert(QFileInfo(QFileInfo(path).dir().filePath(ref.value)).canonicalFilePath());
    }
    const Skin skin = Skin::load((dataDir() + "/qlet.skn").toStdString());
    QStringList missing;
    for (const SkinButton* button : skinButtons(skin)) {
      const QString file =
          QFileInfo(helpDir() + "/images/" + QString::fromStdString(button->name) + ".png").canonicalFilePath();
      if (file.isEmpty() || !shown.contains(file)) missing << QString::fromStdString(button->name);
    }
    QVERIFY2(missing.isEmpty(), qPrintable("not shown: " + missing.join(", ")));
  }

  // The pages call menus, buttons and dialogs by the captions the user sees
  // in that language.
  void pagesUseTheProgramsCaptions_data() {
    QTest::addColumn<QString>("language");
    for (const QString& language : shippedLanguages()) QTest::newRow(qPrintable(language)) << language;
  }
  void pagesUseTheProgramsCaptions() {
    QFETCH(QString, language);
    QString text;
    for (const QString& page : pagesOf(language))
      text += visibleText(readFile(helpDir() + "/" + language + "/" + page)) + "\n";
    const ProfileFile file = ProfileFile::load(languageFilePath(dataDir().toStdString(), language.toStdString()));
    QVERIFY2(file.exists(), qPrintable("no language file for " + language));

    QList<QPair<QString, QString>> captions;  // where from, caption
    for (const auto& [section, keys] : kQuotedCaptions)
      for (const QString& key : keys) {
        const auto value = file.value(section.toStdString(), key.toStdString());
        QVERIFY2(value, qPrintable(QString("%1 has no [%2] %3").arg(language, section, key)));
        captions.append({QString("[%1] %2").arg(section, key), QString::fromStdString(*value)});
      }
    const Skin skin = Skin::load((dataDir() + "/qlet.skn").toStdString());
    for (const SkinButton* button : skinButtons(skin))
      captions.append({"[ToolTips] " + QString::fromStdString(button->name),
                       QString::fromStdString(tooltipFor(file, button->name))});

    QStringList missing;
    for (const auto& [where, caption] : captions) {
      const QString shown = shownCaption(caption);
      if (!shown.isEmpty() && !text.contains(shown)) missing << where + " \"" + shown + "\"";
    }
    QVERIFY2(missing.isEmpty(), qPrintable("not named in the help:\n" + missing.join("\n")));
  }

 private:
  void pageRows() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("path");
    for (const QString& language : shippedLanguages())
      for (const QString& page : pagesOf(language))
        QTest::newRow(qPrintable(language + "/" + page)) << language << helpDir() + "/" + language + "/" + page;
  }
};

QTEST_MAIN(HelpPagesTest)
#include "help_pages_test.moc"
