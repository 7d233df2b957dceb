/*
 * Checks that a QtTranslations object installs Qt's own translated texts for a locale, replaces
 * them when load is called again, and takes them away when it is destroyed. The Yes text of the
 * "QPlatformTheme" context is the probe. It is read both straight from QCoreApplication::translate
 * and from the button of a real QMessageBox, and the two readings must agree. One test starts in
 * German and switches to each row's locale. The other loads the locale of every language file
 * shipped under data/Languages and expects each load to succeed.
 */
#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QMessageBox>
#include <QTest>

#include "platform/qt/qt_translations.h"
#include "core/shell/language.h"

using namespace quillet;
using platform::QtTranslations;

namespace {

const QString kEnglishYes = QStringLiteral("&Yes");

// What message boxes put on their Yes button, asked of Qt directly and of a box.
QString yesText() { return QCoreApplication::translate("QPlatformTheme", "&Yes"); }

// A real box is built so the check also covers the text a widget picks up, not only what the
// translate call returns.
QString yesButtonOfABox() {
  QMessageBox box;
  box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
  return box.button(QMessageBox::Yes)->text();
}

}  // namespace

class QtTranslationsTest : public QObject {
  Q_OBJECT
 private slots:
  void switchingReplacesTheTranslation_data();
  void switchingReplacesTheTranslation();
  void everyShippedLanguageHasQtTexts();
};

void QtTranslationsTest::switchingReplacesTheTranslation_data() {
  QTest::addColumn<QString>("locale");
  QTest::addColumn<bool>("found");
  QTest::addColumn<bool>("english");
  QTest::newRow("German") << "de" << true << false;
  QTest::newRow("French") << "fr" << true << false;
  QTest::newRow("Portuguese") << "pt" << true << false;  // Qt has only pt_BR
  QTest::newRow("English") << "en" << true << true;
  // Both "" and "en" count as found but install nothing, so locale() is reported empty and English
  // stays.
  QTest::newRow("none") << "" << true << true;
  // An unknown locale fails the load and also drops the German texts, falling back to English
  // rather than keeping the previous language.
  QTest::newRow("unknown") << "xx" << false << true;
}

// Each row starts in German and switches, as the language chooser does.
void QtTranslationsTest::switchingReplacesTheTranslation() {
  QFETCH(QString, locale);
  QFETCH(bool, found);
  QFETCH(bool, english);
  QCOMPARE(yesText(), kEnglishYes);
  {
    QtTranslations translations;
    QVERIFY(translations.load("de"));
    QCOMPARE(translations.locale(), QString("de"));
    const QString german = yesText();
    QVERIFY2(german != kEnglishYes && !german.isEmpty(), qPrintable(german));
    QCOMPARE(yesButtonOfABox(), german);

    QCOMPARE(translations.load(locale), found);
    QCOMPARE(translations.locale(), english ? QString() : locale);
    if (english) {
      QCOMPARE(yesText(), kEnglishYes);
    } else {
      QVERIFY2(yesText() != kEnglishYes, qPrintable(yesText()));
      if (locale != "de") QVERIFY2(yesText() != german, qPrintable(yesText()));
    }
    QCOMPARE(yesButtonOfABox(), yesText());
  }
  QCOMPARE(yesText(), kEnglishYes);  // gone with the object
}

void QtTranslationsTest::everyShippedLanguageHasQtTexts() {
  const QStringList files = QDir(QUILLET_SOURCE_DIR "/data/Languages").entryList({"*.ini"}, QDir::Files);
  QVERIFY(!files.isEmpty());
  QtTranslations translations;
  for (const QString& file : files) {
    // chopped(4) drops ".ini", so "German.ini" gives the language name "German".
    const QString name = file.chopped(4);
    const QString locale = QString::fromStdString(localeForLanguage(name.toStdString()));
    QVERIFY2(!locale.isEmpty(), qPrintable(name));
    QVERIFY2(translations.load(locale), qPrintable(name + ": no Qt translation for " + locale));
    // Only an English locale may leave the Yes text untranslated; every other shipped language
    // must change it.
    QCOMPARE(yesText() == kEnglishYes, locale == "en");
  }
}

QTEST_MAIN(QtTranslationsTest)
#include "qt_translations_test.moc"
