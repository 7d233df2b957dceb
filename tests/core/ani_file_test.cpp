/*
 * Tests the animated cursor writer and reader. encodeAni wraps cursor files into a RIFF file of
 * form ACON; decodeAni reads one back into frames, a sequence of frame indices and one rate per
 * step. Frames come from the editor's own icon encoder through cursorFromIcon. Malformed files are
 * built with the support helpers, or by patching and cutting short good files. The writer tests
 * pin sizes and exact bytes. The reader tests cover round trips, chunk order, fallbacks when
 * counts disagree, loose framing, the error for each refusal, and a sweep over every prefix and
 * single-byte change.
 */
#include "core/cursor/ani_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/io/icon_file.h"
#include "support/ani_bytes.h"
#include "support/icon_bytes.h"

using namespace quillet;
using namespace quillet::testing;

namespace {

using Bytes = std::vector<std::uint8_t>;

// The colour encodeIcon treats as transparent. It fills the top-left third of each test cursor.
constexpr ColorRef kKey = rgb(197, 197, 197);

// A cursor file as the editor makes one: a picture with a transparent corner,
// a diagonal and a colour that depends on `seed`, so frames differ.
Bytes cursorFile(int w, int h, int depth, int hotX, int hotY, int seed = 0) {
  // The seed changes the background colour: seed 1 gives rgb(40, 200, 225) and seed 2 gives
  // rgb(80, 200, 195), so frames built with different seeds differ in pixels.
  ImageRaster r(w, h, rgb(40 * seed % 256, 200, 255 - 30 * seed % 256));
  r.fillBox(0, 0, w / 3, h / 3, kKey);
  r.line(0, h - 1, w - 1, 0, rgb(0, 0, 0));
  r.pset(w - 1, h - 1, rgb(255, 255, 255));
  // If cursorFromIcon fails, this returns an empty file, so a test using it fails on size or
  // decoding instead of dereferencing nothing.
  const auto cursor = cursorFromIcon(encodeIcon(r, kKey, depth), hotX, hotY, nullptr);
  return cursor ? *cursor : Bytes{};
}

// Works on a copy, so the shared good file stays intact for the other cases.
Bytes patched32(Bytes b, std::size_t at, std::uint32_t v) {
  putU32(b, at, v);
  return b;
}
Bytes cut(Bytes b, std::size_t n) {
  b.resize(n);
  return b;
}
Bytes bytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }

// Whatever a cursor holds, it holds together.
void expectConsistent(const AnimatedCursor& c) {
  ASSERT_FALSE(c.frames.empty());
  ASSERT_FALSE(c.sequence.empty());
  ASSERT_EQ(c.sequence.size(), c.rates.size());
  for (int index : c.sequence) ASSERT_TRUE(index >= 0 && static_cast<std::size_t>(index) < c.frames.size());
  for (std::uint32_t rate : c.rates) ASSERT_GT(rate, 0u);
  for (const DecodedIcon& f : c.frames) {
    if (f.png.empty()) {
      ASSERT_EQ(f.pixels.size(), static_cast<std::size_t>(f.width) * f.height);
    }
  }
}

// Compares every field, so a frame read from the animation must match the same cursor file decoded
// on its own.
void expectSameFrame(const DecodedIcon& got, const DecodedIcon& want, const std::string& name) {
  EXPECT_EQ(got.width, want.width) << name;
  EXPECT_EQ(got.height, want.height) << name;
  EXPECT_EQ(got.pixels, want.pixels) << name;
  EXPECT_EQ(got.transparent, want.transparent) << name;
  EXPECT_EQ(got.isCursor, want.isCursor) << name;
  EXPECT_EQ(got.hotX, want.hotX) << name;
  EXPECT_EQ(got.hotY, want.hotY) << name;
  EXPECT_EQ(got.png, want.png) << name;
}

// Two small cursors, each told apart by its size and hot spot.
const Bytes& frameA() {
  static const Bytes b = cursorFile(4, 4, 4, 1, 2, 1);
  return b;
}
const Bytes& frameB() {
  static const Bytes b = cursorFile(8, 4, 24, 7, 0, 2);
  return b;
}

}  // namespace

