// Core operations at the largest image size, 64 x 64.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/cursor/ani_file.h"
#include "core/document/document.h"
#include "core/edit/filters.h"
#include "core/edit/history.h"
#include "core/edit/transforms.h"
#include "core/import/import_scaling.h"
#include "core/io/gif_check.h"
#include "core/io/dib_decoder.h"
#include "core/io/icon_directory.h"
#include "core/io/icon_file.h"
#include "core/io/jpeg_check.h"
#include "core/io/pe_icons.h"
#include "core/session/editor_session.h"
#include "core/shell/message_table.h"
#include "core/shell/profile_file.h"
#include "support/gif_bytes.h"
#include "support/icon_bytes.h"
#include "support/pe_bytes.h"

#ifndef QUILLET_SOURCE_DIR
#error "QUILLET_SOURCE_DIR must name the source tree"
#endif

namespace {

using namespace quillet;

constexpr int kSize = 64;

// A picture with some variety, so nothing runs on a uniform raster by accident.
void drawSomething(ImageRaster& raster) {
  raster.fillBox(4, 4, 30, 20, rgb(255, 0, 0));
  raster.circle(40, 40, 15, rgb(0, 0, 255), 1.0, rgb(0, 255, 0));
  raster.line(0, 63, 63, 0, rgb(0, 0, 0));
}

// A 64 x 64 session with its grid painted once, optionally with a picture.
struct Session64 {
  explicit Session64(bool withPicture) {
    session.start();
    session.resizeImage(kSize, kSize);
    if (withPicture) {
      session.selectTool(Tool::FilledEllipse);
      session.press(40 * 5, 40 * 5, kLeftButton);
      session.move(70 * 5, 70 * 5, kLeftButton);
      session.release(70 * 5, 70 * 5, kLeftButton);
    }
  }
  EditorSession session;
};

// The whole grid picture from the document, as a repaint computes it.
void BM_GridRender64(benchmark::State& state) {
  ImageRaster raster(kSize, kSize, kStartTransparentColor);
  drawSomething(raster);
  GridPicture grid;
  const int cell = cellSizeFor(kSize);
  for (auto _ : state) {
    grid.render(raster, cell, cell, kStartTransparentColor, kStartTransparentColor);
    benchmark::DoNotOptimize(grid.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_GridRender64);

// The end of every edit: record the document, then repaint the whole grid.
// With `reuseMemory` the history is emptied now and then outside the timing,
// so the copies land in memory the process has used before, as in a long
// editing session; without it the history keeps growing into memory never
// touched.
void endOfEdit(benchmark::State& state, bool reuseMemory) {
  ImageRaster raster(kSize, kSize, kStartTransparentColor);
  drawSomething(raster);
  GridPicture grid;
  History history;
  const int cell = cellSizeFor(kSize);
  int recorded = 0;
  for (auto _ : state) {
    if (reuseMemory && ++recorded % 256 == 0) {
      state.PauseTiming();
      history.clear();
      state.ResumeTiming();
    }
    history.record(raster);
    grid.render(raster, cell, cell, kStartTransparentColor, kStartTransparentColor);
    benchmark::DoNotOptimize(grid.data());
    benchmark::ClobberMemory();
  }
}
void BM_EndOfEdit64(benchmark::State& state) { endOfEdit(state, true); }
void BM_EndOfEditFreshMemory64(benchmark::State& state) { endOfEdit(state, false); }
BENCHMARK(BM_EndOfEdit64);
BENCHMARK(BM_EndOfEditFreshMemory64);

// One move of a fast pencil stroke across the image with the widest brush,
// through the session: the joined squares, the touched grid cells and the
// readouts, as a drag does.
void BM_StrokeStep64(benchmark::State& state) {
  Session64 s(false);
  EditorSession& session = s.session;
  session.selectTool(Tool::Pencil);
  session.setBrushRadius(4);
  const int cell = cellSizeFor(kSize);
  session.press(0.5 * cell, 10.5 * cell, kLeftButton);
  bool forward = true;
  for (auto _ : state) {
    // A 64-pixel diagonal, back and forth.
    const double x = forward ? 63.5 : 0.5;
    const double y = forward ? 50.5 : 10.5;
    forward = !forward;
    session.move(x * cell, y * cell, kLeftButton);
    benchmark::ClobberMemory();
  }
  session.release(0, 0, kLeftButton);
}
BENCHMARK(BM_StrokeStep64);

// Undo of one edit at 64 x 64, including the repaint that follows it.
void BM_Undo64(benchmark::State& state) {
  Session64 s(true);
  EditorSession& session = s.session;
  for (auto _ : state) {
    session.undo();
    state.PauseTiming();
    session.redo();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Undo64);

// Resize from the start size to 64 x 64 plus the repaint, as after Icon Size.
void BM_ResizeAndPaint32To64(benchmark::State& state) {
  GridPicture grid;
  for (auto _ : state) {
    state.PauseTiming();
    Document doc;
    doc.edit([](ImageRaster& r) { drawSomething(r); });
    state.ResumeTiming();
    doc.resize(kSize, kSize);
    grid.render(doc.raster(), doc.cellWidth(), doc.cellHeight(), doc.gridBackground(), doc.transparentColor());
    benchmark::DoNotOptimize(grid.data());
  }
}
BENCHMARK(BM_ResizeAndPaint32To64);

// A flood fill that covers the whole image; the colours swap each round so
// every iteration fills all 4096 pixels.
void BM_FloodFillWhole64(benchmark::State& state) {
  const ColorRef a = rgb(197, 197, 197), b = rgb(10, 20, 30);
  ImageRaster raster(kSize, kSize, a);
  ColorRef from = a, to = b;
  for (auto _ : state) {
    raster.floodFill(kSize / 2, kSize / 2, from, to);
    std::swap(from, to);
    benchmark::DoNotOptimize(raster.pixels().data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kSize * kSize);
}
BENCHMARK(BM_FloodFillWhole64);

// A full copy of the raster: the snapshot one history entry takes.
void BM_RasterCopy64(benchmark::State& state) {
  ImageRaster raster(kSize, kSize, kStartTransparentColor);
  drawSomething(raster);
  for (auto _ : state) {
    ImageRaster copy = raster;
    benchmark::DoNotOptimize(copy.pixels().data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_RasterCopy64);

// A nearest-neighbour stretch of the whole raster.
void BM_Scaled64To48(benchmark::State& state) {
  ImageRaster raster(kSize, kSize, kStartTransparentColor);
  drawSomething(raster);
  for (auto _ : state) {
    ImageRaster out = raster.scaled(48, 48);
    benchmark::DoNotOptimize(out.pixels().data());
  }
}
BENCHMARK(BM_Scaled64To48);

// A 64 x 64 picture of 4096 colours, the 8-bit writer's palette search case.
ImageRaster manyColors64() {
  ImageRaster raster(kSize, kSize, 0);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) raster.pset(x, y, rgb(x * 4, y * 4, (x * 7 + y * 13) % 256));
  }
  raster.fillBox(0, 0, 7, 7, kStartTransparentColor);
  return raster;
}

// Each transform of a picture of 4096 colours; every one builds a new raster.
void BM_Transform64(benchmark::State& state, ImageRaster (*transform)(const ImageRaster&)) {
  const ImageRaster raster = manyColors64();
  for (auto _ : state) {
    ImageRaster out = transform(raster);
    benchmark::DoNotOptimize(out.pixels().data());
  }
  state.SetItemsProcessed(state.iterations() * kSize * kSize);
}
ImageRaster shiftedRightAndDown(const ImageRaster& raster) { return shiftedCyclic(raster, 1, 1); }
BENCHMARK_CAPTURE(BM_Transform64, flipHorizontally, flippedHorizontally);
BENCHMARK_CAPTURE(BM_Transform64, flipVertically, flippedVertically);
BENCHMARK_CAPTURE(BM_Transform64, turnLeft, turnedLeft);
BENCHMARK_CAPTURE(BM_Transform64, turnRight, turnedRight);
BENCHMARK_CAPTURE(BM_Transform64, shiftCyclic, shiftedRightAndDown);

// Each filter over the whole picture of 4096 colours. Filtering the same
// raster again and again would drift its colours (gray stays gray, sharpening
// piles up at the extremes), so every run starts from the original picture;
// only the filter itself is timed.
// The same picture with every pixel partly transparent (alpha 1 to 254):
// every block of Blur and Sharp is worked with alpha.
ImageRaster softColors64() {
  ImageRaster raster = manyColors64();
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x)
      raster.pset(
          x, y,
          pixelWithAlpha(static_cast<ColorRef>(raster.point(x, y)), 1 + (x * 5 + y * 3) % 254, kStartTransparentColor));
  return raster;
}

void BM_Filter64(benchmark::State& state, void (*filter)(ImageRaster&, PixelRect), bool soft) {
  const ImageRaster original = soft ? softColors64() : manyColors64();
  const PixelRect whole{0, 0, kSize - 1, kSize - 1};
  ImageRaster work = original;
  for (auto _ : state) {
    work = original;
    const auto start = std::chrono::steady_clock::now();
    filter(work, whole);
    const auto end = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(work.pixels().data());
    benchmark::ClobberMemory();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
  }
  state.SetItemsProcessed(state.iterations() * kSize * kSize);
}
void inverseFilter(ImageRaster& raster, PixelRect region) { applyInverse(raster, region, kStartTransparentColor); }
void sharpFilter(ImageRaster& raster, PixelRect region) { applySharp(raster, region, kStartTransparentColor); }
void blurFilter(ImageRaster& raster, PixelRect region) { applyBlur(raster, region, kStartTransparentColor); }
BENCHMARK_CAPTURE(BM_Filter64, gray, applyGray, false)->UseManualTime();
BENCHMARK_CAPTURE(BM_Filter64, inverse, inverseFilter, false)->UseManualTime();
BENCHMARK_CAPTURE(BM_Filter64, blur, blurFilter, false)->UseManualTime();
BENCHMARK_CAPTURE(BM_Filter64, sharp, sharpFilter, false)->UseManualTime();
BENCHMARK_CAPTURE(BM_Filter64, blur_soft, blurFilter, true)->UseManualTime();
BENCHMARK_CAPTURE(BM_Filter64, sharp_soft, sharpFilter, true)->UseManualTime();

// A paste of a whole 64 x 64 block and its drop through the session: the
// block's pixels written, the history entry and the repaint that end it.
void BM_PasteDrop64(benchmark::State& state) {
  Session64 s(true);
  EditorSession& session = s.session;
  ImageRaster block = manyColors64();
  block.fillBox(0, 0, 9, 9, kStartTransparentColor);  // some pixels left out
  int dropped = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (++dropped % 256 == 0) session.newImage();  // keeps the history from growing without end
    session.paste(block);
    state.ResumeTiming();
    session.press(10, 10, kLeftButton);
    session.move(40, 30, kLeftButton);
    session.release(40, 30, kLeftButton);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PasteDrop64);

ImageRaster iconPicture(bool manyColors) {
  if (manyColors) return manyColors64();
  ImageRaster raster(kSize, kSize, kStartTransparentColor);
  drawSomething(raster);
  return raster;
}

// Saving the document as an icon at each depth.
void BM_EncodeIcon64(benchmark::State& state, int depth, bool manyColors) {
  const ImageRaster raster = iconPicture(manyColors);
  for (auto _ : state) {
    auto bytes = encodeIcon(raster, kStartTransparentColor, depth);
    benchmark::DoNotOptimize(bytes.data());
  }
}
BENCHMARK_CAPTURE(BM_EncodeIcon64, depth1, 1, false);
BENCHMARK_CAPTURE(BM_EncodeIcon64, depth4, 4, false);
BENCHMARK_CAPTURE(BM_EncodeIcon64, depth4ManyColors, 4, true);
BENCHMARK_CAPTURE(BM_EncodeIcon64, depth8FewColors, 8, false);
BENCHMARK_CAPTURE(BM_EncodeIcon64, depth8ManyColors, 8, true);
BENCHMARK_CAPTURE(BM_EncodeIcon64, depth24, 24, false);

// Opening such a file.
void BM_DecodeIcon64(benchmark::State& state, int depth, bool manyColors) {
  const auto bytes = encodeIcon(iconPicture(manyColors), kStartTransparentColor, depth);
  for (auto _ : state) {
    IconDecodeResult result = decodeIcon(bytes);
    benchmark::DoNotOptimize(result.icon->pixels.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK_CAPTURE(BM_DecodeIcon64, depth1, 1, false);
BENCHMARK_CAPTURE(BM_DecodeIcon64, depth4, 4, false);
BENCHMARK_CAPTURE(BM_DecodeIcon64, depth8FewColors, 8, false);
BENCHMARK_CAPTURE(BM_DecodeIcon64, depth8ManyColors, 8, true);
BENCHMARK_CAPTURE(BM_DecodeIcon64, depth24, 24, false);

// An animated cursor of 16 frames of 32 x 32 cursors at 24 bits, each frame a
// different picture with its own hot spot, as Create makes one.
std::vector<std::vector<std::uint8_t>> cursorFrames16() {
  std::vector<std::vector<std::uint8_t>> frames;
  for (int i = 0; i < 16; ++i) {
    ImageRaster raster(32, 32, kStartTransparentColor);
    raster.fillBox(i, 4, i + 12, 20, rgb(255, i * 16, 0));
    raster.circle(16, 16, 4 + i / 2, rgb(0, 0, 255), 1.0, rgb(0, 255, i * 8));
    raster.line(0, 31, 31, i, rgb(0, 0, 0));
    frames.push_back(*cursorFromIcon(encodeIcon(raster, kStartTransparentColor, 24), i, 31 - i, nullptr));
  }
  return frames;
}

// Writing the file from the frames' cursor files.
void BM_EncodeAni16Frames32(benchmark::State& state) {
  const auto frames = cursorFrames16();
  std::size_t written = 0;
  for (auto _ : state) {
    auto bytes = encodeAni(frames, 5);
    written = bytes.size();
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(written));
}
BENCHMARK(BM_EncodeAni16Frames32);

// Reading it back: the chunks and every frame's picture.
void BM_DecodeAni16Frames32(benchmark::State& state) {
  const auto bytes = encodeAni(cursorFrames16(), 5);
  for (auto _ : state) {
    AniDecodeResult result = decodeAni(bytes);
    benchmark::DoNotOptimize(result.cursor->frames.back().pixels.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_DecodeAni16Frames32);

// Extract Icon from a 1 MB program: its group lists 16 x 16, 32 x 32 and
// 48 x 48 images, and filler pads its resource section to the size.
void BM_IconFromProgram1MB(benchmark::State& state) {
  using namespace quillet::testing;
  const auto image = [](int side, int depth) {
    ImageRaster raster(side, side, kStartTransparentColor);
    drawSomething(raster);
    return iconImageOf(encodeIcon(raster, kStartTransparentColor, depth));
  };
  ProgramLayout layout = programWithIcons({{16, 16, 16, 4, 0, 1}, {32, 32, 0, 8, 0, 2}, {48, 48, 0, 24, 0, 3}},
                                          {image(16, 4), image(32, 8), image(48, 24)});
  layout.filler = 1 << 20;
  const std::vector<std::uint8_t> program = programFile(layout).bytes;
  for (auto _ : state) {
    auto icon = iconFileFromProgram(program, nullptr);
    benchmark::DoNotOptimize(icon->data());
  }
  state.SetLabel(std::to_string(program.size() >> 10) + " KiB");
}
BENCHMARK(BM_IconFromProgram1MB);

const std::string kEnglishIni = std::string(QUILLET_SOURCE_DIR) + "/data/Languages/English.ini";

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The shipped English language file parsed from memory, then its messages.
void BM_ParseEnglishIni(benchmark::State& state) {
  const std::string bytes = readAll(kEnglishIni);
  if (bytes.empty()) {
    state.SkipWithError(("cannot read " + kEnglishIni).c_str());
    return;
  }
  for (auto _ : state) {
    ProfileFile file = ProfileFile::parse(bytes);
    MessageTable table = MessageTable::load(file);
    benchmark::DoNotOptimize(table.size());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_ParseEnglishIni);

// The same, reading the file from disk each time (ProfileFile::load).
void BM_LoadEnglishIniFromDisk(benchmark::State& state) {
  if (!ProfileFile::load(kEnglishIni).exists()) {
    state.SkipWithError(("cannot read " + kEnglishIni).c_str());
    return;
  }
  for (auto _ : state) {
    ProfileFile file = ProfileFile::load(kEnglishIni);
    MessageTable table = MessageTable::load(file);
    benchmark::DoNotOptimize(table.size());
  }
}
BENCHMARK(BM_LoadEnglishIniFromDisk);

// A photo-sized picture of gradients, shapes, fine noise and transparent
// holes, so every target pixel averages a real mix.
ImageRaster variedPicture(int width, int height) {
  ImageRaster picture(width, height, 0);
  std::uint32_t noise = 12345;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      noise = noise * 1664525u + 1013904223u;
      picture.pset(x, y, rgb(x * 255 / width, y * 255 / height, static_cast<int>(noise >> 24)));
    }
  }
  picture.fillBox(100, 100, 700, 500, rgb(200, 40, 40));
  picture.circle(1300, 600, 300, rgb(0, 0, 0), 1.0, rgb(30, 160, 60));
  picture.fillBox(900, 800, 1100, 1000, kStartTransparentColor);
  return picture;
}

// The import's scaling: a whole 1920 x 1080 picture to a 64 x 64 icon.
void BM_ImportScale1920x1080To64(benchmark::State& state) {
  const ImageRaster picture = variedPicture(1920, 1080);
  for (auto _ : state) {
    ImageRaster out = scaleArea(picture, {0, 0, 1920, 1080}, 64, 64, kStartTransparentColor);
    benchmark::DoNotOptimize(out.pixels().data());
  }
}
BENCHMARK(BM_ImportScale1920x1080To64)->Unit(benchmark::kMillisecond);

// A picture with soft edges everywhere, as the import holds it (straight
// alpha in the top byte): every pixel takes the partly transparent path.
void BM_ImportScaleSoftEdges1920x1080To64(benchmark::State& state) {
  const ImageRaster picture = variedPicture(1920, 1080);
  std::vector<ColorRef> held(picture.pixels());
  for (std::size_t i = 0; i < held.size(); ++i) held[i] = colorPart(held[i]) | static_cast<ColorRef>(1 + i % 254) << 24;
  const PixelView view(held.data(), 1920, 1080, 1920, TopByte::Alpha);
  for (auto _ : state) {
    ImageRaster out = scaleArea(view, {0, 0, 1920, 1080}, 64, 64, kStartTransparentColor);
    benchmark::DoNotOptimize(out.pixels().data());
  }
}
BENCHMARK(BM_ImportScaleSoftEdges1920x1080To64)->Unit(benchmark::kMillisecond);

// Both previews the import window draws after each drag.
void BM_ImportPreviews1920x1080To64(benchmark::State& state) {
  const ImageRaster picture = variedPicture(1920, 1080);
  for (auto _ : state) {
    ImageRaster fill = fillPreview(picture, {0, 0, 1920, 1080}, {64, 64}, kStartTransparentColor);
    ImageRaster aspect = aspectPreview(picture, {0, 0, 1920, 1080}, {64, 64}, kStartTransparentColor);
    benchmark::DoNotOptimize(fill.pixels().data());
    benchmark::DoNotOptimize(aspect.pixels().data());
  }
}
BENCHMARK(BM_ImportPreviews1920x1080To64)->Unit(benchmark::kMillisecond);

// The structural check run before Qt decodes a GIF: 2000 x 2000 of noise over
// 256 colours, the most codes per pixel an encoder writes.
void BM_CheckGif2000x2000(benchmark::State& state) {
  std::vector<std::uint8_t> indices(2000 * 2000);
  std::uint32_t seed = 7;
  for (std::uint8_t& index : indices) {
    seed = seed * 1103515245u + 12345u;
    index = static_cast<std::uint8_t>(seed >> 16);
  }
  testing::GifFile file;
  file.width = 2000;
  file.height = 2000;
  for (int i = 0; i < 256; ++i) file.table.insert(file.table.end(), 3, static_cast<std::uint8_t>(i));
  testing::GifImage image;
  image.width = 2000;
  image.height = 2000;
  image.indices = std::move(indices);
  file.images = {std::move(image)};
  const std::vector<std::uint8_t> gif = testing::gifBytes(file);
  for (auto _ : state) {
    const GifCheck check = checkGif(gif);
    if (!check.ok()) state.SkipWithError(check.error.c_str());
    benchmark::DoNotOptimize(check.firstImage.width);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(gif.size()));
}
BENCHMARK(BM_CheckGif2000x2000)->Unit(benchmark::kMillisecond);

// The walk to a JPEG's end marker through 16 MB of scan data, one byte in 64
// a stuffed 0xFF.
void BM_CheckJpegEnd16MB(benchmark::State& state) {
  std::vector<std::uint8_t> jpeg{0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x43};
  jpeg.insert(jpeg.end(), 65, 1);
  jpeg.insert(jpeg.end(), {0xFF, 0xDA, 0x00, 0x08, 1, 1, 0, 0, 63, 0});
  std::uint32_t seed = 11;
  for (int i = 0; i < (16 << 20); ++i) {
    seed = seed * 1103515245u + 12345u;
    if (i % 64 == 63) {
      jpeg.insert(jpeg.end(), {0xFF, 0x00});
    } else {
      jpeg.push_back(static_cast<std::uint8_t>((seed >> 16) % 255));
    }
  }
  jpeg.insert(jpeg.end(), {0xFF, 0xD9});
  for (auto _ : state) {
    const std::string error = checkJpegEnd(jpeg);
    if (!error.empty()) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(error.size());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(jpeg.size()));
}
BENCHMARK(BM_CheckJpegEnd16MB)->Unit(benchmark::kMillisecond);

// Opening a 2000 x 2000 bitmap: the decoder alone, at 24 and at 8 bits.
std::vector<std::uint8_t> bitmapFile(int bitCount) {
  constexpr int kSide = 2000;
  const std::uint32_t tableBytes = bitCount == 8 ? 256 * 4 : 0;
  const std::size_t stride = (static_cast<std::size_t>(kSide) * bitCount + 31) / 32 * 4;
  const std::uint32_t pixelsAt = 14 + 40 + tableBytes;
  std::vector<std::uint8_t> b(pixelsAt + stride * kSide, 0);
  const auto put32 = [&b](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  b[0] = 'B';
  b[1] = 'M';
  put32(2, static_cast<std::uint32_t>(b.size()));
  put32(10, pixelsAt);
  put32(14, 40);
  put32(18, kSide);
  put32(22, kSide);
  b[26] = 1;
  b[28] = static_cast<std::uint8_t>(bitCount);
  for (std::uint32_t i = 0; i < tableBytes; ++i) b[54 + i] = static_cast<std::uint8_t>(i * 7);
  for (std::size_t i = pixelsAt; i < b.size(); ++i) b[i] = static_cast<std::uint8_t>(i * 31 + i / 997);
  return b;
}

void BM_DecodeBitmap2000(benchmark::State& state) {
  const std::vector<std::uint8_t> file = bitmapFile(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    DibDecodeResult result = decodeDib(file);
    benchmark::DoNotOptimize(result.picture->argb.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(file.size()));
}
BENCHMARK(BM_DecodeBitmap2000)->Arg(24)->Arg(8)->Unit(benchmark::kMillisecond);

// An application's icon: nine 32-bit bitmaps from 16 to 128 pixels and a
// 256-pixel PNG, as such files are made today.
std::vector<std::uint8_t> tenImageIcon() {
  std::vector<testing::IconEntry> entries;
  for (int side : {16, 20, 24, 32, 40, 48, 64, 96, 128}) {
    testing::BitmapFields f;
    f.width = side;
    f.storedHeight = 2 * side;
    f.bitCount = 32;
    const std::size_t colorBytes = static_cast<std::size_t>(side) * side * 4;
    f.rows.assign(colorBytes + ((static_cast<std::size_t>(side) + 31) / 32) * 4 * side, 0);
    for (std::size_t i = 0; i < colorBytes; ++i) f.rows[i] = static_cast<std::uint8_t>(i % 4 == 3 ? 255 : i * 13);
    entries.push_back({static_cast<std::uint8_t>(side), static_cast<std::uint8_t>(side), 1, 32, testing::bitmapBytes(f),
                       std::nullopt});
  }
  entries.push_back({0, 0, 1, 32, testing::solidPng(256, 256, 20, 40, 200), std::nullopt});
  return testing::iconFileOf(entries);
}

// Listing every image of the file, for the choice of image when it opens.
void BM_ListIconImages10(benchmark::State& state) {
  const std::vector<std::uint8_t> file = tenImageIcon();
  for (auto _ : state) {
    IconImageList list = listIconImages(file);
    benchmark::DoNotOptimize(list.images.data());
  }
}
BENCHMARK(BM_ListIconImages10)->Unit(benchmark::kMicrosecond);

// Opening such a file in the core: the list, then the first image decoded.
void BM_OpenTenImageIcon(benchmark::State& state) {
  const std::vector<std::uint8_t> file = tenImageIcon();
  for (auto _ : state) {
    IconImageList list = listIconImages(file);
    IconDecodeResult icon = decodeIcon(file);
    benchmark::DoNotOptimize(list.images.data());
    benchmark::DoNotOptimize(icon.icon->pixels.data());
  }
}
BENCHMARK(BM_OpenTenImageIcon)->Unit(benchmark::kMicrosecond);

// Save over the file: the edited first image replaced, the other nine copied.
void BM_ReplaceIconImage10(benchmark::State& state) {
  const std::vector<std::uint8_t> file = tenImageIcon();
  ImageRaster edited(16, 16, rgb(10, 20, 30));
  const std::optional<IconImageEntry> entry = entryDataOf(encodeIcon(edited, rgb(197, 197, 197), 24));
  for (auto _ : state) {
    auto replaced = replaceIconImage(file, 0, entry->data, entry->fields, nullptr);
    benchmark::DoNotOptimize(replaced->data());
  }
}
BENCHMARK(BM_ReplaceIconImage10)->Unit(benchmark::kMicrosecond);

}  // namespace
