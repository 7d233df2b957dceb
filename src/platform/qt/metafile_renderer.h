#pragma once
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

namespace quillet::platform {

// Windows and enhanced metafiles drawn into pictures: each library converts the
// file to SVG in memory and QSvgRenderer draws that onto a transparent image.
// This is the metafile module's inside (see metafile_module.h); the program
// reaches it through metafile_loader.h.
//
// The picture is the file's own bounds, shown at 96 dpi:
// - Windows metafile with a placeable header: its bounds, in units of which
//   the header says how many make an inch. Without that header (no bounds):
//   the extent libwmf's scan measures, in points (72 per inch), the way
//   libwmf's own converters frame it, with half a logical unit of margin.
// - Enhanced metafile: the header's bounds, which the format defines as the
//   drawing's extent in pixels of the device it was made on, inclusive on
//   every side (0 to 31 is 32 pixels).
// Fractions round to the nearest pixel, at least 1. A side above
// kMaxMetafileSide scales the whole picture down to it, aspect kept, so a
// lying header cannot ask for gigabytes.
constexpr int kMaxMetafileSide = 4096;

struct MetafilePicture {
  QImage image;   // ARGB32_Premultiplied, transparent where nothing is drawn
  QString error;  // empty on success
};

MetafilePicture renderWindowsMetafile(const QByteArray& bytes);
MetafilePicture renderEnhancedMetafile(const QByteArray& bytes);

// The size rule above, for a measured width and height in pixels; an empty
// QSize when either is not a positive finite number.
QSize metafilePixelSize(double width, double height);

}  // namespace quillet::platform
