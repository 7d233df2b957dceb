#include <QAbstractButton>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QtMath>
#include <algorithm>
#include <memory>

#include "core/document/geometry.h"
#include "core/shell/language.h"
#include "core/shell/settings_keys.h"
#include "platform/testing/fakes.h"
#include "ui/app/main_form.h"
#include "ui/app/main_window.h"
#include "ui/cursor/ani_builder_dialog.h"
#include "ui/cursor/ani_viewer_dialog.h"
#include "ui/cursor/hotspot_dialog.h"
#include "ui/document/icon_size_dialog.h"
#include "ui/document/readouts.h"
#include "ui/io/save_options_dialog.h"
#include "ui/shell/about_dialog.h"
#include "ui/shell/dialog_look.h"
#include "ui/shell/localization.h"
#include "ui/shell/translator.h"
#include "ui/tools/text_dialog.h"

using namespace quillet;
using namespace quillet::ui;
using quillet::platform::testing::FakeServices;

namespace {

const QString kShippedData = QStringLiteral(QUILLET_SOURCE_DIR "/data");

// The largest image the editor makes: the longest size and position readouts.
constexpr int kLargestImage = 64;

// A main window over doubles in the given language, started like the program starts it.
struct Harness {
  explicit Harness(const QString& lang) {
    fakes.settings.save(settings::kDialogSection, settings::kLang, lang);
    window = std::make_unique<MainWindow>(fakes.services(), kShippedData);
  }
  bool start() { return window->startUp() && QTest::qWaitForWindowExposed(window.get()); }
  FakeServices fakes;
  std::unique_ptr<MainWindow> window;
};

QString rectText(const QRect& r) {
  return QString("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

QString describe(const QWidget* w) { return w->objectName() + " " + rectText(w->geometry()); }

// A button shows its caption without the mnemonic marks.
QString shownButtonText(QString text) {
  text.replace("&&", QChar(0xE000));
  text.remove('&');
  return text.replace(QChar(0xE000), "&");
}

// Where a label draws its text: its contents less margin and indent, as QLabel lays it out.
QRect labelTextArea(const QLabel* label) {
  QRect area = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(), -label->margin());
  const int indent = label->indent();
  const Qt::Alignment align = label->alignment();
  if (indent > 0) {
    if (align & Qt::AlignLeft) area.setLeft(area.left() + indent);
    if (align & Qt::AlignRight) area.setRight(area.right() - indent);
    if (align & Qt::AlignTop) area.setTop(area.top() + indent);
    if (align & Qt::AlignBottom) area.setBottom(area.bottom() - indent);
  }
  return area;
}

// The rectangle, in the parent's coordinates, that a caption's text covers;
// empty for a control that shows no text.
QRect labelTextRect(const QLabel* label) {
  const QRect area = labelTextArea(label);
  const int flags = int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
  return label->fontMetrics().boundingRect(area, flags, label->text()).translated(label->pos());
}

// Problems with one control's caption, at the text the control holds now.
void checkFit(QWidget* w, QStringList& problems) {
  const QFontMetrics fm = w->fontMetrics();
  if (auto* label = qobject_cast<QLabel*>(w)) {
    if (label->text().isEmpty()) return;
    const QRect area = labelTextArea(label);
    const QRect text = labelTextRect(label).translated(-label->pos());
    if (!area.contains(text))
      problems << QString("%1: text \"%2\" needs %3, has %4")
                      .arg(describe(w), label->text(), rectText(text), rectText(area));
    return;
  }
  if (auto* button = qobject_cast<QAbstractButton*>(w)) {
    const QString text = shownButtonText(button->text());
    if (text.isEmpty()) return;
    // The style's margin around a button's caption, split between the two sides.
    const int margin = w->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, w);
    const QSize needed(fm.horizontalAdvance(text) + margin, fm.height() + margin / 2);
    if (needed.width() > w->width() || needed.height() > w->height())
      problems << QString("%1: caption \"%2\" needs %3x%4")
                      .arg(describe(w), text)
                      .arg(needed.width())
                      .arg(needed.height());
    return;
  }
  if (auto* edit = qobject_cast<QLineEdit*>(w)) {
    if (edit->text().isEmpty()) return;
    // QLineEdit's own layout: its contents less the text margins and two
    // pixels a side; a text wider than that (the overhang of its end glyphs
    // and the cursor's pixel included) is scrolled and cut.
    QStyleOptionFrame opt;
    opt.initFrom(edit);
    opt.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, edit) : 0;
    const QRect contents = edit->style()->subElementRect(QStyle::SE_LineEditContents, &opt, edit)
                               .marginsRemoved(edit->textMargins());
    const int room = contents.width() - 2 * 2;
    const QString text = edit->text();
    const int needed = std::max(0, -fm.leftBearing(text.front())) + fm.horizontalAdvance(text) + 1 +
                       std::max(0, -fm.rightBearing(text.back()));
    if (needed > room || fm.height() > contents.height())
      problems << QString("%1: text \"%2\" needs %3x%4, has %5x%6")
                      .arg(describe(w), edit->text())
                      .arg(needed)
                      .arg(fm.height())
                      .arg(room)
                      .arg(contents.height());
    return;
  }
  if (auto* box = qobject_cast<QPlainTextEdit*>(w)) {
    const QString text = box->toPlainText();
    if (text.isEmpty()) return;
    const int margin = qCeil(box->document()->documentMargin());
    const QStringList lines = text.split('\n');
    int widest = 0;
    for (const QString& line : lines) widest = std::max(widest, fm.horizontalAdvance(line));
    const QSize needed(widest + 2 * margin, int(lines.size()) * fm.lineSpacing() + 2 * margin);
    const QSize room = box->viewport()->size();
    if (needed.width() > room.width() || needed.height() > room.height())
      problems << QString("%1: text \"%2\" needs %3x%4, has %5x%6")
                      .arg(describe(w), QString(text).replace('\n', " | "))
                      .arg(needed.width())
                      .arg(needed.height())
                      .arg(room.width())
                      .arg(room.height());
    return;
  }
  if (auto* combo = qobject_cast<QComboBox*>(w)) {
    if (combo->currentText().isEmpty()) return;
    QStyleOptionComboBox opt;
    opt.initFrom(combo);
    opt.editable = combo->isEditable();
    opt.currentText = combo->currentText();
    opt.currentIcon = combo->itemIcon(combo->currentIndex());
    opt.iconSize = combo->iconSize();
    const QRect field =
        combo->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, combo);
    const int icon = opt.currentIcon.isNull() ? 0 : opt.iconSize.width() + 4;
    const int needed = icon + fm.horizontalAdvance(combo->currentText());
    if (needed > field.width() || fm.height() > field.height())
      problems << QString("%1: entry \"%2\" needs %3, has %4")
                      .arg(describe(w), combo->currentText())
                      .arg(needed)
                      .arg(rectText(field));
  }
}

