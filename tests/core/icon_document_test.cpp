/*
 * Tests IconDocument's round trip: readIconDocument turns an icon or cursor file into IconImage
 * objects, and writeIconDocument turns them back into bytes after edits made through setPixels,
 * setHotSpot, setStorage or setType. The tests check that images nobody touched come back byte for
 * byte, and that an edited image is encoded again at its own storage. They also check how alpha
 * survives each depth, and how an unreadable image or one whose data lies outside the file is kept
 * or dropped with a reason. sample builds the shared pictures, bitmapEntry turns one into stored
 * bytes through storedFormOf, and modernIcon joins four of them into one file.
 */
#include "core/document/icon_document.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/io/icon_directory.h"
#include "core/io/icon_document_io.h"
#include "core/io/icon_file.h"
#include "core/io/png_writer.h"
#include "support/icon_bytes.h"

namespace quillet {
namespace {

using testing::IconEntry;
using testing::iconFileOf;

// A picture of `size` with a clear corner, a half-clear pixel beside it and
// opaque colours elsewhere, one of them the editor's start transparent colour.
RgbaImage sample(int size) {
  // Four bytes per pixel, RGBA, row by row from the top; the size_t cast makes size * size * 4 a
  // size_t product rather than an int one.
  RgbaImage image{size, size, std::vector<std::uint8_t>(static_cast<std::size_t>(size) * size * 4)};
  for (int i = 0; i < size * size; ++i) {
    std::uint8_t* p = image.rgba.data() + static_cast<std::size_t>(i) * 4;
    // The uint8_t casts wrap each channel modulo 256: for pixel i = 100, red is 700 % 256 = 188,
    // green 300 % 256 = 44 and blue 155. Every pixel starts opaque.
    p[0] = static_cast<std::uint8_t>(i * 7);
    p[1] = static_cast<std::uint8_t>(i * 3);
    p[2] = static_cast<std::uint8_t>(255 - i);
    p[3] = 255;
  }
  // These bytes are written after the loop, so the fixed alpha and grey values the tests read at x
  // = 0, 1 and 2 of row 0 hold for every size.
  for (int c = 0; c < 4; ++c) image.rgba[c] = 0;        // (0, 0) clear, black as written
  image.rgba[7] = 128;                                  // (1, 0) half clear
  for (int c = 0; c < 3; ++c) image.rgba[8 + c] = 197;  // (2, 0) opaque grey 197
  return image;
}

// Pixel (x, y) starts at byte (y * width + x) * 4 and its alpha is 3 bytes further on; for (2, 0)
// that is byte 11.
std::uint8_t alphaAt(const RgbaImage& image, int x, int y) {
  return image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4 + 3];
}

// storedFormOf with IconFileType::Icon gives the bytes the document writer itself would store at
// this bit count, together with their directory fields.
IconImageEntry bitmapEntry(const RgbaImage& pixels, int bitCount) {
  const IconImage image(pixels, ImageStorage{false, bitCount}, HotSpot{});
  const auto stored = storedFormOf(image, IconFileType::Icon);
  return {stored->fields, stored->data};
}

// A modern icon: 16 at 4 bits, 32 at 32 bits, 48 at 8 bits and 256 as PNG.
std::vector<std::uint8_t> modernIcon() {
  const RgbaImage big = sample(256);
  // Width and height are listed as 0, and the last two fields are 1 and 32, in the places where
  // the bitmap entries hold planes and bit count. The data is sample(256) encoded as PNG.
  IconImageEntry png{{0, 0, 0, 0, 1, 32}, encodePngRgba(256, 256, big.rgba)};
  const std::vector<IconImageEntry> entries{bitmapEntry(sample(16), 4), bitmapEntry(sample(32), 32),
                                            bitmapEntry(sample(48), 8), png};
  return joinIconImages(IconFileType::Icon, entries);
}

TEST(IconDocument, ReadsEveryImageInFileOrderAndWritesAnUnchangedFileBackByteForByte) {
  // The file is never edited here, so writing the document back must reproduce it exactly; no
  // image may be encoded again.
  const std::vector<std::uint8_t> file = modernIcon();
  const IconDocumentRead read = readIconDocument(file);
  ASSERT_TRUE(read.document) << read.error;
  const IconDocument& doc = *read.document;
  ASSERT_EQ(doc.images.size(), 4u);
  const int sizes[] = {16, 32, 48, 256};
  // ImageStorage reads as {png, bitCount}, and the PNG entry reports 32 bits.
  const ImageStorage storages[] = {{false, 4}, {false, 32}, {false, 8}, {true, 32}};
  for (std::size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(doc.images[i].readable());
    EXPECT_TRUE(doc.images[i].unchanged());
    EXPECT_EQ(doc.images[i].width(), sizes[i]);
    EXPECT_EQ(doc.images[i].height(), sizes[i]);
    EXPECT_EQ(doc.images[i].storage(), storages[i]);
  }
  // Alpha as the files hold it: 32 bits and PNG keep every level.
  EXPECT_EQ(doc.images[1].pixels(), sample(32));
  // Only the 32-bit and PNG images are compared with their source, because the 4- and 8-bit ones
  // lose alpha 128 (see the depth test below).
  EXPECT_EQ(doc.images[3].pixels(), sample(256));
  EXPECT_EQ(writeIconDocument(doc).bytes, file);
}

TEST(IconDocument, AChangedImageIsEncodedAtItsOwnDepthAndTheOthersKeptByteForByte) {
  const std::vector<std::uint8_t> file = modernIcon();
  IconDocument doc = *readIconDocument(file).document;
  RgbaImage edited = doc.images[0].pixels();
  edited.rgba[4 * 5] = 0;  // (5, 0) black in red
  // An accepted setPixels returns true and marks the image as changed, and a changed image is the
  // only kind the writer encodes again.
  ASSERT_TRUE(doc.images[0].setPixels(edited));
  EXPECT_FALSE(doc.images[0].unchanged());

  const IconDocumentWrite written = writeIconDocument(doc);
  ASSERT_TRUE(written.error.empty()) << written.error;
  const IconDocument again = *readIconDocument(written.bytes).document;
  ASSERT_EQ(again.images.size(), 4u);
  // The edited image is stored again at its own 4 bits rather than at a deeper storage, and images
  // 1 to 3 must keep stored() exactly as read.
  EXPECT_EQ(again.images[0].storage(), (ImageStorage{false, 4}));
  for (std::size_t i = 1; i < 4; ++i) EXPECT_EQ(again.images[i].stored(), doc.images[i].stored()) << i;
}

TEST(IconDocument, AlphaIsTheDataAtEveryDepthAndNoOpaqueColourTurnsClear) {
  for (const ImageStorage storage : {ImageStorage{false, 1}, ImageStorage{false, 4}, ImageStorage{false, 8},
                                     ImageStorage{false, 24}, ImageStorage{false, 32}, ImageStorage{true, 32}}) {
    SCOPED_TRACE(storage.png ? 0 : storage.bitCount);
    // The document is built only from pixels and a storage, so each pass runs the writer's encoder
    // at one depth and then reads the result back.
    IconDocument doc;
    doc.images.emplace_back(sample(16), storage, HotSpot{});
    const IconDocument back = *readIconDocument(writeIconDocument(doc).bytes).document;
    const RgbaImage& pixels = back.images.at(0).pixels();
    EXPECT_EQ(alphaAt(pixels, 0, 0), 0);
    EXPECT_EQ(alphaAt(pixels, 2, 0), 255);  // the grey of the old key colour
    EXPECT_EQ(alphaAt(pixels, 3, 0), 255);
    const bool soft = storage.png || storage.bitCount == 32;
    // With only a one-bit mask below 32 bits, alpha 128 lands on the opaque side, while 32 bits
    // and PNG keep the level itself.
    EXPECT_EQ(alphaAt(pixels, 1, 0), soft ? 128 : 255);  // cut at half below 32 bits
    // Only 24 bits and above are checked for exact colour, since grey 197 need not survive a
    // colour table at lower depths. Its alpha of 255 at every depth is the real point: a colour
    // once used as a key must not turn clear.
    if (storage.bitCount >= 24) {
      EXPECT_EQ(pixels.rgba[8], 197);
      EXPECT_EQ(pixels.rgba[10], 197);
    }
  }
}

TEST(IconDocument, AnUnreadableImageIsKeptWithItsBytesAndTheFirstReadableIsKnown) {
  // The PNG header still parses, so the image is listed in the file; only decoding its pixels
  // fails.
  std::vector<std::uint8_t> damaged = encodePngRgba(16, 16, sample(16).rgba);
  damaged[damaged.size() - 20] ^= 0xFF;  // inside the compressed data: its checksum fails
  const std::vector<IconImageEntry> entries{{{16, 16, 0, 0, 1, 32}, damaged}, bitmapEntry(sample(32), 32)};
  const std::vector<std::uint8_t> file = joinIconImages(IconFileType::Icon, entries);
  const IconDocument doc = *readIconDocument(file).document;
  ASSERT_EQ(doc.images.size(), 2u);
  EXPECT_FALSE(doc.images[0].readable());
  EXPECT_FALSE(doc.images[0].error().empty());
  // firstReadable skips the damaged image and gives index 1. The damaged image keeps its original
  // bytes, so writing the document reproduces the whole file.
  EXPECT_EQ(doc.firstReadable(), 1u);
  EXPECT_EQ(writeIconDocument(doc).bytes, file);

  IconImage broken = doc.images[0];
  EXPECT_FALSE(broken.setPixels(sample(16)));  // nothing to edit in it
}

TEST(IconDocument, AnImageWhoseBytesAreNotInTheFileIsDroppedWithANotice) {
  IconEntry good{32, 32, 1, 32, bitmapEntry(sample(32), 32).data, {}};
  // The last IconEntry field overrides the data offset; 0xFFFFFF00u puts this entry's bytes far
  // past the end of the file.
  IconEntry outside{16, 16, 1, 32, std::vector<std::uint8_t>(8, 0), 0xFFFFFF00u};
  const IconDocument doc = *readIconDocument(iconFileOf({outside, good})).document;
  const IconDocumentWrite written = writeIconDocument(doc);
  // The image whose bytes lie outside the file cannot be carried over. The writer drops it and
  // names it by its 1-based number in dropped, which leaves one image in the written file.
  ASSERT_EQ(written.dropped.size(), 1u);
  EXPECT_NE(written.dropped[0].find("image 1"), std::string::npos);
  EXPECT_EQ(readIconDocument(written.bytes).document->images.size(), 1u);
}

TEST(IconDocument, ACursorKeepsEachHotSpotInItsRecord) {
  const IconImageEntry a = bitmapEntry(sample(32), 32);
  const IconImageEntry b = bitmapEntry(sample(16), 4);
  // The trailing 2 makes iconFileOf write a cursor, so the two 16-bit entry fields are hot spots:
  // (9, 13) and (40, 2).
  const std::vector<std::uint8_t> file = iconFileOf({{32, 32, 9, 13, a.data, {}}, {16, 16, 40, 2, b.data, {}}}, 2);
  IconDocument doc = *readIconDocument(file).document;
  EXPECT_EQ(doc.type, IconFileType::Cursor);
  EXPECT_EQ(doc.images[0].hotSpot(), (HotSpot{9, 13}));
  // Outside the 16 x 16 image: moved in, which the file does not hold yet.
  EXPECT_EQ(doc.images[1].hotSpot(), (HotSpot{15, 2}));
  EXPECT_TRUE(doc.images[0].unchanged());
  // The clamped hot spot differs from what the file holds, so image 1 already counts as changed
  // before any edit. Its x of 40 becomes 15, the last column of a 16-wide image.
  EXPECT_FALSE(doc.images[1].unchanged());

  ASSERT_TRUE(doc.images[0].setHotSpot({3, 4}));
  // x runs from 0 to 31 on a 32-wide image, so 32 is refused; the read-back shows the refused call
  // left (3, 4) in place.
  EXPECT_FALSE(doc.images[0].setHotSpot({32, 0}));
  const IconDocument back = *readIconDocument(writeIconDocument(doc).bytes).document;
  EXPECT_EQ(back.images[0].hotSpot(), (HotSpot{3, 4}));
  EXPECT_EQ(back.images[1].hotSpot(), (HotSpot{15, 2}));
  // Changing only a hot spot must leave the pixels exactly as they were.
  EXPECT_EQ(back.images[0].pixels(), doc.images[0].pixels());
}

TEST(IconDocument, ACursorMadeAnIconKeepsEveryImageAndItsBytes) {
  const IconImageEntry a = bitmapEntry(sample(32), 32);
  const IconImageEntry b = bitmapEntry(sample(16), 4);
  const std::vector<std::uint8_t> cursor = iconFileOf({{32, 32, 9, 13, a.data, {}}, {16, 16, 1, 2, b.data, {}}}, 2);
  IconDocument doc = *readIconDocument(cursor).document;
  // After setType(Icon), the directory fields that held the hot spots must hold 1 planes and the
  // bit count (32 and 4), while each image's data bytes stay as they were.
  doc.setType(IconFileType::Icon);
  const std::vector<std::uint8_t> icon = writeIconDocument(doc).bytes;
  const IconImageList listed = listIconImages(icon);
  ASSERT_EQ(listed.images.size(), 2u);
  EXPECT_EQ(listed.type, IconFileType::Icon);
  EXPECT_EQ(listed.images[0].fields.field4, 1);  // planes
  EXPECT_EQ(listed.images[0].fields.field6, 32);
  EXPECT_EQ(listed.images[1].fields.field6, 4);
  const IconDocument back = *readIconDocument(icon).document;
  EXPECT_EQ(back.images[0].stored()->data, a.data);
  EXPECT_EQ(back.images[1].stored()->data, b.data);
}

TEST(IconDocument, BytesThatAreNoIconGiveAReason) {
  for (const std::vector<std::uint8_t>& bytes :
       {std::vector<std::uint8_t>{}, std::vector<std::uint8_t>{0, 0, 3, 0, 1, 0}, std::vector<std::uint8_t>(5, 0)}) {
    const IconDocumentRead read = readIconDocument(bytes);
    EXPECT_FALSE(read.document);
    EXPECT_FALSE(read.error.empty());
  }
}

TEST(IconDocument, EditsOutsideTheLimitsAreRefusedAndChangeNothing) {
  // Built with an empty StoredImage and starting unchanged; every refused edit below must leave it
  // unchanged.
  IconImage image(sample(16), ImageStorage{false, 8}, HotSpot{}, StoredImage{});
  // Width 257 is over the limit, and 3 bytes cannot hold a 2 x 2 RGBA picture (16 bytes), so both
  // calls are refused.
  EXPECT_FALSE(image.setPixels(RgbaImage{257, 1, std::vector<std::uint8_t>(257 * 4)}));
  EXPECT_FALSE(image.setPixels(RgbaImage{2, 2, std::vector<std::uint8_t>(3)}));
  EXPECT_FALSE(image.setStorage({false, 16}));
  EXPECT_TRUE(image.unchanged());
  // Setting the storage the image already has is accepted and marks nothing; a different storage,
  // 24 bits, marks the image changed.
  EXPECT_TRUE(image.setStorage({false, 8}));  // the same: nothing changes
  EXPECT_TRUE(image.unchanged());
  EXPECT_TRUE(image.setStorage({false, 24}));
  EXPECT_FALSE(image.unchanged());
}

}  // namespace
}  // namespace quillet
