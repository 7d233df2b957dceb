#include "cli/picture_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QImage>
#include <QRect>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <system_error>

#include "core/cursor/ani_file.h"
#include "core/io/pe_icons.h"
#include "platform/qt/qt_picture_loader.h"
#include "platform/svg_drawing.h"

namespace quillet::cli {

namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

RgbaImage fromQImage(const QImage& source) {
  const QImage image = source.convertToFormat(QImage::Format_RGBA8888);
  RgbaImage out;
  out.width = image.width();
  out.height = image.height();
  const std::size_t rowBytes = static_cast<std::size_t>(out.width) * 4;
  out.rgba.resize(rowBytes * static_cast<std::size_t>(out.height));
  for (int y = 0; y < out.height; ++y) {
    std::memcpy(out.rgba.data() + rowBytes * static_cast<std::size_t>(y), image.constScanLine(y), rowBytes);
  }
  return out;
}

PictureResult fail(std::string why) { return {std::nullopt, std::move(why)}; }

// Pictures are read as the editor reads them: the same checks, size limit,
// alpha and words. Metafiles come through the editor's module, loaded only
// when one is read.
platform::QtPictureLoader& pictureLoader() {
  static platform::QtPictureLoader loader;
  return loader;
}

PictureResult fromLoaded(const platform::LoadedPicture& loaded) {
  if (!loaded.ok()) return fail(loaded.error.toStdString());
  InputPicture picture;
  picture.image = fromQImage(loaded.image);
  if (loaded.hotSpot) {
    picture.hasHotSpot = true;
    picture.hotX = loaded.hotSpot->x();
    picture.hotY = loaded.hotSpot->y();
  }
  return {std::move(picture), {}};
}

QByteArray asQByteArray(std::span<const std::uint8_t> bytes) {
  return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

bool isAni(const std::vector<std::uint8_t>& bytes) {
  return bytes.size() >= 12 && std::memcmp(bytes.data(), "RIFF", 4) == 0 &&
         std::memcmp(bytes.data() + 8, "ACON", 4) == 0;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> readWholeFile(const std::filesystem::path& path, std::string& error) {
  std::error_code code;
  if (std::filesystem::is_directory(path, code)) {
    error = "it is a folder";
    return std::nullopt;
  }
  const std::uintmax_t size = std::filesystem::file_size(path, code);
  if (code) {
    error = code.message();
    return std::nullopt;
  }
  if (size > kMaxInputBytes) {
    error = "the file is too large";
    return std::nullopt;
  }
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) {
    error = std::strerror(errno);
    return std::nullopt;
  }
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  if (std::fread(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) {
    error = "the file cannot be read";
    return std::nullopt;
  }
  return bytes;
}

std::optional<std::vector<std::uint8_t>> readInput(const std::string& path, Failures& failures) {
  std::string why;
  auto bytes = readWholeFile(path, why);
  if (!bytes) failures.report(path, why);
  return bytes;
}

std::optional<RgbaImage> renderSvg(const QByteArray& svg, int width, int height) {
  if (width < 1 || height < 1) return std::nullopt;
  const QSize size(width, height);
  const QImage image = platform::renderSvgArea(svg, size, QRect(QPoint(0, 0), size), size);
  if (image.isNull()) return std::nullopt;
  return fromQImage(image);
}

PictureResult decodePicture(const std::vector<std::uint8_t>& bytes) {
  if (isAni(bytes)) {
    const AniDecodeResult ani = decodeAni(bytes);
    if (!ani.cursor) return fail(ani.error);
    return fromLoaded(platform::pictureFromIcon(ani.cursor->frames.front()));
  }
  if (looksLikeProgram(bytes)) {
    std::string why;
    const auto icon = iconGroupFileFromProgram(bytes, &why);
    if (!icon) return fail(why);
    return fromLoaded(pictureLoader().loadBytes(asQByteArray(*icon)));
  }
  const QByteArray data = asQByteArray(bytes);
  PictureResult result = fromLoaded(pictureLoader().loadBytes(data));
  // A drawing is kept to be drawn afresh at each size of a set.
  if (result.picture && platform::looksLikeSvg(data)) result.picture->svg = data;
  return result;
}

}  // namespace quillet::cli
