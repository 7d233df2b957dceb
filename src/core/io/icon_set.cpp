/*
 * Builds one icon or cursor file holding the same picture at several square sizes. For each size
 * it chooses, in order, a kept image from the opened file, the document when it is already that
 * square, a rendered drawing, or the picture or document scaled onto a square by SquareSource. The
 * chosen image is kept as its own bytes or written again as a 32-bit bitmap or PNG, then given an
 * icon or cursor record with a hot spot scaled to it. An 8-bit image may follow at some sizes.
 * joinIconImages packs every planned entry into the file, and the result lists each image's info
 * in directory order.
 */
#include "core/io/icon_set.h"

#include <algorithm>
#include <cmath>

#include "core/io/byte_writer.h"
#include "core/io/icon_file.h"
#include "core/io/icon_set_parts.h"
#include "core/io/png_writer.h"

// A set assembled: the best source for each size, written as one file.

namespace quillet {

using namespace icon_set_parts;

// An opaque or partly visible pixel whose colour equals the key is moved by one in red so the
// 8-bit encoder does not read it as transparent: with key (10,20,30), pixel (10,20,30,255) becomes
// (11,20,30), and red 255 becomes 254.
ImageRaster rasterFromRgba(const RgbaImage& image, ColorRef transparent) {
  // Assumes rgba holds width*height*4 bytes; the multiplication is done in size_t so large sides
  // do not overflow int.
  std::vector<ColorRef> pixels(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height));
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    const std::uint8_t* p = image.rgba.data() + i * 4;
    ColorRef color = rgb(p[0], p[1], p[2]);
    if (p[3] != 0 && color == colorPart(transparent)) color = rgb(p[0] == 255 ? 254 : p[0] + 1, p[1], p[2]);
    pixels[i] = pixelWithAlpha(color, p[3], transparent);
  }
  return ImageRaster(image.width, image.height, std::move(pixels));
}

namespace {


// The 8-bit image of `image`, as encodeIcon writes it.
std::optional<IconImageEntry> eightBitEntry(const RgbaImage& image, ColorRef transparent) {
  // An empty optional from entryDataOf makes buildIconSet fail with "an image could not be
  // written".
  const std::vector<std::uint8_t> file = encodeIcon(rasterFromRgba(image, transparent), transparent, 8);
  return entryDataOf(file);
}

// The directory entry and the info reported for it travel together, so result.images stays in the
// same order as the file's entries.
struct PlannedImage {
  IconImageEntry entry;
  IconSetImage info;
};

}  // namespace

