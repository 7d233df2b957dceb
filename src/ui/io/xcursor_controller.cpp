/*
 * Converts a chosen .cur or .ani cursor file into an X cursor, then either saves it or installs it
 * into a cursor theme under the home folder. exportCursor runs the whole path. It picks the
 * source, reads it within a size limit, splits it into frames with decodePng for PNG images and
 * encodes them, then asks the export dialog for names and saves or installs. Each failure goes
 * through report as a critical message and ends the export. The dialog is made on first use and
 * kept, so its choices carry over to the next export.
 */
#include "ui/io/xcursor_controller.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

#include "core/session/editor_session.h"
#include "platform/dialogs.h"
#include "platform/file_reading.h"
#include "platform/file_writer.h"
#include "platform/message_boxes.h"
#include "ui/app/command_router.h"
#include "ui/app/program_title.h"
#include "ui/shell/localization.h"
#include "xcursor/xcursor_file.h"

namespace quillet::ui {

namespace {

// No cursor file comes near this; it keeps a wrong choice from filling memory.
constexpr qint64 kMaxSourceBytes = 64 * 1024 * 1024;

QString fileDialogText(const Localization& texts, const char* key, const char* english) {
  return QString::fromStdString(texts.profile().getString("FileDialogs", key, english));
}

// fromRawData wraps the span without copying, and the image is decoded at once. Each ARGB32 row is
// appended to argb as QRgb values, width * height in all; data that cannot be decoded gives
// nothing.
std::optional<XCursorPixels> decodePng(std::span<const std::uint8_t> png) {
  const QImage image =
      QImage::fromData(QByteArray::fromRawData(reinterpret_cast<const char*>(png.data()), static_cast<qsizetype>(png.size())), "PNG")
          .convertToFormat(QImage::Format_ARGB32);
  if (image.isNull()) return std::nullopt;
  XCursorPixels pixels{image.width(), image.height(), {}};
  pixels.argb.reserve(static_cast<std::size_t>(image.width()) * static_cast<std::size_t>(image.height()));
  for (int y = 0; y < image.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    pixels.argb.insert(pixels.argb.end(), row, row + image.width());
  }
  return pixels;
}

// The theme's description for the desktop's settings. Inheriting Debian's
// default cursor theme keeps every pointer the theme does not draw.
QByteArray indexTheme(const QString& theme) {
  // The theme's folder name also stands as its Name.
  return QString("[Icon Theme]\nName=%1\nComment=Cursors made with Quillet\nInherits=Adwaita\n").arg(theme).toUtf8();
}

}  // namespace

XCursorController::XCursorController(UiContext& ui, QWidget* dialogOwner)
    : ui_(ui), owner_(dialogOwner), home_(QDir::homePath()) {
  // Registering with the router is what makes the command reach exportCursor.
  ui.router.add(Command::ExportXCursor, this, [this] { exportCursor(); });
}

// The dialog reads the language and the skin, which go with the window.
XCursorController::~XCursorController() { delete dialog_; }

// Each report reads "Error # <code> - <description>" under the program title. The callers here
// pass code 0, except when the writer supplies its own.
void XCursorController::report(int code, const QString& description) {
  ui_.services.messages->show(owner_, QString("Error # %1 - %2").arg(code).arg(description), QString(kProgramTitle),
                              platform::Buttons::Ok, platform::Icon::Critical);
}

// Returns true when written. A failure from the writer is reported with its own code and
// description, and false lets the caller stop.
bool XCursorController::write(const QString& path, const QByteArray& bytes) {
  if (const auto failed = ui_.services.writer->write(path, bytes)) {
    report(failed->code, failed->description);
    return false;
  }
  return true;
}

void XCursorController::exportCursor() {
  const Localization& texts = ui_.texts;
  platform::FileRequest request;
  request.caption = fileDialogText(texts, "ExportXCursor", "Export as X Cursor");
  request.filters = {{fileDialogText(texts, "CursorsAndAnimated", "Cursors and animated cursors (*.cur;*.ani)"),
                      "*.cur *.ani"}};
  const QString documentPath = QString::fromStdString(ui_.session.document().path());
  // The open dialog starts in the document's folder: "/home/a/b.ico" gives "/home/a/", and a path
  // with no '/' gives an empty folder.
  request.folder = documentPath.left(documentPath.lastIndexOf('/') + 1);
  const auto source = ui_.services.files->openFile(owner_, request);
  if (!source) return;

  QString readError;
  const std::optional<QByteArray> bytes = platform::readRegularFile(source->path, kMaxSourceBytes, &readError);
  if (!bytes) {
    report(0, readError);
    return;
  }
  // A second check after the read refuses anything beyond the limit with the localization's
  // message 8.
  if (bytes->size() > kMaxSourceBytes) {
    report(0, texts.message(8));
    return;
  }
  const XCursorFramesResult frames = xcursorFramesFromFile(
      {reinterpret_cast<const std::uint8_t*>(bytes->constData()), static_cast<std::size_t>(bytes->size())}, decodePng);
  std::string error;
  // Without frames there is nothing to encode. The error shown is the frame reader's when it has
  // one, else the encoder's.
  const auto encoded = frames.frames.empty() ? std::nullopt : encodeXCursor(frames.frames, &error);
  if (!encoded) {
    report(0, QString::fromStdString(frames.error.empty() ? error : frames.error));
    return;
  }
  const QByteArray cursorFile(reinterpret_cast<const char*>(encoded->data()), static_cast<qsizetype>(encoded->size()));

  // Made once with owner_ as parent and kept, so the last theme and install choice come back; the
  // QPointer clears if the owner deletes the dialog first.
  if (!dialog_) dialog_ = new XCursorExportDialog(texts, ui_.skin, owner_);
  // The proposed name is the source's file name without its last extension: "arrow.ani" proposes
  // "arrow".
  const auto choice = dialog_->ask(QFileInfo(source->path).completeBaseName());
  if (!choice) return;

  // Save only: the save dialog opens in the source file's folder with the cursor name proposed. A
  // failed write has already been reported, so nothing more happens either way.
  if (!choice->install) {
    platform::FileRequest saveRequest;
    saveRequest.caption = request.caption;
    saveRequest.filters = {{fileDialogText(texts, "XCursors", "X cursors (*)"), "*"}};
    saveRequest.folder = source->path.left(source->path.lastIndexOf('/') + 1);
    saveRequest.fileName = choice->cursorName;
    if (const auto target = ui_.services.files->saveFile(owner_, saveRequest)) write(target->path, cursorFile);
    return;
  }

  // The names were checked to be single path parts, so this stays in .icons.
  const QString themeFolder = home_ + "/.icons/" + choice->theme;
  const QString cursorsFolder = themeFolder + "/cursors";
  // mkpath makes the theme folder and its cursors folder together, and succeeds when they already
  // exist.
  if (!QDir().mkpath(cursorsFolder)) {
    report(0, texts.text("frmXCursor", "NoFolder", "The folder could not be made:") + " " + cursorsFolder);
    return;
  }
  // A theme that exists keeps its own description.
  const QString indexPath = themeFolder + "/index.theme";
  // A failed index write stops the export before the cursor is written.
  if (!QFileInfo::exists(indexPath) && !write(indexPath, indexTheme(choice->theme))) return;
  const QString cursorPath = cursorsFolder + "/" + choice->cursorName;
  if (!write(cursorPath, cursorFile)) return;
  // The message fills %1 with the cursor's full path and %2 with the theme.
  ui_.services.messages->show(owner_,
                              texts.text("frmXCursor", "Installed",
                                         "The cursor is installed as %1. Choose the theme \"%2\" in the "
                                         "desktop's settings to use it.")
                                  .arg(cursorPath, choice->theme),
                              QString(kProgramTitle), platform::Buttons::Ok, platform::Icon::Information);
}

}  // namespace quillet::ui
