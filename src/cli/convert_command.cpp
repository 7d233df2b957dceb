/*
 * Implements the convert, iconset, cursorset and ani commands. runConvert first turns the options
 * into a ConvertPlan, which fixes the output kind, whether outputs go into a folder, the depth,
 * size, hot spot and transparent colour, and it throws UsageError for contradictory options before
 * any file is read. Each input is then handled in one of two ways: it is rewritten whole by
 * convertWholeFile when it is an icon or cursor, the output is .ico or .cur and no option changes
 * the picture; otherwise it is decoded as a picture and passed to convertOne, which scales it with
 * documentOf and encodes it. Outputs are staged in an OutputBatch and written by commit after the
 * loop, and a failing file is reported while the others are still done. runSet builds a multi-size
 * icon or cursor from one input, and runAni gathers cursor frames and writes nothing if any frame
 * fails.
 */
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
#include "cli/commands.h"
#include "cli/json_text.h"
#include "cli/output_files.h"
#include "cli/picture_input.h"
#include "core/cursor/ani_file.h"
#include "core/import/import_scaling.h"
#include "core/io/icon_directory.h"
#include "core/io/icon_document_io.h"
#include "core/io/icon_file.h"
#include "core/io/icon_set.h"
#include "core/io/pe_icons.h"
#include "core/io/png_writer.h"

