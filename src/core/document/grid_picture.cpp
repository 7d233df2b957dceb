#include "core/document/grid_picture.h"

#include <algorithm>
#include <cmath>

namespace quillet {

ColorRef gridLineColorFor(ColorRef gridBackground) {
  return gridBackground == 0x00FFC0FFu ? 0x00FFC0FFu : 0x00004040u;
}

double deviceToGrid(int device, int units) {
  return static_cast<double>(device) * units / kGridDevicePixels;
}

int gridToDevice(double gridUnits, int units) {
  if (units <= 0) return 0;
  // The small bias keeps deviceToGrid and gridToDevice exact inverses in
  // spite of floating-point error.
  const int d = static_cast<int>(std::floor(gridUnits * kGridDevicePixels / units + 1e-9));
  return std::clamp(d, 0, kGridDevicePixels - 1);
}

GridPicture::GridPicture()
    : pixels_(static_cast<std::size_t>(kGridDevicePixels) * kGridDevicePixels, 0xFF000000u),
      colCell_(kGridDevicePixels, -1),
      rowCell_(kGridDevicePixels, -1) {}

namespace {
// Lines fall at every multiple of the cell size, the last one (the full
// extent) clamped onto the final device pixel so the grid is closed on all sides.
void mapAxis(int cells, int cellSize, std::vector<int>& out) {
  const int units = cells * cellSize;
  for (int cell = 0; cell < cells; ++cell) {
    const int from = gridToDevice(static_cast<double>(cell) * cellSize, units);
    const int to = gridToDevice(static_cast<double>(cell + 1) * cellSize, units);
    for (int d = from; d <= to; ++d) out[d] = cell;
  }
  for (int k = 0; k <= cells; ++k) out[gridToDevice(static_cast<double>(k) * cellSize, units)] = -1;
}

// The inside of each cell, kept off the cell's own lines where the units do
// not fall on whole device pixels.
template <class Span>
void insideSpans(int cells, int cellSize, std::vector<Span>& out) {
  const int units = cells * cellSize;
  out.assign(static_cast<std::size_t>(cells), Span{});
  for (int cell = 0; cell < cells; ++cell) {
    const double from = static_cast<double>(cellSize) * cell;
    out[cell].from = std::max(gridToDevice(from + 1, units), gridToDevice(from, units) + 1);
    out[cell].to = std::min(gridToDevice(from + cellSize - 1, units), gridToDevice(from + cellSize, units) - 1);
  }
}
}  // namespace

void GridPicture::render(const ImageRaster& raster, int cellWidth, int cellHeight, ColorRef gridBackground,
                         ColorRef transparent) {
  const int w = raster.width();
  const int h = raster.height();
  lineColor_ = gridLineColorFor(gridBackground);
  transparent_ = transparent;
  if (w <= 0 || h <= 0 || cellWidth <= 0 || cellHeight <= 0) {
    colInside_.clear();
    rowInside_.clear();
    std::fill(pixels_.begin(), pixels_.end(), toDisplayRgb(gridBackground));
    return;
  }
  unitsWide_ = w * cellWidth;
  unitsHigh_ = h * cellHeight;
  mapAxis(w, cellWidth, colCell_);
  mapAxis(h, cellHeight, rowCell_);
  insideSpans(w, cellWidth, colInside_);
  insideSpans(h, cellHeight, rowInside_);
  const std::uint32_t line = toDisplayRgb(lineColor_);
  const auto& src = raster.pixels();
  std::uint32_t* out = pixels_.data();
  // Device rows showing the same image row are identical: build each once,
  // copy it to the rest.
  int builtRow = -2;
  const std::uint32_t* built = nullptr;
  for (int dy = 0; dy < kGridDevicePixels; ++dy, out += kGridDevicePixels) {
    const int row = rowCell_[dy];
    if (row == builtRow) {
      std::copy(built, built + kGridDevicePixels, out);
      continue;
    }
    builtRow = row;
    built = out;
    if (row < 0) {
      std::fill(out, out + kGridDevicePixels, line);
      continue;
    }
    const ColorRef* srcRow = src.data() + static_cast<std::size_t>(row) * w;
    for (int dx = 0; dx < kGridDevicePixels; ++dx) {
      const int col = colCell_[dx];
      out[dx] = col < 0 ? line : toDisplayRgb(blendedOver(srcRow[col], transparent));
    }
  }
}

void GridPicture::fillCellInterior(int px, int py, ColorRef c) {
  if (px < 0 || py < 0 || px >= static_cast<int>(colInside_.size()) || py >= static_cast<int>(rowInside_.size()))
    return;
  const Span cols = colInside_[px];
  const Span rows = rowInside_[py];
  const std::uint32_t value = toDisplayRgb(blendedOver(c, transparent_));
  for (int y = rows.from; y <= rows.to; ++y) {
    std::uint32_t* row = pixels_.data() + static_cast<std::size_t>(y) * kGridDevicePixels;
    std::fill(row + cols.from, row + cols.to + 1, value);
  }
}

ColorRef GridPicture::deviceColor(int dx, int dy) const {
  dx = std::clamp(dx, 0, kGridDevicePixels - 1);
  dy = std::clamp(dy, 0, kGridDevicePixels - 1);
  return fromDisplayRgb(pixels_[static_cast<std::size_t>(dy) * kGridDevicePixels + dx]);
}

ColorRef GridPicture::colorAt(double gridX, double gridY) const {
  return deviceColor(gridToDevice(gridX, unitsWide_), gridToDevice(gridY, unitsHigh_));
}

}  // namespace quillet
