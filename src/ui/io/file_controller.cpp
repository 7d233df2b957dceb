#include "ui/io/file_controller.h"

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <algorithm>

#include "core/io/icon_file.h"
#include "core/io/icon_image_choice.h"
#include "core/io/pe_icons.h"
#include "core/session/editor_session.h"
#include "core/shell/language.h"
#include "core/shell/settings_keys.h"
#include "platform/app_paths.h"
#include "platform/file_reading.h"
#include "platform/picture_loader.h"
#include "platform/shell.h"
#include "platform/svg_drawing.h"
#include "ui/app/command_router.h"
#include "ui/app/main_form.h"
#include "ui/app/program_title.h"
#include "ui/cursor/hotspot_dialog.h"
#include "ui/document/grid_view.h"
#include "ui/document/picture_raster.h"
#include "ui/import/import_window.h"
#include "ui/io/dialog_place.h"
#include "ui/io/file_names.h"
#include "ui/io/image_chooser_dialog.h"
#include "ui/io/save_options_dialog.h"
#include "ui/io/set_sources.h"
#include "ui/shell/localization.h"

namespace quillet::ui {

namespace {

constexpr const char* kScratchName = "temp.ico";
// Extract Icon makes a document of this size.
constexpr int kExtractedSize = 32;

// The hourglass for as long as a command works.
struct BusyPointer {
  BusyPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~BusyPointer() { QApplication::restoreOverrideCursor(); }
  BusyPointer(const BusyPointer&) = delete;
  BusyPointer& operator=(const BusyPointer&) = delete;
};

// The hourglass lifted while the user answers a dialog, and put back.
struct IdlePointer {
  IdlePointer() {
    while (QApplication::overrideCursor()) {
      QApplication::restoreOverrideCursor();
      ++lifted;
    }
  }
  ~IdlePointer() {
    for (int i = 0; i < lifted; ++i) QApplication::setOverrideCursor(Qt::WaitCursor);
  }
  IdlePointer(const IdlePointer&) = delete;
  IdlePointer& operator=(const IdlePointer&) = delete;
  int lifted = 0;
};

QString fileNameOf(const std::string& path) {
  const QString p = QString::fromStdString(path);
  return p.mid(p.lastIndexOf('/') + 1);
}

// The file dialogs' texts: the language file's, English by default.
constexpr const char* kFileDialogSection = "FileDialogs";

QString dialogText(const Localization& texts, const char* key, const char* english) {
  return QString::fromStdString(texts.profile().getString(kFileDialogSection, key, english));
}

// Every kind of file the picture loader reads (it goes by the content, so
// these are only the names such files usually have), all of them first.
QList<platform::FileFilter> openFilters(const Localization& texts) {
  return {{dialogText(texts, "AllPictures", "All pictures"),
           "*.ico *.cur *.bmp *.dib *.png *.jpg *.jpeg *.gif *.wmf *.emf *.svg *.svgz"},
          {dialogText(texts, "IconsAndCursors", "Icons (*.ico;*.cur)"), "*.ico *.cur"},
          {dialogText(texts, "Bitmaps", "Images (*.bmp)"), "*.bmp *.dib"},
          {dialogText(texts, "Png", "PNG pictures (*.png)"), "*.png"},
          {dialogText(texts, "Jpeg", "JPEG pictures (*.jpg;*.jpeg)"), "*.jpg *.jpeg"},
          {dialogText(texts, "Gif", "GIF pictures (*.gif)"), "*.gif"},
          {dialogText(texts, "Metafiles", "Metafiles (*.wmf;*.emf)"), "*.wmf *.emf"},
          {dialogText(texts, "Svg", "SVG drawings (*.svg;*.svgz)"), "*.svg *.svgz"}};
}

QByteArray asBytes(const std::vector<std::uint8_t>& bytes) {
  return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

QString firstDroppedFile(const QMimeData* data) {
  if (!data || !data->hasUrls()) return {};
  const QList<QUrl> urls = data->urls();
  return !urls.isEmpty() && urls.front().isLocalFile() ? urls.front().toLocalFile() : QString();
}

}  // namespace

FileController::FileController(UiContext& ui, QMainWindow* window)
    : ui_(ui), window_(window), saveOptions_(std::make_unique<SaveOptions>(ui.texts, ui.skin)) {
  ui.router.add(Command::New, this, [this] { newImage(); });
  ui.router.add(Command::Open, this, [this] { open(); });
  ui.router.add(Command::Extract, this, [this] { extract(); });
  ui.router.add(Command::Save, this, [this] { save(); });
  ui.router.add(Command::SaveAs, this, [this] { saveAs(); });

  fileMenu_ = window->findChild<QMenu*>("mnuFile");
  if (QAction* first = window->findChild<QAction*>(QString::fromStdString(controlKey("mnuRecentFiles", 0)))) {
    recentItems_.append(first);
    connect(first, &QAction::triggered, this, [this] { openRecent(0); });
  }
  // A language change gives the items their language's captions; the list
  // shows the paths again afterwards.
  connect(&ui.texts, &Localization::changed, this, &FileController::loadRecentFiles);

  window->setAcceptDrops(true);
  window->installEventFilter(this);
  ui.form.grid->setAcceptDrops(true);
  ui.form.grid->installEventFilter(this);

  // A scratch icon still there was left by a copy that was killed; only one
  // copy runs at a time, so nothing uses it.
  const QString scratch = scratchIconPath();
  if (!scratch.isEmpty()) QFile::remove(scratch);
}

FileController::~FileController() { closeDialogs(); }

QString FileController::scratchIconPath() {
  const QString dir = platform::scratchDir();
  return dir.isEmpty() ? QString() : dir + "/" + kScratchName;
}

// ---- the question about unsaved edits ---------------------------------------------

bool FileController::askSaveChanges() { return settleUnsavedEdits(msg::SaveChanges, msg::SaveChangesTitle); }

bool FileController::confirmClose() { return settleUnsavedEdits(msg::SaveBeforeClose, msg::SaveBeforeCloseTitle); }

bool FileController::settleUnsavedEdits(int question, int title) {
  if (!ui_.session.document().modified()) return true;
  const auto answer = ui_.services.messages->show(window_, ui_.texts.message(question), ui_.texts.message(title),
                                                  platform::Buttons::YesNoCancel, platform::Icon::Question);
  if (answer == platform::Answer::Cancel) return false;
  // Going on after a Save As that did not save would drop the edits.
  return answer == platform::Answer::No || saveAs();
}

void FileController::closeDialogs() {
  saveOptions_->close();
  delete hotspot_;
  const QString scratch = scratchIconPath();
  if (!scratch.isEmpty()) QFile::remove(scratch);
}

// ---- New and Open ----------------------------------------------------------------

void FileController::newImage() {
  if (!askSaveChanges()) return;
  ui_.session.newImage();
  matchSaveDepthTo(false);
}

void FileController::open() {
  if (!askSaveChanges()) return;
  // The dialog's place and the recent files: one write of the settings.
  const platform::SettingsBatch batch(*ui_.services.settings);
  platform::FileRequest request;
  request.caption = dialogText(ui_.texts, "Open", "Open");
  request.filters = openFilters(ui_.texts);
  const DialogPlace place{settings::kOpenDir, settings::kOpenIndex};
  place.startFrom(request, *ui_.services.settings);
  const auto answer = ui_.services.files->openFile(window_, request);
  if (!answer) return;
  place.remember(*answer, *ui_.services.settings);
  // The history starts afresh only once the new picture is in.
  openFile(answer->path, true, Errors::Report);
}

bool FileController::openFile(const QString& path, bool clearHistory, Errors errors) {
  // The file is read once: the picture and the header its size is told by
  // come from the same bytes, even when the file changes meanwhile.
  QString error;
  std::optional<QByteArray> bytes;
  {
    const BusyPointer busy;
    bytes = platform::readPictureFile(path, &error);
  }
  // A file of several images: the user picks one, which opens as a file of
  // its own; the file is remembered whole so a save can keep the others.
  std::optional<SourceIconFile> source;
  bool alpha = false;
  if (bytes && looksLikeIconFile(bytesOf(*bytes))) {
    const std::span<const std::uint8_t> file = bytesOf(*bytes);
    const IconImageList list = listIconImages(file);
    if (readableImageCount(list) > 1 && list.complete()) {
      const std::optional<std::size_t> chosen = chooseImage(file, list, *firstReadableImage(list));
      if (!chosen) return false;  // the document stays as it was
      alpha = imageHasAlpha(list.images[*chosen]);
      source = SourceIconFile{std::vector<std::uint8_t>(file.begin(), file.end()), *chosen, path.toStdString()};
      bytes = asBytes(singleImageFileOf(file, list, *chosen));
    } else if (const auto first = firstReadableImage(list)) {
      alpha = imageHasAlpha(list.images[*first]);
    }
  }
  const BusyPointer busy;
  platform::LoadedPicture picture =
      bytes ? ui_.services.pictures->loadBytes(*bytes) : platform::LoadedPicture{{}, {}, error, {}};
  if (!picture.ok()) {
    if (errors == Errors::Report)
      ui_.services.messages->show(window_, "Error:" + picture.error, QString(kProgramTitle),
                                  platform::Buttons::Ok, platform::Icon::Critical);
    return false;
  }
  const QSize size = picture.image.size();
  IconSize docSize = openedImageSize(bytesOf(bytes->left(32)), path.toStdString(), size.width(), size.height());
  // A drawing's file is kept for icon sets, which draw each size afresh.
  const QByteArray drawing = platform::looksLikeSvg(*bytes) ? *bytes : QByteArray();
  bytes.reset();  // a large file is not held beside its picture
  docSize = {std::clamp(docSize.width, kMinImageSize, kMaxImageSize),
             std::clamp(docSize.height, kMinImageSize, kMaxImageSize)};
  const ColorRef transparent = ui_.session.document().transparentColor();
  ImageRaster opened;
  std::optional<SourcePicture> original;
  if (size.width() > kMaxImageSize || size.height() > kMaxImageSize) {
    // A large picture: the user picks an area of it, scaled to the document.
    ImportWindow import(ui_.services.messages, ui_.texts, ui_.skin, window_);
    // Icon sets make each size from the picture itself (see set_sources.h).
    const QImage kept = keptForSets(picture.image);
    // Moved in: the import works on the one decoded buffer.
    const auto chosen = import.choose(std::move(picture.image), docSize, transparent);
    if (!chosen) return false;  // the document stays as it was
    opened = *chosen;
    original = sourcePictureOf(kept, import.chosenArea(), drawing, size);
  } else {
    opened = rasterFromPicture(picture.image, transparent);
  }
  ui_.session.openPicture(opened, docSize.width, docSize.height, icoPathFor(path.toStdString()), clearHistory);
  ui_.session.setSourceIconFile(std::move(source));
  matchSaveDepthTo(alpha);
  ui_.session.setSourcePicture(std::move(original));
  pushRecentFile(path);
  // Told once the picture is in: it opened, only not quite as the file meant.
  if (!picture.notice.isEmpty())
    ui_.services.messages->show(window_, picture.notice, QString(kProgramTitle), platform::Buttons::Ok,
                                platform::Icon::Information);
  return true;
}

std::optional<std::size_t> FileController::chooseImage(std::span<const std::uint8_t> file, const IconImageList& list,
                                                       std::size_t preselected) {
  QList<platform::ChoosableImage> images;
  {
    const BusyPointer busy;
    for (const IconImageInfo& info : list.images) {
      platform::ChoosableImage image;
      image.width = info.width > 0 ? info.width : (info.fields.width == 0 ? 256 : info.fields.width);
      image.height = info.height > 0 ? info.height : (info.fields.height == 0 ? 256 : info.fields.height);
      image.bitCount = info.bitCount;
      image.png = info.png;
      if (list.type == IconFileType::Cursor) image.hotSpot = QPoint(info.fields.field4, info.fields.field6);
      image.error = QString::fromStdString(info.error);
      if (info.readable()) {
        const platform::LoadedPicture loaded =
            ui_.services.pictures->loadBytes(asBytes(singleImageFileOf(file, list, info.index)));
        if (loaded.ok())
          image.picture = loaded.image;
        else
          image.error = loaded.error;
      }
      images.append(image);
    }
  }
  // The user chooses at leisure: no hourglass over the dialog.
  const IdlePointer idle;
  platform::ImageChooser* chooser = ui_.services.imageChooser;
  DialogImageChooser own(ui_.texts, ui_.skin);
  if (!chooser) chooser = &own;
  const std::optional<int> chosen = chooser->choose(window_, images, static_cast<int>(preselected));
  if (!chosen || *chosen < 0 || *chosen >= images.size() || !images[*chosen].error.isEmpty()) return std::nullopt;
  return static_cast<std::size_t>(*chosen);
}

void FileController::matchSaveDepthTo(bool alpha) {
  if (alpha) {
    if (!depthBeforeAlpha_) depthBeforeAlpha_ = ui_.session.saveBitDepth();
    ui_.session.setSaveBitDepth(32);
  } else if (depthBeforeAlpha_) {
    ui_.session.setSaveBitDepth(*depthBeforeAlpha_);
    depthBeforeAlpha_.reset();
  }
}

void FileController::extract() {
  if (!askSaveChanges()) return;
  const platform::SettingsBatch batch(*ui_.services.settings);
  platform::FileRequest request;
  request.caption = dialogText(ui_.texts, "Extract", "Extract Icon");
  request.filters = {{dialogText(ui_.texts, "AllFiles", "All Files (*.*)"), "*"}};
  const DialogPlace place{settings::kExtractDir, settings::kExtractIndex};
  place.startFrom(request, *ui_.services.settings);
  // A cancel leaves the document, its history and its unsaved edits alone.
  const auto answer = ui_.services.files->openFile(window_, request);
  if (!answer) return;
  place.remember(*answer, *ui_.services.settings);
  extractFile(answer->path, true, Errors::Report);
}

namespace {

// The icons a program carries: its first icon group whole, and the one
// image of it that suits the document best. Neither for other files, nor for
// programs without icons that read.
struct ProgramIcons {
  std::optional<std::vector<std::uint8_t>> group;
  std::optional<std::vector<std::uint8_t>> best;
};

ProgramIcons programIcons(QFile& file) {
  if (!looksLikeProgram(bytesOf(file.peek(2)))) return {};
  // Programs can be large: mapped, only the pages the reader touches are read.
  const qint64 size = file.size();
  uchar* mapped = size > 0 ? file.map(0, size) : nullptr;
  QByteArray read;
  if (!mapped) read = file.readAll();
  const std::span<const std::uint8_t> bytes =
      mapped ? std::span<const std::uint8_t>(mapped, static_cast<std::size_t>(size)) : bytesOf(read);
  ProgramIcons icons{iconGroupFileFromProgram(bytes, nullptr), iconFileFromProgram(bytes, nullptr)};
  if (mapped) file.unmap(mapped);
  return icons;
}

// The group's image that `best` holds: what Extract Icon opened before the
// group's images could be chosen.
std::size_t imageHeldBy(const std::vector<std::uint8_t>& group, const IconImageList& list,
                        const std::optional<std::vector<std::uint8_t>>& best) {
  const std::optional<IconImageEntry> entry = best ? entryDataOf(*best) : std::nullopt;
  if (entry) {
    for (const IconImageInfo& info : list.images) {
      if (!info.dataInFile || info.size != entry->data.size()) continue;
      if (std::equal(entry->data.begin(), entry->data.end(), group.begin() + info.offset)) return info.index;
    }
  }
  return firstReadableImage(list).value_or(0);
}

}  // namespace

bool FileController::extractFile(const QString& path, bool clearHistory, Errors errors) {
  const BusyPointer busy;
  QImage picture;
  int side = kExtractedSize;
  std::optional<SourceIconFile> source;
  bool alpha = false;
  // Devices, pipes and sockets could block or never end: they are not
  // opened. A folder is not read either: the desktop's picture stands for it.
  const platform::FileKind kind = platform::fileKind(path);
  if (kind == platform::FileKind::Other) {
    if (errors == Errors::Report)
      ui_.services.messages->show(window_, "Error:" + platform::notARegularFile(), QString(kProgramTitle),
                                  platform::Buttons::Ok, platform::Icon::Critical);
    return false;
  }
  if (kind != platform::FileKind::Folder) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
      if (errors == Errors::Report)
        ui_.services.messages->show(window_,
                                    "Error:" + QString("The file cannot be opened (%1)").arg(file.errorString()),
                                    QString(kProgramTitle), platform::Buttons::Ok, platform::Icon::Critical);
      return false;
    }
    ProgramIcons icons = programIcons(file);
    QByteArray icon = icons.best ? asBytes(*icons.best) : QByteArray();
    if (icons.group) {
      // A group of several images: the user picks one, and the group is
      // kept, so Save As can write it whole as one icon file.
      const IconImageList list = listIconImages(*icons.group);
      if (readableImageCount(list) > 1 && list.complete()) {
        const std::size_t offered = imageHeldBy(*icons.group, list, icons.best);
        const auto chosen = chooseImage(*icons.group, list, offered);
        if (!chosen) return false;  // the document stays as it was
        const IconImageInfo& info = list.images[*chosen];
        icon = asBytes(singleImageFileOf(*icons.group, list, *chosen));
        alpha = imageHasAlpha(info);
        // The image offered first opens as Extract Icon has always opened
        // it; another square image the document can hold keeps its size, so
        // a save puts it back at that size.
        if (*chosen != offered && info.width == info.height && info.width >= kMinImageSize &&
            info.width <= kMaxImageSize)
          side = info.width;
        source = SourceIconFile{std::move(*icons.group), *chosen, {}};
      }
    }
    if (!icon.isEmpty()) {
      const platform::LoadedPicture loaded = ui_.services.pictures->loadBytes(icon);
      if (loaded.ok()) picture = loaded.image;
    }
  }
  if (picture.isNull()) {
    picture = ui_.services.shellIcons->iconFor(path, kExtractedSize);
    source.reset();
    alpha = false;
    side = kExtractedSize;
  }
  if (picture.width() > side || picture.height() > side)
    picture = picture.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  // A file with no picture at all leaves a blank document.
  const ColorRef transparent = ui_.session.document().transparentColor();
  const ImageRaster extracted = picture.isNull() ? ImageRaster() : rasterFromPicture(picture, transparent);
  ui_.session.openPicture(extracted, side, side, icoPathFor(path.toStdString()), clearHistory);
  ui_.session.setSourceIconFile(std::move(source));
  matchSaveDepthTo(alpha);
  pushRecentFile(path);
  return true;
}

