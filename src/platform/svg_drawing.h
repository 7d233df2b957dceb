#pragma once
#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QSize>

namespace quillet::platform {

// SVG drawings (.svg, and .svgz gzipped), drawn through Qt's SVG image
// plugin, which is loaded only when a drawing is opened.

// Whether `bytes` start like an SVG document (an XML declaration, comment or
// doctype and an <svg> element near the start) or a gzipped one.
bool looksLikeSvg(const QByteArray& bytes);

// The size a drawing is opened at: its own size, the longer side brought up
// to at least 256 pixels (and never above the largest picture opened), the
// proportions kept. An empty size when the drawing gives none.
QSize svgOpenSize(QSize ownSize);

// `area` of the drawing as opened at `openedSize`, drawn afresh at `size`
// (ARGB32, transparent where nothing is drawn); a null image when the bytes
// cannot be drawn.
QImage renderSvgArea(const QByteArray& svg, QSize openedSize, QRect area, QSize size);

}  // namespace quillet::platform
