#include "platform/qt/qt_picture_loader.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <algorithm>
#include <optional>
#include <span>

#include "core/io/icon_file.h"
#include "platform/file_reading.h"
#include "platform/qt/metafile_loader.h"

namespace quillet::platform {
namespace {

LoadedPicture failure(const QString& error) {
  LoadedPicture picture;
  picture.error = error;
  return picture;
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

// The editor knows only opaque and transparent pixels: everything leaves here
// as ARGB32 with alpha 0 or 255, cut at half. The image comes in by value so
// that a decoded picture, ours alone, is converted and cut where it lies:
// from RGB32 (every opaque file) the conversion only renames the format, and
// a picture without alpha needs no cut.
LoadedPicture finished(QImage image) {
  const bool hasAlpha = image.hasAlphaChannel();
  image.convertTo(QImage::Format_ARGB32);
  if (image.isNull() || image.format() != QImage::Format_ARGB32)
    return failure(QStringLiteral("Not enough memory for the picture"));
  if (hasAlpha) cutAlpha(image);
  LoadedPicture picture;
  picture.image = std::move(image);
  return picture;
}

LoadedPicture readWithQt(const QByteArray& bytes, std::span<const std::uint8_t> data) {
  // Qt's bitmap reader fills a cut-off pixel array with black and succeeds.
  if (!bitmapFileIsComplete(data)) return failure(QStringLiteral("The bitmap is truncated"));
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  // The size comes from the header: a picture too large is refused before
  // any of it is decoded.
  const QSize size = reader.size();
  if (size.isValid() && pictureIsTooLarge(size)) return failure(pictureTooLargeText(size));
  QImage image;
  std::optional<WideDecodeLimit> wide;  // only for a size checked above
  if (size.isValid()) wide.emplace();
  if (reader.read(&image)) return finished(std::move(image));
  if (reader.error() == QImageReader::UnsupportedFormatError)
    return failure(QStringLiteral("The file is not a picture in a format Quillet reads"));
  return failure(QStringLiteral("The picture is damaged (%1)").arg(reader.errorString()));
}

// Qt's own icon reader loses the mask at 24 bits and the hot spot, so icons
// and cursors go through the core's codec.
LoadedPicture readIcon(std::span<const std::uint8_t> bytes) {
  const IconDecodeResult result = decodeIcon(bytes);
  if (!result.icon)
    return failure(QStringLiteral("The icon cannot be read: %1").arg(QString::fromStdString(result.error)));
  return pictureFromIcon(*result.icon);
}

LoadedPicture fromMetafile(MetafilePicture metafile) {
  if (!metafile.error.isEmpty()) return failure(metafile.error);
  return finished(std::move(metafile.image));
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
    QImage png = QImage::fromData(QByteArrayView(icon.png.data(), qsizetype(icon.png.size())), "PNG");
    if (png.isNull()) return failure(QStringLiteral("The icon's PNG image is damaged"));
    picture = finished(std::move(png));
  } else {
    const auto count = static_cast<std::size_t>(icon.width) * static_cast<std::size_t>(icon.height);
    if (icon.width <= 0 || icon.height <= 0 || icon.pixels.size() != count || icon.transparent.size() != count)
      return failure(QStringLiteral("The icon cannot be read"));
    QImage image(icon.width, icon.height, QImage::Format_ARGB32);
    for (int y = 0; y < icon.height; ++y) {
      auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
      for (int x = 0; x < icon.width; ++x) {
        const std::size_t i = static_cast<std::size_t>(y) * icon.width + x;
        const QRgb rgb = toDisplayRgb(icon.pixels[i]) & 0x00FFFFFFu;
        row[x] = icon.transparent[i] ? rgb : rgb | 0xFF000000u;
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
  return readWithQt(bytes, data);
}

}  // namespace quillet::platform