bool FileController::openOrExtract(const QString& path, bool clearHistory, Errors errors) {
  if (routeFor(path.toStdString()) == OpenRoute::FileIcon) return extractFile(path, clearHistory, errors);
  return openFile(path, clearHistory, errors);
}

void FileController::openDropped(const QString& path) {
  if (path.isEmpty()) return;
  openOrExtract(path, false, Errors::Ignore);
}

namespace {

// The absolute path of the file a command line names; empty when none.
QString fileNamedBy(const QStringList& args) {
  std::vector<std::string> parts;
  for (const QString& a : args) parts.push_back(a.toStdString());
  const auto named = commandLinePath(parts);
  return named ? QFileInfo(QString::fromStdString(resolveIgnoringCase(*named))).absoluteFilePath() : QString();
}

}  // namespace

void FileController::openCommandLine(const QStringList& args) {
  const QString path = fileNamedBy(args);
  if (!path.isEmpty()) openOrExtract(path, false, Errors::Report);
}

void FileController::openHandedOver(const QStringList& args) {
  // A modal dialog is in charge until it closes: the file waits for it.
  if (QApplication::activeModalWidget()) {
    QTimer::singleShot(200, this, [this, args] { openHandedOver(args); });
    return;
  }
  window_->showNormal();
  window_->raise();
  window_->activateWindow();
  openDropped(fileNamedBy(args));
}

