// The association as the desktop sees it: the files written into a private
// data and configuration folder, with and without the desktop's tools.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/qt/qt_shell.h"
#include "platform/testing/fakes.h"
#include "file_bytes.h"

using quillet::platform::QtFileAssociation;

namespace {

// The MimeType value expected in the desktop entry, with the trailing semicolon the entry line
// keeps.
const QByteArray kTypes = "image/vnd.microsoft.icon;image/x-icon;image/x-win-bitmap;";

// A tool of the desktop that records its arguments, one a line, and answers
// with `exitCode`.
bool writeTool(const QString& path, const QString& record, int exitCode) {
  // Each call overwrites the record with one argument per line, so a later read shows only the
  // last call's arguments. The exit code lets a test choose success or failure.
  const QByteArray script = "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + QFile::encodeName(record) + "'\nexit " +
                            QByteArray::number(exitCode) + "\n";
  // The owner execute bit lets the script run when it is found on PATH.
  return writeAll(path, script) &&
         QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

}  // namespace

class FileAssociationTest : public QObject {
  Q_OBJECT
 private slots:
  // Each test gets a fresh home. The three variables are saved before they are pointed into it,
  // and an empty optional marks one that was unset rather than empty.
  void init() {
    home_.reset(new QTemporaryDir);
    QVERIFY(home_->isValid());
    for (const char* name : kVariables)
      saved_[name] = qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt;
    // These point the association's writes into the temporary home, so entryPath and mimeapps name
    // exactly the files it writes.
    qputenv("XDG_DATA_HOME", QFile::encodeName(data()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config()));
    // Only the tools a test puts there: none of the machine's own.
    QDir().mkpath(bin());
    qputenv("PATH", QFile::encodeName(bin()));
  }
  // Puts each variable back as init found it: the saved value, or unset when it was absent.
  void cleanup() {
    for (const char* name : kVariables) {
      if (saved_[name])
        qputenv(name, *saved_[name]);
      else
        qunsetenv(name);
    }
  }

  // The existing list's comment and its other type's default must both survive at the start of the
  // file.
  void withoutToolsTheFilesAreWrittenDirectly() {
    QVERIFY(writeAll(mimeapps(), "# kept\n[Default Applications]\ntext/plain=gedit.desktop\n"));
    QtFileAssociation association;
    // The space in "My Apps" is why the expected Exec line quotes the path; a path without spaces
    // appears bare, as in the xdg-mime test.
    const QString program = home_->path() + "/My Apps/quillet";
    QCOMPARE(association.associate(program), QString());

    const QByteArray entry = readAll(entryPath());
    QVERIFY2(entry.startsWith("[Desktop Entry]\n"), entry.constData());
    const QList<QByteArray> lines = {"Type=Application",
                                     "Name=Quillet",
                                     "Exec=\"" + QFile::encodeName(program) + "\" /open %f",
                                     "Icon=image-x-generic",
                                     "Terminal=false",
                                     "Categories=Graphics;",
                                     "MimeType=" + kTypes};
    // Lines are matched whole but in any order; only the header must come first.
    for (const QByteArray& line : lines)
      QVERIFY2(entry.split('\n').contains(line), line.constData());

    const QByteArray list = readAll(mimeapps());
    QVERIFY2(list.startsWith("# kept\n[Default Applications]\ntext/plain=gedit.desktop\n"), list.constData());
    // Each type must appear as a whole line in two forms, without and with a trailing semicolon.
    for (const char* type : {"image/vnd.microsoft.icon", "image/x-icon", "image/x-win-bitmap"}) {
      QVERIFY2(list.contains(QByteArray("\n") + type + "=quillet.desktop\n"), type);
      QVERIFY2(list.contains(QByteArray("\n") + type + "=quillet.desktop;\n"), type);
    }

    // Again: the same files.
    QCOMPARE(association.associate(program), QString());
    // A byte-for-byte match shows that the second call added no duplicate lines.
    QCOMPARE(readAll(entryPath()), entry);
    QCOMPARE(readAll(mimeapps()), list);
  }

  // The icon sits in share/icons beside the program's bin folder. When that file exists, Icon=
  // names its full path instead of the image-x-generic used otherwise.
  void theProgramsOwnIconIsUsedWhenItHasOne() {
    const QString program = home_->path() + "/bin/quillet";
    const QString icon = home_->path() + "/share/icons/hicolor/256x256/apps/quillet.png";
    QVERIFY(writeAll(icon, "png"));
    QCOMPARE(QtFileAssociation().associate(program), QString());
    QVERIFY(readAll(entryPath()).split('\n').contains("Icon=" + QFile::encodeName(icon)));
  }