bool isControl(const QWidget* w) {
  return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w) ||
         qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QComboBox*>(w);
}

// The part of a caption that must stay in sight: a label's text, or a whole control.
QRect captionRect(const QWidget* w) {
  if (auto* label = qobject_cast<const QLabel*>(w)) return label->text().isEmpty() ? QRect() : labelTextRect(label);
  return isControl(w) ? w->geometry() : QRect();
}

// The named widgets of `window` a person sees: shown, inside their parent
// (the history buttons wait outside the client area and are never seen),
// and not in a window of their own.
QList<QWidget*> seenWidgets(QWidget* window) {
  QList<QWidget*> out;
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (w->objectName().isEmpty() || w->objectName().startsWith("qt_")) continue;
    if (w->window() != window || !w->isVisibleTo(window)) continue;
    if (!w->parentWidget()->rect().intersects(w->geometry())) continue;
    out << w;
  }
  return out;
}

// Every caption of `window` fits its control, lies inside its parent, is not
// hidden under a sibling stacked above it, and no two controls touch.
QStringList captionProblems(QWidget* window) {
  QStringList problems;
  const QList<QWidget*> seen = seenWidgets(window);
  for (QWidget* w : seen) {
    checkFit(w, problems);
    const QRect caption = captionRect(w);
    if (caption.isEmpty()) continue;
    QWidget* parent = w->parentWidget();
    if (!parent->rect().contains(caption))
      problems << QString("%1: caption %2 cut by its parent %3").arg(describe(w), rectText(caption), rectText(parent->rect()));
    // Siblings later in the parent's list are drawn over it.
    const QObjectList siblings = parent->children();
    for (qsizetype i = siblings.indexOf(w) + 1; i < siblings.size(); ++i) {
      auto* above = qobject_cast<QWidget*>(siblings[i]);
      if (!above || !seen.contains(above)) continue;
      if (above->geometry().intersects(caption))
        problems << QString("%1: caption %2 covered by %3").arg(describe(w), rectText(caption), describe(above));
    }
    if (!isControl(w)) continue;
    for (QWidget* other : seen) {
      if (other == w || other->parentWidget() != parent || !isControl(other)) continue;
      if (siblings.indexOf(other) < siblings.indexOf(w)) continue;  // each pair once
      if (w->geometry().adjusted(-1, -1, 1, 1).intersects(other->geometry()))
        problems << QString("%1 touches %2").arg(describe(w), describe(other));
    }
  }
  return problems;
}

