#include "ui/document/picture_raster.h"

#include <sys/mman.h>
#include <unistd.h>

#include <compare>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>

namespace quillet::ui {

namespace {

// Walks a picture's 32-bit pixels and yields each as the editor's colour, so
// the pixel vector is built straight from the picture: a vector sized first
// would zero every pixel only to overwrite it, a full extra pass over fresh
// memory for a large picture.
class EditorPixels {
 public:
  using iterator_category = std::random_access_iterator_tag;
  using value_type = ColorRef;
  using difference_type = std::ptrdiff_t;
  using pointer = void;
  using reference = ColorRef;

  EditorPixels(const QRgb* at, ColorRef transparent) : at_(at), transparent_(transparent) {}

  ColorRef operator*() const { return pixelWithAlpha(fromDisplayRgb(*at_), qAlpha(*at_), transparent_); }
  ColorRef operator[](difference_type n) const { return *(*this + n); }
  EditorPixels& operator++() { ++at_; return *this; }
  EditorPixels operator++(int) { EditorPixels before = *this; ++at_; return before; }
  EditorPixels& operator--() { --at_; return *this; }
  EditorPixels operator--(int) { EditorPixels before = *this; --at_; return before; }
  EditorPixels& operator+=(difference_type n) { at_ += n; return *this; }
  EditorPixels& operator-=(difference_type n) { at_ -= n; return *this; }
  friend EditorPixels operator+(EditorPixels it, difference_type n) { return it += n; }
  friend EditorPixels operator-(EditorPixels it, difference_type n) { return it -= n; }
  friend difference_type operator-(const EditorPixels& a, const EditorPixels& b) { return a.at_ - b.at_; }
  friend bool operator==(const EditorPixels& a, const EditorPixels& b) { return a.at_ == b.at_; }
  friend auto operator<=>(const EditorPixels& a, const EditorPixels& b) { return a.at_ <=> b.at_; }

 private:
  const QRgb* at_;
  ColorRef transparent_;
};

// A large picture's pixels are written once into memory fresh from the
// system; in small pages each 4 KB costs its own fault, which on a virtual
// machine outweighs the copy itself. Asking for large pages where the system
// gives them on request cuts that to one fault per 2 MB. Only whole pages
// inside the buffer are advised; a refusal changes nothing.
void preferLargePages(void* start, std::size_t bytes) {
#ifdef MADV_HUGEPAGE
  constexpr std::size_t kWorthIt = std::size_t(4) << 20;
  if (bytes < kWorthIt) return;
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto begin = (reinterpret_cast<std::uintptr_t>(start) + page - 1) / page * page;
  const auto end = (reinterpret_cast<std::uintptr_t>(start) + bytes) / page * page;
  if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
  (void)start;
  (void)bytes;
#endif
}

}  // namespace

ImageRaster rasterFromPicture(const QImage& picture, ColorRef transparent) {
  // ARGB32 (what the loader gives) and RGB32 (alpha always 255) are read as
  // they are; anything else is converted first.
  const bool direct = picture.format() == QImage::Format_ARGB32 || picture.format() == QImage::Format_RGB32;
  const QImage argb = direct ? picture : picture.convertToFormat(QImage::Format_ARGB32);
  const int width = argb.width();
  const int height = argb.height();
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  if (count == 0) return ImageRaster(width, height, std::vector<ColorRef>());
  // Rows of 32-bit pixels lie back to back unless the picture wraps memory
  // with its own row length; then it is read row by row.
  if (argb.bytesPerLine() == static_cast<qsizetype>(width) * static_cast<qsizetype>(sizeof(QRgb))) {
    const EditorPixels first(reinterpret_cast<const QRgb*>(argb.constBits()), transparent);
    std::vector<ColorRef> pixels;
    pixels.reserve(count);
    preferLargePages(pixels.data(), count * sizeof(ColorRef));
    pixels.insert(pixels.end(), first, first + static_cast<std::ptrdiff_t>(count));
    return ImageRaster(width, height, std::move(pixels));
  }
  std::vector<ColorRef> pixels;
  pixels.reserve(count);
  preferLargePages(pixels.data(), count * sizeof(ColorRef));
  for (int y = 0; y < height; ++y) {
    const EditorPixels row(reinterpret_cast<const QRgb*>(argb.constScanLine(y)), transparent);
    pixels.insert(pixels.end(), row, row + width);
  }
  return ImageRaster(width, height, std::move(pixels));
}

QImage editorColorsInPlace(QImage picture, ColorRef transparent) {
  // The word 0xAABBGGRR, read as bytes, is R, G, B, A only where the low
  // byte comes first.
  static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "the editor's colours are drawn as RGBA8888 bytes");
  if (picture.format() != QImage::Format_ARGB32 && picture.format() != QImage::Format_RGB32)
    picture.convertTo(QImage::Format_ARGB32);
  if (picture.isNull() || (picture.format() != QImage::Format_ARGB32 && picture.format() != QImage::Format_RGB32))
    return QImage();
  // RGB32 promises alpha 255 but its top byte is not read: set it.
  const QRgb opaque = picture.format() == QImage::Format_RGB32 ? 0xFF000000u : 0u;
  const int width = picture.width();
  const int height = picture.height();
  const qsizetype stride = picture.bytesPerLine();
  uchar* const bits = picture.bits();  // no copy when the picture is ours alone
  if (bits == nullptr) return QImage();
  // Branch-free: red and blue swap places and alpha stays; a clear pixel
  // (alpha 0) and an opaque one of the transparent colour both become the
  // opaque transparent colour, the hole the core looks for.
  const ColorRef hole = transparent | 0xFF000000u;
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<QRgb*>(bits + y * stride);
    for (int x = 0; x < width; ++x) {
      const QRgb pixel = row[x] | opaque;
      const ColorRef converted =
          ((pixel >> 16) & 0xFFu) | (pixel & 0xFF00FF00u) | ((pixel & 0xFFu) << 16);
      const ColorRef clear = 0u - static_cast<ColorRef>((pixel >> 24) == 0);
      const ColorRef result = (converted & ~clear) | (hole & clear);
      row[x] = result;
    }
  }
  picture.reinterpretAsFormat(QImage::Format_RGBA8888);
  return picture;
}

