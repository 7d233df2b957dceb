#pragma once
#include <QByteArray>
#include <QImage>
#include <QRect>
#include <optional>

#include "core/session/editor_session.h"

namespace quillet::ui {

// What a picture import keeps for icon sets, which make each size from the
// picture (or drawing) itself rather than from the document's few pixels.

// The picture before the import turns it into the editor's colours: shared
// with the one handed to the import, which then copies it. A picture above
// kMaxKeptPixels is not kept (a set's largest image is 256 pixels across;
// its source need not cost more memory than this).
inline constexpr qint64 kMaxKeptPixels = qint64{4096} * 4096;
QImage keptForSets(const QImage& picture);

// The chosen area of the kept picture, with straight alpha; with `svg` (the
// drawing's file, opened at `openedSize`) also a renderer that draws the area
// afresh at any size. Nothing when no picture was kept or the area is empty.
std::optional<SourcePicture> sourcePictureOf(const QImage& kept, QRect area, const QByteArray& svg, QSize openedSize);

// The toolkit's picture as the core's pixels with straight alpha.
RgbaImage rgbaOf(const QImage& image);

}  // namespace quillet::ui
