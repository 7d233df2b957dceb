// An icon file read into the document and written back, as both programs
// open and save one.
#include <benchmark/benchmark.h>

#include "modern_icon.h"

namespace {

using namespace quillet;

// Every image decoded, the 256 PNG included: the goal is at most 2 ms, and
// no slower than Pillow opening and loading the same images
// (bench/open_vs_pillow.sh runs both).
void BM_OpenModernIcon(benchmark::State& state) {
  const std::vector<std::uint8_t> file = bench::modernIconFile();
  for (auto _ : state) {
    IconDocumentRead read = readIconDocument(file);
    benchmark::DoNotOptimize(read);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(file.size()));
}
BENCHMARK(BM_OpenModernIcon)->Unit(benchmark::kMicrosecond);

// One 32-pixel image changed, the rest written from their stored bytes: the
// goal is at most 0.5 ms.
void BM_SaveAfterOneImageChanged(benchmark::State& state) {
  const IconDocument opened = *readIconDocument(bench::modernIconFile()).document;
  RgbaImage edited = opened.images[2].pixels();
  edited.rgba[4 * 40] ^= 0xFF;
  for (auto _ : state) {
    state.PauseTiming();
    IconDocument doc = opened;
    doc.images[2].setPixels(edited);
    state.ResumeTiming();
    IconDocumentWrite written = writeIconDocument(doc);
    benchmark::DoNotOptimize(written);
  }
}
BENCHMARK(BM_SaveAfterOneImageChanged)->Unit(benchmark::kMicrosecond);

}  // namespace
