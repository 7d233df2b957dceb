// Opening a picture file the way the editor does (the loader, then the
// picture as the editor's pixels) against Qt's own PNG reader alone on the
// same file. The pictures are made at run time in a temporary folder: a
// smooth picture with grain, so the PNG neither compresses to nothing nor
// decodes as noise, opaque or with a transparent part and soft edges.
//
// BM_OpenRatio alternates the two run by run, so drifts in machine load hit
// both alike, and reports both medians and open / decode: the figure the
// goal is set for. Its last argument chooses the memory:
// - warm (0): both reuse memory the process has had before, as the loops of
//   a benchmark do;
// - cold (1): before each timed run the allocator hands its free memory back
//   to the system (malloc_trim), so each run faults in fresh pages, as the
//   editor's first open of a large picture does.
//
// Opening here is what opening a picture larger than an icon does: the
// loader, then the picture turned into the editor's colours where it lies,
// which is what the import window shows and scales from. No second
// full-size buffer is made.
//
// BM_PeakMemory reports how much the process's resident memory grows at its
// peak while decoding alone and while opening, against the decoded
// picture's size (width x height x 4 bytes).
//
// The single loops (BM_DecodeWithQt, BM_OpenAsEditor) are for profiling: run
// alone, the decoder's one buffer stays in the allocator's hands between
// runs, while the open's two are given back to the system and faulted in anew
// every run, so their quotient overstates the difference.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "core/document/color.h"
#include "platform/qt/qt_picture_loader.h"
#include "ui/document/picture_raster.h"

