#include "platform/qt/metafile_renderer.h"

#include <emf2svg.h>

#include <QPainter>
#include <QSvgRenderer>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "platform/qt/wmf_svg.h"

namespace quillet::platform {
namespace {

constexpr quint32 kPlaceableKey = 0x9AC6CDD7;
constexpr qsizetype kPlaceableHeaderBytes = 22;
constexpr qsizetype kStandardHeaderBytes = 18;
constexpr quint16 kStandardHeaderWords = 9;
constexpr qsizetype kWmfRecordHeaderBytes = 6;  // size in words (32 bits), function (16 bits)
constexpr quint16 kMetaEof = 0x0000;

constexpr qsizetype kEmfHeaderBytes = 88;
constexpr qsizetype kEmfSignatureOffset = 40;
constexpr quint32 kEmfSignature = 0x464D4520;  // " EMF" read little-endian
constexpr quint32 kEmrHeader = 1;
constexpr quint32 kEmrEof = 14;
constexpr qsizetype kEmfRecordHeaderBytes = 8;  // type, size in bytes

// A little-endian value at an offset the caller has checked against the size.
// A null array's data is Qt's shared one-byte empty string; optimising with the
// sanitizers on, GCC 12 follows that path (the size checks rule it out, which
// it cannot see) and warns that the read runs past it. Leaving the null array
// out here ends that path, so the warning goes without being silenced.
template <typename T>
T littleEndianAt(const QByteArray& bytes, qsizetype at) {
  if (bytes.isNull()) return 0;
  return qFromLittleEndian<T>(bytes.constData() + at);
}
quint16 le16(const QByteArray& bytes, qsizetype at) { return littleEndianAt<quint16>(bytes, at); }
quint32 le32(const QByteArray& bytes, qsizetype at) { return littleEndianAt<quint32>(bytes, at); }
qint32 les32(const QByteArray& bytes, qsizetype at) { return littleEndianAt<qint32>(bytes, at); }

MetafilePicture failure(const QString& error) { return {QImage(), error}; }

// Where the records end, checked by us before a library sees them: both
// libraries are old C code, and a record size that points past the data is the
// classic way in for a crafted file.
struct Layout {
  qsizetype length = 0;  // up to and including the end-of-file record
  QString error;
};

Layout damaged(const QString& what) { return {0, what}; }

Layout checkWindowsMetafile(const QByteArray& bytes) {
  Layout layout;
  qsizetype pos = 0;
  if (bytes.size() >= 4 && le32(bytes, 0) == kPlaceableKey) {
    if (bytes.size() < kPlaceableHeaderBytes) {
      layout.error = QStringLiteral("The metafile is truncated");
      return layout;
    }
    // libwmf divides by the units per inch unchecked.
    if (le16(bytes, 14) == 0) {
      layout.error = QStringLiteral("The metafile's header gives no units per inch");
      return layout;
    }
    pos = kPlaceableHeaderBytes;
  }
  if (bytes.size() - pos < kStandardHeaderBytes) {
    layout.error = QStringLiteral("The metafile is truncated");
    return layout;
  }
  const quint16 type = le16(bytes, pos);
  if ((type != 1 && type != 2) || le16(bytes, pos + 2) != kStandardHeaderWords) {
    layout.error = QStringLiteral("The metafile's header is damaged");
    return layout;
  }
  pos += kStandardHeaderBytes;
  while (bytes.size() - pos >= kWmfRecordHeaderBytes) {
    // A record counts at least its own size and function: 3 words.
    const quint32 words = le32(bytes, pos);
    if (words < 3 || words > static_cast<quint64>(bytes.size() - pos) / 2) {
      layout.error = QStringLiteral("The metafile has a record that does not fit in the file");
      return layout;
    }
    const quint16 function = le16(bytes, pos + 4);
    pos += static_cast<qsizetype>(words) * 2;
    if (function == kMetaEof) {
      layout.length = pos;
      return layout;
    }
  }
  layout.error = QStringLiteral("The metafile is truncated");
  return layout;
}

Layout checkEnhancedMetafile(const QByteArray& bytes) {
  const quint32 headerBytes = le32(bytes, 4);
  if (headerBytes < kEmfHeaderBytes || headerBytes % 4 != 0 || headerBytes > static_cast<quint64>(bytes.size()))
    return damaged(QStringLiteral("The metafile's header is damaged"));
  qsizetype pos = 0;
  while (bytes.size() - pos >= kEmfRecordHeaderBytes) {
    const quint32 type = le32(bytes, pos);
    const quint32 size = le32(bytes, pos + 4);
    if (size < kEmfRecordHeaderBytes || size % 4 != 0 || size > static_cast<quint64>(bytes.size() - pos))
      return damaged(QStringLiteral("The metafile has a record that does not fit in the file"));
    pos += size;
    if (type == kEmrEof) return {pos, {}};
  }
  return damaged(QStringLiteral("The metafile is truncated"));
}

// Draws the SVG's `view` (its own size when empty) stretched onto `size`.
MetafilePicture renderSvg(const QByteArray& svg, QSize size, const QRectF& view = {}) {
  QSvgRenderer renderer(svg);
  if (!renderer.isValid()) return failure(QStringLiteral("The metafile's drawing could not be read"));
  if (!view.isEmpty()) renderer.setViewBox(view);
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  if (image.isNull()) return failure(QStringLiteral("Not enough memory for the picture"));
  image.fill(Qt::transparent);
  QPainter painter(&image);
  renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
  painter.end();
  return {image, {}};
}

}  // namespace

QSize metafilePixelSize(double width, double height) {
  if (!std::isfinite(width) || !std::isfinite(height) || width <= 0 || height <= 0) return {};
  const double longer = std::max(width, height);
  if (longer > kMaxMetafileSide) {
    width = width * kMaxMetafileSide / longer;
    height = height * kMaxMetafileSide / longer;
  }
  const auto side = [](double v) { return std::clamp(static_cast<int>(std::lround(v)), 1, kMaxMetafileSide); };
  return {side(width), side(height)};
}

MetafilePicture renderWindowsMetafile(const QByteArray& bytes) {
  const Layout layout = checkWindowsMetafile(bytes);
  if (!layout.error.isEmpty()) return failure(layout.error);
  const WmfSvg converted = windowsMetafileSvg(bytes.left(layout.length));
  if (!converted.error.isEmpty()) return failure(converted.error);
  return renderSvg(converted.svg, converted.size);
}

MetafilePicture renderEnhancedMetafile(const QByteArray& bytes) {
  if (bytes.size() < kEmfHeaderBytes || le32(bytes, 0) != kEmrHeader ||
      le32(bytes, kEmfSignatureOffset) != kEmfSignature)
    return failure(QStringLiteral("The metafile is truncated"));
  const Layout layout = checkEnhancedMetafile(bytes);
  if (!layout.error.isEmpty()) return failure(layout.error);

  // The header's bounds, inclusive on every side, in pixels of the device the
  // file was made on: a picture from 0 to 31 is 32 pixels wide. libemf2svg
  // moves their top left corner to its origin, one unit a pixel, but declares
  // its SVG one pixel narrower and lower; the view below covers every pixel.
  const double width = double(les32(bytes, 16)) - les32(bytes, 8) + 1;
  const double height = double(les32(bytes, 20)) - les32(bytes, 12) + 1;
  const QSize size = metafilePixelSize(width, height);
  if (size.isEmpty()) return failure(QStringLiteral("The metafile has no picture area"));

  QByteArray data = bytes.left(layout.length);
  char nameSpace[] = "";
  generatorOptions options{};
  options.nameSpace = nameSpace;
  options.verbose = false;
  // Files with EMF+ records also carry plain ones for readers without EMF+;
  // libemf2svg's EMF+ support is partial, the plain records are the safer read.
  options.emfplus = false;
  options.svgDelimiter = true;
  char* svg = nullptr;
  size_t svgLength = 0;
  const int converted = emf2svg(data.data(), static_cast<size_t>(data.size()), &svg, &svgLength, &options);
  const std::unique_ptr<char, decltype(&std::free)> owned(svg, &std::free);
  if (!converted || !svg || svgLength == 0) return failure(QStringLiteral("The metafile is damaged"));
  return renderSvg(QByteArray(svg, static_cast<qsizetype>(svgLength)), size, QRectF(0, 0, width, height));
}

}  // namespace quillet::platform
