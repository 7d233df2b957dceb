/*
 * Maps real-valued grid positions to image pixels and cells, derives the cell size from the image
 * size, and builds the size, position, name and caption texts the editor shows.
 */
#include "core/document/geometry.h"

#include <cmath>

namespace quillet {

double roundHalfEven(double v) { return std::nearbyint(v); }  // default FE_TONEAREST is half-even

int cellSizeFor(int imageSize) {
  if (imageSize <= 0) return 0;
  // 320 / 48 = 6.67 gives 7, 320 / 64 gives exactly 5, and 320 / 3 gives 107.
  return static_cast<int>(roundHalfEven(320.0 / imageSize));
}

PixelPos gridToPixel(double gridX, double gridY, int cellWidth, int cellHeight) {
  if (cellWidth <= 0 || cellHeight <= 0) return {};
  const long rx = std::lround(roundHalfEven(gridX));
  const long ry = std::lround(roundHalfEven(gridY));
  // Integer division truncates toward zero, as the editor's "div" does.
  return {static_cast<int>(rx / cellWidth), static_cast<int>(ry / cellHeight)};
}

PixelPos gridToCell(double gridX, double gridY, int cellWidth, int cellHeight) {
  if (cellWidth <= 0 || cellHeight <= 0) return {};
  // For v = -3 and d = 5, truncation gives 0 with remainder -3, so one is taken off to reach -1; v
  // = 7 stays 1.
  const auto floorDiv = [](long v, long d) { return static_cast<int>(v / d - (v % d != 0 && v < 0 ? 1 : 0)); };
  return {floorDiv(std::lround(roundHalfEven(gridX)), cellWidth), floorDiv(std::lround(roundHalfEven(gridY)), cellHeight)};
}

std::string sizeText(int imageWidth, int imageHeight, const std::string& widthWord,
                     const std::string& heightWord) {
  return " " + widthWord + " =" + std::to_string(imageWidth) + " ; " + heightWord + " = " +
         std::to_string(imageHeight);
}

std::string positionReadoutText(double gridX, double gridY, int cellWidth, int cellHeight,
                                const std::string& words) {
  // Zero cell sizes return the words alone rather than dividing by zero.
  if (cellWidth <= 0 || cellHeight <= 0) return words;
  // This floors rather than rounds: gridX 19.9 with a cell width of 10 gives column 2.
  const long col = static_cast<long>(std::floor(gridX / cellWidth)) + 1;
  const long row = static_cast<long>(std::floor(gridY / cellHeight)) + 1;
  return words + " (X,Y) is " + std::to_string(col) + "," + std::to_string(row);
}

std::string displayNameFor(const std::string& path, const std::string& untitledName) {
  if (path.empty()) return untitledName;
  const auto slash = path.find_last_of('/');
  // A non-empty path without any '/' yields an empty name.
  if (slash == std::string::npos) return {};
  return path.substr(slash + 1);
}

std::string windowCaptionFor(const std::string& displayName) { return displayName + " - Vexa Quillet"; }

}  // namespace quillet
