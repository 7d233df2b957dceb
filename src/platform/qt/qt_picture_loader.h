#pragma once
#include "core/io/icon_file.h"
#include "platform/picture_loader.h"

namespace quillet::platform {

// One decoded icon or cursor image as a picture (a PNG entry decoded by Qt),
// with its hot spot for a cursor.
LoadedPicture pictureFromIcon(const DecodedIcon& icon);

// Reads icons, cursors and bitmaps (BMP files and bare DIBs) with the core's
// codecs, Windows metafiles with libwmf, enhanced metafiles with libemf2svg
// (both in the metafile module, loaded with the first metafile), and
// everything else Qt's image readers know (GIF, JPEG, PNG...), of which only
// the first frame.
class QtPictureLoader final : public PictureLoader {
 public:
  // Bigger files are refused before they are read.
  static constexpr qint64 kMaxFileBytes = kMaxPictureFileBytes;

  QtPictureLoader();  // with the metafile module beside the program
  explicit QtPictureLoader(QString metafileModule);

  LoadedPicture load(const QString& path) override;
  LoadedPicture loadBytes(const QByteArray& bytes) override;

 private:
  QString metafileModule_;
};

}  // namespace quillet::platform
