#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "platform/qt/qt_services.h"
#include "core/shell/settings_keys.h"
#include "platform/testing/fakes.h"
#include "file_bytes.h"

using namespace quillet;
using platform::QtSettingsStore;

namespace {

}  // namespace

class SettingsStoreTest : public QObject {
  Q_OBJECT
 private slots:
  void valuesComeBackExactly_data();
  void valuesComeBackExactly();
  void savingKeepsCommentsAndUnknownKeys();
  void defaultFileIsWhereQSettingsKeptIt();
  void aBatchIsOneWriteAndAFailedOneChangesNothing();
  void theFileIsReadOnce();
};

void SettingsStoreTest::valuesComeBackExactly_data() {
  QTest::addColumn<QString>("value");
  QTest::newRow("plain") << "/home/ann/icons/new.ico";
  QTest::newRow("semicolon") << "/home/ann/a;b/c.ico";
  QTest::newRow("equals") << "a=b";
  QTest::newRow("hash") << "#1 icon.ico";
  QTest::newRow("comma") << "Eng, lish";
  QTest::newRow("double quotes") << "\"quoted\" and \"";
  QTest::newRow("backslashes") << "C:\\icons\\ and \\x41";
  QTest::newRow("blanks around") << "  spaced  ";
  QTest::newRow("tab") << "\ttab\t";
  QTest::newRow("non-ASCII") << QString::fromUtf8("/home/j\xC3\xBCrgen/\xE6\x97\xA5\xE6\x9C\xAC/\xF0\x9F\x98\x80.ico");
  QTest::newRow("empty") << "";
  QTest::newRow("at sign") << "@Variant(x)";
  QTest::newRow("line break") << "two\nlines";
  QTest::newRow("control then digit") << QString(QChar(1)) + "1";
  QTest::newRow("NUL character") << QString(QChar(0)) + "a";
  QTest::newRow("looks like a header") << "[RecentFiles]";
}

// Through the store twice, with another key written in between; and across
// QSettings both ways, so files of earlier versions read and ours still read
// in them.
void SettingsStoreTest::valuesComeBackExactly() {
  QFETCH(QString, value);
  QTemporaryDir dir;
  const QString file = dir.path() + "/new folder/Quillet.ini";
  {
    QtSettingsStore store(file);
    store.save(settings::kRecentSection, "0", value);
    QCOMPARE(store.get(settings::kRecentSection, "0", "<fallback>"), value);
    store.save(settings::kDialogSection, settings::kLang, "German");
  }
  QtSettingsStore reopened(file);
  QCOMPARE(reopened.get(settings::kRecentSection, "0", "<fallback>"), value);
  reopened.save(settings::kRecentSection, "1", value);
  QCOMPARE(QtSettingsStore(file).get(settings::kRecentSection, "0"), value);
  QCOMPARE(QtSettingsStore(file).get(settings::kRecentSection, "1"), value);
  QCOMPARE(QtSettingsStore(file).get(settings::kDialogSection, settings::kLang), QString("German"));

  QCOMPARE(QSettings(file, QSettings::IniFormat).value("RecentFiles/0").toString(), value);
  const QString byQSettings = dir.path() + "/old.ini";
  {
    QSettings old(byQSettings, QSettings::IniFormat);
    old.setValue("RecentFiles/0", value);
  }
  QCOMPARE(QtSettingsStore(byQSettings).get(settings::kRecentSection, "0", "<fallback>"), value);
}