std::vector<std::uint8_t> encodeIconBitmap32(const RgbaImage& image) {
  // An empty return is how buildIconSet learns that a bitmap could not be written.
  if (!validImage(image) || image.width > kMaxSetSize || image.height > kMaxSetSize) return {};
  const std::size_t colorBytes = static_cast<std::size_t>(image.width) * image.height * 4;
  // Mask rows hold one bit a pixel, padded to 4 bytes: width 20 gives (20+31)/32*4 = 4 bytes,
  // width 40 gives 8.
  const std::size_t maskRow = ((static_cast<std::size_t>(image.width) + 31) / 32) * 4;
  const std::size_t maskBytes = maskRow * image.height;
  std::vector<std::uint8_t> out;
  out.reserve(40 + colorBytes + maskBytes);
  ByteWriter put(out);
  // A 40-byte bitmap info header: size, width, doubled height, one plane, 32 bits, no compression,
  // pixel byte count, then resolution and palette counts left at 0.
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
  // Rows go bottom first, each pixel reordered from RGBA to BGRA with its straight alpha
  // unchanged.
  for (int y = image.height - 1; y >= 0; --y) {  // bottom row first
    const std::uint8_t* p = image.rgba.data() + static_cast<std::size_t>(y) * image.width * 4;
    for (int x = 0; x < image.width; ++x, p += 4) {
      out.push_back(p[2]);
      out.push_back(p[1]);
      out.push_back(p[0]);
      out.push_back(p[3]);
    }
  }
  // A mask bit is 1 where alpha is 0, the leftmost pixel in the high bit: x = 9 sets 0x40 in byte
  // 1.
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
  // Out-of-range sizes are dropped, then the rest are sorted and deduplicated: {48,16,300,16}
  // gives {16,48}, which is also the order of the file's images.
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
  // keptImagesOf reports the kept file's own type through keptType, used below to decide whose hot
  // spot a kept image carries.
  const std::vector<KeptImage> kept = keptImagesOf(sources.keptFile, sources.editedKeptIndex, keptType);
  const bool cursor = options.type == IconFileType::Cursor;
  const bool picture = sources.picture && validImage(*sources.picture);

  // One SquareSource serves every size, so its smooth scaling to all sizes happens once.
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
      // A PNG ranks as depth 33, above any bitmap; with the strict comparison, a tie keeps the
      // first image found.
      const int depth = k.info.png ? 33 : k.info.bitCount;
      const int bestDepth = best ? (best->info.png ? 33 : best->info.bitCount) : -1;
      if (depth > bestDepth) best = &k;
    }
    if (best) {
      source = SetImageSource::KeptImage;
      // A kept PNG, or a 32-bit bitmap where a bitmap is wanted, keeps its bytes. Otherwise the
      // image is decoded and written again, and a failed decode lets the later sources take over.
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
    // The document is used as it is only when it is exactly a square of this size.
    if (!full && !pixels && sources.document.width == size && sources.document.height == size) {
      source = SetImageSource::Document;
      pixels = sources.document;
      placement = Placement{size, size, 0, 0};
    }
    if (!full && !pixels) {
      const RgbaImage& base = picture ? *sources.picture : sources.document;
      if (sources.drawing) {
        // The drawing is rendered at its fitted size and accepted only when it comes back at
        // exactly that size with valid pixels.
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

    // Placement is known only for the document, drawing and fallback; kept images get their hot
    // spot below.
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
      full = PlannedImage{{iconRecord(size, size, 32), std::move(data)}, {size, 32, wantPng, source, 0, 0}};
    }
    // The record is rebuilt even for kept bytes, since a kept image from a cursor file carries a
    // hot spot in its record.
    if (!cursor) {
      // A kept image from a cursor file had its hot spot in its record.
      full->entry.fields = iconRecord(size, size, full->info.bitCount);
    } else {
      if (source == SetImageSource::KeptImage && keptType == IconFileType::Cursor) {
        // A kept cursor image keeps its own hot spot.
        hotX = std::min<int>(best->info.fields.field4, size - 1);
        // The kept record's hot spot is clamped into the image, so a value beyond the side becomes
        // size - 1.
        hotY = std::min<int>(best->info.fields.field6, size - 1);
      } else if (source == SetImageSource::KeptImage) {
        // A kept icon image has no hot spot: the document's, scaled.
        const Placement p = fitted(sources.document.width, sources.document.height, size);
        // A kept icon image has no placement of its own, so the document is fitted to this size
        // and its hot spot scaled as if placed there.
        hotX = scaledHotSpot(sources.hotX, sources.document.width, p.width, p.left, size);
        hotY = scaledHotSpot(sources.hotY, sources.document.height, p.height, p.top, size);
      }
      full->entry.fields = cursorRecord(size, size, full->info.bitCount, hotX, hotY);
      full->info.hotX = hotX;
      full->info.hotY = hotY;
    }
    // The 32-bit image is pushed before the 8-bit one, so it comes first at each size.
    planned.push_back(std::move(*full));

    if (wantEightBit) {
      // A kept 8-bit image of this size stays; else the 32-bit image's pixels.
      const KeptImage* keptEight = nullptr;
      // With no break, the last matching 8-bit kept image found is the one used.
      for (const KeptImage& k : kept)
        if (k.info.width == size && !k.info.png && k.info.bitCount == 8) keptEight = &k;
      PlannedImage eight;
      if (keptEight) {
        eight = {{keptEight->info.fields, std::vector<std::uint8_t>(keptEight->data.begin(), keptEight->data.end())},
                 {size, 8, false, SetImageSource::KeptImage, 0, 0}};
      } else {
        SetImageSource eightSource = source;
        // pixels is empty only when a kept PNG was used as it is.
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
        // The 8-bit cursor image takes the hot spot of the 32-bit image just planned at the same
        // size.
        eight.info.hotX = planned.back().info.hotX;
        eight.info.hotY = planned.back().info.hotY;
        eight.entry.fields = cursorRecord(size, size, 8, eight.info.hotX, eight.info.hotY);
      } else {
        eight.entry.fields = iconRecord(size, size, 8);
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
  // An empty file means the entries could not be joined, so images is cleared to leave only the
  // error.
  if (result.file.empty()) {
    result.images.clear();
    result.error = "the set is too large for one file";
  }
  return result;
}

}  // namespace quillet
