// quillet-cli: Quillet's readers and writers for scripts and build pipelines.
// Exit codes: 0 when every file succeeded, 1 when some failed (each named on
// stderr, the others still done), 2 for a usage error.
#include <CLI/CLI.hpp>
#include <QCoreApplication>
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
#include "cli/json_text.h"
#include "cli/picture_input.h"
#include "core/cursor/ani_file.h"
#include "core/import/import_scaling.h"
#include "core/io/icon_directory.h"
#include "core/io/icon_file.h"
#include "core/io/icon_set.h"
#include "core/io/pe_icons.h"
#include "core/io/png_writer.h"
#include "xcursor/xcursor_file.h"

namespace fs = std::filesystem;

namespace quillet::cli {

namespace {

constexpr int kExitSomeFailed = 1;
constexpr int kExitUsage = 2;

// A mistake in the command line found after parsing (a combination the
// parser cannot check): reported like the parser's own, exit 2.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Counts the files that failed; each is named on stderr as it fails.
struct Failures {
  int count = 0;
  void report(const std::string& file, const std::string& why) {
    std::fprintf(stderr, "quillet-cli: %s: %s\n", file.c_str(), why.c_str());
    ++count;
  }
  int exitCode() const { return count == 0 ? 0 : kExitSomeFailed; }
};

// The output folder, made when missing; a usage error when it cannot be.
void makeFolder(const std::string& folder) {
  std::error_code code;
  fs::create_directories(folder, code);
  if (code) throw UsageError("cannot make the folder " + folder + ": " + code.message());
}

std::string lowerExtension(const fs::path& path) {
  std::string ext = path.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (!ext.empty() && ext.front() == '.') ext.erase(0, 1);
  return ext;
}

bool isAniBytes(const std::vector<std::uint8_t>& bytes) {
  return bytes.size() >= 12 && std::memcmp(bytes.data(), "RIFF", 4) == 0 &&
         std::memcmp(bytes.data() + 8, "ACON", 4) == 0;
}

// "X,Y" or "WxH" into two whole numbers.
std::optional<std::pair<int, int>> parsePair(const std::string& text, char separator) {
  const auto at = text.find(separator);
  if (at == std::string::npos) return std::nullopt;
  try {
    std::size_t used1 = 0, used2 = 0;
    const std::string first = text.substr(0, at), second = text.substr(at + 1);
    const int a = std::stoi(first, &used1);
    const int b = std::stoi(second, &used2);
    if (used1 != first.size() || used2 != second.size()) return std::nullopt;
    return std::pair{a, b};
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// ---------------------------------------------------------------- info

struct ImageFacts {
  int number = 0;
  int width = 0;
  int height = 0;
  int bitCount = 0;
  bool png = false;
  bool cursor = false;
  int hotX = 0;
  int hotY = 0;
  std::optional<std::uint32_t> bytes;
  std::string error;
};

std::vector<ImageFacts> factsOfIconFile(const IconImageList& list) {
  std::vector<ImageFacts> facts;
  for (const IconImageInfo& image : list.images) {
    ImageFacts f;
    f.number = static_cast<int>(image.index) + 1;
    f.width = image.width != 0 ? image.width : (image.fields.width == 0 ? 256 : image.fields.width);
    f.height = image.height != 0 ? image.height : (image.fields.height == 0 ? 256 : image.fields.height);
    f.bitCount = image.bitCount;
    f.png = image.png;
    f.cursor = list.type == IconFileType::Cursor;
    f.hotX = image.fields.field4;
    f.hotY = image.fields.field6;
    f.bytes = image.size;
    f.error = image.error;
    facts.push_back(std::move(f));
  }
  return facts;
}

std::string imageJson(const ImageFacts& f) {
  std::string out = "{\"number\":" + std::to_string(f.number) + ",\"width\":" + std::to_string(f.width) +
                    ",\"height\":" + std::to_string(f.height) + ",\"bits\":" + std::to_string(f.bitCount) +
                    ",\"format\":" + (f.png ? "\"png\"" : "\"bitmap\"");
  if (f.cursor) out += ",\"hotspot\":[" + std::to_string(f.hotX) + "," + std::to_string(f.hotY) + "]";
  if (f.bytes) out += ",\"bytes\":" + std::to_string(*f.bytes);
  if (!f.error.empty()) out += ",\"error\":" + jsonString(f.error);
  return out + "}";
}

std::string imageLine(const ImageFacts& f) {
  std::string out = "  " + std::to_string(f.number) + ": " + std::to_string(f.width) + "x" + std::to_string(f.height) +
                    ", " + std::to_string(f.bitCount) + " bits, " + (f.png ? "PNG" : "bitmap");
  if (f.cursor) out += ", hot spot " + std::to_string(f.hotX) + "," + std::to_string(f.hotY);
  if (f.bytes) out += ", " + std::to_string(*f.bytes) + " bytes";
  if (!f.error.empty()) out += " (" + f.error + ")";
  return out + "\n";
}

std::string imagesJson(const std::vector<ImageFacts>& facts) {
  std::string out = "[";
  for (std::size_t i = 0; i < facts.size(); ++i) {
    if (i) out += ',';
    out += imageJson(facts[i]);
  }
  return out + "]";
}

template <typename T>
std::string numbersJson(const std::vector<T>& values) {
  std::string out = "[";
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i) out += ',';
    out += std::to_string(values[i]);
  }
  return out + "]";
}

template <typename T>
std::string numbersText(const std::vector<T>& values) {
  std::string out;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i) out += ',';
    out += std::to_string(values[i]);
  }
  return out;
}