bool FileController::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::DragEnter) {
    auto* enter = static_cast<QDragEnterEvent*>(event);
    if (!firstDroppedFile(enter->mimeData()).isEmpty()) {
      enter->acceptProposedAction();
      return true;
    }
  } else if (event->type() == QEvent::Drop) {
    auto* drop = static_cast<QDropEvent*>(event);
    const QString path = firstDroppedFile(drop->mimeData());
    if (!path.isEmpty()) {
      drop->acceptProposedAction();
      // After the drop's own events: the drag source is not left waiting.
      QTimer::singleShot(0, this, [this, path] { openDropped(path); });
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

// ---- Save and Save As --------------------------------------------------------------

bool FileController::save() {
  const QString path = QString::fromStdString(ui_.session.document().path());
  bool saved = false;
  switch (saveKindFor(path.toStdString())) {
    case SaveKind::Icon: saved = saveIcon(path, otherImagesOnSave(path, IconFileType::Icon)); break;
    case SaveKind::Bitmap: saved = saveBitmap(path); break;
    case SaveKind::Cursor: saved = saveCursor(path, otherImagesOnSave(path, IconFileType::Cursor)); break;
    // Untitled, or a name Save cannot tell the kind of: ask where and how.
    case SaveKind::None: return saveAs();
  }
  if (saved) ui_.session.markSaved();
  return saved;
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

  bool saved = false;
  switch (answer->filterIndex) {
    case 2: saved = saveBitmap(answer->path); break;
    case 3: {
      const auto trueColor = ui_.services.messages->show(window_, ui_.texts.message(msg::CursorColors),
                                                         ui_.texts.message(msg::CursorColorsTitle),
                                                         platform::Buttons::YesNo, platform::Icon::Question);
      ui_.session.setSaveBitDepth(trueColor == platform::Answer::Yes ? 24 : 1);
      depthBeforeAlpha_.reset();
      // The hot-spot dialog offers to keep the other images.
      saved = saveCursor(answer->path,
                         hasOtherImages(IconFileType::Cursor) ? OtherImages::Offer : OtherImages::Drop);
      break;
    }
    default: {
      bool keep = true;
      const bool offered = hasOtherImages(IconFileType::Icon);
      const std::optional<int> depth = saveOptions_->ask(window_, offered ? &keep : nullptr);
      if (!depth) return false;
      ui_.session.setSaveBitDepth(*depth);
      depthBeforeAlpha_.reset();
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

bool FileController::saveIcon(const QString& path, OtherImages others) {
  const BusyPointer busy;
  const Document& doc = ui_.session.document();
  const std::vector<std::uint8_t> single = encodeIcon(doc.raster(), doc.transparentColor(), ui_.session.saveBitDepth());
  std::optional<std::vector<std::uint8_t>> whole;
  if (others == OtherImages::Keep && !single.empty()) {
    whole = withOtherImages(single);
    if (!whole) return false;
  }
  if (!writeFile(path, asBytes(whole ? *whole : single))) return false;
  ui_.session.setDocumentPath(path.toStdString());
  if (whole) rememberWritten(path, std::move(*whole));
  // The edited image alone shows what the file now holds of it.
  showSaved(asBytes(single));
  return true;
}

bool FileController::saveBitmap(const QString& path) {
  const BusyPointer busy;
  const Document& doc = ui_.session.document();
  if (!writeFile(path, asBytes(encodeBmp24(doc.raster(), doc.transparentColor())))) return false;
  ui_.session.setDocumentPath(path.toStdString());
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
  if (hotspot_->run(shown.image, writeCursor) != HotspotDialog::Result::Ok) return false;
  ui_.session.setDocumentPath(path.toStdString());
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

// ---- recent files ----------------------------------------------------------------

void FileController::pushRecentFile(const QString& path) {
  // The list moves down as a whole, in one write: never half shifted.
  const platform::SettingsBatch batch(*ui_.services.settings);
  loadRecentFiles();
  recent_ = withRecentFile(recent_, path.toStdString());
  for (int i = 0; i < kRecentFileCount; ++i)
    ui_.services.settings->save(settings::kRecentSection, QString::number(i),
                                QString::fromStdString(recent_[static_cast<std::size_t>(i)]));
  loadRecentFiles();
}

void FileController::loadRecentFiles() {
  for (int i = 0; i < kRecentFileCount; ++i) {
    if (i >= recentItems_.size()) {
      if (!fileMenu_ || recentItems_.isEmpty()) return;
      auto* item = new QAction(fileMenu_);
      item->setObjectName(QString::fromStdString(controlKey("mnuRecentFiles", i)));
      // After the item before it.
      const QList<QAction*> actions = fileMenu_->actions();
      const qsizetype at = actions.indexOf(recentItems_.back());
      fileMenu_->insertAction(at + 1 < actions.size() ? actions[at + 1] : nullptr, item);
      connect(item, &QAction::triggered, this, [this, i] { openRecent(i); });
      recentItems_.append(item);
    }
    const QString entry = ui_.services.settings->get(settings::kRecentSection, QString::number(i));
    recent_[static_cast<std::size_t>(i)] = entry.toStdString();
    QAction* item = recentItems_[i];
    // A path is shown as it is: an "&" in it marks no shortcut.
    item->setText(QString(entry).replace('&', "&&"));
    item->setVisible(!entry.isEmpty());
    item->setEnabled(true);
  }
  if (!recentItems_.isEmpty() && recent_[0].empty()) {
    QAction* placeholder = recentItems_.front();
    placeholder->setText("Recent Files");
    placeholder->setVisible(true);
    placeholder->setEnabled(false);
  }
}

void FileController::openRecent(int index) {
  if (index < 0 || index >= kRecentFileCount || recent_[static_cast<std::size_t>(index)].empty()) return;
  // A program listed there gives its icon again.
  openOrExtract(QString::fromStdString(recent_[static_cast<std::size_t>(index)]), false, Errors::Report);
}

}  // namespace quillet::ui
