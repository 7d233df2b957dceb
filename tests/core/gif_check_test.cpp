/*
 * Tests the GIF checker. Each case builds a file with the test helper gifBytes from a GifFile
 * description, sometimes with LZW codes edited by hand, cut short, or with blocks spliced in, and
 * passes the bytes to checkGif. An accepted file must report the first image's area and the screen
 * size, and a refused one must give one exact error text. A sweep over cut and changed bytes shows
 * that acceptance begins only once nearly all the file is there, and that every mangled input
 * still returns a result. looksLikeGif is checked on its own against the six-byte signature.
 */
#include "core/io/gif_check.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/gif_bytes.h"

using namespace quillet;
using namespace quillet::testing;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Four colours of three bytes each make a 12-byte global table that needs 2 bits per index.
const Bytes kFourColours{220, 30, 40, 20, 40, 200, 30, 180, 60, 255, 255, 255};

// Indices 0..colours-1 in a pattern that repeats little, so the table grows.
Bytes noise(int count, int colours) {
  Bytes out;
  // A fixed seed makes every run produce the same indices. Each step takes bits 16 and up of the
  // state, modulo the colour count, so every value stays below colours.
  std::uint32_t state = 12345;
  for (int i = 0; i < count; ++i) {
    state = state * 1103515245u + 12345u;
    out.push_back(static_cast<std::uint8_t>((state >> 16) % static_cast<std::uint32_t>(colours)));
  }
  return out;
}

Bytes greyTable(int colours) {
  Bytes out;
  // Entry i is three equal bytes of value i, giving colours × 3 bytes; 256 colours make a 768-byte
  // table.
  for (int i = 0; i < colours; ++i) out.insert(out.end(), 3, static_cast<std::uint8_t>(i));
  return out;
}

GifImage image(int left, int top, int width, int height, Bytes indices) {
  // Only position, size and indices are set; every other GifImage field keeps its default.
  GifImage g;
  g.left = left;
  g.top = top;
  g.width = width;
  g.height = height;
  g.indices = std::move(indices);
  return g;
}

GifFile oneImage(int width, int height, GifImage first, Bytes table = kFourColours) {
  // The one image goes into a file whose screen is width × height, with the four-colour table
  // unless another table is given.
  GifFile file;
  file.width = width;
  file.height = height;
  file.table = std::move(table);
  file.images = {std::move(first)};
  return file;
}

// Eight indices, each below 4, fill a 4 x 2 image exactly.
const Bytes kEight{0, 1, 2, 3, 1, 1, 3, 0};

// The 4 x 2 picture whose codes `change` edits.
Bytes withCodes(void (*change)(std::vector<LzwCode>&)) {
  // The codes are made with a minimum code size of 2 to match kEight's four colours, then handed
  // to change before the file is written. A test can thus alter one code and keep the rest valid.
  GifImage g = image(0, 0, 4, 2, kEight);
  g.codes = lzwCodes(kEight, 2);
  change(g.codes);
  return gifBytes(oneImage(4, 2, g));
}

Bytes inserted(Bytes bytes, std::size_t at, const Bytes& block) {
  // The block goes in before byte at, so inserting twice at kFirstBlock leaves the later insert
  // first.
  bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), block.begin(), block.end());
  return bytes;
}

Bytes cut(Bytes bytes, std::size_t size) {
  // Shrinking keeps the first size bytes and drops the tail.
  bytes.resize(size);
  return bytes;
}

// Where the first image's descriptor starts in a file written by gifBytes
// with a 4-colour global table and no extension.
constexpr std::size_t kFirstBlock = 13 + 12;

}  // namespace