void addLanguageRows() {
  QTest::addColumn<QString>("language");
  const auto languages = listLanguages((kShippedData + "/Languages").toStdString());
  QVERIFY2(!languages.empty(), "no language files shipped");
  for (const auto& lang : languages) QTest::newRow(lang.name.c_str()) << QString::fromStdString(lang.name);
}

// The shipped language file and skin, as the program loads them.
void loadShippedLanguage(Localization& texts, const QString& language) {
  texts.set(language, ProfileFile::load(languageFilePath(kShippedData.toStdString(), language.toStdString())));
}
Skin shippedSkin() { return Skin::load((kShippedData + "/qlet.skn").toStdString()); }

}  // namespace

class CaptionsTest : public QObject {
  Q_OBJECT
 private slots:
  void mainWindowCaptionsFit_data() { addLanguageRows(); }
  void mainWindowCaptionsFit();
  void readoutsHoldTheirLongestTexts_data() { addLanguageRows(); }
  void readoutsHoldTheirLongestTexts();
  void textDialogCaptionsFit_data() { addLanguageRows(); }
  void textDialogCaptionsFit();
  void fileAndSizeDialogCaptionsFit_data() { addLanguageRows(); }
  void fileAndSizeDialogCaptionsFit();
  void aboutCaptionsFit_data() { addLanguageRows(); }
  void aboutCaptionsFit();
  void cursorDialogCaptionsFit_data() { addLanguageRows(); }
  void cursorDialogCaptionsFit();
  void fixedDialogsHaveATitleAndACloseBoxOnly_data() { addLanguageRows(); }
  void fixedDialogsHaveATitleAndACloseBoxOnly();
};

void CaptionsTest::mainWindowCaptionsFit() {
  QFETCH(QString, language);
  Harness h(language);
  QVERIFY(h.start());
  QCOMPARE(h.window->texts().language(), language);
  const QStringList problems = captionProblems(h.window.get());
  QVERIFY2(problems.isEmpty(), qPrintable("\n" + problems.join("\n")));
}

