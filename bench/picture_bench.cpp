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
//   editor's first open of a large picture does. Opening needs two
//   full-size buffers (the picture, then the editor's pixels) where the
//   decoder alone needs one, so on a machine where page faults are dear the
//   cold ratio is the higher one.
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

QString pictureFile(int side, bool alpha) {
  const QString path = folder().filePath(QString("picture-%1-%2.png").arg(side).arg(alpha ? "alpha" : "opaque"));
  if (!QFile::exists(path) && !makePicture(side, alpha).save(path, "PNG")) return {};
  return path;
}

// Qt's reader alone: the file decoded into whatever format it gives.
bool decodeOnly(const QString& path) {
  QImageReader reader(path);
  const QImage image = reader.read();
  benchmark::DoNotOptimize(image.constBits());
  return !image.isNull();
}

// What opening the file in the editor does: the loader, then the pixels.
bool openAsEditor(const QString& path) {
  platform::QtPictureLoader loader;
  const platform::LoadedPicture picture = loader.load(path);
  if (!picture.ok()) return false;
  const ImageRaster raster = ui::rasterFromPicture(picture.image, kStartTransparentColor);
  benchmark::DoNotOptimize(raster.pixels().data());
  return raster.width() > 0;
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

BENCHMARK_MAIN();
