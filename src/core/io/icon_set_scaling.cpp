#include "core/io/icon_set.h"

#include <algorithm>
#include <cmath>

#include "core/io/icon_set_parts.h"

// The pictures of a set brought to each size: smoothly or by pixel blocks.

namespace quillet {

using icon_set_parts::validImage;

namespace {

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

}  // namespace quillet
