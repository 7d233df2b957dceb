/*
 * Tests checkJpegEnd and looksLikeJpeg on JPEG byte streams assembled from small marker segments.
 * The helpers build segments, join them into whole files and cut files short. The tests expect an
 * empty string for the complete files and a fixed error text for each kind of damage. The
 * exhaustive cut test tries every prefix, from the bare start marker up to one byte short, and
 * expects the cut-off error for each one, including those that end on end-marker bytes met earlier
 * in the file.
 */
#include "core/io/jpeg_check.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace quillet;

namespace {

using Bytes = std::vector<std::uint8_t>;

// A marker segment: the marker, its length (which counts itself) and the
// payload.
Bytes segment(std::uint8_t code, const Bytes& payload) {
  // The two length bytes are big-endian and count themselves: a 65-byte payload gives 67, written
  // as 0x00 0x43.
  const std::size_t length = payload.size() + 2;
  Bytes out{0xFF, code, static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length & 0xFF)};
  out.insert(out.end(), payload.begin(), payload.end());
  return out;
}

Bytes join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// The vector is taken by value so the shared constants stay whole; shrinking keeps only the first
// size bytes.
Bytes cut(Bytes bytes, std::size_t size) {
  bytes.resize(size);
  return bytes;
}

// The segments are laid out as the JPEG description has them; their payloads
// only need the right length, since the check decodes nothing.
const Bytes kStart{0xFF, 0xD8};
const Bytes kEnd{0xFF, 0xD9};
const Bytes kApp0 = segment(0xE0, {'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0});
const Bytes kTables = segment(0xDB, Bytes(65, 1));
const Bytes kFrame = segment(0xC0, {8, 0, 16, 0, 16, 1, 1, 0x11, 0});
const Bytes kProgressiveFrame = segment(0xC2, {8, 0, 16, 0, 16, 1, 1, 0x11, 0});
const Bytes kHuffman = segment(0xC4, Bytes(30, 2));
const Bytes kScan = segment(0xDA, {1, 1, 0, 0, 63, 0});
// Entropy-coded data with a stuffed 0xFF, restart markers and fill bytes
// before one of them.
const Bytes kData{0x12, 0x34, 0xFF, 0x00, 0x56, 0xFF, 0xD0, 0x78, 0x9A, 0xFF, 0xFF, 0xD1, 0xBC, 0xFF, 0x00};
// An Exif-like segment holding the bytes of an end marker.
const Bytes kHiddenEnd = segment(0xE1, {'E', 'x', 'i', 'f', 0, 0, 0xFF, 0xD9, 0xFF, 0xD8, 0x10});

// kBaseline has one scan; kProgressive adds another table and two more scans after the first, the
// last followed by two loose data bytes.
const Bytes kBaseline = join({kStart, kApp0, kTables, kFrame, kHuffman, kScan, kData, kEnd});
const Bytes kProgressive = join({kStart, kApp0, kTables, kProgressiveFrame, kHuffman, kScan, kData, kHuffman, kScan,
                                 kData, kScan, Bytes{0x01, 0x02}, kEnd});

}  // namespace

TEST(JpegCheck, FindsTheEndMarker) {
  struct Case {
    const char* name;
    Bytes bytes;
  };
  const Case cases[] = {
      {"baseline", kBaseline},
      {"progressive, with tables between the scans", kProgressive},
      {"an end marker's bytes inside a segment", join({kStart, kHiddenEnd, kTables, kFrame, kScan, kData, kEnd})},
      {"bytes after the end marker", join({kBaseline, Bytes{0x00, 0xFF, 0x12}})},
      {"fill bytes before a marker",
       join({kStart, Bytes{0xFF, 0xFF}, kTables, kFrame, kScan, kData, Bytes{0xFF}, kEnd})},
      {"stray bytes between segments", join({kStart, kTables, Bytes{0x00, 0x42}, kFrame, kScan, kData, kEnd})},
      {"a scan of no data", join({kStart, kTables, kFrame, kScan, kEnd})},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(looksLikeJpeg(c.bytes)) << c.name;
    EXPECT_EQ(checkJpegEnd(c.bytes), "") << c.name;
  }
}

TEST(JpegCheck, SaysWhereTheFileEnds) {
  const std::string cutOff = "the file is cut off before its end";
  // scanStart is the offset of kScan's marker inside kBaseline and dataStart the first
  // entropy-coded byte. Through kData, dataStart + 3 ends on the 0xFF of the stuffed pair, + 4
  // just after 0xFF 0x00, and + 7 just after the restart marker 0xFF 0xD0.
  const std::size_t scanStart = kStart.size() + kApp0.size() + kTables.size() + kFrame.size() + kHuffman.size();
  const std::size_t dataStart = scanStart + kScan.size();
  struct Case {
    const char* name;
    Bytes bytes;
    std::string error;
  };
  // scanStart + 5 keeps the scan marker, its length 00 08 and one payload byte; 5 bytes end inside
  // kApp0's two length bytes; 14 bytes of the hidden-end file end right after the 0xFF 0xD9 at
  // offsets 12 and 13 of kHiddenEnd's payload; the progressive file minus kScan.size() minus 4
  // ends just before its last scan header.
  const Case cases[] = {
      {"no end marker", cut(kBaseline, kBaseline.size() - 2), cutOff},
      {"half an end marker", cut(kBaseline, kBaseline.size() - 1), cutOff},
      {"after a stuffed byte", cut(kBaseline, dataStart + 4), cutOff},
      {"after a restart marker", cut(kBaseline, dataStart + 7), cutOff},
      {"after the 0xFF of a stuffed byte", cut(kBaseline, dataStart + 3), cutOff},
      {"in the scan header", cut(kBaseline, scanStart + 5), cutOff},
      {"in a segment's length", cut(kBaseline, 5), cutOff},
      {"after an end marker hidden in a segment", cut(join({kStart, kHiddenEnd, kTables}), 14), cutOff},
      {"in the last scan of a progressive file", cut(kProgressive, kProgressive.size() - 3), cutOff},
      {"between the scans of a progressive file", cut(kProgressive, kProgressive.size() - kScan.size() - 4), cutOff},
      {"only the start marker", kStart, cutOff},
      {"a segment of length 1", join({kStart, Bytes{0xFF, 0xDB, 0x00, 0x01}, kEnd}),
       "a segment's length of 1 bytes is not possible"},
      {"not a JPEG", Bytes{0x89, 'P', 'N', 'G'}, "the file does not start as a JPEG"},
  };
  for (const Case& c : cases) EXPECT_EQ(checkJpegEnd(c.bytes), c.error) << c.name;
}

// Every cut of a complete file is refused as cut off: no cut leaves an end
// marker that the walk takes for the real one.
TEST(JpegCheck, EveryCutIsCutOff) {
  // ASSERT first, since if an uncut file already fails, the results for its cuts say nothing.
  for (const Bytes& file : {kBaseline, kProgressive, join({kStart, kHiddenEnd, kTables, kFrame, kScan, kData, kEnd})}) {
    ASSERT_EQ(checkJpegEnd(file), "");
    // Size starts at 2 so every cut still holds the start marker and the error must be the cut-off
    // one, not the one for a file that is not a JPEG.
    for (std::size_t size = 2; size < file.size(); ++size)
      EXPECT_EQ(checkJpegEnd(cut(file, size)), "the file is cut off before its end") << size << " of " << file.size();
  }
}

TEST(JpegCheck, LooksLikeJpeg) {
  struct Case {
    Bytes bytes;
    bool jpeg;
  };
  // Only the start marker followed by another 0xFF counts; two bytes alone, or an end marker
  // first, do not.
  const Case cases[] = {
      {{0xFF, 0xD8, 0xFF}, true},
      {{0xFF, 0xD8, 0xFF, 0xE0}, true},
      {{0xFF, 0xD8}, false},
      {{0xFF, 0xD9, 0xFF}, false},
      {{}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(looksLikeJpeg(c.bytes), c.jpeg) << ::testing::PrintToString(c.bytes);
}
