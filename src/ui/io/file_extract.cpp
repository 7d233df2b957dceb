#include "ui/io/file_controller.h"

#include <QFile>
#include <QImage>
#include <QMainWindow>
#include <algorithm>

#include "core/io/icon_file.h"
#include "core/io/icon_image_choice.h"
#include "core/io/pe_icons.h"
#include "core/session/editor_session.h"
#include "core/shell/settings_keys.h"
#include "platform/file_reading.h"
#include "platform/picture_loader.h"
#include "platform/shell.h"
#include "ui/app/program_title.h"
#include "ui/document/picture_raster.h"
#include "ui/io/dialog_place.h"
#include "ui/io/file_controller_parts.h"
#include "ui/io/file_names.h"

// Extract Icon: the icon a program carries, else the desktop's picture of
// the file's type.

namespace quillet::ui {

namespace {

// Extract Icon makes a document of this size.
constexpr int kExtractedSize = 32;

}  // namespace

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
  extractFile(answer->path, Errors::Report);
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

bool FileController::extractFile(const QString& path, Errors errors) {
  const BusyPointer busy;
  QImage picture;
  int side = kExtractedSize;
  std::optional<SourceIconFile> source;
  std::optional<int> depth;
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
        depth = saveDepthOf(info);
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
    depth.reset();
    side = kExtractedSize;
  }
  if (picture.width() > side || picture.height() > side)
    picture = picture.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  // A file with no picture at all leaves a blank document.
  const ColorRef transparent = ui_.session.document().transparentColor();
  const ImageRaster extracted = picture.isNull() ? ImageRaster() : rasterFromPicture(picture, transparent);
  ui_.session.openPicture(extracted, side, side, icoPathFor(path.toStdString()));
  ui_.session.setSourceIconFile(std::move(source));
  matchSaveDepthTo(depth);
  pushRecentFile(path);
  return true;
}

}  // namespace quillet::ui