TEST(GifCheck, ReadsWholeFirstImages) {
  // good is the plain 4 x 2 file that the no-trailer case cuts.
  const Bytes good = gifBytes(oneImage(4, 2, image(0, 0, 4, 2, kEight)));
  const Bytes noisy = noise(100 * 100, 256);
  GifImage fullTable = image(0, 0, 100, 100, noisy);
  // With false as the third argument, the case name calls for the table to be kept full rather
  // than cleared, unlike the default codes for the same noise.
  fullTable.codes = lzwCodes(noisy, 8, false);
  GifImage local = image(0, 0, 4, 2, kEight);
  local.localTable = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  GifImage withoutEnd = image(0, 0, 4, 2, kEight);
  withoutEnd.codes = lzwCodes(kEight, 2);
  // Dropping the last code leaves the data without its end code, and the case expects the file to
  // be accepted anyway.
  withoutEnd.codes.pop_back();
  GifFile twoImages = oneImage(4, 2, image(0, 0, 4, 2, kEight));
  GifImage brokenSecond = image(0, 0, 4, 2, kEight);
  // Three 0xFF bytes stand in for the second image's data; the case passes only if the checker
  // stops after the first image.
  brokenSecond.data = {0xFF, 0xFF, 0xFF};
  twoImages.images.push_back(brokenSecond);
  Bytes gif87 = gifBytes(oneImage(4, 2, image(0, 0, 4, 2, kEight)));
  // Byte 4 is the middle digit of the signature, so the header becomes GIF87a.
  gif87[4] = '7';
  GifImage codeSize11 = image(0, 0, 100, 100, noisy);
  // The 256-colour table needs 8 bits, so 11 lies above it; the case name says the 10000 noisy
  // pixels fill the code table and clear it.
  codeSize11.minBits = 11;
  GifImage codeSize12 = image(0, 0, 20, 10, noise(200, 256));
  // Only 200 pixels are needed, since the case name says code size 12 leaves no room for new table
  // entries.
  codeSize12.minBits = 12;
  // A comment extension: introducer 0x21, label 0xFE, one 3-byte sub-block and a zero terminator.
  const Bytes comment{0x21, 0xFE, 3, 'h', 'i', '!', 0};
  // An application extension: an 11-byte identifier sub-block, then a 3-byte data sub-block and
  // the terminator.
  const Bytes application{0x21, 0xFF, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 3, 1, 0, 0, 0};
  struct Case {
    const char* name;
    Bytes bytes;
    GifFrameArea area;
    int screenWidth, screenHeight;
  };
  const Case cases[] = {
      {"the whole screen", gifBytes(oneImage(4, 2, image(0, 0, 4, 2, kEight))), {0, 0, 4, 2}, 4, 2},
      {"smaller than the screen", gifBytes(oneImage(10, 8, image(3, 2, 4, 2, kEight))), {3, 2, 4, 2}, 10, 8},
      {"one pixel", gifBytes(oneImage(1, 1, image(0, 0, 1, 1, {2}))), {0, 0, 1, 1}, 1, 1},
      {"noise clears the full table",
       gifBytes(oneImage(100, 100, image(0, 0, 100, 100, noisy), greyTable(256))),
       {0, 0, 100, 100},
       100,
       100},
      {"noise keeps the full table",
       gifBytes(oneImage(100, 100, fullTable, greyTable(256))),
       {0, 0, 100, 100},
       100,
       100},
      {"one colour in long runs",
       gifBytes(oneImage(200, 50, image(0, 0, 200, 50, Bytes(200 * 50, 1)))),
       {0, 0, 200, 50},
       200,
       50},
      {"a local colour table", gifBytes(oneImage(4, 2, local)), {0, 0, 4, 2}, 4, 2},
      {"extensions before the image",
       inserted(inserted(gifBytes(oneImage(4, 2, image(0, 0, 4, 2, kEight))), kFirstBlock, comment), kFirstBlock,
                application),
       {0, 0, 4, 2},
       4,
       2},
      {"no end code after the last pixel", gifBytes(oneImage(4, 2, withoutEnd)), {0, 0, 4, 2}, 4, 2},
      {"a broken second image is not looked at", gifBytes(twoImages), {0, 0, 4, 2}, 4, 2},
      {"GIF87a", gif87, {0, 0, 4, 2}, 4, 2},
      {"no trailer", cut(good, good.size() - 1), {0, 0, 4, 2}, 4, 2},
      // What decoders commonly read: a minimum code size above the colour
      // table's bits (up to 12; the codes then start at 12 or 13 bits and
      // the table never widens them past 12), and pixels past the image's
      // end, which they leave out.
      {"code size 11, the table filled and cleared",
       gifBytes(oneImage(100, 100, codeSize11, greyTable(256))),
       {0, 0, 100, 100},
       100,
       100},
      {"code size 12, no room in the table",
       gifBytes(oneImage(20, 10, codeSize12, greyTable(256))),
       {0, 0, 20, 10},
       20,
       10},
      {"more pixels than the image holds",
       withCodes(
           [](std::vector<LzwCode>& c) {
             // One more pixel code, index 2, goes in before the end code at the end code's bit
             // width, making 9 pixels for an 8-pixel image.
             c.insert(c.end() - 1, LzwCode{2, c.back().bits});
           }),
       {0, 0, 4, 2},
       4,
       2},
      {"a run past the end of the image",
       withCodes([](std::vector<LzwCode>& c) { c[c.size() - 2].value = 6; }),
       {0, 0, 4, 2},
       4,
       2},
      {"pixels past the end, then codes that cannot be decoded",
       withCodes(
           [](std::vector<LzwCode>& c) {
             // A ninth pixel and then code 7, which the table cannot hold yet, both go before the
             // end code; the case passes only if decoding stops once 8 pixels are there.
             c.insert(c.end() - 1, {LzwCode{2, c.back().bits}, LzwCode{7, c.back().bits}});
           }),
       {0, 0, 4, 2},
       4,
       2},
  };
  for (const Case& c : cases) {
    const Bytes& bytes = c.bytes;
    // Each case must pass the signature test first, so a refusal below comes from checkGif's own
    // checks.
    ASSERT_TRUE(looksLikeGif(bytes)) << c.name;
    const GifCheck check = checkGif(bytes);
    // The error is printed with the name, so a failing case shows the checker's reason.
    EXPECT_TRUE(check.ok()) << c.name << ": " << check.error;
    EXPECT_EQ(check.firstImage.left, c.area.left) << c.name;
    EXPECT_EQ(check.firstImage.top, c.area.top) << c.name;
    EXPECT_EQ(check.firstImage.width, c.area.width) << c.name;
    EXPECT_EQ(check.firstImage.height, c.area.height) << c.name;
    EXPECT_EQ(check.screenWidth, c.screenWidth) << c.name;
    EXPECT_EQ(check.screenHeight, c.screenHeight) << c.name;
  }
}

