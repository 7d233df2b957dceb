#include "core/io/icon_set.h"

#include <algorithm>
#include <cmath>

#include "core/io/byte_writer.h"
#include "core/io/dib_decoder.h"
#include "core/io/icon_file.h"
#include "core/io/png_writer.h"

namespace quillet {
namespace {

constexpr int kMaxSetSize = 256;

// One source pixel's share of a target pixel along one direction.
struct Tap {
  int index = 0;
  float weight = 0;
};

// For each of `to` target pixels along a direction of `from` source pixels:
// its taps, from `starts[t]` to `starts[t + 1]`.
struct Taps {
  std::vector<Tap> taps;
  std::vector<std::size_t> starts;
};

// Down: each source pixel weighted by how much of it the target pixel covers.
// Up (or the same size): bilinear between the two source pixels nearest the
// target pixel's centre.
Taps tapsFor(int from, int to) {
  Taps t;
  t.starts.reserve(static_cast<std::size_t>(to) + 1);
  const double ratio = static_cast<double>(from) / to;
  for (int i = 0; i < to; ++i) {
    t.starts.push_back(t.taps.size());
    if (from > to) {
      const double begin = i * ratio;
      const double end = (i + 1) * ratio;
      const int first = static_cast<int>(std::floor(begin));
      const int last = std::min(from - 1, static_cast<int>(std::ceil(end)) - 1);
      for (int s = first; s <= last; ++s) {
        const double covered = std::min<double>(end, s + 1) - std::max<double>(begin, s);
        if (covered > 0) t.taps.push_back({s, static_cast<float>(covered / ratio)});
      }
    } else {
      const double centre = std::clamp((i + 0.5) * ratio - 0.5, 0.0, static_cast<double>(from - 1));
      const int left = static_cast<int>(std::floor(centre));
      const double share = centre - left;
      if (share > 0 && left + 1 < from) {
        t.taps.push_back({left, static_cast<float>(1 - share)});
        t.taps.push_back({left + 1, static_cast<float>(share)});
      } else {
        t.taps.push_back({left, 1.0f});
      }
    }
  }
  t.starts.push_back(t.taps.size());
  return t;
}

std::uint8_t roundedByte(float v) { return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

RgbaImage straightened(const std::vector<float>& pixels, int width, int height) {
  RgbaImage out{width, height, std::vector<std::uint8_t>(pixels.size())};
  for (std::size_t i = 0; i < pixels.size(); i += 4) {
    const std::uint8_t a = roundedByte(pixels[i + 3]);
    if (a == 0) continue;  // transparent pixels carry no colour
    const float a0 = pixels[i + 3];
    out.rgba[i] = roundedByte(pixels[i] / a0);
    out.rgba[i + 1] = roundedByte(pixels[i + 1] / a0);
    out.rgba[i + 2] = roundedByte(pixels[i + 2] / a0);
    out.rgba[i + 3] = a;
  }
  return out;
}

// The source's alpha and colour for an 8-bit image: the transparent colour
// where alpha is 0, and an opaque colour that happens to be the transparent
// colour moved off it by one in red, so it does not turn transparent.
ImageRaster rasterFromRgba(const RgbaImage& image, ColorRef transparent) {
  std::vector<ColorRef> pixels(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height));
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    const std::uint8_t* p = image.rgba.data() + i * 4;
    ColorRef color = rgb(p[0], p[1], p[2]);
    if (p[3] != 0 && color == colorPart(transparent)) color = rgb(p[0] == 255 ? 254 : p[0] + 1, p[1], p[2]);
    pixels[i] = pixelWithAlpha(color, p[3], transparent);
  }
  return ImageRaster(image.width, image.height, std::move(pixels));
}

// `image` put at (left, top) on a transparent square of `size`.
RgbaImage placedOnSquare(const RgbaImage& image, int size, int left, int top) {
  RgbaImage out{size, size, std::vector<std::uint8_t>(static_cast<std::size_t>(size) * size * 4, 0)};
  for (int y = 0; y < image.height; ++y) {
    const int ty = top + y;
    if (ty < 0 || ty >= size) continue;
    for (int x = 0; x < image.width; ++x) {
      const int tx = left + x;
      if (tx < 0 || tx >= size) continue;
      const std::size_t from = (static_cast<std::size_t>(y) * image.width + x) * 4;
      const std::size_t to = (static_cast<std::size_t>(ty) * size + tx) * 4;
      std::copy_n(image.rgba.begin() + static_cast<std::ptrdiff_t>(from), 4,
                  out.rgba.begin() + static_cast<std::ptrdiff_t>(to));
    }
  }
  return out;
}

// Where an image of `width` x `height` lies in a square of `size`, its
// proportions kept, centred.
struct Placement {
  int width = 0, height = 0, left = 0, top = 0;
};

Placement fitted(int width, int height, int size) {
  Placement p;
  if (width >= height) {
    p.width = size;
    p.height = std::max(1, static_cast<int>(std::lround(static_cast<double>(size) * height / width)));
  } else {
    p.height = size;
    p.width = std::max(1, static_cast<int>(std::lround(static_cast<double>(size) * width / height)));
  }
  p.left = (size - p.width) / 2;
  p.top = (size - p.height) / 2;
  return p;
}

bool validImage(const RgbaImage& image) {
  return image.width > 0 && image.height > 0 &&
         image.rgba.size() == static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4;
}

// A source brought to a square of `size`, and where its own pixels went (for
// the hot spot).
struct SquareImage {
  RgbaImage image;
  Placement placement;
};

// The picture or document a set falls back to, brought to each size. The
// sizes scaled smoothly are all made in one pass over the source the first
// time one is needed: a large picture is read once, not once a size.
class SquareSource {
 public:
  SquareSource(const RgbaImage& source, const std::vector<int>& sizes, SetUpscale upscale)
      : source_(source), sizes_(sizes), upscale_(upscale) {}

