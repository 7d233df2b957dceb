#include "ui/io/file_controller.h"

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <algorithm>

#include "core/io/icon_file.h"
#include "core/io/icon_image_choice.h"
#include "core/session/editor_session.h"
#include "core/shell/language.h"
#include "core/shell/settings_keys.h"
#include "platform/app_paths.h"
#include "platform/file_reading.h"
#include "platform/picture_loader.h"
#include "platform/svg_drawing.h"
#include "ui/app/command_router.h"
#include "ui/app/main_form.h"
#include "ui/app/program_title.h"
#include "ui/cursor/hotspot_dialog.h"
#include "ui/document/grid_view.h"
#include "ui/document/picture_raster.h"
#include "ui/import/import_window.h"
#include "ui/io/dialog_place.h"
#include "ui/io/file_controller_parts.h"
#include "ui/io/file_names.h"
#include "ui/io/image_chooser_dialog.h"
#include "ui/io/save_options_dialog.h"
#include "ui/io/set_sources.h"
#include "ui/shell/localization.h"

namespace quillet::ui {

namespace {

constexpr const char* kScratchName = "temp.ico";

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

// An image's size as its data gives it, else as its record does (0: 256).
QSize listedSize(const IconImageInfo& info) {
  return {info.width > 0 ? info.width : (info.fields.width == 0 ? 256 : info.fields.width),
          info.height > 0 ? info.height : (info.fields.height == 0 ? 256 : info.fields.height)};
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
  matchSaveDepthTo(std::nullopt);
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
  openFile(answer->path, Errors::Report);
}

bool FileController::openFile(const QString& path, Errors errors) {
  // The file is read once: the picture and the header its size is told by
  // come from the same bytes, even when the file changes meanwhile.
  QString error;
  std::optional<QByteArray> bytes;
  {
    const BusyPointer busy;
    bytes = platform::readPictureFile(path, &error);
  }
  // What was read, so a save can tell when the file changed since.
  std::optional<FileOrigin> origin;
  if (bytes)
    if (const auto stamp = stampOf(path.toStdString(), bytesOf(*bytes)))
      origin = FileOrigin{path.toStdString(), *stamp};
  // A file of several images: the user picks one, which opens as a file of
  // its own; the file is remembered whole so a save can keep the others.
  std::optional<SourceIconFile> source;
  std::optional<int> depth;
  if (bytes && looksLikeIconFile(bytesOf(*bytes))) {
    const std::span<const std::uint8_t> file = bytesOf(*bytes);
    const IconImageList list = listIconImages(file);
    std::optional<std::size_t> opened = firstReadableImage(list);
    if (readableImageCount(list) > 1 && list.complete()) {
      opened = chooseImage(file, list, *opened);
      if (!opened) return false;  // the document stays as it was
      source = SourceIconFile{std::vector<std::uint8_t>(file.begin(), file.end()), *opened, path.toStdString()};
      bytes = asBytes(singleImageFileOf(file, list, *opened));
    }
    if (opened) {
      depth = saveDepthOf(list.images[*opened]);
      if (origin) {
        const QSize size = listedSize(list.images[*opened]);
        origin->imageWidth = size.width();
        origin->imageHeight = size.height();
        origin->otherImages = source.has_value();
      }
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
  // A cursor's hot spot belongs to its pixels as read, not to an area of them.
  std::optional<PixelPos> hotSpot;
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
    if (picture.hotSpot) hotSpot = PixelPos{picture.hotSpot->x(), picture.hotSpot->y()};
  }
  ui_.session.openPicture(opened, docSize.width, docSize.height, icoPathFor(path.toStdString()), hotSpot);
  ui_.session.setSourceIconFile(std::move(source));
  ui_.session.setOrigin(std::move(origin));
  matchSaveDepthTo(depth);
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
      const QSize size = listedSize(info);
      image.width = size.width();
      image.height = size.height();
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
  // The image offered first must be one that opens, so Enter opens it: the
  // first the loader read when the one meant cannot be.
  const auto decoded = [&images](std::size_t i) { return images[static_cast<qsizetype>(i)].error.isEmpty(); };
  if (preselected >= static_cast<std::size_t>(images.size()) || !decoded(preselected))
    preselected = firstReadableImage(list, decoded).value_or(preselected);
  // The user chooses at leisure: no hourglass over the dialog.
  const IdlePointer idle;
  platform::ImageChooser* chooser = ui_.services.imageChooser;
  DialogImageChooser own(ui_.texts, ui_.skin);
  if (!chooser) chooser = &own;
  const std::optional<int> chosen = chooser->choose(window_, images, static_cast<int>(preselected));
  if (!chosen || *chosen < 0 || *chosen >= images.size() || !images[*chosen].error.isEmpty()) return std::nullopt;
  return static_cast<std::size_t>(*chosen);
}

void FileController::matchSaveDepthTo(std::optional<int> imageDepth) {
  if (imageDepth) {
    if (!depthBeforeOpen_) depthBeforeOpen_ = ui_.session.saveBitDepth();
    ui_.session.setSaveBitDepth(*imageDepth);
  } else if (depthBeforeOpen_) {
    ui_.session.setSaveBitDepth(*depthBeforeOpen_);
    depthBeforeOpen_.reset();
  }
}

bool FileController::openFromOutside(const QString& path, Errors errors) {
  if (path.isEmpty() || !askSaveChanges()) return false;
  if (routeFor(path.toStdString()) == OpenRoute::FileIcon) return extractFile(path, errors);
  return openFile(path, errors);
}

// Errors of a drop are not told: the user dropped something, not asked for it.
void FileController::openDropped(const QString& path) { openFromOutside(path, Errors::Ignore); }

namespace {

// The absolute path of the file a command line names; empty when none.
QString fileNamedBy(const QStringList& args) {
  std::vector<std::string> parts;
  for (const QString& a : args) parts.push_back(a.toStdString());
  const auto named = commandLinePath(parts);
  return named ? QFileInfo(QString::fromStdString(resolveIgnoringCase(*named))).absoluteFilePath() : QString();
}

}  // namespace

void FileController::openCommandLine(const QStringList& args) { openFromOutside(fileNamedBy(args), Errors::Report); }

void FileController::openHandedOver(const QStringList& args) {
  // A modal dialog is in charge until it closes: the file waits for it.
  if (QApplication::activeModalWidget()) {
    QTimer::singleShot(200, this, [this, args] { openHandedOver(args); });
    emit handOverDeferred();
    return;
  }
  window_->showNormal();
  window_->raise();
  window_->activateWindow();
  openFromOutside(fileNamedBy(args), Errors::Report);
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

}  // namespace quillet::ui
