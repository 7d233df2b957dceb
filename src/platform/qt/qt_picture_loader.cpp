#include "platform/qt/qt_picture_loader.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>

#include "core/io/gif_check.h"
#include "core/io/dib_decoder.h"
#include "core/io/icon_file.h"
#include "core/io/jpeg_check.h"
#include "platform/file_reading.h"
#include "platform/qt/metafile_loader.h"
#include "platform/svg_drawing.h"

namespace quillet::platform {
namespace {

LoadedPicture failure(const QString& error) {
  LoadedPicture picture;
  picture.error = error;
  return picture;
}

LoadedPicture damaged(const QString& what) { return failure(QStringLiteral("The picture is damaged: %1").arg(what)); }

// Qt tells every failure to decode as "Unable to read image data": one over
// its allocation limit is told as too large, any other as damaged.
// `format` and `size` are taken before the read, which forgets them.
LoadedPicture refusedByQt(const QImageReader& reader, const QByteArray& format, QSize size) {
  if (reader.error() == QImageReader::UnsupportedFormatError)
    return failure(QStringLiteral("The file is not a picture Quillet reads"));
  const qint64 limitBytes = qint64(QImageReader::allocationLimit()) * 1024 * 1024;
  if (size.isValid() && limitBytes > 0 && qint64(size.width()) * size.height() * 4 > limitBytes)
    return failure(QStringLiteral("The picture is too large: %1 x %2 pixels, more than the %3 MB Quillet decodes")
                       .arg(size.width())
                       .arg(size.height())
                       .arg(QImageReader::allocationLimit()));
  return damaged(
      format.isEmpty()
          ? QStringLiteral("its image data cannot be decoded")
          : QStringLiteral("its %1 image data cannot be decoded").arg(QString::fromLatin1(format).toUpper()));
}

// Browsers show the logical screen outside a GIF's first image as
// transparent; Qt paints it with the background colour.
void clearOutside(QImage& image, const GifFrameArea& area) {
  const QRect inside = QRect(area.left, area.top, area.width, area.height) & image.rect();
  for (int y = 0; y < image.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    const bool rowInside = y >= inside.top() && y <= inside.bottom();
    const int from = rowInside ? inside.left() : image.width();
    const int to = rowInside ? inside.right() + 1 : image.width();
    std::fill(row, row + from, QRgb(0));
    std::fill(row + to, row + image.width(), QRgb(0));
  }
}

// Qt's readers refuse to allocate more than its limit (128 MB unless told),
// which a picture of 8000 x 8000 already passes. The limit is one for the
// whole program, so the clipboard's pictures, decoded by Qt, get it too:
// the largest picture at 4 bytes a pixel.
constexpr int kDecodeLimitMegabytes = static_cast<int>(qint64{kMaxPictureSide} * kMaxPictureSide * 4 / (1024 * 1024));

// A file whose header gave a size within ours may also need 16-bit channels
// (8 bytes a pixel), the largest format Qt's readers decode into: the limit
// is doubled while it is decoded. Decoding runs on the window thread only.
class WideDecodeLimit {
 public:
  WideDecodeLimit() : before_(QImageReader::allocationLimit()) {
    QImageReader::setAllocationLimit(std::max(before_, kDecodeLimitMegabytes * 2));
  }
  ~WideDecodeLimit() { QImageReader::setAllocationLimit(before_); }
  WideDecodeLimit(const WideDecodeLimit&) = delete;
  WideDecodeLimit& operator=(const WideDecodeLimit&) = delete;