struct InfoOptions {
  std::vector<std::string> files;
  bool json = false;
};

// One file's description, as text or as one JSON object; false and `why`
// when the file cannot be read.
bool describe(const std::string& file, bool json, std::string& out, std::string& why) {
  const auto bytes = readWholeFile(file, why);
  if (!bytes) return false;
  const std::string name = json ? "{\"file\":" + jsonString(file) : file + ": ";
  if (looksLikeIconFile(*bytes)) {
    const IconImageList list = listIconImages(*bytes);
    if (list.images.empty()) {
      why = list.error.empty() ? "no images" : list.error;
      return false;
    }
    const auto facts = factsOfIconFile(list);
    const bool cursor = list.type == IconFileType::Cursor;
    if (json) {
      out = name + ",\"kind\":" + (cursor ? "\"cursor\"" : "\"icon\"") + ",\"images\":" + imagesJson(facts);
      if (!list.complete()) out += ",\"error\":" + jsonString(list.error);
      out += "}";
    } else {
      out = name + (cursor ? "cursor, " : "icon, ") + std::to_string(facts.size()) + " image(s)" +
            (list.complete() ? "" : " (" + list.error + ")") + "\n";
      for (const auto& f : facts) out += imageLine(f);
    }
    return true;
  }
  if (isAniBytes(*bytes)) {
    const AniDecodeResult ani = decodeAni(*bytes);
    if (!ani.cursor) {
      why = ani.error;
      return false;
    }
    std::vector<ImageFacts> frames;
    int number = 0;
    for (const DecodedIcon& frame : ani.cursor->frames) {
      ImageFacts f;
      f.number = ++number;
      f.width = frame.width;
      f.height = frame.height;
      f.bitCount = frame.bitCount;
      f.png = !frame.png.empty();
      f.cursor = true;
      f.hotX = frame.hotX;
      f.hotY = frame.hotY;
      frames.push_back(f);
    }
    std::vector<int> sequence;
    for (const int index : ani.cursor->sequence) sequence.push_back(index);
    if (json) {
      out = name + ",\"kind\":\"animated cursor\",\"frames\":" + imagesJson(frames) +
            ",\"steps\":" + std::to_string(sequence.size()) + ",\"sequence\":" + numbersJson(sequence) +
            ",\"rates\":" + numbersJson(ani.cursor->rates) + "}";
    } else {
      out = name + "animated cursor, " + std::to_string(frames.size()) + " frame(s), " +
            std::to_string(sequence.size()) + " step(s)\n  sequence: " + numbersText(sequence) +
            "\n  rates (1/60 s): " + numbersText(ani.cursor->rates) + "\n";
      for (const auto& f : frames) out += imageLine(f);
    }
    return true;
  }
  if (looksLikeProgram(*bytes)) {
    const auto groups = iconGroupFilesFromProgram(*bytes, &why);
    if (!groups) return false;
    out = json ? name + ",\"kind\":\"program\",\"groups\":[" : name + "program, " + std::to_string(groups->size()) + " icon group(s)\n";
    int number = 0;
    for (const ProgramIconGroup& group : *groups) {
      ++number;
      const auto facts = group.icon ? factsOfIconFile(listIconImages(*group.icon)) : std::vector<ImageFacts>();
      if (json) {
        if (number > 1) out += ',';
        out += "{\"number\":" + std::to_string(number);
        out += group.icon ? ",\"images\":" + imagesJson(facts) : ",\"error\":" + jsonString(group.error);
        out += '}';
      } else {
        out += " group " + std::to_string(number) + ": ";
        out += group.icon ? std::to_string(facts.size()) + " image(s)\n" : group.error + "\n";
        for (const auto& f : facts) out += " " + imageLine(f);
      }
    }
    if (json) out += "]}";
    return true;
  }
  const PictureResult picture = decodePicture(*bytes);
  if (!picture.picture) {
    why = picture.error;
    return false;
  }
  const auto& image = picture.picture->image;
  if (json) {
    out = name + ",\"kind\":\"picture\",\"width\":" + std::to_string(image.width) +
          ",\"height\":" + std::to_string(image.height) + ",\"bytes\":" + std::to_string(bytes->size()) + "}";
  } else {
    out = name + "picture, " + std::to_string(image.width) + "x" + std::to_string(image.height) + ", " +
          std::to_string(bytes->size()) + " bytes\n";
  }
  return true;
}

