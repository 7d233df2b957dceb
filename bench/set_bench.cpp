// Icon sets: every size of a set made from a large imported picture.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

#include "core/io/icon_set.h"

namespace {

using namespace quillet;

// A photo-like picture: gradients, some noise and a round soft edge, so the
// PNG is not all one colour and the averaging meets partial alpha.
RgbaImage largePicture(int side) {
  RgbaImage out{side, side, std::vector<std::uint8_t>(static_cast<std::size_t>(side) * side * 4)};
  std::uint32_t seed = 1;
  const double centre = side / 2.0;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      seed = seed * 1664525u + 1013904223u;
      const double distance = std::hypot(x + 0.5 - centre, y + 0.5 - centre);
      const double edge = std::clamp(centre - distance, 0.0, 8.0) / 8.0;
      std::uint8_t* p = out.rgba.data() + (static_cast<std::size_t>(y) * side + x) * 4;
      p[0] = static_cast<std::uint8_t>(x * 255 / side);
      p[1] = static_cast<std::uint8_t>(y * 255 / side);
      p[2] = static_cast<std::uint8_t>(128 + ((seed >> 24) & 15));
      p[3] = static_cast<std::uint8_t>(std::lround(edge * 255));
    }
  return out;
}

// Seven sizes from a 1024 x 1024 picture, the 256 image as PNG: the goal is
// at most 20 ms.
void BM_IconSetSevenSizesFrom1024(benchmark::State& state) {
  IconSetSources sources;
  sources.picture = largePicture(1024);
  sources.document = RgbaImage{32, 32, std::vector<std::uint8_t>(32 * 32 * 4, 255)};
  IconSetOptions options;
  options.sizes = {16, 24, 32, 48, 64, 128, 256};
  std::size_t bytes = 0;
  for (auto _ : state) {
    const IconSetResult set = buildIconSet(sources, options, rgb(197, 197, 197));
    bytes = set.file.size();
    benchmark::DoNotOptimize(set.file.data());
  }
  state.counters["file_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_IconSetSevenSizesFrom1024)->Unit(benchmark::kMillisecond);

}  // namespace
