/*
 * The Save Icon Set and Save Cursor Set commands both run saveSet, which first asks the set dialog
 * for sizes, options and, for a cursor, a hot spot, then asks where to save, then fills
 * IconSetSources from the session and has buildIconSet make one file, written in a single call.
 * The dialog is made on first use and reused. The hot spot typed last is kept in lastHotX_ and
 * lastHotY_ for documents that have none. A cancel in either dialog writes nothing, though a
 * cursor's hot spot is already the document's once the set dialog is accepted.
 */
#include "ui/io/icon_set_controller.h"

#include "core/io/icon_directory.h"
#include "core/session/editor_session.h"
#include "platform/dialogs.h"
#include "platform/file_writer.h"
#include "platform/message_boxes.h"
#include "ui/app/command_router.h"
#include "ui/app/program_title.h"
#include "ui/shell/localization.h"

namespace quillet::ui {

namespace {

// Looks the text up in the profile's FileDialogs section, passing the English text as the default.
QString fileDialogText(const Localization& texts, const char* key, const char* english) {
  return QString::fromStdString(texts.profile().getString("FileDialogs", key, english));
}

// The document's name with the set's extension, for the save dialog.
QString proposedName(const std::string& documentPath, IconFileType type) {
  // For example "art/app.png" as a cursor set gives "app.cur". A path with no "/" is used whole,
  // because lastIndexOf gives -1 and mid(0) keeps everything.
  QString name = QString::fromStdString(documentPath);
  name = name.mid(name.lastIndexOf('/') + 1);
  // Requiring dot > 0 keeps a name that starts with a dot, so ".hidden" becomes ".hidden.ico". An
  // empty path gives an empty name, and no name is proposed.
  if (const auto dot = name.lastIndexOf('.'); dot > 0) name.truncate(dot);
  if (name.isEmpty()) return {};
  return name + (type == IconFileType::Cursor ? ".cur" : ".ico");
}

}  // namespace

IconSetController::IconSetController(UiContext& ui, QWidget* dialogOwner) : ui_(ui), owner_(dialogOwner) {
  ui.router.add(Command::SaveIconSet, this, [this] { saveSet(IconFileType::Icon); });
  ui.router.add(Command::SaveCursorSet, this, [this] { saveSet(IconFileType::Cursor); });
}

// The dialog reads the language and the skin, which go with the window.
IconSetController::~IconSetController() { delete dialog_; }

void IconSetController::saveSet(IconFileType type) {
  const Document& doc = ui_.session.document();
  const std::optional<SourceIconFile>& kept = ui_.session.sourceIconFile();
  const bool cursor = type == IconFileType::Cursor;

  // A cursor starts at the document's hot spot (the opened cursor's own, or
  // the one set last), else at the one typed here last; the one chosen
  // becomes the document's.
  const std::optional<PixelPos> documentHotSpot = ui_.session.hotSpot();
  // The document's hot spot wins over the remembered one, and both coordinates come from the same
  // source.
  const int hotX = documentHotSpot ? documentHotSpot->x : lastHotX_;
  const int hotY = documentHotSpot ? documentHotSpot->y : lastHotY_;
  if (!dialog_) dialog_ = new IconSetDialog(ui_.texts, ui_.skin, owner_);
  // The document's size bounds the hot-spot boxes, so the choice lies inside the image.
  const std::optional<IconSetChoice> choice = dialog_->ask(cursor, hotX, hotY, doc.width(), doc.height());
  if (!choice) return;
  if (cursor) {
    lastHotX_ = choice->hotX;
    lastHotY_ = choice->hotY;
    // This is set before the save dialog, so a cancel there still leaves the chosen hot spot on
    // the document.
    ui_.session.setHotSpot(PixelPos{choice->hotX, choice->hotY});
  }

  platform::FileRequest request;
  request.caption = cursor ? fileDialogText(ui_.texts, "SaveCursorSet", "Save Cursor Set")
                           : fileDialogText(ui_.texts, "SaveIconSet", "Save Icon Set");
  request.filters = {cursor ? platform::FileFilter{fileDialogText(ui_.texts, "Cursors", "Cursors (*.cur)"), "*.cur"}
                            : platform::FileFilter{fileDialogText(ui_.texts, "Icons", "Icons (*.ico)"), "*.ico"}};
  const QString documentPath = QString::fromStdString(doc.path());
  // With no "/" in the path the folder is empty: -1 + 1 gives left(0).
  request.folder = documentPath.left(documentPath.lastIndexOf('/') + 1);
  request.fileName = proposedName(doc.path(), type);
  const auto answer = ui_.services.files->saveFile(owner_, request);
  if (!answer) return;

  IconSetSources sources;
  // Only with a kept file does buildIconSet get the image the document was edited from, along with
  // its index in that file.
  if (kept) {
    sources.keptFile = kept->bytes;
    sources.editedKeptIndex = kept->editedIndex;
  }
  if (const std::optional<SourcePicture>& picture = ui_.session.sourcePicture()) {
    sources.picture = picture->picture;
    sources.drawing = picture->drawing;
  }
  sources.document = rgbaFromRaster(doc.raster(), doc.transparentColor());
  sources.hotX = choice->hotX;
  sources.hotY = choice->hotY;
  IconSetOptions options;
  options.type = type;
  options.sizes = choice->sizes;
  options.pngAbove64 = choice->pngAbove64;
  options.extraEightBit = choice->extraEightBit;
  options.upscale = choice->upscale;
  const IconSetResult set = buildIconSet(sources, options, doc.transparentColor());

  const auto report = [this](int code, const QString& description) {
    ui_.services.messages->show(owner_, QString("Error # %1 - %2").arg(code).arg(description), QString(kProgramTitle),
                                platform::Buttons::Ok, platform::Icon::Critical);
  };
  // An empty file is how buildIconSet reports failure, and set.error then says why.
  if (set.file.empty()) {
    report(0, QString::fromStdString(set.error));
    return;
  }
  // All or nothing: a failed write leaves an old file whole.
  const QByteArray bytes(reinterpret_cast<const char*>(set.file.data()), static_cast<qsizetype>(set.file.size()));
  // write returns a failure only when the write failed, and then the code and text are shown.
  if (const auto failed = ui_.services.writer->write(answer->path, bytes)) report(failed->code, failed->description);
}

}  // namespace quillet::ui