int runInfo(const InfoOptions& options) {
  Failures failures;
  std::string all = options.json ? "[" : "";
  bool first = true;
  for (const std::string& file : options.files) {
    std::string text, why;
    if (!describe(file, options.json, text, why)) {
      failures.report(file, why);
      if (options.json) {
        if (!first) all += ',';
        all += "{\"file\":" + jsonString(file) + ",\"error\":" + jsonString(why) + "}";
        first = false;
      }
      continue;
    }
    if (options.json) {
      if (!first) all += ',';
      all += text;
      first = false;
    } else {
      std::fputs(text.c_str(), stdout);
    }
  }
  if (options.json) std::printf("%s]\n", all.c_str());
  return failures.exitCode();
}

// ---------------------------------------------------------------- convert

enum class OutFormat { Ico, Cur, Bmp, Png };

std::optional<OutFormat> formatOf(const std::string& ext) {
  if (ext == "ico") return OutFormat::Ico;
  if (ext == "cur") return OutFormat::Cur;
  if (ext == "bmp") return OutFormat::Bmp;
  if (ext == "png") return OutFormat::Png;
  return std::nullopt;
}

const char* extensionOf(OutFormat format) {
  switch (format) {
    case OutFormat::Ico: return "ico";
    case OutFormat::Cur: return "cur";
    case OutFormat::Bmp: return "bmp";
    case OutFormat::Png: return "png";
  }
  return "ico";
}

struct ConvertOptions {
  std::vector<std::string> inputs;
  std::string output;
  std::string to;
  int depth = 0;  // 0: the format's own
  std::string hotspot;
  std::string size;
  bool fill = false;
  bool aspect = false;
  std::string transparent;
};

