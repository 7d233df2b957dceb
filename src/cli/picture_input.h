#pragma once
#include <QByteArray>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cli/cli_common.h"
#include "core/io/icon_set.h"

namespace quillet::cli {

// Bigger files are refused before they are read.
inline constexpr std::uintmax_t kMaxInputBytes = std::uintmax_t{512} * 1024 * 1024;

// The whole file, or nothing and why.
std::optional<std::vector<std::uint8_t>> readWholeFile(const std::filesystem::path& path, std::string& error);
// The bytes of an input file; when it cannot be read, nullopt with the file
// and the reason named among the failures.
std::optional<std::vector<std::uint8_t>> readInput(const std::string& path, Failures& failures);
// A picture read from any file the command line takes.
struct InputPicture {
  RgbaImage image;
  // A cursor's own hot spot, in the picture's pixels.
  bool hasHotSpot = false;
  int hotX = 0;
  int hotY = 0;
  // An SVG drawing's bytes, so it can be drawn again at every size.
  QByteArray svg;
};

struct PictureResult {
  std::optional<InputPicture> picture;
  std::string error;  // why there is no picture: for a picture file, the editor's own words
};

// Animated cursors (their first frame), programs (their icon), and every
// picture file the editor opens, read by its picture loader: icons and
// cursors (their first readable image), bitmaps, metafiles, SVG drawings (at
// their own size, the longer side at least 256) and whatever Qt's image
// readers know (PNG, JPEG, GIF...: the first frame).
PictureResult decodePicture(const std::vector<std::uint8_t>& bytes);

// The SVG drawing rendered at exactly `width` x `height`, or nothing.
std::optional<RgbaImage> renderSvg(const QByteArray& svg, int width, int height);

}  // namespace quillet::cli
