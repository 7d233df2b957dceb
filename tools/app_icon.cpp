// Draws Quillet's application icon at the desktop's icon sizes from the
// picture in dist/quillet-icon.txt, with Quillet's own scaling and PNG
// writer, so the installed icon is made the way the editor makes icons.
//
//   app_icon <picture file> <icon theme folder> <size>...
//
// Writes <icon theme folder>/<size>x<size>/apps/quillet.png for each size.
// The picture file holds a colour per letter ("k 2E3A59FF"), an empty line,
// then the rows of the picture, one letter per pixel; lines starting with #
// are comments.

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "core/io/icon_set.h"
#include "core/io/png_writer.h"

namespace {

using quillet::RgbaImage;

std::optional<RgbaImage> readPicture(const std::filesystem::path& path, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = "cannot open " + path.string();
    return std::nullopt;
  }
  std::array<std::optional<std::array<std::uint8_t, 4>>, 256> palette{};
  std::vector<std::string> rows;
  bool inPicture = false;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] == '#') continue;
    if (!inPicture) {
      if (line.empty()) {
        inPicture = true;
        continue;
      }
      std::uint32_t value = 0;
      const char* first = line.data() + 2;
      const char* last = line.data() + line.size();
      if (line.size() != 10 || line[1] != ' ' || std::from_chars(first, last, value, 16).ptr != last) {
        error = "bad colour line: " + line;
        return std::nullopt;
      }
      palette[static_cast<unsigned char>(line[0])] = std::array<std::uint8_t, 4>{
          static_cast<std::uint8_t>(value >> 24), static_cast<std::uint8_t>(value >> 16),
          static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
    } else if (!line.empty()) {
      rows.push_back(line);
    }
  }
  if (rows.empty() || rows[0].empty()) {
    error = "no picture in " + path.string();
    return std::nullopt;
  }
  RgbaImage image;
  image.width = static_cast<int>(rows[0].size());
  image.height = static_cast<int>(rows.size());
  for (const std::string& row : rows) {
    if (row.size() != rows[0].size()) {
      error = "rows of different lengths in " + path.string();
      return std::nullopt;
    }
    for (const char c : row) {
      const auto& colour = palette[static_cast<unsigned char>(c)];
      if (!colour) {
        error = std::string("no colour for '") + c + "'";
        return std::nullopt;
      }
      image.rgba.insert(image.rgba.end(), colour->begin(), colour->end());
    }
  }
  return image;
}

// Pixel art stays crisp: whole-pixel blocks up to the next multiple of the
// picture's size, then averaged down to the size wanted (for sizes that are
// not a multiple, and for those below the picture's own).
RgbaImage atSize(const RgbaImage& picture, int size) {
  const int factor = std::max(1, (size + picture.width - 1) / picture.width);
  const RgbaImage blocks = quillet::scaledByBlocks(picture, factor);
  if (blocks.width == size && blocks.height == size) return blocks;
  return quillet::scaledSmooth(blocks, size, size);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: app_icon <picture file> <icon theme folder> <size>...\n");
    return 2;
  }
  std::string error;
  const std::optional<RgbaImage> picture = readPicture(argv[1], error);
  if (!picture) {
    std::fprintf(stderr, "app_icon: %s\n", error.c_str());
    return 1;
  }
  if (picture->width != picture->height) {
    std::fprintf(stderr, "app_icon: the picture must be square\n");
    return 1;
  }
  const std::filesystem::path root = argv[2];
  for (int i = 3; i < argc; ++i) {
    const std::string arg = argv[i];
    int size = 0;
    if (std::from_chars(arg.data(), arg.data() + arg.size(), size).ptr != arg.data() + arg.size() || size < 1 ||
        size > 1024) {
      std::fprintf(stderr, "app_icon: bad size '%s'\n", arg.c_str());
      return 2;
    }
    const RgbaImage image = atSize(*picture, size);
    const std::vector<std::uint8_t> png = quillet::encodePngRgba(image.width, image.height, image.rgba);
    const std::filesystem::path folder = root / (arg + "x" + arg) / "apps";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    std::ofstream out(folder / "quillet.png", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    out.close();
    if (png.empty() || ec || !out) {
      std::fprintf(stderr, "app_icon: cannot write %s\n", (folder / "quillet.png").string().c_str());
      return 1;
    }
  }
  return 0;
}