void CaptionsTest::readoutsHoldTheirLongestTexts() {
  QFETCH(QString, language);
  Harness h(language);
  QVERIFY(h.start());
  const MainForm& form = h.window->form();
  const MessageTable& m = h.window->texts().messages();
  QStringList problems;

  form.sizeReadout->setText(
      QString::fromStdString(sizeText(kLargestImage, kLargestImage, m.text(msg::WidthWord), m.text(msg::HeightWord))));
  checkFit(form.sizeReadout, problems);

  // The pointer over the last cell of the largest image.
  const int cell = cellSizeFor(kLargestImage);
  const double last = (kLargestImage - 0.5) * cell;
  form.positionReadout->setText(
      QString::fromStdString(positionReadoutText(last, last, cell, cell, m.text(msg::PositionWords))));
  QVERIFY(form.positionReadout->text().endsWith(QString("%1,%1").arg(kLargestImage)));
  checkFit(form.positionReadout, problems);

  // White has the longest number; the start's grey is the one seen first.
  for (ColorRef c : {ColorRef(16777215), ColorRef(12961221)}) {
    showColorReadout(form.colorReadout, c, h.window->texts());
    QVERIFY(form.colorReadout->text().endsWith(QString::number(c)));
    checkFit(form.colorReadout, problems);
  }
  QVERIFY2(problems.isEmpty(), qPrintable("\n" + problems.join("\n")));
}

void CaptionsTest::textDialogCaptionsFit() {
  QFETCH(QString, language);
  FakeServices fakes;
  TextDialog dialog(&fakes.fonts);
  const ProfileFile profile = ProfileFile::load(languageFilePath(kShippedData.toStdString(), language.toStdString()));
  translateWindow(&dialog, profile, "Form4");
  dialog.show();
  QVERIFY(QTest::qWaitForWindowExposed(&dialog));
  QCOMPARE(dialog.findChild<QAbstractButton*>("cmdCancel")->text(),
           QString::fromStdString(profile.getString("Form4", "cmdCancel", "<missing>")));
  const QStringList problems = captionProblems(&dialog);
  QVERIFY2(problems.isEmpty(), qPrintable("\n" + problems.join("\n")));
}

// The dialogs of the save and size commands, prepared as they are shown.
void CaptionsTest::fileAndSizeDialogCaptionsFit() {
  QFETCH(QString, language);
  FakeServices fakes;
  Localization texts;
  loadShippedLanguage(texts, language);
  const Skin skin = shippedSkin();

  SaveOptionsDialog saveOptions;
  IconSizeDialog iconSize(&fakes.messages, texts, skin);
  HotspotDialog hotspot(&fakes.messages, texts, skin);
  QImage picture(32, 32, QImage::Format_ARGB32);
  picture.fill(Qt::white);
  // The hot spot dialog shows its picture at each opening; only the
  // picture's place matters here.
  QTimer::singleShot(0, &hotspot, [&] { hotspot.reject(); });
  hotspot.run(picture, [](int, int) { return std::nullopt; });

  const std::pair<QDialog*, const char*> dialogs[] = {
      {&saveOptions, "Form2"}, {&iconSize, "frmSize"}, {&hotspot, "Form3"}};
  QStringList problems;
  for (const auto& [dialog, section] : dialogs) {
    prepareDialog(dialog, section, texts, skin);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QCOMPARE(dialog->windowTitle(), QString::fromStdString(texts.profile().getString(section, section, "<missing>")));
    // The readouts' widest numbers.
    for (const char* readout : {"txtX", "txtY"})
      if (auto* box = dialog->findChild<QLineEdit*>(readout)) box->setText("63");
    for (const QString& p : captionProblems(dialog)) problems << QString(section) + ": " + p;
    dialog->hide();
  }
  QVERIFY2(problems.isEmpty(), qPrintable("\n" + problems.join("\n")));
}

// The About box as it is shown, its version filled in.
void CaptionsTest::aboutCaptionsFit() {
  QFETCH(QString, language);
  Localization texts;
  loadShippedLanguage(texts, language);
  const Skin skin = shippedSkin();
  AboutDialog about(texts, skin);
  QStringList problems;
  bool seen = false;
  QTimer::singleShot(0, &about, [&] {
    seen = QTest::qWaitForWindowExposed(&about);
    problems = captionProblems(&about);
    about.accept();
  });
  about.run();
  QVERIFY(seen);
  QVERIFY2(problems.isEmpty(), qPrintable("\n" + problems.join("\n")));
}

