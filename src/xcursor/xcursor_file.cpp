/*
 * Turns the images of .cur and .ani cursor files into frames and writes them as X cursor files.
 * pixelsOf converts each decoded image into straight-alpha ARGB pixels, and frameOf adds a hot
 * spot clamped to those pixels and a delay. encodeXCursor checks every frame, premultiplies its
 * pixels into libXcursor images, and lets libXcursor write the file into memory through the three
 * memory callbacks. writeXCursorFile then saves those bytes.
 */
#include "xcursor/xcursor_file.h"

#include <X11/Xcursor/Xcursor.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "core/cursor/ani_file.h"
#include "core/io/icon_directory.h"
#include "core/io/icon_file.h"
#include "core/io/icon_image_choice.h"
#include "files/safe_write.h"

namespace quillet {
namespace {

// A PNG image goes through the caller's decoder. It is refused when there is no decoder, or when
// the result has no size or its pixel count is not width times height.
std::optional<XCursorPixels> pixelsOf(const DecodedIcon& icon, const XCursorPngDecoder& png) {
  if (!icon.png.empty()) {
    if (!png) return std::nullopt;
    auto decoded = png(icon.png);
    if (!decoded || decoded->width <= 0 || decoded->height <= 0 ||
        decoded->argb.size() != static_cast<std::size_t>(decoded->width) * static_cast<std::size_t>(decoded->height))
      return std::nullopt;
    return decoded;
  }
  // A bitmap image needs exactly one colour per pixel, or it is refused.
  const std::size_t count = static_cast<std::size_t>(icon.width) * static_cast<std::size_t>(icon.height);
  if (icon.width <= 0 || icon.height <= 0 || icon.pixels.size() != count) return std::nullopt;
  XCursorPixels out{icon.width, icon.height, std::vector<std::uint32_t>(count)};
  for (std::size_t i = 0; i < count; ++i) {
    // Alpha comes from the alpha plane when it has one entry per pixel. Otherwise it comes from
    // the transparency mask, where a nonzero entry makes the pixel fully clear. With neither, the
    // pixel is opaque.
    std::uint32_t alpha = 255;
    if (icon.alpha.size() == count)
      alpha = icon.alpha[i];
    else if (icon.transparent.size() == count && icon.transparent[i] != 0)
      alpha = 0;
    const ColorRef c = icon.pixels[i];
    // For example, opaque pure red packs to 0xFFFF0000.
    out.argb[i] = (alpha << 24) | (static_cast<std::uint32_t>(redOf(c)) << 16) |
                  (static_cast<std::uint32_t>(greenOf(c)) << 8) | static_cast<std::uint32_t>(blueOf(c));
  }
  return out;
}

// The hot spot a frame carries: the decoder keeps it inside the image it read,
// but a PNG frame may be decoded to another size than its header said.
XCursorFrame frameOf(XCursorPixels pixels, const DecodedIcon& icon, std::uint32_t delayMs) {
  XCursorFrame frame;
  // frameOf only gets pixels that pixelsOf accepted, so width and height are at least 1 and the
  // clamp ranges are valid.
  frame.hotX = std::clamp(icon.hotX, 0, pixels.width - 1);
  frame.hotY = std::clamp(icon.hotY, 0, pixels.height - 1);
  // The pixels are moved only after their size has been read for the clamps.
  frame.pixels = std::move(pixels);
  frame.delayMs = delayMs;
  return frame;
}

// An in-memory file for libXcursor's writer, which seeks back to fill in its
// table of contents.
struct MemoryFile {
  // The bytes grow as data is written. After a seek, position may point inside them or past their
  // end.
  std::vector<std::uint8_t> bytes;
  std::size_t position = 0;
};

int memoryRead(XcursorFile*, unsigned char*, int) { return 0; }

int memoryWrite(XcursorFile* file, unsigned char* buffer, int length) {
  if (length < 0) return -1;
  auto* memory = static_cast<MemoryFile*>(file->closure);
  // A write past the end grows the buffer and zero-fills any gap left by a seek. A write inside it
  // overwrites, which is how the table of contents gets filled in.
  const std::size_t end = memory->position + static_cast<std::size_t>(length);
  if (memory->bytes.size() < end) memory->bytes.resize(end);
  if (length > 0) std::memcpy(memory->bytes.data() + memory->position, buffer, static_cast<std::size_t>(length));
  memory->position = end;
  return length;
}

// Follows fseek's three origins. An unknown origin or a target before the start gives EOF and
// leaves the position unchanged; a target past the end is allowed.
int memorySeek(XcursorFile* file, long offset, int whence) {
  auto* memory = static_cast<MemoryFile*>(file->closure);
  long base = 0;
  if (whence == SEEK_CUR)
    base = static_cast<long>(memory->position);
  else if (whence == SEEK_END)
    base = static_cast<long>(memory->bytes.size());
  else if (whence != SEEK_SET)
    return EOF;
  const long target = base + offset;
  if (target < 0) return EOF;
  memory->position = static_cast<std::size_t>(target);
  return static_cast<int>(target);
}

// With these deleters, unique_ptr frees libXcursor's structures on every early return.
struct ImagesDeleter {
  void operator()(XcursorImages* images) const { XcursorImagesDestroy(images); }
};
struct CommentsDeleter {
  void operator()(XcursorComments* comments) const { XcursorCommentsDestroy(comments); }
};

// Example: 0x80FF0000 (alpha 128, red 255) gives red (255*128+127)/255 = 128, so the result is
// 0x80800000; the +127 rounds to the nearest value.
std::uint32_t premultiplied(std::uint32_t argb) {
  const std::uint32_t alpha = argb >> 24;
  auto scale = [alpha](std::uint32_t channel) { return (channel * alpha + 127) / 255; };
  return (alpha << 24) | (scale((argb >> 16) & 0xFF) << 16) | (scale((argb >> 8) & 0xFF) << 8) | scale(argb & 0xFF);
}

void setError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

}  // namespace

// Example: 1 jiffy gives (1000+30)/60 = 17 ms and 6 jiffies give (6030)/60 = 100 ms. The 64-bit
// product cannot overflow, and anything over 32 bits is capped.
std::uint32_t jiffiesToMs(std::uint32_t jiffies) {
  const std::uint64_t ms = (static_cast<std::uint64_t>(jiffies) * 1000 + 30) / 60;
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(ms, 0xFFFFFFFFu));
}

