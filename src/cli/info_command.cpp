/*
 * Implements the info command, which describes each file as text on stdout or as one element of a
 * JSON array. describe tries an icon or cursor directory, then an animated cursor, then a Windows
 * program's icon groups, and finally any picture format, so the first match decides the kind.
 * Images become ImageFacts, and imageJson and imageLine render the same facts in the two forms.
 * runInfo adds a JSON error object for each file that fails, so the array has one entry per
 * argument, in order.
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

// One image's description, shared by icon files, program groups and animation frames. bytes stays
// empty for animation frames, and the hot spot is printed only when cursor is true.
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

// The directory listing gives what the file says of each image (its bytes,
// and the depth of one that cannot be read); the document, which decodes
// every image as opening does, says which ones cannot be read and why.
std::vector<ImageFacts> factsOfIconFile(std::span<const std::uint8_t> bytes) {
  const IconImageList list = listIconImages(bytes);
  const IconDocumentRead read = readIconDocument(bytes);
  std::vector<ImageFacts> facts;
  for (const IconImageInfo& image : list.images) {
    ImageFacts f;
    f.number = static_cast<int>(image.index) + 1;
    // A directory width or height of 0 stands for 256. The listed image size is preferred when it
    // is non-zero.
    f.width = image.width != 0 ? image.width : (image.fields.width == 0 ? 256 : image.fields.width);
    f.height = image.height != 0 ? image.height : (image.fields.height == 0 ? 256 : image.fields.height);
    f.bitCount = image.bitCount;
    f.png = image.png;
    f.cursor = list.type == IconFileType::Cursor;
    // field4 and field6 are read as the hot spot; they are printed only for cursors.
    f.hotX = image.fields.field4;
    f.hotY = image.fields.field6;
    f.bytes = image.size;
    f.error = image.error;
    // A listing error takes priority. Otherwise the decoded image's error, matched by index, is
    // used.
    if (f.error.empty() && read.document && image.index < read.document->images.size())
      f.error = read.document->images[image.index].error();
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

// The same list without brackets, for the text output.
template <typename T>
std::string numbersText(const std::vector<T>& values) {
  std::string out;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i) out += ',';
    out += std::to_string(values[i]);
  }
  return out;
}

// One file's description, as text or as one JSON object; false and `why`
// when the file cannot be read.
bool describe(const std::string& file, bool json, std::string& out, std::string& why) {
  const auto bytes = readWholeFile(file, why);
  if (!bytes) return false;
  // In JSON the object is left open, and each branch appends its fields and the closing brace.
  const std::string name = json ? "{\"file\":" + jsonString(file) : file + ": ";
  if (looksLikeIconFile(*bytes)) {
    const IconImageList list = listIconImages(*bytes);
    // A directory that yields no image at all fails the file.
    if (list.images.empty()) {
      why = list.error.empty() ? "no images" : list.error;
      return false;
    }
    const auto facts = factsOfIconFile(*bytes);
    const bool cursor = list.type == IconFileType::Cursor;
    if (json) {
      out = name + ",\"kind\":" + (cursor ? "\"cursor\"" : "\"icon\"") + ",\"images\":" + imagesJson(facts);
      // An incomplete listing still describes the images it got, then adds the listing's error.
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
      // A frame counts as PNG when it carries PNG bytes.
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
    // iconGroupFilesFromProgram has already set why.
    if (!groups) return false;
    out = json ? name + ",\"kind\":\"program\",\"groups\":["
               : name + "program, " + std::to_string(groups->size()) + " icon group(s)\n";
    int number = 0;
    for (const ProgramIconGroup& group : *groups) {
      ++number;
      // A group without an icon gets no facts, only its error.
      const auto facts = group.icon ? factsOfIconFile(*group.icon) : std::vector<ImageFacts>();
      if (json) {
        if (number > 1) out += ',';
        out += "{\"number\":" + std::to_string(number);
        out += group.icon ? ",\"images\":" + imagesJson(facts) : ",\"error\":" + jsonString(group.error);
        out += '}';
      } else {
        out += " group " + std::to_string(number) + ": ";
        out += group.icon ? std::to_string(facts.size()) + " image(s)\n" : group.error + "\n";
        for (const auto& f : facts) {
          // Appended piece by piece: GCC 12 warns falsely on " " + a string.
          out += ' ';
          out += imageLine(f);
        }
      }
    }
    if (json) out += "]}";
    return true;
  }
  // Anything else is tried as a picture, and its failure reason is the one shown.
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

}  // namespace

int runInfo(const InfoOptions& options) {
  Failures failures;
  // In JSON, output is gathered into one array and printed at the end; text is printed file by
  // file.
  std::string all = options.json ? "[" : "";
  bool first = true;
  for (const std::string& file : options.files) {
    std::string text, why;
    if (!describe(file, options.json, text, why)) {
      failures.report(file, why);
      if (options.json) {
        // A comma goes before every element but the first, whether that element is a description
        // or an error object.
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
  // The array is printed even when every file failed, so it then holds only error objects.
  if (options.json) std::printf("%s]\n", all.c_str());
  return failures.exitCode();
}

}  // namespace quillet::cli