 private:
  int before_;
};

QString tooLarge() {
  return QStringLiteral("The file is larger than %1 MB").arg(QtPictureLoader::kMaxFileBytes / (1024 * 1024));
}

// Alpha 128 and above becomes 255, below it 0: the top bit of the alpha
// decides. Branch-free, so the compiler can do several pixels at once.
void cutAlpha(QImage& image) {
  const int width = image.width();
  const int height = image.height();
  const qsizetype stride = image.bytesPerLine();
  uchar* const bits = image.bits();
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<QRgb*>(bits + y * stride);
    for (int x = 0; x < width; ++x) {
      const QRgb pixel = row[x];
      row[x] = (pixel & 0x00FFFFFFu) | ((0u - (pixel >> 31)) & 0xFF000000u);
    }
  }
}

// Whether a picture's partial alpha reaches the editor or is cut at half.
enum class Alpha { Keep, CutAtHalf };

// Everything leaves here as ARGB32 with straight alpha. The image comes in
// by value so that a decoded picture, ours alone, is converted where it
// lies: from RGB32 (every opaque file) the conversion only renames the
// format, and a picture without alpha needs no cut.
LoadedPicture finished(QImage image, Alpha alpha = Alpha::Keep) {
  const bool hasAlpha = image.hasAlphaChannel();
  image.convertTo(QImage::Format_ARGB32);
  if (image.isNull() || image.format() != QImage::Format_ARGB32)
    return failure(QStringLiteral("Not enough memory for the picture"));
  if (hasAlpha && alpha == Alpha::CutAtHalf) cutAlpha(image);
  LoadedPicture picture;
  picture.image = std::move(image);
  return picture;
}

LoadedPicture readWithQt(const QByteArray& bytes, std::span<const std::uint8_t> data) {
  // Qt's GIF reader draws broken image data as far as it goes, and its JPEG
  // reader fills a cut-off file with grey; both call that a success.
  std::optional<GifCheck> gif;
  if (looksLikeGif(data)) {
    gif = checkGif(data);
    if (!gif->ok()) return damaged(QString::fromStdString(gif->error));
  }
  if (looksLikeJpeg(data)) {
    const std::string cutOff = checkJpegEnd(data);
    if (!cutOff.empty()) return damaged(QString::fromStdString(cutOff));
  }
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  const QByteArray format = reader.format();
  // The size comes from the header: a picture too large is refused before
  // any of it is decoded.
  const QSize size = reader.size();
  if (size.isValid() && pictureIsTooLarge(size)) return failure(pictureTooLargeText(size));
  QImage image;
  std::optional<WideDecodeLimit> wide;  // only for a size checked above
  if (size.isValid()) wide.emplace();
  if (!reader.read(&image)) return refusedByQt(reader, format, size);
  wide.reset();
  LoadedPicture picture = finished(std::move(image));
  if (gif && picture.ok()) clearOutside(picture.image, gif->firstImage);
  return picture;
}

// Bitmaps, with a file header or bare, go through the core's decoder (Qt's
// refuses valid ones and gets some colours wrong), straight into the picture.
LoadedPicture readBitmap(std::span<const std::uint8_t> bytes) {
  const auto cannotRead = [](const std::string& why) {
    return failure(QStringLiteral("The bitmap cannot be read: %1").arg(QString::fromStdString(why)));
  };
  // A size the format allows but the editor does not open is told as the
  // other pictures' is; one the format cannot hold, by the decoder.
  if (const std::optional<DibDimensions> dims = readDibDimensions(bytes)) {
    const std::int64_t height = std::abs(dims->storedHeight);
    const QSize size(static_cast<int>(dims->width), static_cast<int>(height));
    if (dims->width > 0 && dims->width <= kMaxDibSide && height > 0 && height <= kMaxDibSide && pictureIsTooLarge(size))
      return failure(pictureTooLargeText(size));
  }
  const DibHeaderResult read = readDibHeader(bytes);
  if (!read.header) return cannotRead(read.error);
  QImage image(read.header->width, read.header->height, QImage::Format_ARGB32);
  if (image.isNull()) return failure(QStringLiteral("Not enough memory for the picture"));
  const DibPixelsResult pixels = decodeDibPixels(bytes, *read.header, reinterpret_cast<std::uint32_t*>(image.bits()),
                                                 static_cast<std::size_t>(image.bytesPerLine() / 4));
  if (!pixels.error.empty()) return cannotRead(pixels.error);
  return finished(std::move(image));
}

// Qt's own icon reader loses the mask at 24 bits and the hot spot, so icons
// and cursors go through the core's codec.
// A PNG entry Qt cannot decode counts as unreadable, so a later image opens
// in its place; the one decoded is kept, not decoded twice.
LoadedPicture readIcon(std::span<const std::uint8_t> bytes) {
  std::optional<LoadedPicture> decodedPng;
  const IconDecodeResult result = decodeIcon(bytes, [&decodedPng](const DecodedIcon& icon) -> std::optional<std::string> {
    if (icon.png.empty()) return std::nullopt;
    LoadedPicture png = pictureFromIcon(icon);
    if (!png.ok()) return "the PNG image is damaged";
    decodedPng = std::move(png);
    return std::nullopt;
  });
  if (!result.icon)
    return failure(QStringLiteral("The icon cannot be read: %1").arg(QString::fromStdString(result.error)));
  LoadedPicture picture = decodedPng ? std::move(*decodedPng) : pictureFromIcon(*result.icon);
  if (picture.ok()) picture.notice = QString::fromStdString(skippedImagesNotice(*result.icon));
  return picture;
}

// A drawing is drawn at its own size, but at least 256 pixels across so a
// set's large sizes have pixels to come from (they are drawn afresh anyway
// when the document came from a drawing).
LoadedPicture readSvg(const QByteArray& bytes) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  const QSize size = svgOpenSize(reader.size());
  if (size.isEmpty()) return damaged(QStringLiteral("the drawing has no size"));
  reader.setScaledSize(size);
  QImage image;
  if (!reader.read(&image)) return damaged(QStringLiteral("the drawing cannot be drawn"));
  return finished(std::move(image));
}