TEST(AniDisplayRate, TenthsOfTheLeadingNumberAtLeastOne) {
  struct Case {
    const char* text;
    std::uint32_t rate;
  };
  const Case cases[] = {
      {"10", 1},
      {"15", 1},
      {"19", 1},
      {"19.99", 1},
      {"20", 2},
      {"25", 2},
      {"100", 10},
      {"9", 1},
      {"0", 1},
      {"", 1},
      {"abc", 1},
      {"-50", 1},
      {"  35 ms", 3},
      {"1e3", 100},
      {"42949672940", 4294967294u},
      {"42949672950", 0xFFFFFFFFu},
      {"1e300", 0xFFFFFFFFu},
      {"250.7", 25},
  };
  for (const Case& c : cases) EXPECT_EQ(aniDisplayRate(c.text), c.rate) << '"' << c.text << '"';
}

TEST(AniWriter, SizesFollowTheFrames) {
  // The sizes are pinned because the expected totals derive from them. With one frame, the list is
  // 4 + 8 + 326 = 338 bytes, the file is 164 + 338 = 502 and the RIFF size is 502 - 8 = 494. With
  // three frames, 1418 frame bytes plus three 8-byte chunk headers plus 4 give 1446, and the file
  // is 1610.
  const Bytes small = cursorFile(32, 32, 1, 0, 0);  // 326 bytes
  const Bytes large = cursorFile(32, 32, 4, 3, 3);  // 766 bytes
  ASSERT_EQ(small.size(), 326u);
  ASSERT_EQ(large.size(), 766u);
  struct Case {
    const char* name;
    std::vector<Bytes> frames;
    std::uint32_t rate;
    std::size_t fileSize;
    std::uint32_t riffSize, frameListSize;
  };
  const Case cases[] = {
      {"one frame", {small}, 1, 502, 494, 338},
      {"three frames", {small, large, small}, 2, 1610, 1602, 1446},
      {"two tiny frames", {Bytes{1, 2}, Bytes{3, 4, 5, 6}}, 0xFFFFFFFFu, 190, 182, 26},
  };
  for (const Case& c : cases) {
    const Bytes file = encodeAni(c.frames, c.rate);
    ASSERT_EQ(file.size(), c.fileSize) << c.name;
    const auto n = static_cast<std::uint32_t>(c.frames.size());
    EXPECT_EQ(getU32(file, 4), c.riffSize) << c.name;
    // These offsets sit inside the 36-byte header chunk. Frames is at 124, steps at 128, rate at
    // 148 and flags at 152. The frame list's size is at 160, and the first frame chunk starts at
    // 168.
    EXPECT_EQ(getU32(file, 124), n) << c.name << ": frames";
    EXPECT_EQ(getU32(file, 128), n) << c.name << ": steps";
    EXPECT_EQ(getU32(file, 148), c.rate) << c.name;
    EXPECT_EQ(getU32(file, 152), 1u) << c.name << ": flags";
    EXPECT_EQ(getU32(file, 160), c.frameListSize) << c.name;
    // Each frame follows as an "icon" chunk, unchanged and unpadded.
    std::size_t at = 168;
    for (const Bytes& frame : c.frames) {
      EXPECT_EQ(Bytes(file.begin() + at, file.begin() + at + 4), bytesOf("icon")) << c.name;
      EXPECT_EQ(getU32(file, at + 4), frame.size()) << c.name;
      EXPECT_EQ(Bytes(file.begin() + at + 8, file.begin() + at + 8 + frame.size()), frame) << c.name;
      at += 8 + frame.size();
    }
    EXPECT_EQ(at, file.size()) << c.name;
  }
}

