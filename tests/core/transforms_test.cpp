/*
 * Checks the whole-picture transforms: horizontal and vertical flips, left and right quarter
 * turns, and cyclic shifts. Letter pictures store each character code as a colour, so results can
 * be compared as text. The scrambled and numbered rasters let any wrongly mapped pixel show. The
 * repeated, then and shiftBy helpers compose transforms, so inverse and identity laws can be
 * checked on square and non-square sizes.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "core/document/color.h"
#include "core/edit/transforms.h"

using namespace quillet;

namespace {
using Art = std::vector<std::string>;
using Transform = std::function<ImageRaster(const ImageRaster&)>;

// Each letter is its own colour, so a picture reads as text and every pixel
// can be followed to where it lands.
ImageRaster fromLetters(const Art& rows) {
  // The width comes from the first row, so every row must be the same length. Each character code
  // becomes a colour; for example, 'a' is stored as 97.
  ImageRaster r(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()), 0);
  for (int y = 0; y < r.height(); ++y)
    for (int x = 0; x < r.width(); ++x) r.pset(x, y, static_cast<ColorRef>(rows[y][x]));
  return r;
}
Art letters(const ImageRaster& r) {
  Art rows;
  for (int y = 0; y < r.height(); ++y) {
    std::string row;
    for (int x = 0; x < r.width(); ++x) row += static_cast<char>(r.point(x, y));
    rows.push_back(row);
  }
  return rows;
}

// A picture with no pattern a wrong mapping could hide behind.
ImageRaster scrambled(int width, int height) {
  ImageRaster r(width, height, 0);
  // A fixed seed makes the picture identical on every run. Each step keeps bits 8 to 31 of the
  // state, masked to 24 bits.
  std::uint32_t state = 12345;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      state = state * 1103515245u + 12345u;
      r.pset(x, y, (state >> 8) & 0xFFFFFFu);
    }
  return r;
}
// Every pixel a different colour: its own position.
ImageRaster numbered(int width, int height) {
  ImageRaster r(width, height, 0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) r.pset(x, y, static_cast<ColorRef>(y * width + x + 1));
  return r;
}

// The copy is taken first, so times = 0 returns the input unchanged.
Transform repeated(Transform t, int times) {
  return [t, times](const ImageRaster& image) {
    ImageRaster out = image;
    for (int i = 0; i < times; ++i) out = t(out);
    return out;
  };
}
Transform then(Transform first, Transform second) {
  return [first, second](const ImageRaster& image) { return second(first(image)); };
}
Transform shiftBy(int dx, int dy) {
  return [dx, dy](const ImageRaster& image) { return shiftedCyclic(image, dx, dy); };
}
}  // namespace

TEST(Transforms, MovePixelsToTheirPlaces) {
  struct Case {
    const char* name;
    Transform transform;
    Art before;
    Art expected;
  };
  // A left turn sends (x,y) to (y, w-1-x), and a right turn sends it to (h-1-y, x). Turning a 3x1
  // column left reads it as the row "abc".
  const Case cases[] = {
      // a b / c d: the four corners of a 2 x 2 picture.
      {"flip horizontally 2x2", flippedHorizontally, {"ab", "cd"}, {"ba", "dc"}},
      {"flip vertically 2x2", flippedVertically, {"ab", "cd"}, {"cd", "ab"}},
      {"turn left 2x2", turnedLeft, {"ab", "cd"}, {"bd", "ac"}},
      {"turn right 2x2", turnedRight, {"ab", "cd"}, {"ca", "db"}},
      // 3 x 2 turns into 2 x 3: the top row becomes the left column read
      // upwards, or the right column read downwards.
      {"turn left 3x2", turnedLeft, {"abc", "def"}, {"cf", "be", "ad"}},
      {"turn right 3x2", turnedRight, {"abc", "def"}, {"da", "eb", "fc"}},
      {"flip horizontally 3x2", flippedHorizontally, {"abc", "def"}, {"cba", "fed"}},
      {"flip vertically 3x2", flippedVertically, {"abc", "def"}, {"def", "abc"}},
      {"one column picture turned left", turnedLeft, {"a", "b", "c"}, {"abc"}},
      {"one column picture turned right", turnedRight, {"a", "b", "c"}, {"cba"}},
  };
  for (const auto& c : cases) {
    const ImageRaster out = c.transform(fromLetters(c.before));
    EXPECT_EQ(letters(out), c.expected) << c.name;
    EXPECT_EQ(out.width(), static_cast<int>(c.expected[0].size())) << c.name;
    EXPECT_EQ(out.height(), static_cast<int>(c.expected.size())) << c.name;
  }
}

TEST(Transforms, CyclicShiftWrapsAroundBothEdges) {
  struct Case {
    int dx, dy;
    Art expected;
  };
  const Art before{"abc", "def", "ghi"};
  const Case cases[] = {
      {0, 0, {"abc", "def", "ghi"}},
      {0, 1, {"ghi", "abc", "def"}},  // down: the bottom row comes back on top
      {0, -1, {"def", "ghi", "abc"}},
      {1, 0, {"cab", "fde", "igh"}},
      {-1, 0, {"bca", "efd", "hig"}},
      {2, 1, {"hig", "bca", "efd"}},
      {4, -5, {"igh", "cab", "fde"}},  // more than the size: only the remainder counts
      {std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), {"igh", "cab", "fde"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(letters(shiftedCyclic(fromLetters(before), c.dx, c.dy)), c.expected) << c.dx << "," << c.dy;
  }
  // A non-square 4x2 case catches a width and height mix-up in the wraparound.
  EXPECT_EQ(letters(shiftedCyclic(fromLetters({"abcd", "efgh"}), 1, 1)), (Art{"hefg", "dabc"}));
}

TEST(Transforms, InversesGiveBackTheOriginal) {
  struct Case {
    const char* name;
    Transform transform;
  };
  // The 5x3 size catches any swap of width and height, and the transforms here must undo
  // themselves exactly on both sizes.
  for (const auto& [w, h] : {std::pair{5, 3}, std::pair{64, 64}}) {
    const Case cases[] = {
        {"four left turns", repeated(turnedLeft, 4)},
        {"four right turns", repeated(turnedRight, 4)},
        {"left then right", then(turnedLeft, turnedRight)},
        {"right then left", then(turnedRight, turnedLeft)},
        {"two horizontal flips", repeated(flippedHorizontally, 2)},
        {"two vertical flips", repeated(flippedVertically, 2)},
        {"width shifts right", repeated(shiftBy(1, 0), w)},
        {"width shifts left", repeated(shiftBy(-1, 0), w)},
        {"height shifts down", repeated(shiftBy(0, 1), h)},
        {"height shifts up", repeated(shiftBy(0, -1), h)},
        {"a shift and its opposite", then(shiftBy(3, -2), shiftBy(-3, 2))},
    };
    const ImageRaster original = scrambled(w, h);
    for (const auto& c : cases) EXPECT_EQ(c.transform(original), original) << c.name << " on " << w << "x" << h;
    // A half turn either way is both flips.
    const ImageRaster bothFlips = flippedVertically(flippedHorizontally(original));
    EXPECT_EQ(repeated(turnedLeft, 2)(original), bothFlips) << w << "x" << h;
    EXPECT_EQ(repeated(turnedRight, 2)(original), bothFlips) << w << "x" << h;
    // Without this check, a half turn that did nothing would also pass the two checks above.
    EXPECT_NE(bothFlips, original) << w << "x" << h;
  }
}

// Each pixel's colour is unique, so each transform is checked against its exact destination
// formula rather than just its overall content.
TEST(Transforms, EveryPixelLandsAtItsPlace) {
  for (const auto& [w, h] : {std::pair{64, 64}, std::pair{7, 4}}) {
    const ImageRaster old = numbered(w, h);
    const ImageRaster left = turnedLeft(old), right = turnedRight(old);
    const ImageRaster flipX = flippedHorizontally(old), flipY = flippedVertically(old);
    const ImageRaster shifted = shiftedCyclic(old, 5, -3);
    ASSERT_EQ(left.width(), h);
    ASSERT_EQ(left.height(), w);
    ASSERT_EQ(right.width(), h);
    ASSERT_EQ(right.height(), w);
    int misplaced = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const auto c = old.point(x, y);
        misplaced += left.point(y, w - 1 - x) != c;
        misplaced += right.point(h - 1 - y, x) != c;
        misplaced += flipX.point(w - 1 - x, y) != c;
        misplaced += flipY.point(x, h - 1 - y) != c;
        // A shift of (5,-3) moves (x,y) to ((x+5)%w, (y-3+h)%h). Adding h keeps the operand
        // non-negative for both tested heights.
        misplaced += shifted.point((x + 5) % w, (y - 3 + h) % h) != c;
      }
    EXPECT_EQ(misplaced, 0) << w << "x" << h;
  }
}

TEST(Transforms, AnEmptyPictureStaysEmpty) {
  // A default-constructed raster is 0x0, and every transform, including a shift, must keep it that
  // way.
  const ImageRaster empty;
  for (const Transform& t : {Transform(flippedHorizontally), Transform(flippedVertically), Transform(turnedLeft),
                             Transform(turnedRight), shiftBy(3, -1)}) {
    const ImageRaster out = t(empty);
    EXPECT_EQ(out.width(), 0);
    EXPECT_EQ(out.height(), 0);
  }
}