LoadedPicture fromMetafile(MetafilePicture metafile) {
  if (!metafile.error.isEmpty()) return failure(metafile.error);
  // A drawing's smoothed edges are no alpha the file holds: its shapes stay
  // solid, as they were drawn.
  return finished(std::move(metafile.image), Alpha::CutAtHalf);
}

}  // namespace

QString pictureTooLargeText(QSize size) {
  return QStringLiteral("The picture is too large: %1 x %2 pixels; Quillet opens pictures up to %3 x %3.")
      .arg(size.width())
      .arg(size.height())
      .arg(kMaxPictureSide);
}

LoadedPicture pictureFromIcon(const DecodedIcon& icon) {
  LoadedPicture picture;
  if (!icon.png.empty()) {
    // The size is the PNG's own, from its header: checked before decoding.
    if (pictureIsTooLarge(QSize(icon.width, icon.height))) return failure(pictureTooLargeText(QSize(icon.width, icon.height)));
    QImage png = QImage::fromData(QByteArrayView(icon.png.data(), qsizetype(icon.png.size())), "PNG");
    if (png.isNull()) return failure(QStringLiteral("The icon's PNG image is damaged"));
    picture = finished(std::move(png));
  } else {
    const auto count = static_cast<std::size_t>(icon.width) * static_cast<std::size_t>(icon.height);
    if (icon.width <= 0 || icon.height <= 0 || icon.pixels.size() != count || icon.transparent.size() != count ||
        (!icon.alpha.empty() && icon.alpha.size() != count))
      return failure(QStringLiteral("The icon cannot be read"));
    QImage image(icon.width, icon.height, QImage::Format_ARGB32);
    for (int y = 0; y < icon.height; ++y) {
      auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
      for (int x = 0; x < icon.width; ++x) {
        const std::size_t i = static_cast<std::size_t>(y) * icon.width + x;
        const QRgb rgb = toDisplayRgb(icon.pixels[i]) & 0x00FFFFFFu;
        // The alpha the file gives, where it gives one; else the mask's two levels.
        const QRgb alpha = !icon.alpha.empty() ? icon.alpha[i] : icon.transparent[i] ? 0u : 255u;
        row[x] = rgb | (alpha << 24);
      }
    }
    picture.image = std::move(image);
  }
  if (picture.ok() && icon.isCursor) picture.hotSpot = QPoint(icon.hotX, icon.hotY);
  return picture;
}

QtPictureLoader::QtPictureLoader() : QtPictureLoader(metafileModulePath()) {}

QtPictureLoader::QtPictureLoader(QString metafileModule) : metafileModule_(std::move(metafileModule)) {
  if (QImageReader::allocationLimit() < kDecodeLimitMegabytes) QImageReader::setAllocationLimit(kDecodeLimitMegabytes);
}

std::optional<QByteArray> readPictureFile(const QString& path, QString* error) {
  // The size the file has now spares reading a gigabyte only to refuse it;
  // one that grows past the limit while it is read is told by its length
  // (loadBytes).
  if (QFileInfo(path).size() > kMaxPictureFileBytes) {
    if (error) *error = tooLarge();
    return std::nullopt;
  }
  return readRegularFile(path, kMaxPictureFileBytes, error);
}

LoadedPicture QtPictureLoader::load(const QString& path) {
  QString error;
  const std::optional<QByteArray> bytes = readPictureFile(path, &error);
  if (!bytes) return failure(error);
  return loadBytes(*bytes);
}

LoadedPicture QtPictureLoader::loadBytes(const QByteArray& bytes) {
  if (bytes.isEmpty()) return failure(QStringLiteral("The file is empty"));
  if (bytes.size() > kMaxFileBytes) return failure(tooLarge());
  const std::span<const std::uint8_t> data(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                           static_cast<std::size_t>(bytes.size()));
  if (looksLikeIconFile(data)) return readIcon(data);
  if (looksLikeEnhancedMetafile(data)) return fromMetafile(drawMetafile(MetafileKind::Enhanced, bytes, metafileModule_));
  if (looksLikeWindowsMetafile(data)) return fromMetafile(drawMetafile(MetafileKind::Windows, bytes, metafileModule_));
  if (looksLikeBitmap(data)) return readBitmap(data);
  if (looksLikeSvg(bytes)) return readSvg(bytes);
  return readWithQt(bytes, data);
}

}  // namespace quillet::platform