TEST(AniWriter, HeaderBytesAreExact) {
  // One 4-byte frame at rate 7: every byte of the file.
  Bytes expected = {'R', 'I', 'F', 'F', 0xAC, 0,   0,   0,   'A', 'C', 'O', 'N', 'L', 'I', 'S', 'T',
                    92,  0,   0,   0,   'I',  'N', 'F', 'O', 'I', 'N', 'A', 'M', 62,  0,   0,   0};
  const Bytes name = bytesOf("__Animated___Cursur___Created___With___Vexa_Quillet________  ");
  expected.insert(expected.end(), name.begin(), name.end());
  const Bytes rest = {0,   'I', 'A', 'R', 'T', 10,  0,   0, 0, ' ', 'Q', 'u',  'i',  'l',  'l', 'e', 't', ' ',
                      0,   'a', 'n', 'i', 'h', 36,  0,   0, 0, 36,  0,   0,    0,    1,    0,   0,   0,   1,
                      0,   0,   0,   0,   0,   0,   0,   0, 0, 0,   0,   0,    0,    0,    0,   0,   0,   0,
                      0,   7,   0,   0,   0,   1,   0,   0, 0, 'L', 'I', 'S',  'T',  16,   0,   0,   0,   'f',
                      'r', 'a', 'm', 'i', 'c', 'o', 'n', 4, 0, 0,   0,   0xDE, 0xAD, 0xBE, 0xEF};
  expected.insert(expected.end(), rest.begin(), rest.end());
  ASSERT_EQ(expected.size(), 180u);
  // 180 bytes are the 168 before the first frame, the 8-byte frame chunk header and the 4 data
  // bytes. The RIFF size 0xAC = 172 is 180 - 8, and the frame list size 16 is 4 + 8 + 4. Flags 1
  // sets the icon flag only.
  EXPECT_EQ(encodeAni({Bytes{0xDE, 0xAD, 0xBE, 0xEF}}, 7), expected);
}

// With no frames there is nothing to write, and the result is empty.
TEST(AniWriter, NothingToWriteGivesNoFile) { EXPECT_TRUE(encodeAni({}, 5).empty()); }

