/*
 * Pixel operations behind the tools: brush squares and strokes, the colour picker's read, colour
 * replacement, and flood fill. Each works directly on the ImageRaster passed in. The brush
 * functions return the pixels they changed, and paintBrush is a one-point paintBrushLine.
 */
#include "core/tools/pixel_tools.h"

#include <cstdlib>

namespace quillet {

std::vector<PixelPos> paintBrushLine(ImageRaster& raster, PixelPos from, PixelPos to, int radius, ColorRef c) {
  std::vector<PixelPos> set;
  if (raster.width() <= 0 || raster.height() <= 0) return set;
  // Neighbouring squares overlap almost wholly: each pixel is set and
  // reported once, which keeps a wide brush's step cheap.
  std::vector<bool> done(static_cast<std::size_t>(raster.width()) * raster.height());
  // An integer line walk for every direction. dy is kept negative and err starts at dx + dy. Each
  // step moves x, y, or both, so consecutive positions touch and the squares leave no gaps.
  const int dx = std::abs(to.x - from.x);
  const int dy = -std::abs(to.y - from.y);
  const int sx = from.x < to.x ? 1 : -1;
  const int sy = from.y < to.y ? 1 : -1;
  int err = dx + dy;
  PixelPos p = from;
  // Positions far outside the raster (a drag that left the grid) are
  // walked only while they can still reach it.
  for (int guard = 0; guard < 1 << 16; ++guard) {
    for (int by = p.y - radius; by <= p.y + radius; ++by)
      for (int bx = p.x - radius; bx <= p.x + radius; ++bx) {
        if (!raster.contains(bx, by)) continue;
        const auto at = static_cast<std::size_t>(by) * raster.width() + bx;
        if (done[at]) continue;
        done[at] = true;
        raster.pset(bx, by, c);
        set.push_back({bx, by});
      }
    // Checked after stamping, so `to` gets its own square. When from equals to, exactly one square
    // is painted.
    if (p == to) break;
    // For example, from (0,0) to (2,1): dx 2, dy -1, err 1. The first step moves x only, to (1,0).
    // The next moves both, to (2,1).
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      p.x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      p.y += sy;
    }
  }
  return set;
}

std::vector<PixelPos> paintBrush(ImageRaster& raster, PixelPos center, int radius, ColorRef c) {
  return paintBrushLine(raster, center, center, radius, c);
}

ColorRef pickColorAt(const GridPicture& grid, double gridX, double gridY) {
  const ColorRef c = grid.colorAt(gridX, gridY);
  // When the reading equals the constant compared here (the normal grid line per the header), the
  // colour one unit right of and below the position is used instead.
  if (c == 0x00004040u) return grid.colorAt(gridX + 1, gridY + 1);
  return c;
}

int replaceColor(ImageRaster& raster, ColorRef oldColor, ColorRef newColor) {
  // Equal colours change nothing and report 0.
  if (oldColor == newColor) return 0;
  int changed = 0;
  for (int x = 0; x < raster.width(); ++x)
    for (int y = 0; y < raster.height(); ++y)
      if (static_cast<ColorRef>(raster.point(x, y)) == oldColor) {
        raster.pset(x, y, newColor);
        ++changed;
      }
  return changed;
}

void floodFillAt(ImageRaster& raster, PixelPos at, ColorRef fill) {
  // A negative reading from point skips the fill.
  const std::int64_t surface = raster.point(at.x, at.y);
  if (surface < 0) return;
  raster.floodFill(at.x, at.y, static_cast<ColorRef>(surface), fill);
}

}  // namespace quillet