TEST(GifCheck, SaysWhatIsWrongWithTheFirstImage) {
  const Bytes good = gifBytes(oneImage(4, 2, image(0, 0, 4, 2, kEight)));
  // The image is 4 x 3, or 12 pixels, but the codes cover only kEight's 8, so the data ends 4
  // pixels short.
  GifImage shortData = image(0, 0, 4, 3, kEight);
  shortData.codes = lzwCodes(kEight, 2);
  // The code size follows the 10 bytes of the image descriptor.
  const auto codeSize = [&good](std::uint8_t bits) {
    Bytes changed = good;
    changed[kFirstBlock + 10] = bits;
    return changed;
  };
  struct Case {
    const char* name;
    Bytes bytes;
    const char* error;
  };
  const Case cases[] = {
      // After the clear code and the first pixel the next code would be 6 (clear 4, end 5).
      {"a code past the table", withCodes([](std::vector<LzwCode>& c) { c[2].value = 7; }),
       "the image data holds code 7, which is not in the table yet"},
      {"a table code right after a clear code", withCodes([](std::vector<LzwCode>& c) { c[1].value = 6; }),
       "the image data starts with code 6, which is not in the table"},
      {"data for fewer pixels", gifBytes(oneImage(4, 3, shortData)),
       "the image data ends 4 pixels before the image is complete"},
      {"no image data",
       gifBytes(oneImage(4, 2,
                         [] {
                           GifImage g = image(0, 0, 4, 2, {});
                           // No indices and hand-made codes: clear code 4, then end code 5, each 3
                           // bits wide, give no pixel at all, 8 short of the 4 x 2 image.
                           g.codes = {{4, 3}, {5, 3}};
                           return g;
                         }())),
       "the image data ends 8 pixels before the image is complete"},
      {"cut off inside the image data", cut(good, good.size() - 4), "the file is cut off inside the image data"},
      {"cut off before the image data", cut(good, kFirstBlock + 10), "the file is cut off before its first image"},
      {"cut off before the first image", cut(good, kFirstBlock), "the file is cut off before its first image"},
      {"cut off in the colour table", cut(good, 20), "the file is cut off before its first image"},
      {"cut off in the header", cut(good, 11), "the file is cut off in its header"},
      {"cut off in an extension", cut(inserted(good, kFirstBlock, {0x21, 0xFE, 3, 'h', 'i', '!', 0}), kFirstBlock + 4),
       "the file is cut off before its first image"},
      {"no image, only the trailer", inserted(cut(good, kFirstBlock), kFirstBlock, {0x3B}), "the file holds no image"},
      {"a block of unknown kind", inserted(good, kFirstBlock, {0x99}),
       "a block of unknown kind (0x99) comes before the first image"},
      {"code size 0", codeSize(0), "the image data's code size of 0 bits is not possible"},
      {"code size 13", codeSize(13), "the image data's code size of 13 bits is not possible"},
      {"code size 255", codeSize(255), "the image data's code size of 255 bits is not possible"},
      {"an image 0 pixels wide", gifBytes(oneImage(4, 2, image(0, 0, 0, 2, {}))), "the first image has no pixels"},
      {"not a GIF", Bytes{'G', 'I', 'F', '8', '8', 'a', 1, 0, 1, 0, 0, 0, 0}, "the file does not start as a GIF"},
  };
  for (const Case& c : cases) {
    const GifCheck check = checkGif(c.bytes);
    EXPECT_FALSE(check.ok()) << c.name;
    // The texts are compared whole, so a refusal with any other message fails the case.
    EXPECT_EQ(check.error, c.error) << c.name;
  }
}

