/*
 * Checks that .cur files, cursor sets and .ani files become X cursor frames that libXcursor reads
 * back unchanged. drawCursor draws a test picture, encodes it as a one-image .cur, and works out
 * the premultiplied pixels libXcursor should return. cases() combines such drawings into sources,
 * each with its expected images and delays. The round-trip test converts each source, writes it to
 * a temporary folder and loads it with libXcursor. Separate tests cover size selection, jiffy
 * conversion, refused frames, unreadable sources, the PNG decoder hook and write failures.
 */
#include "xcursor/xcursor_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/cursor/ani_file.h"
#include "core/document/color.h"
#include "core/document/image_raster.h"
#include "core/io/icon_directory.h"
#include "core/io/icon_file.h"
#include "support/ani_bytes.h"

// Last: Xlib defines macros (None, Bool) that clash with names in the headers above.
#include <X11/Xcursor/Xcursor.h>

namespace quillet {
namespace {

// The colour handed to pixelWithAlpha and encodeIcon as the transparent key.
constexpr ColorRef kTransparent = rgb(1, 2, 3);

// One cursor image as drawn and as libXcursor must give it back.
struct DrawnCursor {
  std::vector<std::uint8_t> file;  // a one-image .cur
  int width = 0;
  int height = 0;
  int hotX = 0;
  int hotY = 0;
  // Row by row, alpha in the top byte and each channel scaled by alpha/255 rounded to nearest; a
  // fully transparent pixel is 0.
  std::vector<std::uint32_t> premultipliedArgb;
};

// A picture with opaque, partly transparent and transparent pixels whose
// colours depend on `seed`, so frames differ from one another.
DrawnCursor drawCursor(int size, int hotX, int hotY, int seed) {
  std::vector<ColorRef> pixels;
  DrawnCursor drawn;
  drawn.width = size;
  drawn.height = size;
  drawn.hotX = hotX;
  drawn.hotY = hotY;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      // Pixels where x+y+seed is a multiple of 3 are transparent; the others are opaque when
      // x*37+seed*11 is even, else 40..239. With seed 1: (0,0) gives 1%3=1 and 11 odd, so alpha
      // 40; (1,1) gives 3%3=0, so transparent.
      const int alpha = (x + y + seed) % 3 == 0 ? 0 : ((x * 37 + seed * 11) % 2 == 0 ? 255 : 40 + (y * 13) % 200);
      const ColorRef color = rgb((x * 8 + seed * 50) & 0xFF, (y * 8) & 0xFF, (seed * 90 + 7) & 0xFF);
      pixels.push_back(pixelWithAlpha(color, alpha, kTransparent));
      // Adding 127 before dividing rounds to nearest: channel 200 at alpha 40 gives (8000+127)/255
      // = 31.
      const auto scale = [alpha](int channel) { return static_cast<std::uint32_t>((channel * alpha + 127) / 255); };
      drawn.premultipliedArgb.push_back(alpha == 0 ? 0u
                                                   : (static_cast<std::uint32_t>(alpha) << 24) |
                                                         (scale(redOf(color)) << 16) | (scale(greenOf(color)) << 8) |
                                                         scale(blueOf(color)));
    }
  }
  // Encoding at 32 bits keeps the alpha channel. On failure the empty file is reported by
  // EXPECT_FALSE, and the case still runs so its later checks show what went wrong.
  const std::vector<std::uint8_t> icon = encodeIcon(ImageRaster(size, size, pixels), kTransparent, 32);
  std::string error;
  drawn.file = cursorFromIcon(icon, hotX, hotY, &error).value_or(std::vector<std::uint8_t>{});
  EXPECT_FALSE(drawn.file.empty()) << error;
  return drawn;
}

// Several one-image cursors as one cursor set.
std::vector<std::uint8_t> cursorSetOf(const std::vector<DrawnCursor>& images) {
  std::vector<IconImageEntry> entries;
  // Each one-image file contributes its single directory entry and data, so the set keeps each
  // drawing's hot spot.
  for (const DrawnCursor& image : images) entries.push_back(entryDataOf(image.file).value());
  return joinIconImages(IconFileType::Cursor, entries);
}

struct ExpectedImage {
  DrawnCursor drawn;
  std::uint32_t delayMs = 0;
};

struct XCursorCase {
  std::string name;
  std::vector<std::uint8_t> source;  // a .cur or .ani
  std::vector<ExpectedImage> expected;
};