namespace quillet::cli {

namespace {

// The four output kinds, chosen by the output file's extension or by --to when writing into a
// folder.
enum class OutFormat { Ico, Cur, Bmp, Png };

// Exact, case-sensitive match. Anything else, an empty extension included, gives nullopt, and
// planConvert then treats the output as a folder.
std::optional<OutFormat> formatOf(const std::string& ext) {
  if (ext == "ico") return OutFormat::Ico;
  if (ext == "cur") return OutFormat::Cur;
  if (ext == "bmp") return OutFormat::Bmp;
  if (ext == "png") return OutFormat::Png;
  return std::nullopt;
}

// The inverse of formatOf, used to name each file written into a folder. The return after the
// switch is reached only for a value outside the four enumerators.
const char* extensionOf(OutFormat format) {
  switch (format) {
    case OutFormat::Ico:
      return "ico";
    case OutFormat::Cur:
      return "cur";
    case OutFormat::Bmp:
      return "bmp";
    case OutFormat::Png:
      return "png";
  }
  return "ico";
}

// The options after planConvert has checked them against each other.
struct ConvertPlan {
  OutFormat format = OutFormat::Ico;
  // True when each output is named from its input's stem inside the -o folder.
  bool intoFolder = false;
  // 0 from the parser is replaced here: 32 for .ico, .cur and .png, and 24 for .bmp.
  int depth = 32;
  // Set only for .cur output; planConvert refuses it for any other kind.
  std::optional<std::pair<int, int>> hotspot;
  // Empty keeps the picture's own size.
  std::optional<IconSize> size;
  // Stretch to exactly the size; false keeps the proportions.
  bool fill = false;
  // The colour that becomes clear; when it is empty, convertOne picks a key colour the picture
  // does not use.
  std::optional<ColorRef> transparent;
};

// Takes six hex digits with an optional leading '#'. For example, "#ff8000" gives red 255, green
// 128 and blue 0. Any other length or any other character is a usage error.
ColorRef parseColor(const std::string& text) {
  std::string hex = text;
  if (!hex.empty() && hex.front() == '#') hex.erase(0, 1);
  // This check means stoul cannot throw and the value fits in 24 bits.
  if (hex.size() != 6 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
    throw UsageError("--transparent wants a colour as RRGGBB, not \"" + text + "\"");
  }
  const unsigned long value = std::stoul(hex, nullptr, 16);
  return rgb(static_cast<int>((value >> 16) & 0xFF), static_cast<int>((value >> 8) & 0xFF),
             static_cast<int>(value & 0xFF));
}

ConvertPlan planConvert(const ConvertOptions& options) {
  ConvertPlan plan;
  std::error_code code;
  const fs::path out(options.output);
  const auto byName = formatOf(lowerExtension(out));
  // The output counts as a folder in four cases: it already is one, there are several inputs, its
  // extension is not one of the four kinds (so "out" or "out.jpg" is a folder), or it ends in '/'.
  // For example, -o icons/ with one input writes icons/<stem>.ico.
  plan.intoFolder = fs::is_directory(out, code) || options.inputs.size() > 1 || !byName ||
                    (!options.output.empty() && options.output.back() == '/');
  if (plan.intoFolder) {
    // Several inputs with -o a.ico and no --to would look like one file target, so this is
    // refused. With --to given, the same name is accepted and made a folder.
    if (options.to.empty() && options.inputs.size() > 1 && byName && !fs::is_directory(out, code)) {
      throw UsageError("several inputs need a folder after -o, not the file " + options.output);
    }
    const auto format = formatOf(options.to.empty() ? "ico" : options.to);
    plan.format = *format;  // --to is checked by the parser
  } else {
    plan.format = *byName;
    // With a file target, --to is allowed only when it names the same kind as the extension, as in
    // -o x.png --to png.
    if (!options.to.empty() && formatOf(options.to) != byName) {
      throw UsageError("--to " + options.to + " does not match the output file " + options.output);
    }
  }
  switch (plan.format) {
    case OutFormat::Ico:
    case OutFormat::Cur:
      // A depth of 0 means --depth was not given. Any other value has already been limited to 1,
      // 4, 8, 24 or 32 by the parser.
      plan.depth = options.depth == 0 ? 32 : options.depth;
      break;
    case OutFormat::Bmp:
      if (options.depth != 0 && options.depth != 24) throw UsageError("a .bmp is written at 24 bits only");
      plan.depth = 24;
      break;
    case OutFormat::Png:
      if (options.depth != 0 && options.depth != 32) throw UsageError("a .png is written at 32 bits only");
      plan.depth = 32;
      break;
  }
  if (!options.hotspot.empty()) {
    plan.hotspot = hotSpotOption(options.hotspot);
    // --hotspot with any output other than .cur is refused.
    if (plan.format != OutFormat::Cur) throw UsageError("--hotspot is for .cur output");
  }
  if (!options.size.empty()) {
    const auto [width, height] = sizeOption(options.size);
    plan.size = IconSize{width, height};
  } else if (options.fill || options.aspect) {
    throw UsageError("--fill and --aspect go with --size");
  }
  plan.fill = options.fill;
  if (!options.transparent.empty()) plan.transparent = parseColor(options.transparent);
  return plan;
}

// The picture as the editor's document would hold it: brought to the size
// asked for the import's way, holes in the transparent colour.
ImageRaster documentOf(const RgbaImage& image, const ConvertPlan& plan, ColorRef transparent) {
  // One ColorRef per pixel. The memcpy relies on ColorRef being four bytes and on the RGBA rows
  // being packed, so the stride equals the width.
  std::vector<ColorRef> pixels(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height));
  // R G B A in memory is the view's 0xAABBGGRR.
  std::memcpy(pixels.data(), image.rgba.data(), pixels.size() * 4);
  const PixelView view(pixels.data(), image.width, image.height, static_cast<std::size_t>(image.width));
  const PictureArea area{0, 0, image.width, image.height};
  if (!plan.size) return scaleArea(view, area, image.width, image.height, transparent);
  // Exactly the size asked for, up or down (the editor's import never goes
  // above the picture's own size; a script asking for 48x48 wants 48x48).
  if (plan.fill) return scaleArea(view, area, plan.size->width, plan.size->height, transparent);
  // Proportions kept, as large as fits, at the top left like the import's
  // "Aspect Ratio"; the rest transparent.
  const double scale = std::min(static_cast<double>(plan.size->width) / image.width,
                                static_cast<double>(plan.size->height) / image.height);
  // Example: a 100x50 picture with --size 32x32 gives scale = min(0.32, 0.64) = 0.32. That yields
  // 32x16, placed at the top left of a 32x32 raster, with rows 16 to 31 left transparent. The
  // clamp keeps each side at least 1 and no larger than asked.
  const int width = std::clamp(static_cast<int>(std::nearbyint(image.width * scale)), 1, plan.size->width);
  const int height = std::clamp(static_cast<int>(std::nearbyint(image.height * scale)), 1, plan.size->height);
  const ImageRaster fitted = scaleArea(view, area, width, height, transparent);
  // The raster starts entirely in the transparent colour, so only the copied rectangle shows the
  // picture.
  ImageRaster placed(plan.size->width, plan.size->height, transparent);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) placed.pset(x, y, static_cast<ColorRef>(fitted.point(x, y)));
  }
  return placed;
}