  SquareImage at(int size) {
    Placement p = fitted(source_.width, source_.height, size);
    if (byBlocks(size)) {
      const int factor = size / std::max(source_.width, source_.height);
      p = {source_.width * factor, source_.height * factor, (size - source_.width * factor) / 2,
           (size - source_.height * factor) / 2};
      return {placedOnSquare(scaledByBlocks(source_, factor), size, p.left, p.top), p};
    }
    if (p.width == source_.width && p.height == source_.height)
      return {placedOnSquare(source_, size, p.left, p.top), p};
    if (scaled_.empty()) scaleAll();
    const auto found = std::find(scaledSizes_.begin(), scaledSizes_.end(), size);
    return {placedOnSquare(scaled_[static_cast<std::size_t>(found - scaledSizes_.begin())], size, p.left, p.top), p};
  }

 private:
  bool byBlocks(int size) const {
    return upscale_ == SetUpscale::PixelBlocks && std::max(source_.width, source_.height) < size;
  }
  void scaleAll() {
    std::vector<std::pair<int, int>> targets;
    for (const int size : sizes_) {
      const Placement p = fitted(source_.width, source_.height, size);
      if (byBlocks(size) || (p.width == source_.width && p.height == source_.height)) continue;
      scaledSizes_.push_back(size);
      targets.emplace_back(p.width, p.height);
    }
    scaled_ = scaledSmoothToSizes(source_, targets);
  }

