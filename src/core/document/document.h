#pragma once
#include <string>
#include <utility>

#include "core/document/color.h"
#include "core/document/geometry.h"
#include "core/document/image_raster.h"

namespace quillet {

inline constexpr int kMinImageSize = 1;
inline constexpr int kMaxImageSize = 64;
inline constexpr int kStartImageSize = 32;

// The one image the editor holds. Its size is the raster's own: nothing else
// stores a width or height, and the cell sizes are computed from it, so the
// grid can never disagree with the pixels.
class Document {
 public:
  Document();

  int width() const { return raster_.width(); }
  int height() const { return raster_.height(); }
  int cellWidth() const { return cellSizeFor(width()); }
  int cellHeight() const { return cellSizeFor(height()); }
  const ImageRaster& raster() const { return raster_; }

  // Changes pixels in place. The callback gets the raster; whatever it does,
  // the size stays (a size change goes through resize or replace).
  template <class Edit>
  decltype(auto) edit(Edit&& change) {
    const SizeGuard guard(*this);
    return std::forward<Edit>(change)(raster_);
  }

  // Stretches the picture to the new size (nearest neighbour); sizes are
  // clamped to 1..64.
  void resize(int width, int height);
  // Puts a whole picture in place, size included (undo, opening a file).
  void replace(const ImageRaster& picture);
  // A blank picture of the given size in the transparent colour; the grid
  // background takes the transparent colour as it stands now.
  void reset(int width, int height);

  ColorRef transparentColor() const { return transparentColor_; }
  // Repaints no pixel: pixels of the old colour become ordinary ones.
  void setTransparentColor(ColorRef c) { transparentColor_ = c; }
  // The transparent colour as it stood at start or at the last reset; only
  // the grid lines' colour depends on it.
  ColorRef gridBackground() const { return gridBackground_; }

  bool modified() const { return modified_; }
  void setModified(bool modified) { modified_ = modified; }

  // Full path of the file, empty while the document was never saved.
  const std::string& path() const { return path_; }
  void setPath(std::string path) { path_ = std::move(path); }

 private:
  struct SizeGuard {
    explicit SizeGuard(Document& d) : doc(d), w(d.width()), h(d.height()) {}
    ~SizeGuard() {
      if (doc.width() != w || doc.height() != h) doc.resize(w, h);
    }
    Document& doc;
    int w, h;
  };

  ImageRaster raster_;
  ColorRef transparentColor_ = kStartTransparentColor;
  ColorRef gridBackground_ = kStartTransparentColor;
  bool modified_ = false;
  std::string path_;
};

}  // namespace quillet