PixelView pixelsOf(const QImage& editorColors) {
  if (editorColors.format() != QImage::Format_RGBA8888) return {};
  return {reinterpret_cast<const ColorRef*>(editorColors.constBits()), editorColors.width(), editorColors.height(),
          static_cast<std::size_t>(editorColors.bytesPerLine()) / sizeof(ColorRef), TopByte::Alpha};
}

QImage pictureFromRaster(const ImageRaster& raster) {
  QImage picture(raster.width(), raster.height(), QImage::Format_RGB32);
  const auto& pixels = raster.pixels();
  for (int y = 0; y < raster.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
    for (int x = 0; x < raster.width(); ++x) row[x] = toDisplayRgb(pixels[static_cast<size_t>(y) * raster.width() + x]);
  }
  return picture;
}

QImage shownPicture(const ImageRaster& raster, ColorRef transparent) {
  QImage picture(raster.width(), raster.height(), QImage::Format_RGB32);
  const auto& pixels = raster.pixels();
  for (int y = 0; y < raster.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
    for (int x = 0; x < raster.width(); ++x)
      row[x] = toDisplayRgb(blendedOver(pixels[static_cast<size_t>(y) * raster.width() + x], transparent));
  }
  return picture;
}

QImage pictureWithAlphaFromRaster(const ImageRaster& raster, ColorRef transparent) {
  QImage picture(raster.width(), raster.height(), QImage::Format_ARGB32);
  const auto& pixels = raster.pixels();
  for (int y = 0; y < raster.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
    for (int x = 0; x < raster.width(); ++x) {
      const ColorRef pixel = pixels[static_cast<size_t>(y) * raster.width() + x];
      const auto alpha = static_cast<QRgb>(alphaOf(pixel, transparent));
      // A clear pixel is all zero, as other programs write one.
      row[x] = alpha == 0 ? 0u : (toDisplayRgb(pixel) & 0x00FFFFFFu) | (alpha << 24);
    }
  }
  return picture;
}

}  // namespace quillet::ui