  const RgbaImage& source_;
  const std::vector<int>& sizes_;
  SetUpscale upscale_;
  std::vector<int> scaledSizes_;
  std::vector<RgbaImage> scaled_;
};

// A hot spot in the document's pixels, on the image the document's picture
// was placed as: the pixel whose area holds the hot spot's top-left corner.
int scaledHotSpot(int hot, int documentSide, int placedSide, int offset, int size) {
  if (documentSide <= 0) return 0;
  const auto scaled =
      static_cast<int>(static_cast<std::int64_t>(std::clamp(hot, 0, documentSide - 1)) * placedSide / documentSide);
  return std::clamp(offset + scaled, 0, size - 1);
}

struct KeptImage {
  IconImageInfo info;
  std::span<const std::uint8_t> data;
};

std::vector<KeptImage> keptImagesOf(std::span<const std::uint8_t> file, std::optional<std::size_t> edited,
                                    IconFileType& type) {
  std::vector<KeptImage> out;
  if (file.empty()) return out;
  const IconImageList list = listIconImages(file);
  type = list.type;
  for (const IconImageInfo& info : list.images) {
    if (info.index == edited || !info.readable() || !info.dataInFile || info.width != info.height || info.width < 1 ||
        info.width > kMaxSetSize)
      continue;
    out.push_back({info, file.subspan(info.offset, info.size)});
  }
  return out;
}

// A kept bitmap's pixels with their alpha: from its own alpha at 32 bits
// when it has any, else from its mask.
std::optional<RgbaImage> decodedKeptBitmap(const KeptImage& kept) {
  IconImageEntry entry{kept.info.fields, std::vector<std::uint8_t>(kept.data.begin(), kept.data.end())};
  const std::vector<std::uint8_t> single = joinIconImages(IconFileType::Icon, std::span(&entry, 1));
  const IconDecodeResult decoded = decodeIcon(single);
  if (!decoded.icon || !decoded.icon->png.empty()) return std::nullopt;
  const DecodedIcon& icon = *decoded.icon;
  if (icon.width != kept.info.width || icon.height != kept.info.height) return std::nullopt;
  RgbaImage out{icon.width, icon.height, std::vector<std::uint8_t>(icon.pixels.size() * 4, 0)};
  if (icon.bitCount == 32) {
    const DibDecodeResult dib = decodeDib(kept.data, icon.height);
    if (dib.picture && dib.picture->alphaFromFile && dib.picture->argb.size() == icon.pixels.size()) {
      for (std::size_t i = 0; i < icon.pixels.size(); ++i) {
        const std::uint32_t argb = dib.picture->argb[i];
        const auto a = static_cast<std::uint8_t>(argb >> 24);
        if (a == 0) continue;
        out.rgba[i * 4] = static_cast<std::uint8_t>(argb >> 16);
        out.rgba[i * 4 + 1] = static_cast<std::uint8_t>(argb >> 8);
        out.rgba[i * 4 + 2] = static_cast<std::uint8_t>(argb);
        out.rgba[i * 4 + 3] = a;
      }
      return out;
    }
  }
  for (std::size_t i = 0; i < icon.pixels.size(); ++i) {
    if (icon.transparent[i]) continue;
    const ColorRef p = icon.pixels[i];
    out.rgba[i * 4] = static_cast<std::uint8_t>(redOf(p));
    out.rgba[i * 4 + 1] = static_cast<std::uint8_t>(greenOf(p));
    out.rgba[i * 4 + 2] = static_cast<std::uint8_t>(blueOf(p));
    out.rgba[i * 4 + 3] = static_cast<std::uint8_t>(255 - static_cast<int>(p >> 24));
  }
  return out;
}

IconEntryFields fieldsFor(int size, int bitCount) {
  IconEntryFields f;
  f.width = static_cast<std::uint8_t>(size & 0xFF);
  f.height = static_cast<std::uint8_t>(size & 0xFF);
  f.field4 = 1;
  f.field6 = static_cast<std::uint16_t>(bitCount);
  return f;
}

// The 8-bit image of `image`, as encodeIcon writes it.
std::optional<IconImageEntry> eightBitEntry(const RgbaImage& image, ColorRef transparent) {
  const std::vector<std::uint8_t> file = encodeIcon(rasterFromRgba(image, transparent), transparent, 8);
  return entryDataOf(file);
}

struct PlannedImage {
  IconImageEntry entry;
  IconSetImage info;
};

}  // namespace

