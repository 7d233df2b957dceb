#pragma once
#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>
#include <optional>

#include "core/io/picture_limits.h"

namespace quillet::platform {

struct LoadedPicture {
  // Format_ARGB32 with straight alpha, as the file gives it. Metafiles
  // alone are cut to two levels at 128: their drawing's smoothed edges are
  // transparent below it, opaque from it.
  QImage image;
  std::optional<QPoint> hotSpot;  // cursors only
  QString error;                  // empty on success: a short English description of what is wrong
  // Something the user should know although the picture opened (an icon's
  // first image could not be read and a later one stands in): English
  // sentences, empty when there is nothing to say.
  QString notice;
  bool ok() const { return error.isEmpty() && !image.isNull(); }
};

// A picture file's bytes, read once; nullopt with `error` set when it is not
// a regular file, cannot be read, or is larger than kMaxPictureFileBytes (a
// file that large is refused before any of it is read).
std::optional<QByteArray> readPictureFile(const QString& path, QString* error);

// True when a picture of `size` is larger than Quillet opens.
inline bool pictureIsTooLarge(QSize size) { return quillet::pictureIsTooLarge(size.width(), size.height()); }

// What the user is told about a picture larger than Quillet opens.
QString pictureTooLargeText(QSize size);

// The one way the editor and quillet-cli read a picture file: the same
// checks, limits and alpha, and the same words when it cannot be read. The
// format is taken from the content, never from the file's name.
class PictureLoader {
 public:
  virtual ~PictureLoader() = default;
  virtual LoadedPicture load(const QString& path) = 0;
  virtual LoadedPicture loadBytes(const QByteArray& bytes) = 0;  // same, from memory
};

}  // namespace quillet::platform