  // With xdg-mime present, the defaults are set by one "default" call listing all three types, and
  // mimeapps.list is left alone.
  void xdgMimeSetsTheDefaultWhenThere() {
    const QString record = home_->path() + "/xdg-mime.args";
    const QString updateRecord = home_->path() + "/update.args";
    QVERIFY(writeTool(bin() + "/xdg-mime", record, 0));
    QVERIFY(writeTool(bin() + "/update-desktop-database", updateRecord, 0));
    QCOMPARE(QtFileAssociation().associate("/usr/bin/quillet"), QString());
    QCOMPARE(readAll(record), QByteArray("default\nquillet.desktop\nimage/vnd.microsoft.icon\nimage/x-icon\n"
                                         "image/x-win-bitmap\n"));
    QVERIFY(!QFile::exists(mimeapps()));  // xdg-mime's own business
    QCOMPARE(readAll(updateRecord), QFile::encodeName(data() + "/applications") + "\n");
    QVERIFY(readAll(entryPath()).contains("\nExec=/usr/bin/quillet /open %f\n"));
  }

  // A failing xdg-mime falls back to writing the list directly. A failing update-desktop-database
  // still lets associate report success.
  void failingToolsFallBackOrAreIgnored() {
    QVERIFY(writeTool(bin() + "/xdg-mime", home_->path() + "/xdg-mime.args", 3));
    QVERIFY(writeTool(bin() + "/update-desktop-database", home_->path() + "/update.args", 1));
    QCOMPARE(QtFileAssociation().associate("/usr/bin/quillet"), QString());
    QVERIFY(QFile::exists(home_->path() + "/xdg-mime.args"));  // it was asked
    QVERIFY(readAll(mimeapps()).contains("\nimage/x-win-bitmap=quillet.desktop\n"));
  }

  // The disk fills up while the desktop entry is written: the entry from
  // before stays whole, and the failure says why.
  void aFullDiskKeepsTheEntryFromBefore() {
    // A good entry is written first. The second call uses another program path, so the entry it
    // would write differs from the one on disk.
    QCOMPARE(QtFileAssociation().associate("/usr/bin/quillet"), QString());
    const QByteArray before = readAll(entryPath());
    QVERIFY(!before.isEmpty());
    quillet::platform::testing::FillingFileWriter writer;
    // The header "[Desktop Entry]\n" alone is 16 bytes, so the space runs out part-way through the
    // entry rather than before it.
    writer.spaceLeft = 20;
    const QString failure = QtFileAssociation(&writer).associate("/opt/other/quillet");
    QVERIFY2(failure.contains("No space left on device"), qPrintable(failure));
    QCOMPARE(readAll(entryPath()), before);
    QCOMPARE(QDir(data() + "/applications").entryList(QDir::Files | QDir::Hidden), QStringList{"quillet.desktop"});
  }

  // A plain file at a folder's place blocks the entry itself; a folder named like the list lets
  // the entry be written and blocks only the list.
  void whatCannotBeWrittenIsReported_data() {
    QTest::addColumn<QString>("blocked");  // a file where a folder should be, or the reverse
    QTest::addColumn<bool>("entryWritten");
    QTest::newRow("the applications folder") << "data/applications" << false;
    QTest::newRow("the data folder") << "data" << false;
    QTest::newRow("the list of openers") << "config/mimeapps.list/" << true;
  }
  void whatCannotBeWrittenIsReported() {
    QFETCH(QString, blocked);
    QFETCH(bool, entryWritten);
    const QString path = home_->path() + "/" + blocked;
    // A trailing slash selects a folder. cleanPath drops the slash again, so
    // ".../config/mimeapps.list/" is looked for in the message as ".../config/mimeapps.list".
    if (blocked.endsWith('/'))
      QVERIFY(QDir().mkpath(path));
    else
      QVERIFY(writeAll(path, "in the way"));
    const QString failure = QtFileAssociation().associate("/usr/bin/quillet");
    QVERIFY(!failure.isEmpty());
    QVERIFY2(failure.contains(QDir::toNativeSeparators(QDir::cleanPath(path))), qPrintable(failure));
    // The list case expects the entry on disk, so the entry is written before the list is tried.
    QCOMPARE(QFile::exists(entryPath()), entryWritten);
  }

 private:
  QString data() const { return home_->path() + "/data"; }
  QString config() const { return home_->path() + "/config"; }
  QString bin() const { return home_->path() + "/tools"; }
  QString entryPath() const { return data() + "/applications/quillet.desktop"; }
  QString mimeapps() const { return config() + "/mimeapps.list"; }

  std::unique_ptr<QTemporaryDir> home_;
  // The variables init overrides; saved_ is keyed by these names.
  static constexpr const char* kVariables[] = {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "PATH"};
  std::map<std::string, std::optional<QByteArray>> saved_;
};

// No widget is shown, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(FileAssociationTest)
#include "file_association_test.moc"