RgbaImage rgbaFromRaster(const ImageRaster& raster, ColorRef transparent) {
  RgbaImage out{raster.width(), raster.height(), std::vector<std::uint8_t>(raster.pixels().size() * 4, 0)};
  for (std::size_t i = 0; i < raster.pixels().size(); ++i) {
    const ColorRef p = raster.pixels()[i];
    const int a = alphaOf(p, transparent);
    if (a == 0) continue;
    out.rgba[i * 4] = static_cast<std::uint8_t>(redOf(p));
    out.rgba[i * 4 + 1] = static_cast<std::uint8_t>(greenOf(p));
    out.rgba[i * 4 + 2] = static_cast<std::uint8_t>(blueOf(p));
    out.rgba[i * 4 + 3] = static_cast<std::uint8_t>(a);
  }
  return out;
}

std::vector<RgbaImage> scaledSmoothToSizes(const RgbaImage& source, std::span<const std::pair<int, int>> sizes) {
  std::vector<RgbaImage> out(sizes.size());
  if (!validImage(source)) return out;
  struct Target {
    std::size_t index;  // into `sizes`
    int width, height;
    Taps across;
    std::vector<float> pixels;  // premultiplied, filled row by source row
    std::vector<float> row;     // a source row brought to `width`
  };
  std::vector<Target> targets;
  // Which target rows each source row adds to, and by how much.
  struct Share {
    std::size_t target;
    int row;
    float weight;
  };
  std::vector<std::vector<Share>> sharesOfRow(static_cast<std::size_t>(source.height));
  for (std::size_t k = 0; k < sizes.size(); ++k) {
    const auto [width, height] = sizes[k];
    if (width < 1 || height < 1) continue;
    const std::size_t t = targets.size();
    targets.push_back({k, width, height, tapsFor(source.width, width),
                       std::vector<float>(static_cast<std::size_t>(width) * height * 4, 0.0f),
                       std::vector<float>(static_cast<std::size_t>(width) * 4)});
    const Taps down = tapsFor(source.height, height);
    for (int y = 0; y < height; ++y)
      for (std::size_t i = down.starts[y]; i < down.starts[y + 1]; ++i)
        sharesOfRow[static_cast<std::size_t>(down.taps[i].index)].push_back({t, y, down.taps[i].weight});
  }
  if (targets.empty()) return out;

  // One pass over the source: each row premultiplied once, brought to every
  // width across, then added into the target rows it covers.
  std::vector<float> premultipliedRow(static_cast<std::size_t>(source.width) * 4);
  // Each channel's sum of the row's pixels before each pixel (doubles: a
  // float would round sums of a long row).
  std::vector<double> runningSum((static_cast<std::size_t>(source.width) + 1) * 4, 0.0);
  for (int y = 0; y < source.height; ++y) {
    const auto& shares = sharesOfRow[static_cast<std::size_t>(y)];
    if (shares.empty()) continue;
    const std::uint8_t* in = source.rgba.data() + static_cast<std::size_t>(y) * source.width * 4;
    for (std::size_t i = 0; i < premultipliedRow.size(); i += 4) {
      const float a = in[i + 3];
      premultipliedRow[i] = in[i] * a;
      premultipliedRow[i + 1] = in[i + 1] * a;
      premultipliedRow[i + 2] = in[i + 2] * a;
      premultipliedRow[i + 3] = a;
    }
    std::vector<bool> across(targets.size(), false);
    bool summed = false;
    for (const Share& share : shares) {
      Target& t = targets[share.target];
      if (!across[share.target] && t.width < source.width) {
        across[share.target] = true;
        if (!summed) {
          summed = true;
          for (std::size_t i = 0; i < premultipliedRow.size(); ++i)
            runningSum[i + 4] = runningSum[i] + premultipliedRow[i];
        }
        // Down across: whole pixels from the running sums, the two partly
        // covered ends by their share.
        const double ratio = static_cast<double>(source.width) / t.width;
        for (int x = 0; x < t.width; ++x) {
          const double begin = x * ratio;
          const double end = std::min<double>((x + 1) * ratio, source.width);
          const auto first = static_cast<std::size_t>(begin);
          const auto last = static_cast<std::size_t>(end);  // partly covered, or past the end
          for (std::size_t c = 0; c < 4; ++c) {
            double sum;
            if (first == last) {
              sum = premultipliedRow[first * 4 + c] * (end - begin);
            } else {
              sum = premultipliedRow[first * 4 + c] * (static_cast<double>(first + 1) - begin) +
                    (runningSum[last * 4 + c] - runningSum[(first + 1) * 4 + c]);
              if (last < static_cast<std::size_t>(source.width))
                sum += premultipliedRow[last * 4 + c] * (end - static_cast<double>(last));
            }
            t.row[static_cast<std::size_t>(x) * 4 + c] = static_cast<float>(sum / ratio);
          }
        }
      } else if (!across[share.target]) {
        across[share.target] = true;
        for (int x = 0; x < t.width; ++x) {
          float sum[4] = {0, 0, 0, 0};
          for (std::size_t k = t.across.starts[x]; k < t.across.starts[x + 1]; ++k) {
            const float* p = premultipliedRow.data() + static_cast<std::size_t>(t.across.taps[k].index) * 4;
            const float w = t.across.taps[k].weight;
            for (int c = 0; c < 4; ++c) sum[c] += p[c] * w;
          }
          std::copy_n(sum, 4, t.row.begin() + static_cast<std::ptrdiff_t>(x) * 4);
        }
      }
      float* to = t.pixels.data() + static_cast<std::size_t>(share.row) * t.width * 4;
      const float* from = t.row.data();
      const std::size_t n = t.row.size();
      for (std::size_t i = 0; i < n; ++i) to[i] += from[i] * share.weight;
    }
  }
  for (Target& t : targets) out[t.index] = straightened(t.pixels, t.width, t.height);
  return out;
}