std::vector<XCursorCase> cases() {
  std::vector<XCursorCase> all;
  const DrawnCursor single = drawCursor(32, 5, 7, 1);
  all.push_back({"SingleCursor", single.file, {{single, 0}}});

  const DrawnCursor small = drawCursor(16, 0, 15, 2);
  const DrawnCursor medium = drawCursor(32, 16, 3, 3);
  const DrawnCursor large = drawCursor(48, 47, 0, 4);
  all.push_back({"CursorSet", cursorSetOf({small, medium, large}), {{small, 0}, {medium, 0}, {large, 0}}});

  // A 1-bit image of 32 pixels beside the 32-bit one: only the deeper stays.
  const std::vector<std::uint8_t> blackAndWhite =
      cursorFromIcon(encodeIcon(ImageRaster(32, 32, std::vector<ColorRef>(32 * 32, rgb(0, 0, 0))), kTransparent, 1), 9,
                     9, nullptr)
          .value_or(std::vector<std::uint8_t>{});
  // Only the file is set; the rest stays zero because this image never appears among the expected
  // ones.
  DrawnCursor shallow;
  shallow.file = blackAndWhite;
  all.push_back({"CursorSetOneImagePerSize", cursorSetOf({small, shallow, medium, large}),
                 {{small, 0}, {medium, 0}, {large, 0}}});

  const DrawnCursor first = drawCursor(32, 1, 2, 5);
  const DrawnCursor second = drawCursor(32, 3, 4, 6);
  const DrawnCursor third = drawCursor(32, 30, 31, 7);
  // 6 jiffies make 100 ms, so every frame expects a 100 ms delay.
  all.push_back({"AniOneRate", encodeAni({first.file, second.file, third.file}, 6),
                 {{first, 100}, {second, 100}, {third, 100}}});

  using namespace quillet::testing;
  // The sequence 1,0,1,1 shows frames second, first, second, second. The delays in the rate chunk
  // are per step: 3, 6, 9 and 1 jiffies round to 50, 100, 150 and 17 ms. The expected delays
  // follow those, not the header's rate of 10.
  const std::vector<std::uint8_t> sequenced = aniFileAround(
      {aniHeaderChunk({.headerSize = 36, .frames = 2, .steps = 4, .rate = 10, .flags = 3}),
       frameList({first.file, second.file}), riffChunk("rate", u32Values({3, 6, 9, 1})),
       riffChunk("seq ", u32Values({1, 0, 1, 1}))});
  all.push_back({"AniRatesAndSequence", sequenced, {{second, 50}, {first, 100}, {second, 150}, {second, 17}}});
  return all;
}

// Lets unique_ptr free libXcursor's result, so an ASSERT that returns early leaks nothing.
struct ImagesDeleter {
  void operator()(XcursorImages* images) const { XcursorImagesDestroy(images); }
};

class XCursorRoundTrip : public ::testing::TestWithParam<XCursorCase> {};

TEST_P(XCursorRoundTrip, LibXcursorReadsBackEveryFrame) {
  const XCursorCase& c = GetParam();
  const XCursorFramesResult frames = xcursorFramesFromFile(c.source);
  ASSERT_TRUE(frames.error.empty()) << frames.error;
  ASSERT_EQ(frames.frames.size(), c.expected.size());

  // Each case gets its own folder, so the directory count below sees only that case's file.
  const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / ("xcursor_" + c.name);
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "pointer").string();
  const auto error = writeXCursorFile(frames.frames, path);
  ASSERT_FALSE(error) << *error;
  // Nothing but the cursor: no hidden file left beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);

  std::unique_ptr<XcursorImages, ImagesDeleter> images(XcursorFilenameLoadAllImages(path.c_str()));
  ASSERT_NE(images, nullptr);
  // Every frame becomes one image, in order, with none merged or dropped.
  ASSERT_EQ(images->nimage, static_cast<int>(c.expected.size()));
  for (std::size_t i = 0; i < c.expected.size(); ++i) {
    SCOPED_TRACE("image " + std::to_string(i));
    const XcursorImage* image = images->images[i];
    const ExpectedImage& want = c.expected[i];
    EXPECT_EQ(static_cast<int>(image->width), want.drawn.width);
    EXPECT_EQ(static_cast<int>(image->height), want.drawn.height);
    // The drawings are square, so the nominal size must equal the width.
    EXPECT_EQ(static_cast<int>(image->size), want.drawn.width);
    EXPECT_EQ(static_cast<int>(image->xhot), want.drawn.hotX);
    EXPECT_EQ(static_cast<int>(image->yhot), want.drawn.hotY);
    EXPECT_EQ(image->delay, want.delayMs);
    // Copied into a vector so the whole picture is compared at once; the length comes from
    // libXcursor's own width and height.
    const std::vector<std::uint32_t> pixels(image->pixels, image->pixels + image->width * image->height);
    EXPECT_EQ(pixels, want.drawn.premultipliedArgb);
  }
}

// The case names become test names, so they must be unique and hold only letters, digits and
// underscores, as gtest requires.
INSTANTIATE_TEST_SUITE_P(Sources, XCursorRoundTrip, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return info.param.name; });

