// Writes icons at each depth and a few sizes, a cursor and a bitmap into a
// folder, for readers that share no code with Quillet to check. Each name
// carries what the file should read as: icon_<w>x<h>_<bits>[_many].ico,
// cursor_<w>x<h>_<bits>_<hotX>_<hotY>.cur, bitmap_<w>x<h>.bmp.
//
// With --corpus it writes small seeds for the icon fuzzer instead, adding the
// shapes the writer never makes (32-bit, PNG and longer-header entries); with
// --ani-corpus, seeds for the animated cursor fuzzer (the writer's own file,
// and rate, sequence and info chunks, a PNG frame, a missing pad); with
// --program-corpus, small programs with icons for the program icon fuzzer;
// with --cursor-pair, just two 24-bit 32x32 cursors that differ in picture
// and hot spot (the coarse one at 5,7, the fine-grained one at 20,11), as
// frames for building an animated cursor.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/cursor/ani_file.h"
#include "core/io/icon_file.h"
#include "support/ani_bytes.h"
#include "support/icon_bytes.h"
#include "support/pe_bytes.h"

using namespace quillet;

namespace {

constexpr ColorRef kTransparent = rgb(197, 197, 197);

constexpr ColorRef kCornerColor = rgb(255, 255, 0);  // in the 16 colours, white at 1 bit

// The top left quarter transparent, a coarse gradient of at most 64 colours
// (so 8 bits keeps it exactly), a black diagonal and a yellow bottom right
// pixel: what the checking script looks for. With `manyColors` the gradient
// is fine-grained instead, for the 8-bit palette search.
ImageRaster picture(int w, int h, bool manyColors = false) {
  ImageRaster r(w, h, kTransparent);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (x < w / 4 && y < h / 4) continue;
      r.pset(x, y,
             manyColors ? rgb((x * 255) / w, (y * 255) / h, ((x + y) * 97) % 256)
                        : rgb(((x * 8) / w) * 32, ((y * 8) / h) * 32, 128));
    }
  }
  r.line(w / 2, h - 1, w, h / 2 - 1, rgb(0, 0, 0));
  r.pset(w - 1, h - 1, kCornerColor);
  return r;
}

bool save(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) std::fprintf(stderr, "cannot write %s\n", path.c_str());
  return static_cast<bool>(out);
}

std::string sizeName(int w, int h) { return std::to_string(w) + "x" + std::to_string(h); }

bool writeSamples(const std::filesystem::path& dir) {
  bool ok = true;
  const std::pair<int, int> sizes[] = {{16, 16}, {32, 32}, {48, 48}, {64, 64}, {12, 20}, {33, 7}};
  for (const auto& [w, h] : sizes) {
    for (int depth : {1, 4, 8, 24}) {
      ok &= save(dir / ("icon_" + sizeName(w, h) + "_" + std::to_string(depth) + ".ico"),
                 encodeIcon(picture(w, h), kTransparent, depth));
    }
  }
  ok &= save(dir / "icon_64x64_8_many.ico", encodeIcon(picture(64, 64, true), kTransparent, 8));
  std::string error;
  for (int depth : {1, 24}) {
    const auto cursor = cursorFromIcon(encodeIcon(picture(32, 32), kTransparent, depth), 5, 7, &error);
    if (!cursor) {
      std::fprintf(stderr, "cursor: %s\n", error.c_str());
      return false;
    }
    ok &= save(dir / ("cursor_32x32_" + std::to_string(depth) + "_5_7.cur"), *cursor);
  }
  ok &= save(dir / "bitmap_40x30.bmp", encodeBmp24(picture(40, 30), kStartTransparentColor));
  ok &= save(dir / "bitmap_7x5.bmp", encodeBmp24(picture(7, 5), kStartTransparentColor));
  return ok;
}

bool writeCorpus(const std::filesystem::path& dir) {
  using namespace quillet::testing;
  bool ok = true;
  for (int depth : {1, 4, 8, 24}) {
    ok &= save(dir / ("icon_5x3_" + std::to_string(depth) + ".ico"), encodeIcon(picture(5, 3), kTransparent, depth));
  }
  ok &= save(dir / "icon_16x16_8.ico", encodeIcon(picture(16, 16), kTransparent, 8));
  const auto cursor = cursorFromIcon(encodeIcon(picture(4, 4), kTransparent, 4), 2, 1, nullptr);
  if (cursor) ok &= save(dir / "cursor_4x4_4.cur", *cursor);
  ok &= save(dir / "bitmap_3x2.bmp", encodeBmp24(picture(3, 2), kStartTransparentColor));
  ok &= save(dir / "png_entry.ico", iconFileAround(tinyPng(), 1, 1));

  BitmapFields argb;
  argb.width = 2;
  argb.storedHeight = 4;
  argb.bitCount = 32;
  argb.rows = {1, 2, 3, 255, 4, 5, 6, 0, 7, 8, 9, 127, 10, 11, 12, 128, 0x40, 0, 0, 0, 0x80, 0, 0, 0};
  ok &= save(dir / "argb_2x2_32.ico", iconFileAround(bitmapBytes(argb), 2, 2));
  for (auto& b : argb.rows) b = static_cast<std::uint8_t>(b == 255 || b == 127 || b == 128 ? 0 : b);
  ok &= save(dir / "argb_alpha0_2x2_32.cur", iconFileAround(bitmapBytes(argb), 2, 2, 2, 1, 1));

  BitmapFields v4;
  v4.headerSize = 108;
  v4.width = 3;
  v4.storedHeight = 2;
  v4.bitCount = 1;
  v4.table = {0, 0, 0, 0, 255, 255, 255, 0};
  v4.rows = {0xA0, 0, 0, 0, 0x20, 0, 0, 0};
  ok &= save(dir / "v4_header_3x1_1.ico", iconFileAround(bitmapBytes(v4), 3, 1));
  return ok;
}