// The converted file, or nothing and why.
std::optional<std::vector<std::uint8_t>> convertOne(const InputPicture& input, const ConvertPlan& plan,
                                                    std::string& why) {
  // Alpha says which pixels are clear; only --transparent names a colour
  // that becomes clear too. Otherwise the scaling and the bitmap encoders
  // carry clear pixels in a colour the picture does not show.
  const ColorRef key = plan.transparent.value_or(freeKeyColor(input.image));
  // A 0x0 input gives an empty raster, which the check below turns into a failure rather than an
  // empty file.
  const ImageRaster raster = documentOf(input.image, plan, key);
  if (raster.width() < 1 || raster.height() < 1) {
    why = "the picture has no pixels";
    return std::nullopt;
  }
  std::vector<std::uint8_t> out;
  switch (plan.format) {
    case OutFormat::Bmp:
      out = encodeBmp24(raster, key);
      break;
    case OutFormat::Png: {
      // The PNG is written from RGBA, with the key colour turned back into clear pixels by
      // rgbaFromRaster.
      const RgbaImage pixels = rgbaFromRaster(raster, key);
      out = encodePngRgba(pixels.width, pixels.height, pixels.rgba);
      break;
    }
    case OutFormat::Ico:
    case OutFormat::Cur: {
      // Above kMaxIconImageSide on either side, the user must shrink the picture with --size.
      if (raster.width() > kMaxIconImageSide || raster.height() > kMaxIconImageSide) {
        why = "the picture is " + std::to_string(raster.width()) + "x" + std::to_string(raster.height()) +
              ", larger than an icon's 256x256; give --size";
        return std::nullopt;
      }
      HotSpot hotSpot;
      if (plan.format == OutFormat::Cur) {
        if (plan.hotspot) {
          // An explicit --hotspot is taken as is, in the output image's pixels.
          std::tie(hotSpot.x, hotSpot.y) = *plan.hotspot;
        } else if (input.hasHotSpot) {
          // The picture's own hot spot, moved with the scaling.
          hotSpot.x = input.hotX * raster.width() / std::max(1, input.image.width);
          hotSpot.y = input.hotY * raster.height() / std::max(1, input.image.height);
        }
        // The check is against the size after scaling. With no hot spot from either source,
        // HotSpot keeps its default.
        if (hotSpot.x >= raster.width() || hotSpot.y >= raster.height()) {
          why = "the hot spot " + std::to_string(hotSpot.x) + "," + std::to_string(hotSpot.y) + " lies outside the " +
                std::to_string(raster.width()) + "x" + std::to_string(raster.height()) + " image";
          return std::nullopt;
        }
      }
      IconDocument document;
      document.type = plan.format == OutFormat::Cur ? IconFileType::Cursor : IconFileType::Icon;
      // The document holds a single image at plan.depth.
      document.images.emplace_back(rgbaFromRaster(raster, key), ImageStorage{false, plan.depth}, hotSpot);
      IconDocumentWrite written = writeIconDocument(document);
      if (written.bytes.empty()) {
        why = written.error;
        return std::nullopt;
      }
      out = std::move(written.bytes);
      break;
    }
  }
  // An encoder that returns no bytes counts as a failure.
  if (out.empty()) {
    why = "the file cannot be written in that form";
    return std::nullopt;
  }
  return out;
}

// Whether an option changes the picture: an icon or cursor then converts
// from its first readable image, as a picture does.
bool changesPicture(const ConvertOptions& options) {
  // --fill and --aspect are not listed because they only act with --size, which is. --to is not
  // listed because it only picks the kind.
  return !options.size.empty() || options.depth != 0 || !options.hotspot.empty() || !options.transparent.empty();
}

