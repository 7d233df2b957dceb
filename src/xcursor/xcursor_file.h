#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quillet {

// X cursor files, the form Linux desktops load pointers from, written with
// libXcursor from the images of a cursor (.cur) or animated cursor (.ani).
// Kept out of the core, which stays free of anything but standard C++.

// A picture's pixels, row-major and top row first, each 0xAARRGGBB with
// straight (not premultiplied) alpha.
struct XCursorPixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> argb;
};

// One image of an X cursor file. Images of the same nominal size form one
// animation, played in file order; a cursor set gives one image per size.
struct XCursorFrame {
  XCursorPixels pixels;
  int hotX = 0;
  int hotY = 0;
  // How long the image is shown in an animation; unused for a still cursor.
  std::uint32_t delayMs = 0;
  // The size the desktop asks for when it picks this image; 0 takes the
  // larger of width and height.
  int nominalSize = 0;
};

// Turns a PNG image of a cursor file into pixels, or nothing when it cannot.
using XCursorPngDecoder = std::function<std::optional<XCursorPixels>(std::span<const std::uint8_t> png)>;

struct XCursorFramesResult {
  std::vector<XCursorFrame> frames;
  // Why there are no frames: a short lower-case English phrase.
  std::string error;
};

// A jiffy (1/60 s) count as milliseconds, rounded to the nearest one; held
// at the 32 bits an X cursor's delay has.
std::uint32_t jiffiesToMs(std::uint32_t jiffies);

// Every image of a cursor (or icon) file as one still frame of its own size,
// in directory order; of several images of one size only the deepest is kept
// (a PNG counts deepest), in the place of the first. An image that cannot be read is passed over; a PNG
// image needs `png`, else it is passed over too. An error when no image is
// left.
XCursorFramesResult xcursorFramesFromCur(std::span<const std::uint8_t> file, const XCursorPngDecoder& png = {});

// Every step of an animated cursor as a frame: the frame its sequence shows,
// for as long as its rate says.
XCursorFramesResult xcursorFramesFromAni(std::span<const std::uint8_t> file, const XCursorPngDecoder& png = {});

// Either of the two above, chosen by the file's first bytes ("RIFF" for an
// animated cursor).
XCursorFramesResult xcursorFramesFromFile(std::span<const std::uint8_t> file, const XCursorPngDecoder& png = {});

// The bytes of an X cursor file holding `frames` in order, or nothing with a
// reason in `*error` (no frames, a frame without pixels or of the wrong pixel
// count, a hot spot outside its frame, a size libXcursor refuses).
std::optional<std::vector<std::uint8_t>> encodeXCursor(const std::vector<XCursorFrame>& frames, std::string* error);

// Writes encodeXCursor's bytes to `path` through the one file writer, so a
// failed write leaves any old file whole. Nothing on success, else why not.
std::optional<std::string> writeXCursorFile(const std::vector<XCursorFrame>& frames, const std::string& path);

}  // namespace quillet
