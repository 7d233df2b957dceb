#pragma once
#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QString>
#include <optional>

namespace quillet::platform {

struct LoadedPicture {
  // Format_ARGB32 with two alpha levels only: 0 (transparent) or 255 (opaque).
  // Sources with partial alpha are cut at 128: below is transparent.
  QImage image;
  std::optional<QPoint> hotSpot;  // cursors only
  QString error;                  // empty on success: a short English description of what is wrong
  // Something the user should know although the picture opened (an icon's
  // first image could not be read and a later one stands in): English
  // sentences, empty when there is nothing to say.
  QString notice;
  bool ok() const { return error.isEmpty() && !image.isNull(); }
};

// The largest picture file the editor reads.
inline constexpr qint64 kMaxPictureFileBytes = 64 * 1024 * 1024;

// The one way the editor reads a picture file. The format is taken from the
// content, never from the file's name.
class PictureLoader {
 public:
  virtual ~PictureLoader() = default;
  virtual LoadedPicture load(const QString& path) = 0;
  virtual LoadedPicture loadBytes(const QByteArray& bytes) = 0;  // same, from memory
};

}  // namespace quillet::platform
