/*
 * Recognises SVG bytes, picks the pixel size a drawing opens at, and draws any part of it afresh
 * at a requested size through Qt's image reader. looksLikeSvg checks only the first 4096 bytes.
 * svgOpenSize turns a drawing's own size into the opened size. renderSvgArea takes the opened size
 * and an area in its coordinates, and scales the whole drawing so that the area fills the target
 * before clipping to it.
 */
#include "platform/svg_drawing.h"

#include <QBuffer>
#include <QImageReader>
#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/picture_loader.h"

namespace quillet::platform {

namespace {

constexpr int kLeastOpenSide = 256;

}  // namespace

bool looksLikeSvg(const QByteArray& bytes) {
  // The gzip signature alone is enough; the compressed content is not looked at.
  if (bytes.startsWith("\x1f\x8b")) return true;  // gzip: .svgz
  // The element may follow a declaration, comments and a doctype.
  const QByteArray head = bytes.left(4096);
  qsizetype at = 0;
  // Skips a UTF-8 byte order mark before the whitespace.
  if (head.startsWith("\xEF\xBB\xBF")) at = 3;
  while (at < head.size() && std::isspace(static_cast<unsigned char>(head[at]))) ++at;
  // The first character after the mark and whitespace must be '<', or the bytes are not taken as
  // markup.
  if (at >= head.size() || head[at] != '<') return false;
  return head.indexOf("<svg", at) >= 0;
}

QSize svgOpenSize(QSize ownSize) {
  if (ownSize.width() < 1 || ownSize.height() < 1) return {};
  const int longer = std::max(ownSize.width(), ownSize.height());
  double scale = 1.0;
  if (longer < kLeastOpenSide) scale = static_cast<double>(kLeastOpenSide) / longer;
  // The cap is applied after the raise, so it wins over the 256 minimum. For example, 100x50 is
  // scaled by 2.56 to 256x128.
  if (longer * scale > kMaxPictureSide) scale = static_cast<double>(kMaxPictureSide) / longer;
  return {std::clamp(static_cast<int>(std::lround(ownSize.width() * scale)), 1, kMaxPictureSide),
          std::clamp(static_cast<int>(std::lround(ownSize.height() * scale)), 1, kMaxPictureSide)};
}

QImage renderSvgArea(const QByteArray& svg, QSize openedSize, QRect area, QSize size) {
  if (area.isEmpty() || size.isEmpty() || openedSize.isEmpty()) return {};
  QBuffer buffer;
  buffer.setData(svg);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  // The whole drawing at the scale that brings the area to `size`, of which
  // only the area is drawn.
  const double scaleX = static_cast<double>(size.width()) / area.width();
  const double scaleY = static_cast<double>(size.height()) / area.height();
  // For example, openedSize 200x100, area (50,0,100,100) and size 200x200 give scale 2: the reader
  // scales to 400x200 and clips (100,0,200,200).
  reader.setScaledSize(QSize(std::max(1, static_cast<int>(std::lround(openedSize.width() * scaleX))),
                             std::max(1, static_cast<int>(std::lround(openedSize.height() * scaleY)))));
  reader.setScaledClipRect(QRect(static_cast<int>(std::lround(area.x() * scaleX)),
                                 static_cast<int>(std::lround(area.y() * scaleY)), size.width(), size.height()));
  QImage image;
  if (!reader.read(&image)) return {};
  image.convertTo(QImage::Format_ARGB32);
  // Any result that is not exactly `size` is returned as a null image.
  if (image.size() != size) return {};
  return image;
}

}  // namespace quillet::platform