// Buttons keep the dialog's own type size: a caption that does not fit gets
// room, not smaller print.
void checkButtonFonts(QWidget* dialog, QStringList& problems) {
  for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>())
    if (!b->objectName().isEmpty() && b->font().pixelSize() != dialog->font().pixelSize())
      problems << QString("%1: set in %2 px, the dialog in %3 px")
                      .arg(describe(b))
                      .arg(b->font().pixelSize())
                      .arg(dialog->font().pixelSize());
}

// The animated cursor builder and viewer as they are shown.
void CaptionsTest::cursorDialogCaptionsFit() {
  QFETCH(QString, language);
  FakeServices fakes;
  QTemporaryDir home;
  fakes.settings.save(settings::kDialogSection, settings::kBuilderDir, home.path());
  Localization texts;
  loadShippedLanguage(texts, language);
  const Skin skin = shippedSkin();
  QStringList problems;
  const auto look = [&](QDialog* d) {
    const std::string section = d->objectName().toStdString();
    if (d->windowTitle() != QString::fromStdString(texts.profile().getString(section, section, "<missing>")))
      problems << d->objectName() + ": title \"" + d->windowTitle() + "\" is not the language's";
    for (const QString& p : captionProblems(d)) problems << d->objectName() + ": " + p;
    checkButtonFonts(d, problems);
    d->reject();
  };
  AniViewerDialog viewer(fakes.services(), texts, skin);
  QTimer::singleShot(0, &viewer, [&] { look(&viewer); });
  viewer.run();
  AniBuilderDialog builder(fakes.services(), texts, skin);
  QTimer::singleShot(0, &builder, [&] { look(&builder); });
  builder.run(QSize(32, 32));
  QVERIFY2(problems.isEmpty(), qPrintable("\n" + problems.join("\n")));
}

// Every dialog of one size has a title bar with its close box and nothing
// else: no minimise or maximise for a window manager to add, no resizing,
// and room for its title in every language.
void CaptionsTest::fixedDialogsHaveATitleAndACloseBoxOnly() {
  QFETCH(QString, language);
  FakeServices fakes;
  Localization texts;
  loadShippedLanguage(texts, language);
  const Skin skin = shippedSkin();
  SaveOptionsDialog saveOptions;
  IconSizeDialog iconSize(&fakes.messages, texts, skin);
  HotspotDialog hotspot(&fakes.messages, texts, skin);
  TextDialog text(&fakes.fonts);
  AboutDialog about(texts, skin);
  AniViewerDialog viewer(fakes.services(), texts, skin);
  AniBuilderDialog builder(fakes.services(), texts, skin);
  const std::pair<QDialog*, const char*> dialogs[] = {
      {&saveOptions, "Form2"}, {&iconSize, "frmSize"}, {&hotspot, "Form3"}, {&text, "Form4"},
      {&about, "frmAbout"},    {&viewer, "ViewAni"},   {&builder, "frmAni"}};
  QStringList problems;
  for (const auto& [dialog, section] : dialogs) {
    prepareDialog(dialog, section, texts, skin);
    const Qt::WindowFlags flags = dialog->windowFlags();
    if (dialog->windowType() != Qt::Dialog) problems << QString(section) + ": not a dialog window";
    if (!flags.testFlag(Qt::CustomizeWindowHint) || !flags.testFlag(Qt::WindowTitleHint) ||
        !flags.testFlag(Qt::WindowCloseButtonHint))
      problems << QString(section) + ": the window manager chooses its buttons";
    if (flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint))
      problems << QString(section) + ": a minimise or maximise box";
    if (dialog->minimumSize() != dialog->maximumSize()) problems << QString(section) + ": resizable";
  }
  // The narrowest window: its title stays whole beside the close box.
  const int needed = titleBarWidth(iconSize.windowTitle());
  if (iconSize.width() < needed)
    problems << QString("frmSize: title \"%1\" needs %2 px, the window is %3")
                    .arg(iconSize.windowTitle())
                    .arg(needed)
                    .arg(iconSize.width());
  QVERIFY2(problems.isEmpty(), qPrintable("\n" + problems.join("\n")));
}

QTEST_MAIN(CaptionsTest)
#include "captions_test.moc"