TEST(AniReader, ReadsBackWhatTheWriterWrote) {
  // Four frames of different sizes, depths and hot spots, written at rates 1, 3 and 1000. Each
  // must read back exactly as the same bytes decoded alone.
  const std::vector<Bytes> frames = {cursorFile(32, 32, 1, 5, 7, 1), cursorFile(16, 16, 24, 0, 15, 2),
                                     cursorFile(32, 32, 4, 31, 0, 3), cursorFile(48, 48, 8, 24, 24, 4)};
  for (std::uint32_t rate : {1u, 3u, 1000u}) {
    const AniDecodeResult result = decodeAni(encodeAni(frames, rate));
    ASSERT_TRUE(result.cursor) << result.error;
    const AnimatedCursor& c = *result.cursor;
    ASSERT_EQ(c.frames.size(), frames.size());
    for (std::size_t i = 0; i < frames.size(); ++i) {
      const IconDecodeResult alone = decodeIcon(frames[i]);
      ASSERT_TRUE(alone.icon) << alone.error;
      expectSameFrame(c.frames[i], *alone.icon, "frame " + std::to_string(i));
    }
    EXPECT_EQ(c.frames[0].hotX, 5);
    EXPECT_EQ(c.frames[0].hotY, 7);
    EXPECT_EQ(c.frames[2].hotX, 31);
    EXPECT_EQ(c.sequence, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(c.rates, std::vector<std::uint32_t>(4, rate));
  }
}

TEST(AniReader, PngFramesAreHandedBackUndecoded) {
  const Bytes png = tinyPng();
  // A PNG frame comes back as its PNG bytes. The ordinary cursor after it is decoded as usual and
  // has no PNG bytes.
  const AniDecodeResult result = decodeAni(encodeAni({iconFileAround(png, 1, 1, 2, 0, 0), frameA()}, 4));
  ASSERT_TRUE(result.cursor) << result.error;
  EXPECT_EQ(result.cursor->frames[0].png, png);
  EXPECT_TRUE(result.cursor->frames[1].png.empty());
}

TEST(AniReader, HonoursRateAndSequenceChunksInAnyOrder) {
  // The header announces 2 frames, 5 steps, rate 5 and flags 3. The rate chunk's 0 for the second
  // step falls back to the header's rate 5.
  const AniBytes header = aniHeaderChunk({.frames = 2, .steps = 5, .rate = 5, .flags = 3});
  const AniBytes rates = riffChunk("rate", u32Values({6, 0, 8, 9, 11}));
  const AniBytes sequence = riffChunk("seq ", u32Values({1, 0, 1, 1, 0}));
  const AniBytes frames = frameList({frameA(), frameB()});
  const AniBytes info = riffList("INFO", {riffChunk("INAM", bytesOf("Spin\0")), riffChunk("IART", bytesOf("Me"))});
  struct Case {
    const char* name;
    Bytes file;
  };
  // Chunks are found wherever they stand. Unknown chunks are skipped. A list of another type
  // holding an icon chunk adds no frame. A second header and a second sequence after the first
  // ones are ignored.
  const Case cases[] = {
      {"usual order", aniFileAround({info, header, rates, sequence, frames})},
      {"frames first", aniFileAround({frames, sequence, rates, header})},
      {"unknown chunks between",
       aniFileAround({riffChunk("junk", {1, 2, 3}), header, riffList("abcd", {riffChunk("icon", frameB())}), frames,
                      riffChunk("DISP", Bytes(10, 0)), rates, sequence})},
      {"second header ignored",
       aniFileAround({header, rates, sequence, frames, aniHeaderChunk({.steps = 1, .rate = 60}),
                      riffChunk("seq ", u32Values({0}))})},
  };
  const DecodedIcon a = *decodeIcon(frameA()).icon;
  const DecodedIcon b = *decodeIcon(frameB()).icon;
  for (const Case& c : cases) {
    const AniDecodeResult result = decodeAni(c.file);
    ASSERT_TRUE(result.cursor) << c.name << ": " << result.error;
    ASSERT_EQ(result.cursor->frames.size(), 2u) << c.name;
    expectSameFrame(result.cursor->frames[0], a, c.name);
    expectSameFrame(result.cursor->frames[1], b, c.name);
    EXPECT_EQ(result.cursor->sequence, (std::vector<int>{1, 0, 1, 1, 0})) << c.name;
    // The zero rate of the second step takes the header's.
    EXPECT_EQ(result.cursor->rates, (std::vector<std::uint32_t>{6, 5, 8, 9, 11})) << c.name;
  }
}

TEST(AniReader, StepsAndRatesFallBackWhenCountsDisagree) {
  // Three frames in the list. In every case the frame count comes from the list and not from the
  // header's frame count.
  const AniBytes frames = frameList({frameA(), frameB(), frameA()});
  using U = std::vector<std::uint32_t>;
  struct Case {
    const char* name;
    AniHeaderFields header;
    Bytes extra;  // rate and sequence chunks
    std::vector<int> sequence;
    U rates;
  };
  // The case names give the rules. A header rate of 0 becomes 10. Steps beyond the rate chunk take
  // the header rate, and a partial last entry is dropped, so 7 bytes give {5, 3, 3}. A sequence
  // chunk is used even without its flag, cut to the announced steps when that is smaller and
  // nonzero: 2 steps of {2, 2, 0, 1} give {2, 2}. An empty or missing sequence shows each frame
  // once.
  const Case cases[] = {
      {"no chunks: each frame once at the header's rate",
       {.frames = 3, .steps = 3, .rate = 4},
       {},
       {0, 1, 2},
       {4, 4, 4}},
      {"header rate 0 falls back to 10", {.frames = 3, .steps = 3, .rate = 0}, {}, {0, 1, 2}, {10, 10, 10}},
      {"zero step rate and zero header rate",
       {.rate = 0},
       riffChunk("rate", u32Values({0, 7, 0})),
       {0, 1, 2},
       {10, 7, 10}},
      {"rate chunk shorter than the steps", {.rate = 3}, riffChunk("rate", u32Values({9})), {0, 1, 2}, {9, 3, 3}},
      {"rate chunk with a partial entry", {.rate = 3}, riffChunk("rate", {5, 0, 0, 0, 6, 0, 0}), {0, 1, 2}, {5, 3, 3}},
      {"rate chunk longer than the steps",
       {.rate = 3},
       riffChunk("rate", u32Values({1, 2, 3, 4, 5})),
       {0, 1, 2},
       {1, 2, 3}},
      {"more frames announced than present",
       {.frames = 0xFFFFFFFFu, .steps = 0xFFFFFFFFu, .rate = 2},
       {},
       {0, 1, 2},
       {2, 2, 2}},
      {"fewer frames announced than present", {.frames = 1, .steps = 1, .rate = 2}, {}, {0, 1, 2}, {2, 2, 2}},
      {"sequence longer than the steps announced",
       {.steps = 2, .rate = 2, .flags = 3},
       riffChunk("seq ", u32Values({2, 2, 0, 1})),
       {2, 2},
       {2, 2}},
      {"steps announced beyond the sequence",
       {.steps = 0xFFFFFFFFu, .rate = 2, .flags = 3},
       riffChunk("seq ", u32Values({2, 1, 0})),
       {2, 1, 0},
       {2, 2, 2}},
      {"no steps announced", {.steps = 0, .rate = 2, .flags = 3}, riffChunk("seq ", u32Values({1, 1})), {1, 1}, {2, 2}},
      {"sequence flag without a sequence", {.rate = 2, .flags = 3}, {}, {0, 1, 2}, {2, 2, 2}},
      {"empty sequence", {.rate = 2, .flags = 3}, riffChunk("seq ", {}), {0, 1, 2}, {2, 2, 2}},
      {"sequence without its flag",
       {.steps = 2, .rate = 2, .flags = 1},
       riffChunk("seq ", u32Values({2, 0})),
       {2, 0},
       {2, 2}},
      {"icon flag clear, cursor files all the same", {.rate = 2, .flags = 0}, {}, {0, 1, 2}, {2, 2, 2}},
  };
  for (const Case& c : cases) {
    const AniDecodeResult result = decodeAni(aniFileAround({aniHeaderChunk(c.header), c.extra, frames}));
    ASSERT_TRUE(result.cursor) << c.name << ": " << result.error;
    EXPECT_EQ(result.cursor->frames.size(), 3u) << c.name;
    EXPECT_EQ(result.cursor->sequence, c.sequence) << c.name;
    EXPECT_EQ(result.cursor->rates, c.rates) << c.name;
  }
}

TEST(AniReader, SloppyFramingIsReadAllTheSame) {
  const AniBytes header = aniHeaderChunk({.frames = 2, .steps = 2, .rate = 6});
  const AniBytes frames = frameList({frameA(), frameB()});
  // The INFO sizes below derive from these: 4 for the tag, 12 for the name chunk and 16 for the
  // artist chunk padded to an even length. The extra 44 is the 8 + 36 bytes of the header chunk.
  const AniBytes nameChunk = riffChunk("INAM", bytesOf("Spin"));       // 4 + 8 bytes
  const AniBytes artistChunk = riffChunk("IART", bytesOf("Someone"));  // odd, padded: 16 bytes
  const auto infoOfSize = [&](long long size) { return riffList("INFO", {nameChunk, artistChunk}, size); };
  const AniBytes good = aniFileAround({header, frames});
  // Passing false leaves out the pad byte after the odd-sized data.
  AniBytes oddUnpadded = riffChunk("junk", {1, 2, 3}, false);
  // An odd last frame whose pad, and the frame list's, are missing at the end
  // of the file.
  AniBytes oddFrames;
  appendTag(oddFrames, "fram");
  // Frame B gets one extra byte, making it odd, and neither it nor the list around it is padded.
  // The reader must still take the frame with its trailing byte as B.
  oddFrames = concatBytes(
      {oddFrames, riffChunk("icon", frameA()), riffChunk("icon", concatBytes({frameB(), Bytes{0x55}}), false)});
  const AniBytes lastFrameOdd = riffChunk("LIST", oddFrames, false);
  struct Case {
    const char* name;
    Bytes file;
  };
  // The RIFF size, the INFO list sizes and missing pads all disagree with the real layout. Each
  // case must still give both frames, B with width 8 and hot x 7, the sequence {0, 1} and rates
  // {6, 6}.
  const Case cases[] = {
      {"RIFF size 0xFFFFFFFF", patched32(good, 4, 0xFFFFFFFFu)},
      {"RIFF size larger than the file", patched32(good, 4, static_cast<std::uint32_t>(good.size()))},
      {"RIFF size 4", patched32(good, 4, 4)},
      {"RIFF size 0", patched32(good, 4, 0)},
      {"RIFF size too small, zeros after the file", concatBytes({patched32(good, 4, 100), Bytes(64, 0)})},
      {"junk after the file", concatBytes({good, bytesOf("garbage after the end, no chunk at all")})},
      {"chunk after the form overruns", concatBytes({good, riffChunk("rate", {1, 0, 0, 0}, false, 0x7FFFFFFF)})},
      {"INFO size right", aniFileAround({infoOfSize(-1), header, frames})},
      {"INFO size 3 too small", aniFileAround({infoOfSize(4 + 12 + 16 - 3), header, frames})},
      {"INFO size 2 too large", aniFileAround({infoOfSize(4 + 12 + 16 + 2), header, frames})},
      {"INFO size swallowing the header", aniFileAround({infoOfSize(4 + 12 + 16 + 44), header, frames})},
      {"INFO size past the file", aniFileAround({infoOfSize(0x7FFFFFF0), header, frames})},
      {"INFO size past the file, INFO last", aniFileAround({header, frames, infoOfSize(0x7FFFFFF0)})},
      {"odd chunk without its pad", aniFileAround({header, oddUnpadded, frames})},
      {"odd last frame without its pad", aniFileAround({header, lastFrameOdd})},
      {"bytes too few for a chunk at the end", concatBytes({good, Bytes{'a', 'n', 'i'}})},
  };
  for (const Case& c : cases) {
    const AniDecodeResult result = decodeAni(c.file);
    ASSERT_TRUE(result.cursor) << c.name << ": " << result.error;
    ASSERT_EQ(result.cursor->frames.size(), 2u) << c.name;
    EXPECT_EQ(result.cursor->frames[1].width, 8) << c.name;
    EXPECT_EQ(result.cursor->frames[1].hotX, 7) << c.name;
    EXPECT_EQ(result.cursor->sequence, (std::vector<int>{0, 1})) << c.name;
    EXPECT_EQ(result.cursor->rates, (std::vector<std::uint32_t>{6, 6})) << c.name;
  }
}

TEST(AniReader, HostileFilesGiveAClearError) {
  const AniBytes header = aniHeaderChunk({.frames = 2, .steps = 2, .rate = 6, .flags = 3});
  const AniBytes frames = frameList({frameA(), frameB()});
  const Bytes good = aniFileAround({header, frames});
  ASSERT_TRUE(decodeAni(good).cursor);
  // The header follows the 12 bytes of RIFF, size and form. The second frame's chunk follows the
  // list's 12-byte start and frame A's 8-byte chunk header plus its data.
  const std::size_t headerAt = 12;
  const std::size_t listAt = headerAt + header.size();
  const std::size_t secondFrameAt = listAt + 12 + 8 + frameA().size();
  BitmapFields bitmap;
  bitmap.width = 1;
  bitmap.storedHeight = 1;
  bitmap.bitCount = 24;
  // One 24-bit pixel takes 3 bytes, and each row is padded to 4 bytes.
  bitmap.rows = {1, 2, 3, 0};
  struct Case {
    const char* name;
    Bytes file;
    std::string error;
  };
  // Errors count frames and steps from 1, and a sequence index is printed unsigned, so 0xFFFFFFFF
  // reads as 4294967295. Eleven bytes are too few for the 12-byte RIFF start. A chunk tagged ICON
  // in capitals is not taken as a frame. The 20-byte header in the cut-off case is its 8-byte
  // chunk start plus 12 data bytes.
  const Case cases[] = {
      {"empty", {}, "the file is too short for an animated cursor"},
      {"11 bytes", cut(good, 11), "the file is too short for an animated cursor"},
      {"not RIFF", concatBytes({bytesOf("RIFX"), Bytes(good.begin() + 4, good.end())}),
       "the file is not an animated cursor"},
      {"another RIFF form",
       concatBytes({Bytes(good.begin(), good.begin() + 8), bytesOf("AVI "), Bytes(good.begin() + 12, good.end())}),
       "the file is not an animated cursor"},
      {"an icon file", frameA(), "the file is not an animated cursor"},
      {"no header", aniFileAround({frames}), "the animation header is missing"},
      {"header of 20 bytes", aniFileAround({riffChunk("anih", u32Values({36, 2, 2, 0, 0})), frames}),
       "the animation header is too short (20 bytes)"},
      {"header size 0xFFFFFFFF", patched32(good, headerAt + 4, 0xFFFFFFFFu),
       "the animation header runs past the end of the file"},
      {"header cut off", cut(aniFileAround({frames, header}), 12 + frames.size() + 20),
       "the animation header runs past the end of the file"},
      {"frame list size 0xFFFFFFFF", patched32(good, listAt + 4, 0xFFFFFFFFu),
       "the frame list runs past the end of the file"},
      {"frame list cut off", cut(good, good.size() - 1), "the frame list runs past the end of the file"},
      {"frame beyond its list", patched32(good, secondFrameAt + 4, static_cast<std::uint32_t>(frameB().size() + 2)),
       "frame 2 runs past the end of the frame list"},
      {"frame size 0xFFFFFFFF", patched32(good, secondFrameAt + 4, 0xFFFFFFFFu),
       "frame 2 runs past the end of the frame list"},
      {"rate table past the file", aniFileAround({header, frames, riffChunk("rate", u32Values({1}), false, 400)}),
       "the rate table runs past the end of the file"},
      {"sequence past the file", aniFileAround({header, frames, riffChunk("seq ", u32Values({1}), false, 0xFFFFFFFF)}),
       "the sequence runs past the end of the file"},
      {"no frame list", aniFileAround({header}), "the file has no frames"},
      {"empty frame list", aniFileAround({header, frameList({})}), "the file has no frames"},
      {"frame list without frames", aniFileAround({header, riffList("fram", {riffChunk("ICON", frameA())})}),
       "the file has no frames"},
      {"sequence index past the frames", aniFileAround({header, riffChunk("seq ", u32Values({0, 5})), frames}),
       "step 2 shows frame index 5, but the file has 2 frames"},
      {"sequence index 0xFFFFFFFF", aniFileAround({header, riffChunk("seq ", u32Values({0xFFFFFFFFu})), frames}),
       "step 1 shows frame index 4294967295, but the file has 2 frames"},
      {"garbage frame", aniFileAround({header, frameList({frameA(), Bytes(30, 0x00)})}),
       "frame 2 cannot be read: the file is not an icon or cursor (type 0)"},
      {"empty frame", aniFileAround({header, frameList({Bytes{}, frameA()})}),
       "frame 1 cannot be read: the file is too short for an icon directory"},
      {"frame with a broken bitmap", aniFileAround({header, frameList({frameA(), cut(frameB(), frameB().size() - 8)})}),
       "frame 2 cannot be read: the image data runs past the end of the file"},
      {"raw bitmap frames", aniFileAround({aniHeaderChunk({.flags = 0}), frameList({bitmapBytes(bitmap)})}),
       "the frames are raw bitmaps, which are not supported"},
  };
  for (const Case& c : cases) {
    const AniDecodeResult result = decodeAni(c.file);
    EXPECT_FALSE(result.cursor) << c.name;
    EXPECT_EQ(result.error, c.error) << c.name;
  }
}

TEST(AniReader, AnyTruncationOrSingleByteChangeIsSurvived) {
  // Every prefix, and every byte set to 0x00, 0x01, 0x80 and 0xFF, of a small
  // file with every kind of chunk: each gives a consistent cursor or says why
  // not.
  const Bytes file = aniFileAround({riffList("INFO", {riffChunk("INAM", bytesOf("x"))}),
                                    aniHeaderChunk({.frames = 2, .steps = 3, .rate = 6, .flags = 3}),
                                    riffChunk("rate", u32Values({1, 2, 3})), riffChunk("seq ", u32Values({1, 0, 1})),
                                    frameList({frameA(), cursorFile(2, 2, 1, 1, 1)})});
  // The unchanged file must decode, so every refusal in the sweep comes from the change itself.
  ASSERT_TRUE(decodeAni(file).cursor);
  int decoded = 0, refused = 0;
  // Every result must be either a cursor that keeps the rules of expectConsistent or a refusal
  // with a reason. A failed ASSERT here leaves only this lambda, so the sweep goes on.
  const auto check = [&](const Bytes& b) {
    const AniDecodeResult r = decodeAni(b);
    if (r.cursor) {
      ++decoded;
      expectConsistent(*r.cursor);
    } else {
      ++refused;
      ASSERT_FALSE(r.error.empty());
    }
  };
  // Prefixes run from empty up to one byte short of the whole file.
  for (std::size_t n = 0; n < file.size(); ++n) check(cut(file, n));
  for (std::size_t i = 0; i < file.size(); ++i) {
    for (std::uint8_t v : {0x00, 0x01, 0x80, 0xFF}) {
      Bytes b = file;
      b[i] = v;
      check(b);
    }
  }
  // Both counts must be positive, so the sweep has produced both decoded cursors and refusals.
  EXPECT_GT(decoded, 0);
  EXPECT_GT(refused, 0);
}