// An icon or cursor file as a whole: every image, unchanged ones byte for
// byte, in the kind of `plan`. Nothing, and `why` empty, when no image of it
// can be read: the picture reader then says why in the editor's words.
std::optional<std::vector<std::uint8_t>> convertWholeFile(const std::vector<std::uint8_t>& bytes,
                                                          const ConvertPlan& plan, const std::string& file,
                                                          std::string& why) {
  IconDocumentRead read = readIconDocument(bytes);
  // A file that does not parse, or has no readable image, returns nothing with why left empty, so
  // runConvert falls back to decodePicture.
  if (!read.document || !read.document->firstReadable()) return std::nullopt;
  // Changing only the type turns an icon into a cursor or the reverse while keeping its images.
  read.document->setType(plan.format == OutFormat::Cur ? IconFileType::Cursor : IconFileType::Icon);
  IconDocumentWrite written = writeIconDocument(*read.document);
  if (written.bytes.empty()) {
    why = written.error;
    return std::nullopt;
  }
  // Images the writer could not keep are named on stderr, but the file still succeeds.
  for (const std::string& dropped : written.dropped)
    std::fprintf(stderr, "quillet-cli: %s: %s, not kept\n", file.c_str(), dropped.c_str());
  return std::move(written.bytes);
}

// A frame's cursor file: a cursor as it is, anything else made a 32-bit
// cursor with its hot spot at the top left (or the picture's own).
std::optional<std::vector<std::uint8_t>> cursorFileOf(const std::vector<std::uint8_t>& bytes, std::string& why) {
  // Byte 2 of an icon directory header is the file type, and 2 marks a cursor. A cursor is used
  // byte for byte once at least one of its images reads.
  if (looksLikeIconFile(bytes) && bytes[2] == 2) {
    const IconDocumentRead read = readIconDocument(bytes);
    if (!read.document) {
      why = read.error;
      return std::nullopt;
    }
    if (!read.document->firstReadable()) {
      // Reports the first image's error, or says the directory is empty.
      why = read.document->images.empty() ? "the file holds no image" : read.document->images.front().error();
      return std::nullopt;
    }
    return bytes;
  }
  // Anything else is decoded as a picture and converted with a default plan: a 32-bit .cur with no
  // scaling and the picture's own hot spot, if it has one.
  const PictureResult picture = decodePicture(bytes);
  if (!picture.picture) {
    why = picture.error;
    return std::nullopt;
  }
  ConvertPlan plan;
  plan.format = OutFormat::Cur;
  return convertOne(*picture.picture, plan, why);
}

}  // namespace

int runConvert(const ConvertOptions& options) {
  // planConvert may throw UsageError, which happens before any folder is made or any file is read.
  const ConvertPlan plan = planConvert(options);
  if (plan.intoFolder) {
    makeFolder(options.output);
  }
  Failures failures;
  OutputBatch batch(failures);
  for (const std::string& file : options.inputs) {
    // readInput is given failures, so a file that cannot be read is only skipped here.
    const auto bytes = readInput(file, failures);
    if (!bytes) continue;
    std::string why;
    std::optional<std::vector<std::uint8_t>> converted;
    // The whole-file path is taken only for icon or cursor output, with no pixel-changing option,
    // when the input looks like an icon file. A non-empty why is a real failure. An empty why
    // falls through to picture decoding.
    if ((plan.format == OutFormat::Ico || plan.format == OutFormat::Cur) && !changesPicture(options) &&
        looksLikeIconFile(*bytes)) {
      converted = convertWholeFile(*bytes, plan, file, why);
      if (!converted && !why.empty()) {
        failures.report(file, why);
        continue;
      }
    }
    if (!converted) {
      const PictureResult picture = decodePicture(*bytes);
      if (!picture.picture) {
        failures.report(file, picture.error);
        continue;
      }
      converted = convertOne(*picture.picture, plan, why);
    }
    if (!converted) {
      failures.report(file, why);
      continue;
    }
    // In a folder, the name is the input's stem plus the kind's extension. For example,
    // photos/cat.png with --to cur gives <output>/cat.cur.
    const fs::path target =
        plan.intoFolder
            ? fs::path(options.output) / fs::path(file).stem().concat(std::string(".") + extensionOf(plan.format))
            : fs::path(options.output);
    batch.stage(target, *converted, file);
  }
  // Staged outputs are written by commit once every input has been tried.
  batch.commit();
  return failures.exitCode();
}

