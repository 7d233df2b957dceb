// Opening an image of a modern application icon: ten images, 16 to 128
// pixels as 32-bit bitmaps and 256 pixels as a PNG, made here at run time.
//
// BM_OpenChosenImage is what Open does once the image is chosen: the
// directory listed, the chosen image (32 x 32, 32 bits) cut out as a file of
// its own and read by the picture loader (what follows, the editor's pixels
// or the import, is the same for any picture).
// BM_ListImages is the listing alone (the chooser's sizes and depths).
// BM_DecodePng256 is the 256-pixel PNG's decode by the loader alone, and
// BM_OpenPngImage the whole open of that image: the goal is that the open
// costs at most 3 ms more than that decode.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QImage>
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/document/color.h"
#include "core/io/icon_directory.h"
#include "core/io/icon_file.h"
#include "core/io/icon_image_choice.h"
#include "platform/qt/qt_picture_loader.h"
#include "ui/document/picture_raster.h"

namespace {

using namespace quillet;
using ui::rasterFromPicture;

constexpr ColorRef kTransparent = kStartTransparentColor;

// A disc with soft edges over a gradient: something like an application's
// icon, so the PNG compresses as such icons do.
QImage iconPicture(int side) {
  QImage picture(side, side, QImage::Format_ARGB32);
  const double centre = (side - 1) / 2.0;
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      const double d = std::hypot(x - centre, y - centre) / (side / 2.0);
      const int alpha = d < 0.85 ? 255 : d > 1.0 ? 0 : static_cast<int>(255 * (1.0 - d) / 0.15);
      picture.setPixel(x, y, qRgba(40 + 180 * x / side, 90 + 120 * y / side, 200 - 100 * x / side, alpha));
    }
  }
  return picture;
}

std::vector<std::uint8_t> pngOf(const QImage& picture) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, "PNG");
  return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

struct Fixture {
  std::vector<std::uint8_t> file;
  std::size_t bitmapIndex = 0;  // the 32 x 32 image
  std::size_t pngIndex = 0;
};

const Fixture& fixture() {
  static const Fixture made = [] {
    Fixture f;
    std::vector<IconImageEntry> entries;
    for (int side : {16, 20, 24, 32, 40, 48, 64, 96, 128}) {
      if (side == 32) f.bitmapIndex = entries.size();
      const ImageRaster raster = rasterFromPicture(iconPicture(side), kTransparent);
      entries.push_back(*entryDataOf(encodeIcon(raster, kTransparent, 32)));
    }
    f.pngIndex = entries.size();
    entries.push_back(IconImageEntry{{0, 0, 0, 0, 1, 32}, pngOf(iconPicture(256))});
    f.file = joinIconImages(IconFileType::Icon, entries);
    return f;
  }();
  return made;
}

QByteArray asBytes(const std::vector<std::uint8_t>& v) {
  return QByteArray(reinterpret_cast<const char*>(v.data()), static_cast<qsizetype>(v.size()));
}

void openImage(benchmark::State& state, std::size_t index) {
  const Fixture& f = fixture();
  platform::QtPictureLoader loader;
  for (auto _ : state) {
    const IconImageList list = listIconImages(f.file);
    platform::LoadedPicture picture = loader.loadBytes(asBytes(singleImageFileOf(f.file, list, index)));
    benchmark::DoNotOptimize(picture);
  }
}

void BM_OpenChosenImage(benchmark::State& state) { openImage(state, fixture().bitmapIndex); }
void BM_OpenPngImage(benchmark::State& state) { openImage(state, fixture().pngIndex); }

void BM_ListImages(benchmark::State& state) {
  const Fixture& f = fixture();
  for (auto _ : state) {
    IconImageList list = listIconImages(f.file);
    benchmark::DoNotOptimize(list);
  }
}

void BM_DecodePng256(benchmark::State& state) {
  const Fixture& f = fixture();
  const IconImageList list = listIconImages(f.file);
  const IconImageInfo& png = list.images[f.pngIndex];
  const QByteArray bytes = asBytes(std::vector<std::uint8_t>(f.file.begin() + png.offset,
                                                             f.file.begin() + png.offset + png.size));
  platform::QtPictureLoader loader;
  for (auto _ : state) {
    platform::LoadedPicture picture = loader.loadBytes(bytes);
    benchmark::DoNotOptimize(picture);
  }
}

}  // namespace

BENCHMARK(BM_ListImages)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenChosenImage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodePng256)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenPngImage)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