XCursorFramesResult xcursorFramesFromCur(std::span<const std::uint8_t> file, const XCursorPngDecoder& png) {
  XCursorFramesResult result;
  const IconImageList list = listIconImages(file);
  // The first reason an image was skipped is kept, and it becomes the result's error only if no
  // frame is left.
  std::string firstError = list.error;
  // Each kept frame's size and depth, in the order of `result.frames`.
  std::vector<std::pair<int, int>> sizes;
  for (std::size_t i = 0; i < list.images.size(); ++i) {
    const IconImageInfo& info = list.images[i];
    if (!info.readable()) {
      if (firstError.empty()) firstError = info.error;
      continue;
    }
    const std::vector<std::uint8_t> single = singleImageFileOf(file, list, i);
    const IconDecodeResult decoded = decodeIcon(single);
    // The cut-out file must decode as image number 1, or the image is skipped.
    if (!decoded.icon || decoded.icon->imageNumber != 1) {
      if (firstError.empty()) firstError = decoded.error.empty() ? "image cannot be read" : decoded.error;
      continue;
    }
    auto pixels = pixelsOf(*decoded.icon, png);
    if (!pixels) {
      if (firstError.empty()) firstError = "png image cannot be decoded";
      continue;
    }
    // Images of one size would play as an animation: keep the deepest, a
    // PNG (full alpha) above any bitmap.
    const int depth = decoded.icon->png.empty() ? decoded.icon->bitCount : 64;
    // Still frames get a delay of 0.
    XCursorFrame frame = frameOf(std::move(*pixels), *decoded.icon, 0);
    // Frames are grouped by their larger side, the same value encodeXCursor uses as the nominal
    // size when none is set.
    const int size = std::max(frame.pixels.width, frame.pixels.height);
    auto same = std::find_if(sizes.begin(), sizes.end(), [size](const auto& kept) { return kept.first == size; });
    if (same == sizes.end()) {
      sizes.emplace_back(size, depth);
      result.frames.push_back(std::move(frame));
    } else if (depth > same->second) {
      same->second = depth;
      result.frames[static_cast<std::size_t>(same - sizes.begin())] = std::move(frame);
    }
  }
  if (result.frames.empty()) result.error = firstError.empty() ? "no image can be read" : firstError;
  return result;
}

XCursorFramesResult xcursorFramesFromAni(std::span<const std::uint8_t> file, const XCursorPngDecoder& png) {
  XCursorFramesResult result;
  const AniDecodeResult decoded = decodeAni(file);
  if (!decoded.cursor) {
    result.error = decoded.error;
    return result;
  }
  const AnimatedCursor& cursor = *decoded.cursor;
  // Each frame once, however often the sequence shows it.
  std::vector<std::optional<XCursorPixels>> pixels;
  // Each frame is decoded once, and its pixels are kept by frame index for the sequence steps
  // below.
  pixels.reserve(cursor.frames.size());
  for (const DecodedIcon& frame : cursor.frames) pixels.push_back(pixelsOf(frame, png));
  // Steps run only as far as both the sequence and the rates reach, and a sequence entry naming no
  // frame is skipped.
  for (std::size_t step = 0; step < cursor.sequence.size() && step < cursor.rates.size(); ++step) {
    const int index = cursor.sequence[step];
    if (index < 0 || static_cast<std::size_t>(index) >= cursor.frames.size()) continue;
    // If the sequence uses a frame that cannot be decoded, the whole animation fails and frames
    // already built are dropped. Frames the sequence never shows may fail without effect.
    if (!pixels[static_cast<std::size_t>(index)]) {
      result.frames.clear();
      result.error = "frame " + std::to_string(index + 1) + " cannot be decoded";
      return result;
    }
    // frameOf takes its pixels by value, so each step that shows a frame gets its own copy.
    result.frames.push_back(frameOf(*pixels[static_cast<std::size_t>(index)],
                                    cursor.frames[static_cast<std::size_t>(index)], jiffiesToMs(cursor.rates[step])));
  }
  if (result.frames.empty()) result.error = "the animation has no frames";
  return result;
}