struct ConvertPlan {
  OutFormat format = OutFormat::Ico;
  bool intoFolder = false;
  int depth = 32;
  std::optional<std::pair<int, int>> hotspot;
  std::optional<IconSize> size;
  bool fill = false;
  std::optional<ColorRef> transparent;
};

ColorRef parseColor(const std::string& text) {
  std::string hex = text;
  if (!hex.empty() && hex.front() == '#') hex.erase(0, 1);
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
  plan.intoFolder = fs::is_directory(out, code) || options.inputs.size() > 1 || !byName ||
                    (!options.output.empty() && options.output.back() == '/');
  if (plan.intoFolder) {
    if (options.to.empty() && options.inputs.size() > 1 && byName && !fs::is_directory(out, code)) {
      throw UsageError("several inputs need a folder after -o, not the file " + options.output);
    }
    const auto format = formatOf(options.to.empty() ? "ico" : options.to);
    plan.format = *format;  // --to is checked by the parser
  } else {
    plan.format = *byName;
    if (!options.to.empty() && formatOf(options.to) != byName) {
      throw UsageError("--to " + options.to + " does not match the output file " + options.output);
    }
  }
  switch (plan.format) {
    case OutFormat::Ico:
    case OutFormat::Cur: plan.depth = options.depth == 0 ? 32 : options.depth; break;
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
    plan.hotspot = parsePair(options.hotspot, ',');
    if (!plan.hotspot || plan.hotspot->first < 0 || plan.hotspot->second < 0) {
      throw UsageError("--hotspot wants X,Y, not \"" + options.hotspot + "\"");
    }
    if (plan.format != OutFormat::Cur) throw UsageError("--hotspot is for .cur output");
  }
  if (!options.size.empty()) {
    const auto wh = parsePair(options.size, 'x');
    if (!wh || wh->first < 1 || wh->second < 1 || wh->first > 65535 || wh->second > 65535) {
      throw UsageError("--size wants WxH, not \"" + options.size + "\"");
    }
    plan.size = IconSize{wh->first, wh->second};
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
  const int width = std::clamp(static_cast<int>(std::nearbyint(image.width * scale)), 1, plan.size->width);
  const int height = std::clamp(static_cast<int>(std::nearbyint(image.height * scale)), 1, plan.size->height);
  const ImageRaster fitted = scaleArea(view, area, width, height, transparent);
  ImageRaster placed(plan.size->width, plan.size->height, transparent);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) placed.pset(x, y, static_cast<ColorRef>(fitted.point(x, y)));
  }
  return placed;
}

std::vector<std::uint8_t> pngOf(const ImageRaster& raster, ColorRef transparent) {
  std::vector<std::uint8_t> rgba(raster.pixels().size() * 4);
  for (std::size_t i = 0; i < raster.pixels().size(); ++i) {
    const ColorRef p = raster.pixels()[i];
    const int alpha = alphaOf(p, transparent);
    rgba[i * 4] = static_cast<std::uint8_t>(redOf(p));
    rgba[i * 4 + 1] = static_cast<std::uint8_t>(greenOf(p));
    rgba[i * 4 + 2] = static_cast<std::uint8_t>(blueOf(p));
    rgba[i * 4 + 3] = static_cast<std::uint8_t>(alpha);
    if (alpha == 0) rgba[i * 4] = rgba[i * 4 + 1] = rgba[i * 4 + 2] = 0;
  }
  return encodePngRgba(raster.width(), raster.height(), rgba);
}