bool writeAniCorpus(const std::filesystem::path& dir) {
  using namespace quillet::testing;
  const auto first = cursorFromIcon(encodeIcon(picture(4, 4), kTransparent, 4), 2, 1, nullptr);
  const auto second = cursorFromIcon(encodeIcon(picture(3, 2), kTransparent, 1), 0, 1, nullptr);
  if (!first || !second) return false;
  bool ok = save(dir / "written_2_frames.ani", encodeAni({*first, *second}, 3));
  const AniBytes header = aniHeaderChunk({.frames = 2, .steps = 3, .rate = 6, .flags = 3});
  const AniBytes frames = frameList({*first, *second});
  ok &= save(dir / "rate_seq_info.ani",
             aniFileAround({riffList("INFO", {riffChunk("INAM", {'x', 0, 'y'})}), header,
                            riffChunk("rate", u32Values({1, 0, 2})), riffChunk("seq ", u32Values({1, 0, 1})), frames}));
  ok &= save(dir / "frames_first.ani", aniFileAround({frames, riffChunk("seq ", u32Values({0, 1})), header}));
  ok &= save(dir / "png_frame.ani", encodeAni({iconFileAround(tinyPng(), 1, 1, 2, 0, 0)}, 0));
  ok &= save(dir / "unpadded.ani", aniFileAround({riffChunk("junk", {1, 2, 3}, false), header, frames}, 0xFFFFFFFF));
  return ok;
}

bool writeCursorPair(const std::filesystem::path& dir) {
  const auto coarse = cursorFromIcon(encodeIcon(picture(32, 32), kTransparent, 24), 5, 7, nullptr);
  const auto fine = cursorFromIcon(encodeIcon(picture(32, 32, true), kTransparent, 24), 20, 11, nullptr);
  if (!coarse || !fine) return false;
  return save(dir / "cursor_32x32_24_5_7.cur", *coarse) & save(dir / "cursor_32x32_24_20_11_many.cur", *fine);
}

// A 32-bit program whose one group lists two images, and a 64-bit one with a
// named group in two languages beside a second group.
bool writeProgramCorpus(const std::filesystem::path& dir) {
  using namespace quillet::testing;
  const auto image = [](int w, int h, int depth) {
    return iconImageOf(encodeIcon(picture(w, h), kTransparent, depth));
  };
  GroupImage small{16, 16, 16, 4, 0, 1};
  GroupImage large{32, 32, 2, 1, 0, 2};
  bool ok = save(dir / "program32_two_images.exe",
                 programFile(programWithIcons({small, large}, {image(16, 16, 4), image(32, 32, 1)})).bytes);

  ProgramLayout layout;
  layout.pe32Plus = true;
  GroupImage tiny{5, 3, 16, 4, static_cast<std::uint32_t>(image(5, 3, 4).size()), 7};
  layout.resources = {{kResourceIcon, 7, {}, {image(5, 3, 4)}},
                      {kResourceIconGroup, 0, u"APP", {iconGroupBytes({tiny}), iconGroupBytes({tiny})}},
                      {kResourceIconGroup, 3, {}, {iconGroupBytes({tiny})}}};
  ok &= save(dir / "program64_named_group.dll", programFile(layout).bytes);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  const bool corpus = argc == 3 && std::strcmp(argv[1], "--corpus") == 0;
  const bool aniCorpus = argc == 3 && std::strcmp(argv[1], "--ani-corpus") == 0;
  const bool programCorpus = argc == 3 && std::strcmp(argv[1], "--program-corpus") == 0;
  const bool cursorPair = argc == 3 && std::strcmp(argv[1], "--cursor-pair") == 0;
  if (argc != 2 && !corpus && !aniCorpus && !programCorpus && !cursorPair) {
    std::fprintf(stderr, "usage: %s [--corpus | --ani-corpus | --program-corpus | --cursor-pair] FOLDER\n", argv[0]);
    return 2;
  }
  const std::filesystem::path dir = argv[argc - 1];
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (programCorpus) return writeProgramCorpus(dir) ? 0 : 1;
  if (cursorPair) return writeCursorPair(dir) ? 0 : 1;
  const bool ok = corpus ? writeCorpus(dir) : aniCorpus ? writeAniCorpus(dir) : writeSamples(dir);
  return ok ? 0 : 1;
}