// A cut file is refused until no more than its last code, the terminator and
// the trailer are missing; no cut or changed byte reads outside the file (the
// sanitizer build checks that).
TEST(GifCheck, CutsAreRefusedUntilThePixelsAreAllThere) {
  // A tiny file, and a 20 x 20 noise image placed at (2, 3) on a 30 x 30 screen with a 256-colour
  // table.
  const Bytes files[] = {
      gifBytes(oneImage(4, 2, image(0, 0, 4, 2, kEight))),
      gifBytes(oneImage(30, 30, image(2, 3, 20, 20, noise(400, 256)), greyTable(256))),
  };
  for (const Bytes& file : files) {
    // The whole file must be accepted before its prefixes are tried.
    ASSERT_TRUE(checkGif(file).ok());
    std::size_t firstWhole = 0;
    while (!checkGif(cut(file, firstWhole)).ok()) ++firstWhole;
    // firstWhole is the shortest accepted prefix, and it may lack at most the last 5 bytes.
    EXPECT_GE(firstWhole, file.size() - 5) << "of " << file.size();
    // Every longer prefix must be accepted too, so acceptance never flips back as bytes are added.
    for (std::size_t size = firstWhole; size <= file.size(); ++size)
      EXPECT_TRUE(checkGif(cut(file, size)).ok()) << size << " of " << file.size();
    int refused = 0;
    // Each byte in turn is set to five values. The test needs only some change to be refused, not
    // any particular one.
    for (std::size_t at = 0; at < file.size(); ++at)
      for (std::uint8_t value : {0x00, 0x01, 0x7F, 0x80, 0xFF}) {
        Bytes changed = file;
        changed[at] = value;
        if (!checkGif(changed).ok()) ++refused;
      }
    EXPECT_GT(refused, 0);
  }
}

TEST(GifCheck, LooksLikeGif) {
  struct Case {
    Bytes bytes;
    bool gif;
  };
  // Only the exact six-byte signature counts: both known versions pass, while a wrong last letter,
  // a missing byte, lower case or no bytes fail.
  const Case cases[] = {
      {{'G', 'I', 'F', '8', '9', 'a'}, true},  {{'G', 'I', 'F', '8', '7', 'a'}, true},
      {{'G', 'I', 'F', '8', '9', 'b'}, false}, {{'G', 'I', 'F', '8', '9'}, false},
      {{'g', 'i', 'f', '8', '9', 'a'}, false}, {{}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(looksLikeGif(c.bytes), c.gif) << ::testing::PrintToString(c.bytes);
}
