// The desktop's pictures of files, from the icon theme the program names,
// on this machine.
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include "platform/qt/qt_shell.h"

using quillet::platform::QtShellIcons;

namespace {

// Opaque colours of a picture: a full-colour icon has many, a symbolic one
// a single tint.
int opaqueColours(const QImage& p) {
  // Counts distinct pixel values that are fully opaque. Pixels with partial alpha are left out, so
  // only solid colours decide the result. A 32 x 32 picture in one tint counts 1 however many
  // pixels it covers.
  QSet<QRgb> seen;
  for (int y = 0; y < p.height(); ++y)
    for (int x = 0; x < p.width(); ++x)
      if (qAlpha(p.pixel(x, y)) == 255) seen.insert(p.pixel(x, y));
  return static_cast<int>(seen.size());
}

// Stops at the first pixel with zero alpha. A picture that fills its whole square with any visible
// colour returns false.
bool hasTransparentPixels(const QImage& p) {
  for (int y = 0; y < p.height(); ++y)
    for (int x = 0; x < p.width(); ++x)
      if (qAlpha(p.pixel(x, y)) == 0) return true;
  return false;
}

}  // namespace

class ShellIconsTest : public QObject {
  Q_OBJECT
 private slots:
  // Runs before each test function and each data row. A temporary folder that could not be made
  // stops the test before any picture is asked for.
  void init() { QVERIFY(dir_.isValid()); }
  void eachKindOfFileHasAFullColourPicture_data();
  void eachKindOfFileHasAFullColourPicture();
  void aFolderAndATextFileLookDifferent();
  void theProgramsOwnThemeIsLeftAlone();

 private:
  // Builds names inside the temporary folder, which is removed with the test object.
  QString path(const QString& name) const { return dir_.path() + "/" + name; }
  QTemporaryDir dir_;
};

void ShellIconsTest::eachKindOfFileHasAFullColourPicture_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QByteArray>("bytes");
  // An empty name makes the test ask about the temporary folder itself rather than a file written
  // into it.
  QTest::newRow("folder") << "" << QByteArray();
  QTest::newRow("text") << "notes.txt" << QByteArray("some words\n");
  QTest::newRow("program") << "tool.exe" << QByteArray("MZ\x90\x00", 4);
  QTest::newRow("no extension, binary") << "blob" << QByteArray("\x01\x02\x00\xff\xfe", 5);
  QTest::newRow("unknown extension") << "data.qzx" << QByteArray("\x00\x00\x00", 3);
}

void ShellIconsTest::eachKindOfFileHasAFullColourPicture() {
  QFETCH(QString, name);
  QFETCH(QByteArray, bytes);
  // Starts from the folder's path and is replaced by a written file's path only when the row names
  // one.
  QString file = dir_.path();
  if (!name.isEmpty()) {
    file = path(name);
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  // Uses a fresh QtShellIcons for each row. The 32 asked for must come back as exactly 32 x 32 in
  // ARGB32, so the colour checks below read straight alpha and RGB.
  const QImage picture = QtShellIcons().iconFor(file, 32);
  QVERIFY(!picture.isNull());
  QCOMPARE(picture.size(), QSize(32, 32));
  QCOMPARE(picture.format(), QImage::Format_ARGB32);
  QVERIFY(hasTransparentPixels(picture));
  // More than 8 opaque colours separates a full-colour picture from a single-tint one. The failure
  // message carries the count that was found.
  QVERIFY2(opaqueColours(picture) > 8, qPrintable(QString::number(opaqueColours(picture))));
}

void ShellIconsTest::aFolderAndATextFileLookDifferent() {
  QFile f(path("notes.txt"));
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write("some words\n");
  f.close();
  const QtShellIcons icons;
  const QImage folder = icons.iconFor(dir_.path(), 32);
  const QImage text = icons.iconFor(f.fileName(), 32);
  QVERIFY(!folder.isNull() && !text.isNull());
  QCOMPARE(folder.size(), QSize(32, 32));
  QCOMPARE(text.size(), QSize(32, 32));
  // Both are 32 x 32, so this inequality rests on their pixels differing.
  QVERIFY(folder != text);
  // Another size is drawn at that size.
  QCOMPARE(icons.iconFor(f.fileName(), 16).size(), QSize(16, 16));
}

// Records the program's theme name and search paths first. Asking for a desktop picture must leave
// both exactly as they were afterwards.
void ShellIconsTest::theProgramsOwnThemeIsLeftAlone() {
  QIcon::setThemeName("quillet-test-theme");
  const QStringList paths = QIcon::themeSearchPaths();
  QVERIFY(!QtShellIcons().iconFor(dir_.path(), 32).isNull());
  QCOMPARE(QIcon::themeName(), QString("quillet-test-theme"));
  QCOMPARE(QIcon::themeSearchPaths(), paths);
}

QTEST_MAIN(ShellIconsTest)
#include "shell_icons_test.moc"