RgbaImage scaledSmooth(const RgbaImage& source, int width, int height) {
  if (!validImage(source) || width < 1 || height < 1) return {};
  const std::pair<int, int> size{width, height};
  return std::move(scaledSmoothToSizes(source, std::span(&size, 1)).front());
}

RgbaImage scaledByBlocks(const RgbaImage& source, int factor) {
  if (!validImage(source) || factor < 1) return {};
  const int width = source.width * factor;
  const int height = source.height * factor;
  RgbaImage out{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4)};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      std::copy_n(source.rgba.begin() + static_cast<std::ptrdiff_t>(
                                            (static_cast<std::size_t>(y / factor) * source.width + x / factor) * 4),
                  4, out.rgba.begin() + static_cast<std::ptrdiff_t>((static_cast<std::size_t>(y) * width + x) * 4));
  return out;
}

std::vector<std::uint8_t> encodeIconBitmap32(const RgbaImage& image) {
  if (!validImage(image) || image.width > kMaxSetSize || image.height > kMaxSetSize) return {};
  const std::size_t colorBytes = static_cast<std::size_t>(image.width) * image.height * 4;
  const std::size_t maskRow = ((static_cast<std::size_t>(image.width) + 31) / 32) * 4;
  const std::size_t maskBytes = maskRow * image.height;
  std::vector<std::uint8_t> out;
  out.reserve(40 + colorBytes + maskBytes);
  ByteWriter put(out);
  put.u32(40);
  put.i32(image.width);
  put.i32(2 * image.height);  // the colour rows and the mask's
  put.u16(1);
  put.u16(32);
  put.u32(0);  // uncompressed
  put.u32(static_cast<std::uint32_t>(colorBytes + maskBytes));
  put.u32(0);
  put.u32(0);
  put.u32(0);
  put.u32(0);
  for (int y = image.height - 1; y >= 0; --y) {  // bottom row first
    const std::uint8_t* p = image.rgba.data() + static_cast<std::size_t>(y) * image.width * 4;
    for (int x = 0; x < image.width; ++x, p += 4) {
      out.push_back(p[2]);
      out.push_back(p[1]);
      out.push_back(p[0]);
      out.push_back(p[3]);
    }
  }
  for (int y = image.height - 1; y >= 0; --y) {
    std::vector<std::uint8_t> row(maskRow, 0);
    for (int x = 0; x < image.width; ++x)
      if (image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4 + 3] == 0)
        row[static_cast<std::size_t>(x) / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

IconSetResult buildIconSet(const IconSetSources& sources, const IconSetOptions& options, ColorRef transparent) {
  IconSetResult result;
  if (!validImage(sources.document)) {
    result.error = "the document has no pixels";
    return result;
  }
  std::vector<int> sizes;
  for (int s : options.sizes)
    if (s >= 1 && s <= kMaxSetSize) sizes.push_back(s);
  std::sort(sizes.begin(), sizes.end());
  sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
  if (sizes.empty()) {
    result.error = "no size was chosen";
    return result;
  }

  IconFileType keptType = IconFileType::Icon;
  const std::vector<KeptImage> kept = keptImagesOf(sources.keptFile, sources.editedKeptIndex, keptType);
  const bool cursor = options.type == IconFileType::Cursor;
  const bool picture = sources.picture && validImage(*sources.picture);

  SquareSource fallback(picture ? *sources.picture : sources.document, sizes, options.upscale);
  std::vector<PlannedImage> planned;
  for (const int size : sizes) {
    const bool wantPng = size == kMaxSetSize || (options.pngAbove64 && size > 64);
    const bool wantEightBit =
        options.extraEightBit &&
        std::find(std::begin(kEightBitSetSizes), std::end(kEightBitSetSizes), size) != std::end(kEightBitSetSizes);
    std::optional<RgbaImage> pixels;     // the 32-bit image's, for the 8-bit one
    std::optional<Placement> placement;  // where the document's picture went
    SetImageSource source = SetImageSource::Document;
    std::optional<PlannedImage> full;

    // A kept image of this size: the best of them (PNG or 32 bits, else the
    // deepest bitmap).
    const KeptImage* best = nullptr;
    for (const KeptImage& k : kept) {
      if (k.info.width != size) continue;
      const int depth = k.info.png ? 33 : k.info.bitCount;
      const int bestDepth = best ? (best->info.png ? 33 : best->info.bitCount) : -1;
      if (depth > bestDepth) best = &k;
    }
    if (best) {
      source = SetImageSource::KeptImage;
      const bool asItIs = best->info.png || (best->info.bitCount == 32 && !wantPng);
      if (asItIs) {
        PlannedImage p{{best->info.fields, std::vector<std::uint8_t>(best->data.begin(), best->data.end())},
                       {size, best->info.png ? 32 : best->info.bitCount, best->info.png, source, 0, 0}};
        if (!best->info.png) pixels = decodedKeptBitmap(*best);
        full = std::move(p);
      } else {
        pixels = decodedKeptBitmap(*best);
        if (!pixels) source = SetImageSource::Document;
      }
    }
    if (!full && !pixels && sources.document.width == size && sources.document.height == size) {
      source = SetImageSource::Document;
      pixels = sources.document;
      placement = Placement{size, size, 0, 0};
    }
    if (!full && !pixels) {
      const RgbaImage& base = picture ? *sources.picture : sources.document;
      if (sources.drawing) {
        const Placement p = fitted(base.width, base.height, size);
        if (std::optional<RgbaImage> drawn = sources.drawing(p.width, p.height);
            drawn && drawn->width == p.width && drawn->height == p.height && validImage(*drawn)) {
          source = SetImageSource::Drawing;
          pixels = placedOnSquare(*drawn, size, p.left, p.top);
          placement = p;
        }
      }
      if (!pixels) {
        source = picture ? SetImageSource::Picture : SetImageSource::Document;
        SquareImage square = fallback.at(size);
        pixels = std::move(square.image);
        placement = square.placement;
      }
    }

    int hotX = 0, hotY = 0;
    if (cursor && placement) {
      hotX = scaledHotSpot(sources.hotX, sources.document.width, placement->width, placement->left, size);
      hotY = scaledHotSpot(sources.hotY, sources.document.height, placement->height, placement->top, size);
    }
    if (!full) {
      std::vector<std::uint8_t> data =
          wantPng ? encodePngRgba(pixels->width, pixels->height, pixels->rgba) : encodeIconBitmap32(*pixels);
      if (data.empty()) {
        result.error = "an image could not be written";
        return result;
      }
      full = PlannedImage{{fieldsFor(size, 32), std::move(data)}, {size, 32, wantPng, source, 0, 0}};
    }
    if (!cursor) {
      // A kept image from a cursor file had its hot spot here.
      full->entry.fields.field4 = 1;
      full->entry.fields.field6 = static_cast<std::uint16_t>(full->info.bitCount);
    } else {
      if (source == SetImageSource::KeptImage && keptType == IconFileType::Cursor) {
        // A kept cursor image keeps its own hot spot.
        hotX = std::min<int>(best->info.fields.field4, size - 1);
        hotY = std::min<int>(best->info.fields.field6, size - 1);
      } else if (source == SetImageSource::KeptImage) {
        // A kept icon image has no hot spot: the document's, scaled.
        const Placement p = fitted(sources.document.width, sources.document.height, size);
        hotX = scaledHotSpot(sources.hotX, sources.document.width, p.width, p.left, size);
        hotY = scaledHotSpot(sources.hotY, sources.document.height, p.height, p.top, size);
      }
      full->entry.fields.field4 = static_cast<std::uint16_t>(hotX);
      full->entry.fields.field6 = static_cast<std::uint16_t>(hotY);
      full->info.hotX = hotX;
      full->info.hotY = hotY;
    }
    planned.push_back(std::move(*full));

    if (wantEightBit) {
      // A kept 8-bit image of this size stays; else the 32-bit image's pixels.
      const KeptImage* keptEight = nullptr;
      for (const KeptImage& k : kept)
        if (k.info.width == size && !k.info.png && k.info.bitCount == 8) keptEight = &k;
      PlannedImage eight;
      if (keptEight) {
        eight = {{keptEight->info.fields, std::vector<std::uint8_t>(keptEight->data.begin(), keptEight->data.end())},
                 {size, 8, false, SetImageSource::KeptImage, 0, 0}};
      } else {
        SetImageSource eightSource = source;
        if (!pixels) {
          // The 32-bit image is a kept PNG: the next source down.
          pixels = fallback.at(size).image;
          eightSource = picture ? SetImageSource::Picture : SetImageSource::Document;
        }
        std::optional<IconImageEntry> entry = eightBitEntry(*pixels, transparent);
        if (!entry) {
          result.error = "an image could not be written";
          return result;
        }
        eight = {std::move(*entry), {size, 8, false, eightSource, 0, 0}};
      }
      if (cursor) {
        eight.entry.fields.field4 = static_cast<std::uint16_t>(planned.back().info.hotX);
        eight.entry.fields.field6 = static_cast<std::uint16_t>(planned.back().info.hotY);
        eight.info.hotX = planned.back().info.hotX;
        eight.info.hotY = planned.back().info.hotY;
      } else {
        eight.entry.fields.field4 = 1;
        eight.entry.fields.field6 = 8;
      }
      planned.push_back(std::move(eight));
    }
  }

  std::vector<IconImageEntry> entries;
  entries.reserve(planned.size());
  for (PlannedImage& p : planned) {
    entries.push_back(std::move(p.entry));
    result.images.push_back(p.info);
  }
  result.file = joinIconImages(options.type, entries);
  if (result.file.empty()) {
    result.images.clear();
    result.error = "the set is too large for one file";
  }
  return result;
}

}  // namespace quillet