namespace {

using namespace quillet;
using Clock = std::chrono::steady_clock;

QTemporaryDir& folder() {
  static QTemporaryDir dir;
  return dir;
}

// A deterministic picture: colour gradients with a little grain; with
// `alpha` a disc in the middle fades out to fully transparent corners.
QImage makePicture(int side, bool alpha) {
  QImage image(side, side, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  std::uint32_t seed = 12345;
  const double middle = side / 2.0;
  for (int y = 0; y < side; ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < side; ++x) {
      seed = seed * 1664525u + 1013904223u;
      const int grain = static_cast<int>(seed >> 31);  // 0 or 1
      const int r = std::min(255, x * 255 / side + grain);
      const int g = std::min(255, y * 255 / side + grain);
      const int b = std::min(255, (x + y) * 127 / side + grain);
      int a = 255;
      if (alpha) {
        const double dx = x - middle, dy = y - middle;
        const double fade = 1.5 - std::sqrt(dx * dx + dy * dy) / middle;
        a = std::clamp(static_cast<int>(fade * 255), 0, 255);
      }
      row[x] = qRgba(r, g, b, a);
    }
  }
  return image;
}

// Pictures of 8000 pixels and more are compressed at a lower level, which
// makes them in seconds instead of minutes; decoding them costs about the same.
QString pictureFile(int side, bool alpha) {
  const QString path = folder().filePath(QString("picture-%1-%2.png").arg(side).arg(alpha ? "alpha" : "opaque"));
  const int quality = side >= 8000 ? 80 : -1;
  if (!QFile::exists(path) && !makePicture(side, alpha).save(path, "PNG", quality)) return {};
  return path;
}

// Qt's reader alone: the file decoded into whatever format it gives, under
// the allocation limit the loader sets for the whole program (constructing
// one sets it).
bool decodeOnly(const QString& path) {
  static const bool limitSet = [] {
    const platform::QtPictureLoader loader;
    return true;
  }();
  benchmark::DoNotOptimize(limitSet);
  QImageReader reader(path);
  const QImage image = reader.read();
  benchmark::DoNotOptimize(image.constBits());
  return !image.isNull();
}

// What opening the file in the editor does: the loader, then the picture
// in the editor's colours, as the import window takes it.
bool openAsEditor(const QString& path) {
  platform::QtPictureLoader loader;
  platform::LoadedPicture picture = loader.load(path);
  if (!picture.ok()) return false;
  const QImage colors = ui::editorColorsInPlace(std::move(picture.image), kStartTransparentColor);
  const PixelView pixels = ui::pixelsOf(colors);
  benchmark::DoNotOptimize(pixels.pixels);
  return pixels.width > 0;
}

template <bool (*Open)(const QString&)>
void timed(benchmark::State& state) {
  const QString path = pictureFile(static_cast<int>(state.range(0)), state.range(1) != 0);
  if (path.isEmpty() || !Open(path)) {
    state.SkipWithError("the picture could not be made or read");
    return;
  }
  for (auto _ : state) Open(path);
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double secondsOf(bool (*open)(const QString&), const QString& path, bool cold) {
  if (cold) malloc_trim(0);
  const auto start = Clock::now();
  open(path);
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_OpenRatio(benchmark::State& state) {
  const bool cold = state.range(2) != 0;
  const QString path = pictureFile(static_cast<int>(state.range(0)), state.range(1) != 0);
  if (path.isEmpty() || !decodeOnly(path) || !openAsEditor(path)) {
    state.SkipWithError("the picture could not be made or read");
    return;
  }
  std::vector<double> open, decode;
  for (auto _ : state) {
    const double o = secondsOf(openAsEditor, path, cold);
    const double d = secondsOf(decodeOnly, path, cold);
    state.SetIterationTime(o);
    open.push_back(o);
    decode.push_back(d);
  }
  const double mo = median(open), md = median(decode);
  state.counters["open_median_ms"] = mo * 1e3;
  state.counters["decode_median_ms"] = md * 1e3;
  state.counters["ratio"] = md > 0 ? mo / md : 0;
}

// The process's resident memory now and at its peak, in bytes, from
// /proc/self/status.
std::pair<double, double> residentNowAndPeak() {
  std::ifstream status("/proc/self/status");
  double now = 0, peak = 0;
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) now = std::stod(line.substr(6)) * 1024;
    if (line.rfind("VmHWM:", 0) == 0) peak = std::stod(line.substr(6)) * 1024;
  }
  return {now, peak};
}

// How far resident memory rises above where it started while `open` runs,
// in bytes. Writing 5 to clear_refs starts the peak afresh (Linux 4.0 on).
double peakGrowth(bool (*open)(const QString&), const QString& path) {
  malloc_trim(0);
  std::ofstream("/proc/self/clear_refs") << "5";
  const double before = residentNowAndPeak().first;
  open(path);
  return residentNowAndPeak().second - before;
}

void BM_PeakMemory(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  const QString path = pictureFile(side, state.range(1) != 0);
  if (path.isEmpty() || !decodeOnly(path) || !openAsEditor(path)) {
    state.SkipWithError("the picture could not be made or read");
    return;
  }
  double decode = 0, open = 0;
  for (auto _ : state) {
    decode = std::max(decode, peakGrowth(decodeOnly, path));
    open = std::max(open, peakGrowth(openAsEditor, path));
  }
  const double decoded = double(side) * side * 4;
  state.counters["decoded_MB"] = decoded / (1 << 20);
  state.counters["decode_peak_MB"] = decode / (1 << 20);
  state.counters["open_peak_MB"] = open / (1 << 20);
  state.counters["open_peak_per_decoded"] = open / decoded;
}

// Arguments: side in pixels, with alpha (1) or opaque (0).
void pictureSizes(benchmark::internal::Benchmark* b) {
  for (int side : {500, 2000})
    for (int alpha : {1, 0}) b->Args({side, alpha});
}

// Side, alpha, then warm (0) or cold (1) memory.
void ratioCases(benchmark::internal::Benchmark* b) {
  for (int cold : {0, 1})
    for (int side : {500, 2000})
      for (int alpha : {1, 0}) b->Args({side, alpha, cold});
}

}  // namespace

BENCHMARK(timed<decodeOnly>)->Name("BM_DecodeWithQt")->Apply(pictureSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(timed<openAsEditor>)->Name("BM_OpenAsEditor")->Apply(pictureSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenRatio)->Apply(ratioCases)->UseManualTime()->Iterations(31)->Unit(benchmark::kMillisecond);
// 8000 x 8000: every run faults in fresh memory whatever the last argument,
// as buffers that large come from the system and go back to it.
BENCHMARK(BM_OpenRatio)
    ->Args({8000, 1, 1})
    ->Args({8000, 0, 1})
    ->UseManualTime()
    ->Iterations(7)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeakMemory)->Args({8000, 1})->Args({8000, 0})->Iterations(2)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
