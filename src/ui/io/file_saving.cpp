#include "ui/io/file_controller.h"

#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QPixmap>
#include <memory>

#include "core/io/file_origin.h"
#include "core/io/icon_file.h"
#include "core/io/icon_image_choice.h"
#include "core/session/editor_session.h"
#include "core/shell/message_table.h"
#include "core/shell/settings_keys.h"
#include "platform/picture_loader.h"
#include "ui/app/program_title.h"
#include "ui/cursor/hotspot_dialog.h"
#include "ui/document/picture_raster.h"
#include "ui/io/dialog_place.h"
#include "ui/io/file_controller_parts.h"
#include "ui/io/file_names.h"
#include "ui/io/save_options_dialog.h"
#include "ui/shell/localization.h"

// Save, Save As and the writing of icons, bitmaps and cursors.

namespace quillet::ui {

namespace {

QString fileNameOf(const std::string& path) {
  const QString p = QString::fromStdString(path);
  return p.mid(p.lastIndexOf('/') + 1);
}

}  // namespace

// ---- Save and Save As --------------------------------------------------------------

bool FileController::save() {
  const std::string target = ui_.session.document().path();
  const SaveKind kind = saveKindFor(target);
  // Untitled, or a name Save cannot tell the kind of: ask where and how.
  if (kind == SaveKind::None) return saveAs();
  bool saved = false;
  if (!mayReplace(target, &saved)) return saved;
  const QString path = QString::fromStdString(target);
  switch (kind) {
    case SaveKind::Icon: saved = saveIcon(path, otherImagesOnSave(path, IconFileType::Icon)); break;
    case SaveKind::Bitmap: saved = saveBitmap(path); break;
    case SaveKind::Cursor: saved = saveCursor(path, otherImagesOnSave(path, IconFileType::Cursor)); break;
    case SaveKind::None:
      break;
  }
  if (saved) ui_.session.markSaved();
  return saved;
}

bool FileController::mayReplace(const std::string& path, bool* saved) {
  const Document& doc = ui_.session.document();
  const std::optional<FileOrigin>& origin = ui_.session.origin();
  switch (saveConflict(path, origin, doc.width(), doc.height())) {
    case SaveConflict::None:
      return true;
    // Another file by that name (an opened cursor's icon beside it): asked
    // as Save As asks, with that name proposed; Escape writes nothing.
    case SaveConflict::OtherFile:
      break;
    case SaveConflict::ChangedOnDisk: {
      const auto answer = ui_.services.messages->show(
          window_, fileNameOf(path) + "\n\n" + ui_.texts.message(msg::FileChangedOnDisk),
          ui_.texts.message(msg::FileChangedTitle), platform::Buttons::YesNoCancel, platform::Icon::Warning);
      if (answer == platform::Answer::Yes) return true;
      if (answer == platform::Answer::Cancel) {
        *saved = false;
        return false;
      }
      break;
    }
    case SaveConflict::OtherSize:
      ui_.services.messages->show(window_,
                                  ui_.texts.message(msg::OtherImageSize) + QString("\n\n%1: %2 x %3 -> %4 x %5")
                                                                               .arg(fileNameOf(path))
                                                                               .arg(origin->imageWidth)
                                                                               .arg(origin->imageHeight)
                                                                               .arg(doc.width())
                                                                               .arg(doc.height()),
                                  QString(kProgramTitle), platform::Buttons::Ok, platform::Icon::Information);
      break;
  }
  *saved = saveAs();
  return false;
}

bool FileController::saveAs() {
  // The dialog's place and the recent files: one write of the settings.
  const platform::SettingsBatch batch(*ui_.services.settings);
  platform::FileRequest request;
  request.caption = dialogText(ui_.texts, "SaveAs", "Save As");
  request.filters = {{dialogText(ui_.texts, "Icons", "Icons (*.ico)"), "*.ico"},
                     {dialogText(ui_.texts, "SaveBitmaps", "Bitmaps (*.bmp)"), "*.bmp"},
                     {dialogText(ui_.texts, "Cursors", "Cursors (*.cur)"), "*.cur"}};
  const DialogPlace place{settings::kSaveAsDir, settings::kSaveAsIndex};
  place.startFrom(request, *ui_.services.settings);
  request.fileName = fileNameOf(ui_.session.document().path());
  const auto answer = ui_.services.files->saveFile(window_, request);
  if (!answer) return false;
  place.remember(*answer, *ui_.services.settings);

  // The depth dialog starts at the opened image's own depth, if it has one.
  const std::optional<int> imageDepth =
      depthBeforeOpen_ ? std::optional<int>(ui_.session.saveBitDepth()) : std::nullopt;
  const SaveKind chosen = answer->filterIndex == 2   ? SaveKind::Bitmap
                          : answer->filterIndex == 3 ? SaveKind::Cursor
                                                     : SaveKind::Icon;
  bool saved = false;
  switch (saveKindFor(answer->path.toStdString(), chosen)) {
    case SaveKind::Bitmap:
      saved = saveBitmap(answer->path);
      break;
    case SaveKind::Cursor: {
      // The hot-spot dialog offers to keep the other images.
      const std::optional<int> depth = saveOptions_->ask(window_, nullptr, imageDepth);
      if (!depth) return false;
      ui_.session.setSaveBitDepth(*depth);
      depthBeforeOpen_.reset();
      saved = saveCursor(answer->path,
                         hasOtherImages(IconFileType::Cursor) ? OtherImages::Offer : OtherImages::Drop);
      break;
    }
    default: {
      bool keep = true;
      const bool offered = hasOtherImages(IconFileType::Icon);
      const std::optional<int> depth = saveOptions_->ask(window_, offered ? &keep : nullptr, imageDepth);
      if (!depth) return false;
      ui_.session.setSaveBitDepth(*depth);
      depthBeforeOpen_.reset();
      saved = saveIcon(answer->path, offered && keep ? OtherImages::Keep : OtherImages::Drop);
      break;
    }
  }
  if (!saved) return false;
  ui_.session.markSaved();
  pushRecentFile(answer->path);
  return true;
}

bool FileController::hasOtherImages(IconFileType type) const {
  const auto& source = ui_.session.sourceIconFile();
  if (!source) return false;
  const IconImageList list = listIconImages(source->bytes);
  // An icon's records hold what a cursor's hold its hot spot in: the images
  // of one kind are not kept in a file of the other.
  return list.type == type && list.complete() && list.images.size() > 1;
}

FileController::OtherImages FileController::otherImagesOnSave(const QString& path, IconFileType type) const {
  const auto& source = ui_.session.sourceIconFile();
  if (!source || source->path.empty() || !hasOtherImages(type)) return OtherImages::Drop;
  // The very file they came from: only the edited image is replaced.
  const QFileInfo from(QString::fromStdString(source->path));
  const QFileInfo to(path);
  const bool same = from.absoluteFilePath() == to.absoluteFilePath() ||
                    (from.exists() && to.exists() && from.canonicalFilePath() == to.canonicalFilePath());
  return same ? OtherImages::Keep : OtherImages::Drop;
}

std::optional<std::vector<std::uint8_t>> FileController::withOtherImages(const std::vector<std::uint8_t>& single) {
  const auto& source = ui_.session.sourceIconFile();
  std::string error = "The file the image came from is no longer known.";
  std::optional<std::vector<std::uint8_t>> whole;
  if (source) whole = withImageReplaced(source->bytes, source->editedIndex, single, &error);
  if (!whole) reportError(0, QString::fromStdString(error));
  return whole;
}

void FileController::rememberWritten(const QString& path, std::vector<std::uint8_t> written) {
  const auto& source = ui_.session.sourceIconFile();
  if (!source) return;
  ui_.session.setSourceIconFile(SourceIconFile{std::move(written), source->editedIndex, path.toStdString()});
}

void FileController::rememberOrigin(const QString& path, const QByteArray& written, bool otherImages) {
  const Document& doc = ui_.session.document();
  const auto stamp = stampOf(path.toStdString(), bytesOf(written));
  ui_.session.setOrigin(
      stamp ? std::optional<FileOrigin>(FileOrigin{path.toStdString(), *stamp, doc.width(), doc.height(), otherImages})
            : std::nullopt);
}

bool FileController::saveIcon(const QString& path, OtherImages others) {
  const BusyPointer busy;
  const Document& doc = ui_.session.document();
  const std::vector<std::uint8_t> single = encodeIcon(doc.raster(), doc.transparentColor(), ui_.session.saveBitDepth());
  std::optional<std::vector<std::uint8_t>> whole;
  if (others == OtherImages::Keep && !single.empty()) {
    whole = withOtherImages(single);
    if (!whole) return false;
  }
  const QByteArray written = asBytes(whole ? *whole : single);
  if (!writeFile(path, written)) return false;
  ui_.session.setDocumentPath(path.toStdString());
  rememberOrigin(path, written, whole.has_value());
  if (whole) rememberWritten(path, std::move(*whole));
  // The edited image alone shows what the file now holds of it.
  showSaved(asBytes(single));
  return true;
}

bool FileController::saveBitmap(const QString& path) {
  const BusyPointer busy;
  const Document& doc = ui_.session.document();
  const QByteArray written = asBytes(encodeBmp24(doc.raster(), doc.transparentColor()));
  if (!writeFile(path, written)) return false;
  ui_.session.setDocumentPath(path.toStdString());
  rememberOrigin(path, written, false);
  return true;
}

bool FileController::saveCursor(const QString& path, OtherImages others) {
  const Document& doc = ui_.session.document();
  const QString scratch = scratchIconPath();
  if (scratch.isEmpty()) {
    reportError(0, "There is no private folder for the scratch icon of the cursor.");
    return false;
  }
  QFile::remove(scratch);
  const QByteArray icon = asBytes(encodeIcon(doc.raster(), doc.transparentColor(), ui_.session.saveBitDepth()));
  if (!writeFile(scratch, icon)) return false;
  // The cursor is made from the bytes just written, not from the file read
  // back: nothing else can have changed them meanwhile.
  const platform::LoadedPicture shown = ui_.services.pictures->loadBytes(icon);

  if (!hotspot_) hotspot_ = new HotspotDialog(ui_.services.messages, ui_.texts, ui_.skin, window_);
  hotspot_->offerKeepImages(others == OtherImages::Offer ? std::optional<bool>(true) : std::nullopt);
  // Each release on the picture writes the cursor with that hot spot; the
  // test area then points with the file just written.
  auto written = std::make_shared<QByteArray>();
  auto writtenWhole = std::make_shared<std::optional<std::vector<std::uint8_t>>>();
  auto writeCursor = [this, path, icon, written, writtenWhole,
                      others](int x, int y) -> std::optional<QCursor> {
    std::string error;
    const auto cursor = cursorFromIcon(bytesOf(icon), x, y, &error);
    if (!cursor) {
      reportError(0, QString::fromStdString(error));
      return std::nullopt;
    }
    // With the other images kept, the edited one takes this hot spot and
    // every other keeps its own.
    const bool keep = others == OtherImages::Keep || (others == OtherImages::Offer && hotspot_ && hotspot_->keepImages());
    std::optional<std::vector<std::uint8_t>> whole;
    if (keep) {
      whole = withOtherImages(*cursor);
      if (!whole) return std::nullopt;
    }
    const QByteArray bytes = asBytes(*cursor);
    if (!writeFile(path, whole ? asBytes(*whole) : bytes)) return std::nullopt;
    *written = bytes;
    *writtenWhole = std::move(whole);
    // The pointer is the edited image's, whichever image the file lists first.
    const platform::LoadedPicture pointer = ui_.services.pictures->loadBytes(bytes);
    if (!pointer.ok()) {
      reportError(0, pointer.error);
      return std::nullopt;
    }
    const QPoint hot = pointer.hotSpot.value_or(QPoint(x, y));
    return QCursor(QPixmap::fromImage(pointer.image), hot.x(), hot.y());
  };
  // It starts at the image's own hot spot, and the one chosen becomes it.
  const std::optional<PixelPos> own = ui_.session.hotSpot();
  if (hotspot_->run(shown.image, writeCursor, own ? std::optional<QPoint>(QPoint(own->x, own->y)) : std::nullopt) !=
      HotspotDialog::Result::Ok)
    return false;
  if (const auto chosen = hotspot_->hotspot()) ui_.session.setHotSpot(PixelPos{chosen->x(), chosen->y()});
  ui_.session.setDocumentPath(path.toStdString());
  rememberOrigin(path, *writtenWhole ? asBytes(**writtenWhole) : *written, writtenWhole->has_value());
  if (*writtenWhole) rememberWritten(path, std::move(**writtenWhole));
  showSaved(*written);
  return true;
}

void FileController::showSaved(const QByteArray& written) {
  const platform::LoadedPicture picture = ui_.services.pictures->loadBytes(written);
  if (!picture.ok()) return;
  ui_.session.showSaved(rasterFromPicture(picture.image, ui_.session.document().transparentColor()));
}

bool FileController::writeFile(const QString& path, const QByteArray& bytes) {
  if (bytes.isEmpty()) {
    reportError(0, "Nothing to write.");
    return false;
  }
  // All or nothing: a failed write leaves the old file whole (see FileWriter).
  if (const auto failed = ui_.services.writer->write(path, bytes)) {
    reportError(failed->code, failed->description);
    return false;
  }
  return true;
}

void FileController::reportError(int code, const QString& description) {
  ui_.services.messages->show(window_, QString("Error # %1 - %2").arg(code).arg(description),
                              QString(kProgramTitle), platform::Buttons::Ok, platform::Icon::Critical);
}

}  // namespace quillet::ui
