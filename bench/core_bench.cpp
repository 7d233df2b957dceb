// Core operations at the largest image size, 64 x 64.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

#include "document/document.h"
#include "edit/history.h"
#include "tools/pixel_tools.h"
#include "shell/message_table.h"
#include "shell/profile_file.h"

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

// A 64 x 64 document with its grid painted once, optionally with a picture.
struct Document64 {
  explicit Document64(bool withPicture) {
    doc.requestSize(kSize, kSize, editorState);
    MyPaint(doc, editorState, grid);  // brings the raster to 64 x 64
    if (withPicture) drawSomething(doc.raster);
  }
  Document doc;
  EditorState editorState;
  GridPicture grid;
};

// The whole grid picture from the document, as a repaint computes it.
void BM_MyPaint64(benchmark::State& state) {
  Document64 d(true);
  auto& [doc, editorState, grid] = d;
  for (auto _ : state) {
    MyPaint(doc, editorState, grid);
    benchmark::DoNotOptimize(grid.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MyPaint64);

// The end of every edit: record the document, then repaint the whole grid.
void BM_EndOfEdit64(benchmark::State& state) {
  Document64 d(true);
  auto& [doc, editorState, grid] = d;
  History history;
  for (auto _ : state) {
    history.RecordState(doc);
    MyPaint(doc, editorState, grid);
    benchmark::DoNotOptimize(grid.data());
    benchmark::ClobberMemory();
  }
  state.counters["entries"] = static_cast<double>(history.undoDepth());
}
BENCHMARK(BM_EndOfEdit64);

// One step of a fast pencil stroke across the image with the widest brush,
// with the touched cells painted on the grid as a drag does.
void BM_StrokeStep64(benchmark::State& state) {
  Document64 d(false);
  auto& [doc, editorState, grid] = d;
  bool forward = true;
  for (auto _ : state) {
    const PixelPos from{forward ? 0 : 63, 10}, to{forward ? 63 : 0, 50};
    forward = !forward;
    for (const PixelPos& p : paintBrushLine(doc.raster, from, to, 4, rgb(255, 0, 0)))
      grid.fillCellInterior(p.x, p.y, doc.cellWidth, doc.cellHeight, rgb(255, 0, 0));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_StrokeStep64);

// Undo of one edit at 64 x 64, including the repaint that follows it.
void BM_Undo64(benchmark::State& state) {
  Document64 d(false);
  auto& [doc, editorState, grid] = d;
  History history;
  history.RecordState(doc);
  drawSomething(doc.raster);
  history.RecordState(doc);
  for (auto _ : state) {
    history.UndoStep(doc, editorState);
    MyPaint(doc, editorState, grid);
    state.PauseTiming();
    history.RedoStep(doc, editorState);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Undo64);

// Resize from the start size to 64 x 64 plus the repaint, as after Image Size.
void BM_ResizeAndPaint32To64(benchmark::State& state) {
  GridPicture grid;
  for (auto _ : state) {
    state.PauseTiming();
    Document doc;
    EditorState editorState;
    drawSomething(doc.raster);
    doc.requestSize(kSize, kSize, editorState);
    state.ResumeTiming();
    MyPaint(doc, editorState, grid);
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

}  // namespace
