#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <optional>
#include <string>
#include <vector>

#include "core/shell/desktop_entry.h"
#include "platform/qt/qt_file_writer.h"
#include "platform/qt/qt_shell.h"

namespace quillet::platform {

namespace {

// Desktop tools answer at once; one that hangs must not hold the editor.
constexpr int kToolTimeoutMs = 10000;

QString shown(const QString& path) { return QDir::toNativeSeparators(path); }

// Runs a tool of the desktop by its full path, without a shell; true when it
// ran to the end and reported success.
bool runTool(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.setProgram(program);
  process.setArguments(arguments);
  process.setStandardInputFile(QProcess::nullDevice());
  process.setStandardOutputFile(QProcess::nullDevice());
  process.setStandardErrorFile(QProcess::nullDevice());
  process.start();
  if (!process.waitForStarted(kToolTimeoutMs)) return false;
  if (!process.waitForFinished(kToolTimeoutMs)) {
    process.kill();
    process.waitForFinished(kToolTimeoutMs);
    return false;
  }
  return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Empty when written; the whole file is replaced at once, so a reader never
// sees half of it.
QString writeWhole(FileWriter& writer, const QString& path, const std::string& text) {
  const QString folder = QFileInfo(path).absolutePath();
  if (!QDir().mkpath(folder)) return "cannot make the folder " + shown(folder);
  if (const auto failed = writer.write(path, QByteArray(text.data(), static_cast<qsizetype>(text.size()))))
    return "cannot write " + shown(path) + ": " + failed->description;
  return {};
}

// The file's bytes, empty when there is none yet; nothing when one exists
// but cannot be read: it is then left alone rather than replaced.
std::optional<QByteArray> readExisting(const QString& path) {
  const QFileInfo info(path);
  if (!info.exists()) return QByteArray();
  QFile file(path);
  if (info.isDir() || !file.open(QIODevice::ReadOnly)) return std::nullopt;
  QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) return std::nullopt;
  return bytes;
}

// The program's own icon, drawn at build time into share/icons beside bin/
// (in the build tree as in an installed copy), else a generic picture's.
QString iconFor(const QString& programPath) {
  const QString icon =
      QDir::cleanPath(QFileInfo(programPath).absolutePath() + "/../share/icons/hicolor/256x256/apps/quillet.png");
  if (QFileInfo(icon).isFile()) return icon;
  return kGenericImageIcon;
}

// Without xdg-mime the list of default openers is edited as it would:
// only our types' lines change.
QString setDefaultsInMimeapps(FileWriter& writer, const std::vector<std::string>& types) {
  const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  if (config.isEmpty()) return "no configuration folder to record the default opener in";
  const QString path = config + "/mimeapps.list";
  const std::optional<QByteArray> before = readExisting(path);
  if (!before) return "cannot read " + shown(path);
  const std::string_view text(before->constData(), static_cast<std::size_t>(before->size()));
  return writeWhole(writer, path, withDefaultOpener(text, kDesktopFileName, types));
}

}  // namespace

QtFileAssociation::QtFileAssociation(FileWriter* writer)
    : ownWriter_(writer ? nullptr : std::make_unique<QtFileWriter>()), writer_(writer ? writer : ownWriter_.get()) {}

QtFileAssociation::~QtFileAssociation() = default;

QString QtFileAssociation::associate(const QString& programPath) {
  if (programPath.isEmpty()) return "no program to associate";
  const QString program = QFileInfo(programPath).absoluteFilePath();
  const QString applications = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
  if (applications.isEmpty()) return "no folder for the desktop's program entries";

  const std::vector<std::string> types = iconFileMimeTypes();
  const std::string entry = desktopEntryText(program.toStdString(), types, iconFor(program).toStdString());
  if (QString failure = writeWhole(*writer_, applications + "/" + kDesktopFileName, entry); !failure.isEmpty())
    return failure;

  QStringList typeNames;
  for (const std::string& t : types) typeNames << QString::fromStdString(t);
  // xdg-mime knows the desktop in use; when it is missing or fails, the
  // shared list every desktop reads is edited directly.
  const QString xdgMime = QStandardPaths::findExecutable("xdg-mime");
  const bool setByTool = !xdgMime.isEmpty() && runTool(xdgMime, QStringList{"default", kDesktopFileName} + typeNames);
  if (!setByTool)
    if (QString failure = setDefaultsInMimeapps(*writer_, types); !failure.isEmpty()) return failure;

  // The desktop's cache of which program opens what; desktops that keep
  // none read the entries themselves, so its failure is no failure.
  if (const QString update = QStandardPaths::findExecutable("update-desktop-database"); !update.isEmpty())
    runTool(update, {applications});
  return {};
}

}  // namespace quillet::platform
