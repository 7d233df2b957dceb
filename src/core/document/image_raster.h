#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "core/document/color.h"

namespace quillet {

// The document's pixels. Every tool changes the picture only through these
// operations; writes outside the raster are ignored.
class ImageRaster {
 public:
  ImageRaster() = default;
  ImageRaster(int width, int height, ColorRef fill);
  // Takes `pixels` row by row as they are (0x00BBGGRR each); a vector of
  // another length than width * height is cut or filled up with 0.
  ImageRaster(int width, int height, std::vector<ColorRef> pixels);

  int width() const { return width_; }
  int height() const { return height_; }
  bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

  // Pixel at (x, y) (a partly transparent one has its top byte set, see
  // color.h), or -1 outside the raster.
  std::int64_t point(int x, int y) const;
  void pset(int x, int y, ColorRef c);

  // A one-pixel line from (x1, y1) up to but not including (x2, y2).
  void line(int x1, int y1, int x2, int y2, ColorRef c);
  // Outline of the axis-aligned rectangle, both corners included.
  void box(int x1, int y1, int x2, int y2, ColorRef c);
  // The same rectangle filled, both corners included.
  void fillBox(int x1, int y1, int x2, int y2, ColorRef c);

  // Ellipse around (cx, cy) with a one-pixel outline in `c`. `r` is the longer
  // semi-axis and `aspect` = vertical / horizontal semi-axis. With `fill` the
  // inside is painted in that colour first.
  void circle(double cx, double cy, double r, ColorRef c, double aspect,
              std::optional<ColorRef> fill = std::nullopt);
  // Ellipse given by its two semi-axes; `circle` reduces to this.
  void ellipse(double cx, double cy, double semiX, double semiY, ColorRef c,
               std::optional<ColorRef> fill = std::nullopt);

  // Every pixel 4-connected to (x, y) that has exactly `surface` becomes
  // `fill`. Nothing happens when the start pixel is not `surface`.
  void floodFill(int x, int y, ColorRef surface, ColorRef fill);

  void clear(ColorRef background);

  // Copies `src` stretched (nearest neighbour) onto the rectangle at (dx, dy)
  // of size dw x dh.
  void paintStretched(const ImageRaster& src, int dx, int dy, int dw, int dh);
  ImageRaster scaled(int newWidth, int newHeight) const;

  const std::vector<ColorRef>& pixels() const { return pixels_; }
  bool operator==(const ImageRaster& other) const = default;

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<ColorRef> pixels_;
};

}  // namespace quillet