int runSet(const SetOptions& options, IconFileType type) {
  IconSetOptions set;
  set.type = type;
  // With no --sizes, the kDefaultSetSizes list is used.
  set.sizes = options.sizes.empty() ? std::vector<int>(std::begin(kDefaultSetSizes), std::end(kDefaultSetSizes))
                                    : setSizesOption(options.sizes);
  // The parser accepts only 64 for --png-above, so this is true exactly when the option was given.
  set.pngAbove64 = options.pngAbove == 64;
  set.upscale = options.pixelArt ? SetUpscale::PixelBlocks : SetUpscale::Smooth;
  std::optional<std::pair<int, int>> hotspot;
  if (!options.hotspot.empty()) hotspot = hotSpotOption(options.hotspot);

  Failures failures;
  const auto bytes = readInput(options.input, failures);
  if (!bytes) return failures.exitCode();
  const PictureResult picture = decodePicture(*bytes);
  if (!picture.picture) {
    failures.report(options.input, picture.error);
    return failures.exitCode();
  }
  const InputPicture& in = *picture.picture;
  IconSetSources sources;
  // An icon or cursor input is also passed whole as keptFile.
  if (looksLikeIconFile(*bytes)) sources.keptFile = *bytes;
  if (!in.svg.isEmpty()) {
    const QByteArray svg = in.svg;
    // The SVG bytes are copied into the lambda, so buildIconSet can render the drawing at each
    // size it needs.
    sources.drawing = [svg](int width, int height) { return renderSvg(svg, width, height); };
  }
  sources.picture = in.image;
  sources.document = in.image;
  if (hotspot) {
    // --hotspot is checked against the input's own size, in the input's pixels, before any
    // scaling.
    if (hotspot->first >= in.image.width || hotspot->second >= in.image.height) {
      failures.report(options.input, "the hot spot lies outside the " + std::to_string(in.image.width) + "x" +
                                         std::to_string(in.image.height) + " picture");
      return failures.exitCode();
    }
    std::tie(sources.hotX, sources.hotY) = *hotspot;
  } else if (in.hasHotSpot) {
    sources.hotX = in.hotX;
    sources.hotY = in.hotY;
  }
  // An empty file from buildIconSet means failure, with the reason in result.error.
  const IconSetResult result = buildIconSet(sources, set, kStartTransparentColor);
  if (result.file.empty()) {
    failures.report(options.input, result.error);
    return failures.exitCode();
  }
  std::string why;
  if (!writeWholeFile(options.output, result.file, why)) failures.report(options.input, why);
  return failures.exitCode();
}

int runAni(const AniOptions& options) {
  // --rates and --seq together need equal counts; for example, --seq 0,1,0 needs three rates.
  if (!options.rates.empty() && !options.sequence.empty() && options.rates.size() != options.sequence.size()) {
    throw UsageError("--rates and --seq must give as many steps");
  }
  // --rates without --seq needs exactly one rate per frame.
  if (!options.rates.empty() && options.sequence.empty() && options.rates.size() != options.frames.size()) {
    throw UsageError("--rates must give one rate per frame (or per step of --seq)");
  }
  for (const int index : options.sequence) {
    // Each --seq index must name a frame; with three frames, the valid range is 0 to 2.
    if (index < 0 || static_cast<std::size_t>(index) >= options.frames.size()) {
      throw UsageError("--seq names frame " + std::to_string(index) + ", but frames count from 0 to " +
                       std::to_string(options.frames.size() - 1));
    }
  }
  Failures failures;
  std::vector<std::vector<std::uint8_t>> frames;
  for (const std::string& file : options.frames) {
    std::string why;
    const auto bytes = readWholeFile(file, why);
    std::optional<std::vector<std::uint8_t>> cursor;
    // When reading fails, why already holds the reason and cursorFileOf is skipped.
    if (bytes) cursor = cursorFileOf(*bytes, why);
    if (!cursor) {
      failures.report(file, why);
      continue;
    }
    frames.push_back(std::move(*cursor));
  }
  // A missing frame would shift every step after it: no file then.
  if (failures.count > 0) {
    std::fprintf(stderr, "quillet-cli: %s not written\n", options.output.c_str());
    return failures.exitCode();
  }
  // An empty result from encodeAniSteps is reported as too large.
  const auto file = encodeAniSteps(frames, options.rate, options.rates, options.sequence);
  std::string why;
  if (file.empty()) {
    failures.report(options.output, "the animated cursor is too large");
  } else if (!writeWholeFile(options.output, file, why)) {
    failures.report(options.output, why);
  }
  return failures.exitCode();
}

}  // namespace quillet::cli
