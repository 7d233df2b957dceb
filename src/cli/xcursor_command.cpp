/*
 * Converts one input cursor into an X cursor file. The input is read, xcursorFramesFromFile turns
 * it into frames using pixelsOfPng for PNG images, and encodeXCursor's bytes are written as a
 * single file. Reading and encoding failures are reported under the input, a writing failure under
 * the output, and the exit code comes from the one Failures list.
 */
#include "cli/commands.h"

#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "cli/ani_steps.h"
#include "cli/cli_common.h"
#include "cli/json_text.h"
#include "cli/output_files.h"
#include "cli/picture_input.h"
#include "core/cursor/ani_file.h"
#include "core/import/import_scaling.h"
#include "core/io/icon_directory.h"
#include "core/io/icon_file.h"
#include "core/io/icon_set.h"
#include "core/io/pe_icons.h"
#include "core/io/png_writer.h"
#include "xcursor/xcursor_file.h"

namespace quillet::cli {

namespace {

// A cursor file's PNG image as straight-alpha pixels, through Qt's reader.
std::optional<XCursorPixels> pixelsOfPng(std::span<const std::uint8_t> png) {
  QImage image;
  if (!image.loadFromData(png.data(), static_cast<int>(png.size()), "PNG")) return std::nullopt;
  // ARGB32 stores each pixel as one 32-bit value with alpha on top and colours not premultiplied,
  // which are the straight-alpha values XCursorPixels takes.
  image = image.convertToFormat(QImage::Format_ARGB32);
  XCursorPixels pixels{image.width(), image.height(), {}};
  pixels.argb.reserve(static_cast<std::size_t>(image.width()) * static_cast<std::size_t>(image.height()));
  for (int y = 0; y < image.height(); ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
    // Rows go in one after another, giving width*height values in row order.
    pixels.argb.insert(pixels.argb.end(), row, row + image.width());
  }
  return pixels;
}

}  // namespace

int runXCursor(const XCursorOptions& options) {
  Failures failures;
  const auto bytes = readInput(options.input, failures);
  if (!bytes) return failures.exitCode();
  const XCursorFramesResult frames = xcursorFramesFromFile(*bytes, pixelsOfPng);
  // An empty frame list means failure, and frames.error says why.
  if (frames.frames.empty()) {
    failures.report(options.input, frames.error);
    return failures.exitCode();
  }
  std::string why;
  const auto file = encodeXCursor(frames.frames, &why);
  if (!file) {
    failures.report(options.input, why);
  } else if (!writeWholeFile(options.output, *file, why)) {
    failures.report(options.output, why);
  }
  return failures.exitCode();
}

}  // namespace quillet::cli
