// Writes a hand-made Windows program for the quillet-cli tests: three icon
// groups, the first of a 16 x 16 and a 32 x 32 image, the second of a
// 24 x 24 one, the third naming an image the program lacks.
#include <cstdio>
#include <vector>

#include "core/document/image_raster.h"
#include "core/io/icon_file.h"
#include "support/pe_bytes.h"

using namespace quillet;
using namespace quillet::testing;

// Takes exactly one argument, the output path. It returns 2 on wrong usage, and 1 when the file
// cannot be opened, fully written or closed.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: write_program OUT.exe\n");
    return 2;
  }
  // Each image is a square of one red colour, encoded at 8 bits per pixel with the grey as its
  // transparent colour, then passed through iconImageOf to give the bytes stored as one icon
  // resource.
  const auto image = [](int side) {
    return iconImageOf(encodeIcon(ImageRaster(side, side, rgb(200, 30, 30)), rgb(197, 197, 197), 8));
  };
  // One group entry. Its side is cast to a byte, so only sides up to 255 fit, and its byte count
  // is filled in later, once the image exists.
  const auto listed = [](int side, std::uint16_t id) {
    GroupImage g;
    g.width = static_cast<std::uint8_t>(side);
    g.height = static_cast<std::uint8_t>(side);
    g.bitCount = 8;
    g.id = id;
    return g;
  };
  ProgramLayout layout;
  std::vector<GroupImage> first{listed(16, 1), listed(32, 2)};
  std::vector<GroupImage> second{listed(24, 3)};
  std::vector<GroupImage> third{listed(48, 9)};
  const int sides[] = {16, 32, 24};
  // Icon resources take ids 1 to 3, and sides[id - 1] gives each its size. Every entry of the
  // first two groups that names the id gets that image's byte count. The third group is left alone
  // because its id 9 has no icon resource.
  for (std::uint16_t id = 1; id <= 3; ++id) {
    const auto bytes = image(sides[id - 1]);
    for (auto* group : {&first, &second}) {
      for (GroupImage& g : *group) {
        if (g.id == id) g.bytes = static_cast<std::uint32_t>(bytes.size());
      }
    }
    layout.resources.push_back({kResourceIcon, id, {}, {bytes}});
  }
  // No image with id 9 is written, so this entry's byte count is set by hand.
  third[0].bytes = 100;
  layout.resources.push_back({kResourceIconGroup, 1, {}, {iconGroupBytes(first)}});
  layout.resources.push_back({kResourceIconGroup, 2, {}, {iconGroupBytes(second)}});
  layout.resources.push_back({kResourceIconGroup, 3, {}, {iconGroupBytes(third)}});
  const std::vector<std::uint8_t> bytes = programFile(layout).bytes;
  std::FILE* out = std::fopen(argv[1], "wb");
  if (!out) return 1;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  // Success needs both the full write and a clean close; a buffered write can fail only when the
  // file is closed.
  return std::fclose(out) == 0 && written ? 0 : 1;
}