TEST(XCursorFile, DesktopPicksTheImageOfTheAskedSize) {
  // Index 1 is CursorSet with images of 16, 32 and 48 pixels. Asking for 32 must give the medium
  // image, whose hot x is 16.
  const XCursorCase set = cases()[1];
  const XCursorFramesResult frames = xcursorFramesFromFile(set.source);
  ASSERT_TRUE(frames.error.empty()) << frames.error;
  const std::filesystem::path path = std::filesystem::path(::testing::TempDir()) / "xcursor_sized";
  ASSERT_FALSE(writeXCursorFile(frames.frames, path.string()));
  std::unique_ptr<XcursorImages, ImagesDeleter> images(XcursorFilenameLoadImages(path.c_str(), 32));
  ASSERT_NE(images, nullptr);
  ASSERT_EQ(images->nimage, 1);
  EXPECT_EQ(images->images[0]->width, 32u);
  EXPECT_EQ(images->images[0]->xhot, 16u);
}

struct JiffyCase {
  std::uint32_t jiffies;
  std::uint32_t ms;
};

TEST(XCursorFile, JiffiesBecomeRoundedMilliseconds) {
  // Rounded to nearest at 1000/60 ms per jiffy: 1 gives 16.67, so 17. 257698038 gives 4294967300,
  // which is over the 32-bit range and so clamps to 0xFFFFFFFF.
  for (const JiffyCase& c : {JiffyCase{1, 17}, {2, 33}, {3, 50}, {6, 100}, {60, 1000}, {257698037, 4294967283u}, {257698038, 0xFFFFFFFFu}, {0xFFFFFFFFu, 0xFFFFFFFFu}})
    EXPECT_EQ(jiffiesToMs(c.jiffies), c.ms) << c.jiffies;
}

struct RefusedCase {
  std::string name;
  std::vector<XCursorFrame> frames;
  std::string error;
};

TEST(XCursorFile, RefusesFramesAnXCursorCannotHold) {
  // Four pixels for 2x2, so only the hot spot can make a frame using it fail.
  const XCursorPixels twoByTwo{2, 2, {0xFF000000u, 0xFF000000u, 0u, 0u}};
  // Frames are counted from 1 in the messages. A hot x of 2 equals the width, and a hot y of -1 is
  // below zero; both fall outside 0..1.
  const std::vector<RefusedCase> refused = {
      {"none", {}, "there are no frames"},
      {"empty", {XCursorFrame{}}, "frame 1 has no size an x cursor can hold"},
      {"short", {XCursorFrame{XCursorPixels{2, 2, {0u}}, 0, 0, 0, 0}}, "frame 1 has the wrong number of pixels"},
      {"hot x", {XCursorFrame{twoByTwo, 0, 0, 0, 0}, XCursorFrame{twoByTwo, 2, 0, 0, 0}},
       "frame 2 has its hot spot outside the image"},
      {"hot y", {XCursorFrame{twoByTwo, 0, -1, 0, 0}}, "frame 1 has its hot spot outside the image"},
  };
  for (const RefusedCase& c : refused) {
    std::string error;
    EXPECT_FALSE(encodeXCursor(c.frames, &error)) << c.name;
    EXPECT_EQ(error, c.error) << c.name;
  }
}

TEST(XCursorFile, UnreadableSourcesSayWhy) {
  // An empty buffer, a RIFF tag cut short, and a six-byte icon header of type 2 that promises one
  // image but has no entry.
  const std::vector<std::vector<std::uint8_t>> sources = {{}, {'R', 'I', 'F', 'F', 0, 0}, {0, 0, 2, 0, 1, 0}};
  for (const auto& source : sources) {
    const XCursorFramesResult result = xcursorFramesFromFile(source);
    EXPECT_TRUE(result.frames.empty());
    EXPECT_FALSE(result.error.empty());
  }
}

TEST(XCursorFile, PngImagesGoThroughTheGivenDecoder) {
  // A type 2 file with one 1x1 entry holding PNG data. Without a decoder it must fail; with one,
  // the frame takes the decoder's pixels as they are.
  const std::vector<std::uint8_t> file = quillet::testing::iconFileOf(
      {{.width = 1, .height = 1, .field4 = 0, .field6 = 0, .data = quillet::testing::tinyPng(), .offset = std::nullopt}}, 2);
  EXPECT_FALSE(xcursorFramesFromCur(file).error.empty());
  const XCursorFramesResult decoded = xcursorFramesFromCur(
      file, [](std::span<const std::uint8_t>) { return XCursorPixels{1, 1, {0xFFFF0000u}}; });
  ASSERT_EQ(decoded.frames.size(), 1u) << decoded.error;
  EXPECT_EQ(decoded.frames[0].pixels.argb, std::vector<std::uint32_t>{0xFFFF0000u});
}

TEST(XCursorFile, WriteIntoAMissingFolderFails) {
  const std::filesystem::path path = std::filesystem::path(::testing::TempDir()) / "no such folder" / "pointer";
  // The message joins the path with the system's text for ENOENT, since the parent folder does not
  // exist.
  const auto error = writeXCursorFile({XCursorFrame{XCursorPixels{1, 1, {0xFF000000u}}, 0, 0, 0, 0}}, path.string());
  ASSERT_TRUE(error);
  EXPECT_EQ(*error, "cannot write " + path.string() + ": " + std::strerror(ENOENT));
}

}  // namespace
}  // namespace quillet