// A file edited by hand: its comments, a key of a newer version and an
// unquoted ";" (which QSettings read as the start of a comment, and then
// wrote back cut) all stay as they were.
void SettingsStoreTest::savingKeepsCommentsAndUnknownKeys() {
  QTemporaryDir dir;
  const QString file = dir.path() + "/Quillet.ini";
  QVERIFY(writeAll(file,
                   "; my settings: keep the icon folder below\r\n"
                   "[ComDiaSettings]\r\n"
                   "Lang=English\r\n"
                   "\r\n"
                   "# written by a newer version\r\n"
                   "[Future]\r\n"
                   "gridColour=\"#808080\"\r\n"
                   "[RecentFiles]\r\n"
                   "1=/home/ann/old;1.ico\r\n"));
  QtSettingsStore store(file);
  store.save(settings::kDialogSection, settings::kLang, "German");
  store.save(settings::kDialogSection, settings::kOpenDir, "/home/ann/a;b");
  store.save(settings::kRecentSection, "0", "/home/ann/a;b/x.ico");
  QCOMPARE(readAll(file),
           QByteArray("; my settings: keep the icon folder below\r\n"
                      "[ComDiaSettings]\r\n"
                      "Lang=German\r\n"
                      "cdOpenDirSetting=\"/home/ann/a;b\"\r\n"
                      "\r\n"
                      "# written by a newer version\r\n"
                      "[Future]\r\n"
                      "gridColour=\"#808080\"\r\n"
                      "[RecentFiles]\r\n"
                      "1=/home/ann/old;1.ico\r\n"
                      "0=\"/home/ann/a;b/x.ico\"\r\n"));
  QCOMPARE(store.get("Future", "gridColour"), QString("#808080"));
  QCOMPARE(store.get(settings::kRecentSection, "1"), QString("/home/ann/old;1.ico"));
  QCOMPARE(store.get(settings::kDialogSection, settings::kOpenDir), QString("/home/ann/a;b"));
}

void SettingsStoreTest::defaultFileIsWhereQSettingsKeptIt() {
  const QString expected =
      QSettings(QSettings::IniFormat, QSettings::UserScope, settings::kApplication, settings::kApplication).fileName();
  QCOMPARE(QtSettingsStore().fileName(), expected);
}

// Six keys in a batch reach the file in one write; when that write fails,
// the file keeps the six keys before it, none of them shifted.
void SettingsStoreTest::aBatchIsOneWriteAndAFailedOneChangesNothing() {
  QTemporaryDir dir;
  const QString file = dir.path() + "/Quillet.ini";
  platform::testing::FillingFileWriter writer;
  QtSettingsStore store(file, &writer);
  auto saveList = [&](const QString& stem) {
    const platform::SettingsBatch batch(store);
    for (int i = 0; i < 6; ++i) store.save(settings::kRecentSection, QString::number(i), stem + QString::number(i));
    QVERIFY(writer.paths.isEmpty() || writer.paths.size() == 1);  // nothing written before the batch ends
  };
  saveList("/first/");
  QCOMPARE(writer.paths, QStringList{file});
  const QByteArray written = readAll(file);
  for (int i = 0; i < 6; ++i)
    QCOMPARE(QtSettingsStore(file).get(settings::kRecentSection, QString::number(i)), "/first/" + QString::number(i));

  writer.spaceLeft = 30;
  saveList("/second/");
  QCOMPARE(writer.paths.size(), 2);
  QCOMPARE(writer.failures, 1);
  QCOMPARE(readAll(file), written);
  QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Quillet.ini"});
  // A save outside a batch is written at once.
  writer.spaceLeft.reset();
  store.save(settings::kDialogSection, settings::kLang, "German");
  QCOMPARE(writer.paths.size(), 3);
  QCOMPARE(QtSettingsStore(file).get(settings::kRecentSection, "5"), QString("/second/5"));
}

// What the file says is read at the first look and kept: a later change on
// disk (by hand, while the program runs) is not read again key by key.
void SettingsStoreTest::theFileIsReadOnce() {
  QTemporaryDir dir;
  const QString file = dir.path() + "/Quillet.ini";
  QVERIFY(writeAll(file, "[RecentFiles]\n0=/a.ico\n1=/b.ico\n"));
  QtSettingsStore store(file);
  QCOMPARE(store.get(settings::kRecentSection, "0"), QString("/a.ico"));
  QVERIFY(writeAll(file, "[RecentFiles]\n0=/changed.ico\n1=/changed.ico\n"));
  QCOMPARE(store.get(settings::kRecentSection, "1"), QString("/b.ico"));
}

QTEST_MAIN(SettingsStoreTest)
#include "settings_store_test.moc"