// The converted file, or nothing and why.
std::optional<std::vector<std::uint8_t>> convertOne(const InputPicture& input, const ConvertPlan& plan,
                                                    std::string& why) {
  const ColorRef transparent = plan.transparent.value_or(kStartTransparentColor);
  const ImageRaster raster = documentOf(input.image, plan, transparent);
  if (raster.width() < 1 || raster.height() < 1) {
    why = "the picture has no pixels";
    return std::nullopt;
  }
  std::vector<std::uint8_t> out;
  switch (plan.format) {
    case OutFormat::Bmp: out = encodeBmp24(raster, transparent); break;
    case OutFormat::Png: out = pngOf(raster, transparent); break;
    case OutFormat::Ico:
    case OutFormat::Cur: {
      if (raster.width() > 256 || raster.height() > 256) {
        why = "the picture is " + std::to_string(raster.width()) + "x" + std::to_string(raster.height()) +
              ", larger than an icon's 256x256; give --size";
        return std::nullopt;
      }
      out = encodeIcon(raster, transparent, plan.depth);
      if (plan.format == OutFormat::Cur && !out.empty()) {
        int hotX = 0, hotY = 0;
        if (plan.hotspot) {
          std::tie(hotX, hotY) = *plan.hotspot;
        } else if (input.hasHotSpot) {
          // The picture's own hot spot, moved with the scaling.
          hotX = input.hotX * raster.width() / std::max(1, input.image.width);
          hotY = input.hotY * raster.height() / std::max(1, input.image.height);
        }
        if (hotX >= raster.width() || hotY >= raster.height()) {
          why = "the hot spot " + std::to_string(hotX) + "," + std::to_string(hotY) + " lies outside the " +
                std::to_string(raster.width()) + "x" + std::to_string(raster.height()) + " image";
          return std::nullopt;
        }
        auto cursor = cursorFromIcon(out, hotX, hotY, &why);
        if (!cursor) return std::nullopt;
        out = std::move(*cursor);
      }
      break;
    }
  }
  if (out.empty()) {
    why = "the file cannot be written in that form";
    return std::nullopt;
  }
  return out;
}

int runConvert(const ConvertOptions& options) {
  const ConvertPlan plan = planConvert(options);
  if (plan.intoFolder) {
    makeFolder(options.output);
  }
  Failures failures;
  FileBatch batch;
  for (const std::string& file : options.inputs) {
    std::string why;
    const auto bytes = readWholeFile(file, why);
    if (!bytes) {
      failures.report(file, why);
      continue;
    }
    const PictureResult picture = decodePicture(*bytes);
    if (!picture.picture) {
      failures.report(file, picture.error);
      continue;
    }
    const auto converted = convertOne(*picture.picture, plan, why);
    if (!converted) {
      failures.report(file, why);
      continue;
    }
    const fs::path target = plan.intoFolder ? fs::path(options.output) / fs::path(file).stem().concat(
                                                                              std::string(".") + extensionOf(plan.format))
                                            : fs::path(options.output);
    if (!batch.stage(target, *converted, file, why)) failures.report(file, why);
  }
  for (const auto& [file, why] : batch.commit()) failures.report(file, why);
  return failures.exitCode();
}

// ---------------------------------------------------------------- iconset / cursorset

struct SetOptions {
  std::string input;
  std::string output;
  std::vector<int> sizes;
  int pngAbove = 0;
  bool pixelArt = false;
  std::string hotspot;
};