XCursorFramesResult xcursorFramesFromFile(std::span<const std::uint8_t> file, const XCursorPngDecoder& png) {
  // Anything that does not start with RIFF, including a file under four bytes, is read as a cursor
  // or icon file.
  if (file.size() >= 4 && std::memcmp(file.data(), "RIFF", 4) == 0) return xcursorFramesFromAni(file, png);
  return xcursorFramesFromCur(file, png);
}

std::optional<std::vector<std::uint8_t>> encodeXCursor(const std::vector<XCursorFrame>& frames, std::string* error) {
  if (frames.empty()) {
    setError(error, "there are no frames");
    return std::nullopt;
  }
  // This limit is checked before the count is converted to the int that XcursorImagesCreate takes.
  if (frames.size() > static_cast<std::size_t>(0x10000)) {
    setError(error, "there are too many frames");
    return std::nullopt;
  }
  std::unique_ptr<XcursorImages, ImagesDeleter> images(XcursorImagesCreate(static_cast<int>(frames.size())));
  if (!images) {
    setError(error, "out of memory");
    return std::nullopt;
  }
  for (std::size_t i = 0; i < frames.size(); ++i) {
    const XCursorFrame& frame = frames[i];
    const XCursorPixels& pixels = frame.pixels;
    const std::string name = "frame " + std::to_string(i + 1);
    if (pixels.width <= 0 || pixels.height <= 0 || pixels.width > XCURSOR_IMAGE_MAX_SIZE ||
        pixels.height > XCURSOR_IMAGE_MAX_SIZE) {
      setError(error, name + " has no size an x cursor can hold");
      return std::nullopt;
    }
    if (pixels.argb.size() != static_cast<std::size_t>(pixels.width) * static_cast<std::size_t>(pixels.height)) {
      setError(error, name + " has the wrong number of pixels");
      return std::nullopt;
    }
    if (frame.hotX < 0 || frame.hotY < 0 || frame.hotX >= pixels.width || frame.hotY >= pixels.height) {
      setError(error, name + " has its hot spot outside the image");
      return std::nullopt;
    }
    // A nominal size of 0 or less falls back to the larger side, and a size that was set is
    // checked against the same maximum.
    const int nominal = frame.nominalSize > 0 ? frame.nominalSize : std::max(pixels.width, pixels.height);
    if (nominal > XCURSOR_IMAGE_MAX_SIZE) {
      setError(error, name + " has no size an x cursor can hold");
      return std::nullopt;
    }
    // Each image goes into the set right after it is created, with no early return in between, so
    // the set's deleter frees it on any later failure.
    XcursorImage* image = XcursorImageCreate(pixels.width, pixels.height);
    if (!image) {
      setError(error, "out of memory");
      return std::nullopt;
    }
    image->size = static_cast<XcursorDim>(nominal);
    image->xhot = static_cast<XcursorDim>(frame.hotX);
    image->yhot = static_cast<XcursorDim>(frame.hotY);
    image->delay = frame.delayMs;
    // libXcursor's pixels are premultiplied, as the X server composites them.
    std::transform(pixels.argb.begin(), pixels.argb.end(), image->pixels, premultiplied);
    // nimage counts the images stored so far. It cannot pass the count given to
    // XcursorImagesCreate, because the loop runs once per frame.
    images->images[images->nimage++] = image;
  }
  // An empty comment set, so the file holds images only.
  std::unique_ptr<XcursorComments, CommentsDeleter> comments(XcursorCommentsCreate(0));
  MemoryFile memory;
  // The memory buffer travels as the file's closure, and each callback casts it back.
  XcursorFile file{&memory, memoryRead, memoryWrite, memorySeek};
  if (!comments || !XcursorXcFileSave(&file, comments.get(), images.get())) {
    setError(error, "libXcursor could not write the cursor");
    return std::nullopt;
  }
  return std::move(memory.bytes);
}

std::optional<std::string> writeXCursorFile(const std::vector<XCursorFrame>& frames, const std::string& path) {
  std::string error;
  const auto bytes = encodeXCursor(frames, &error);
  if (!bytes) return error;
  // On a write error, the message names the path and gives the writer's description.
  if (const auto failed = files::writeFile(path, *bytes)) return "cannot write " + path + ": " + failed->description;
  return std::nullopt;
}

}  // namespace quillet