int runSet(const SetOptions& options, IconFileType type) {
  IconSetOptions set;
  set.type = type;
  set.sizes = options.sizes.empty() ? std::vector<int>(std::begin(kDefaultSetSizes), std::end(kDefaultSetSizes))
                                    : options.sizes;
  set.pngAbove64 = options.pngAbove == 64;
  set.upscale = options.pixelArt ? SetUpscale::PixelBlocks : SetUpscale::Smooth;
  std::optional<std::pair<int, int>> hotspot;
  if (!options.hotspot.empty()) {
    hotspot = parsePair(options.hotspot, ',');
    if (!hotspot || hotspot->first < 0 || hotspot->second < 0) {
      throw UsageError("--hotspot wants X,Y, not \"" + options.hotspot + "\"");
    }
  }

  Failures failures;
  std::string why;
  const auto bytes = readWholeFile(options.input, why);
  if (!bytes) {
    failures.report(options.input, why);
    return failures.exitCode();
  }
  const PictureResult picture = decodePicture(*bytes);
  if (!picture.picture) {
    failures.report(options.input, picture.error);
    return failures.exitCode();
  }
  const InputPicture& in = *picture.picture;
  IconSetSources sources;
  if (looksLikeIconFile(*bytes)) sources.keptFile = *bytes;
  if (!in.svg.isEmpty()) {
    const QByteArray svg = in.svg;
    sources.drawing = [svg](int width, int height) { return renderSvg(svg, width, height); };
  }
  sources.picture = in.image;
  sources.document = in.image;
  if (hotspot) {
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
  const IconSetResult result = buildIconSet(sources, set, kStartTransparentColor);
  if (result.file.empty()) {
    failures.report(options.input, result.error);
    return failures.exitCode();
  }
  if (!writeWholeFile(options.output, result.file, why)) failures.report(options.input, why);
  return failures.exitCode();
}

// ---------------------------------------------------------------- ani

struct AniOptions {
  std::vector<std::string> frames;
  std::string output;
  std::uint32_t rate = kAniDefaultRate;
  std::vector<std::uint32_t> rates;
  std::vector<int> sequence;
};

// A frame's cursor file: a cursor as it is, anything else made a 32-bit
// cursor with its hot spot at the top left (or the picture's own).
std::optional<std::vector<std::uint8_t>> cursorFileOf(const std::vector<std::uint8_t>& bytes, std::string& why) {
  if (looksLikeIconFile(bytes) && bytes[2] == 2) {
    const IconDecodeResult decoded = decodeIcon(bytes);
    if (!decoded.icon) {
      why = decoded.error;
      return std::nullopt;
    }
    return bytes;
  }
  const PictureResult picture = decodePicture(bytes);
  if (!picture.picture) {
    why = picture.error;
    return std::nullopt;
  }
  ConvertPlan plan;
  plan.format = OutFormat::Cur;
  return convertOne(*picture.picture, plan, why);
}

int runAni(const AniOptions& options) {
  if (!options.rates.empty() && !options.sequence.empty() && options.rates.size() != options.sequence.size()) {
    throw UsageError("--rates and --seq must give as many steps");
  }
  if (!options.rates.empty() && options.sequence.empty() && options.rates.size() != options.frames.size()) {
    throw UsageError("--rates must give one rate per frame (or per step of --seq)");
  }
  for (const int index : options.sequence) {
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
  const auto file = encodeAniSteps(frames, options.rate, options.rates, options.sequence);
  std::string why;
  if (file.empty()) {
    failures.report(options.output, "the animated cursor is too large");
  } else if (!writeWholeFile(options.output, file, why)) {
    failures.report(options.output, why);
  }
  return failures.exitCode();
}

// ---------------------------------------------------------------- extract

struct ExtractOptions {
  std::vector<std::string> programs;
  std::string output;
  int group = 0;  // 0: not given, every group
  bool all = false;
};

int runExtract(const ExtractOptions& options) {
  makeFolder(options.output);
  Failures failures;
  for (const std::string& file : options.programs) {
    std::string why;
    const auto bytes = readWholeFile(file, why);
    if (!bytes) {
      failures.report(file, why);
      continue;
    }
    const auto groups = iconGroupFilesFromProgram(*bytes, &why);
    if (!groups) {
      failures.report(file, why);
      continue;
    }
    // Every group unless one is asked for.
    const bool every = options.all || options.group == 0;
    const int wanted = options.group;
    if (!every && static_cast<std::size_t>(wanted) > groups->size()) {
      failures.report(file, "the program has " + std::to_string(groups->size()) + " icon group(s), not " +
                                std::to_string(wanted));
      continue;
    }
    for (std::size_t i = 0; i < groups->size(); ++i) {
      const int number = static_cast<int>(i) + 1;
      if (!every && number != wanted) continue;
      const ProgramIconGroup& group = (*groups)[i];
      if (!group.icon) {
        failures.report(file, "icon group " + std::to_string(number) + ": " + group.error);
        continue;
      }
      const fs::path target =
          fs::path(options.output) / fs::path(file).stem().concat("-" + std::to_string(number) + ".ico");
      if (!writeWholeFile(target, *group.icon, why)) failures.report(file, why);
    }
  }
  return failures.exitCode();
}

// ---------------------------------------------------------------- xcursor

struct XCursorOptions {
  std::string input;
  std::string output;
};

// A cursor file's PNG image as straight-alpha pixels, through Qt's reader.
std::optional<XCursorPixels> pixelsOfPng(std::span<const std::uint8_t> png) {
  QImage image;
  if (!image.loadFromData(png.data(), static_cast<int>(png.size()), "PNG")) return std::nullopt;
  image = image.convertToFormat(QImage::Format_ARGB32);
  XCursorPixels pixels{image.width(), image.height(), {}};
  pixels.argb.reserve(static_cast<std::size_t>(image.width()) * static_cast<std::size_t>(image.height()));
  for (int y = 0; y < image.height(); ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
    pixels.argb.insert(pixels.argb.end(), row, row + image.width());
  }
  return pixels;
}

int runXCursor(const XCursorOptions& options) {
  Failures failures;
  std::string why;
  const auto bytes = readWholeFile(options.input, why);
  if (!bytes) {
    failures.report(options.input, why);
    return failures.exitCode();
  }
  const XCursorFramesResult frames = xcursorFramesFromFile(*bytes, pixelsOfPng);
  if (frames.frames.empty()) {
    failures.report(options.input, frames.error);
    return failures.exitCode();
  }
  const auto file = encodeXCursor(frames.frames, &why);
  if (!file) {
    failures.report(options.input, why);
  } else if (!writeWholeFile(options.output, *file, why)) {
    failures.report(options.output, why);
  }
  return failures.exitCode();
}

}  // namespace

int run(int argc, char** argv) {
  CLI::App app{"Quillet's icon and cursor tools for scripts: read, convert and build icons, cursors and animated "
               "cursors.",
               "quillet-cli"};
  app.set_version_flag("--version", std::string("quillet-cli ") + QUILLET_VERSION);
  app.require_subcommand(1);
  app.footer("Exit status: 0 all files done, 1 some failed (each named on stderr), 2 usage error.");

  int result = 0;
  InfoOptions info;
  auto* infoCommand = app.add_subcommand("info", "Describe icons, cursors, animated cursors, programs and pictures");
  infoCommand->add_option("FILE", info.files, "Files to describe")->required();
  infoCommand->add_flag("--json", info.json, "Print one JSON array, an object per file");
  infoCommand->callback([&] { result = runInfo(info); });

  ConvertOptions convert;
  auto* convertCommand = app.add_subcommand("convert", "Convert pictures to .ico, .cur, .bmp or .png");
  convertCommand->add_option("IN", convert.inputs, "Files to convert")->required();
  convertCommand->add_option("-o,--output", convert.output, "Output file, or folder for several inputs")->required();
  convertCommand->add_option("--to", convert.to, "Output format in a folder (default ico)")
      ->check(CLI::IsMember({"ico", "cur", "bmp", "png"}));
  convertCommand->add_option("--depth", convert.depth, "Bits per pixel of an icon or cursor (default 32)")
      ->check(CLI::IsMember({1, 4, 8, 24, 32}));
  convertCommand->add_option("--hotspot", convert.hotspot, "Cursor hot spot X,Y");
  convertCommand->add_option("--size", convert.size, "Bring the picture to WxH");
  auto* fill = convertCommand->add_flag("--fill", convert.fill, "With --size: stretch to the whole size");
  auto* aspect = convertCommand->add_flag("--aspect", convert.aspect, "With --size: keep the proportions (default)");
  fill->excludes(aspect);
  convertCommand->add_option("--transparent", convert.transparent, "Colour RRGGBB that becomes transparent");
  convertCommand->callback([&] { result = runConvert(convert); });

  SetOptions iconset;
  auto* iconsetCommand = app.add_subcommand("iconset", "Build an icon with the picture at several sizes");
  SetOptions cursorset;
  auto* cursorsetCommand = app.add_subcommand("cursorset", "Build a cursor with the picture at several sizes");
  for (auto [command, options] : {std::pair{iconsetCommand, &iconset}, std::pair{cursorsetCommand, &cursorset}}) {
    command->add_option("IN", options->input, "Picture, drawing (SVG), icon or cursor")->required();
    command->add_option("-o,--output", options->output, "Output file")->required();
    command->add_option("--sizes", options->sizes, "Square sizes, 1 to 256 (default 16,24,32,48,64,256)")
        ->delimiter(',')
        ->check(CLI::Range(1, 256));
    command->add_option("--png-above", options->pngAbove, "Store images above 64 pixels as PNG (only 64)")
        ->check(CLI::IsMember({64}));
    command->add_flag("--pixel-art", options->pixelArt, "Scale up by whole-pixel blocks");
  }
  cursorsetCommand->add_option("--hotspot", cursorset.hotspot, "Hot spot X,Y in the input's pixels");
  iconsetCommand->callback([&] { result = runSet(iconset, IconFileType::Icon); });
  cursorsetCommand->callback([&] { result = runSet(cursorset, IconFileType::Cursor); });

  AniOptions ani;
  auto* aniCommand = app.add_subcommand("ani", "Build an animated cursor from cursor frames");
  aniCommand->add_option("FRAME", ani.frames, "Frames in order (cursors, or pictures)")->required();
  aniCommand->add_option("-o,--output", ani.output, "Output .ani file")->required();
  auto* rate = aniCommand->add_option("--rate", ani.rate, "Time of every step in 1/60 s (default 10)")
                   ->check(CLI::Range(1u, 0xFFFFFFFFu));
  auto* rates = aniCommand->add_option("--rates", ani.rates, "Time of each step in 1/60 s")
                    ->delimiter(',')
                    ->check(CLI::Range(1u, 0xFFFFFFFFu));
  rate->excludes(rates);
  aniCommand->add_option("--seq", ani.sequence, "Frame shown at each step, counted from 0")->delimiter(',');
  aniCommand->callback([&] { result = runAni(ani); });

  ExtractOptions extract;
  auto* extractCommand = app.add_subcommand("extract", "Write a program's icon groups as icon files NAME-N.ico");
  extractCommand->add_option("PROGRAM", extract.programs, "Windows programs (.exe, .dll...)")->required();
  extractCommand->add_option("-o,--output", extract.output, "Output folder")->required();
  auto* group = extractCommand->add_option("--group", extract.group, "Only the icon group N, from 1")
                    ->check(CLI::PositiveNumber);
  auto* all = extractCommand->add_flag("--all", extract.all, "Every icon group (the default)");
  group->excludes(all);
  extractCommand->callback([&] { result = runExtract(extract); });

  XCursorOptions xcursor;
  auto* xcursorCommand =
      app.add_subcommand("xcursor", "Write a cursor or animated cursor as an X cursor file for Linux desktops");
  xcursorCommand->add_option("IN", xcursor.input, "Cursor (.cur) or animated cursor (.ani)")->required();
  xcursorCommand->add_option("-o,--output", xcursor.output, "Output X cursor file")->required();
  xcursorCommand->callback([&] { result = runXCursor(xcursor); });

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    app.exit(e);
    return kExitUsage;
  } catch (const UsageError& e) {
    std::fprintf(stderr, "quillet-cli: %s\nRun with --help for more information.\n", e.what());
    return kExitUsage;
  }
  return result;
}

}  // namespace quillet::cli

int main(int argc, char** argv) {
  // Qt's image readers need no display; the core application finds their
  // plugins (SVG among them).
  QCoreApplication application(argc, argv);
  return quillet::cli::run(argc, argv);
}
