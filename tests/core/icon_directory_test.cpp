/*
 * Tests the icon and cursor directory code. Test helpers assemble files from IconEntry records
 * holding bitmap or PNG data, and listIconImages must report every record with its raw fields, its
 * data slice, its real size and its bit depth. replaceIconImage swaps one image for the data that
 * entryDataOf takes out of an encoder-written file. The result must keep every other image byte
 * for byte, laid out in order after the directory, and must decode again. joinIconImages and
 * entryDataOf are checked for exact bytes, and hostile directories must give errors or entries
 * marked unreadable.
 */
#include "core/io/icon_directory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/io/icon_file.h"
#include "support/icon_bytes.h"

using namespace quillet;
using quillet::testing::bitmapBytes;
using quillet::testing::BitmapFields;
using quillet::testing::IconEntry;
using quillet::testing::iconFileAround;
using quillet::testing::iconFileOf;
using quillet::testing::putU32;
using quillet::testing::solidPng;

namespace {

// Rows are padded to whole 32-bit words: a width of 5 at 8 bits is 40 bits, and (40 + 31) / 32 = 2
// words, so 8 bytes.
std::size_t rowBytes(int width, int bits) { return ((static_cast<std::size_t>(width) * bits + 31) / 32) * 4; }

// An icon bitmap of `side` x `side` at 8 or 32 bits: colour rows of a value
// made from `seed` (so images differ), then an empty mask.
std::vector<std::uint8_t> bitmapEntry(int side, int bits, std::uint8_t seed) {
  BitmapFields f;
  f.width = side;
  // The stored height is twice the side, since the data holds the colour rows followed by the mask
  // rows.
  f.storedHeight = 2 * side;
  f.bitCount = static_cast<std::uint16_t>(bits);
  if (bits == 8) {
    // An 8-bit bitmap gets a full 256-entry table of four bytes each, with seed in one byte so
    // that tables differ.
    for (int i = 0; i < 256; ++i) {
      f.table.insert(f.table.end(), {static_cast<std::uint8_t>(i), seed, static_cast<std::uint8_t>(255 - i), 0});
    }
  }
  const std::size_t colorBytes = rowBytes(side, bits) * static_cast<std::size_t>(side);
  // The buffer holds the colour rows, then 1-bit mask rows that stay all zero.
  f.rows.assign(colorBytes + rowBytes(side, 1) * static_cast<std::size_t>(side), 0);
  // Colour bytes follow seed + i × 7 wrapped to 8 bits, so two seeds give different images.
  for (std::size_t i = 0; i < colorBytes; ++i) f.rows[i] = static_cast<std::uint8_t>(seed + i * 7);
  if (bits == 32) {
    for (std::size_t i = 3; i < colorBytes; i += 4) f.rows[i] = 255;  // opaque
  }
  return bitmapBytes(f);
}

IconEntry entryOf(std::uint8_t side, int bits, std::uint8_t seed, std::uint16_t hotX = 0, std::uint16_t hotY = 0,
                  bool cursor = false) {
  IconEntry e;
  e.width = side;
  e.height = side;
  // For a cursor, field4 and field6 carry the hot spot; for an icon they carry 1 and the bit
  // count.
  e.field4 = cursor ? hotX : 1;
  e.field6 = cursor ? hotY : static_cast<std::uint16_t>(bits);
  // A side of 0 in the record stands for 256, so the data is built at 256.
  e.data = bitmapEntry(side == 0 ? 256 : side, bits, seed);
  return e;
}

IconEntry pngEntry(std::uint32_t side, std::uint16_t hotX = 0, std::uint16_t hotY = 0, bool cursor = false) {
  IconEntry e;
  // Sides of 256 or more are recorded as 0, since they do not fit the byte.
  e.width = side >= 256 ? 0 : static_cast<std::uint8_t>(side);
  e.height = e.width;
  e.field4 = cursor ? hotX : 1;
  e.field6 = cursor ? hotY : 32;
  // The PNG data is a solid colour at the given side, and the icon record's field6 says 32.
  e.data = solidPng(side, side, 10, 200, 30);
  return e;
}

// One test file, holding its type (1 in the icon samples, 2 in the cursor one), its records and
// the bit depth each record's data holds.
struct Sample {
  const char* name;
  std::uint16_t type;
  std::vector<IconEntry> entries;
  std::vector<int> bitCounts;  // what the data says, per entry
};

std::vector<Sample> samples() {
  return {
      {"mixed icon", 1, {entryOf(16, 8, 1), entryOf(32, 32, 2), pngEntry(48), entryOf(24, 8, 3)}, {8, 32, 32, 8}},
      {"icon with a 256 PNG", 1, {entryOf(16, 32, 4), pngEntry(256), entryOf(48, 8, 5)}, {32, 32, 8}},
      {"cursor with own hot spots",
       2,
       {entryOf(32, 32, 6, 3, 4, true), entryOf(48, 8, 7, 40, 2, true), pngEntry(64, 63, 0, true)},
       {32, 8, 32}},
  };
}

std::span<const std::uint8_t> sliceOf(const std::vector<std::uint8_t>& file, const IconImageInfo& image) {
  // subspan needs the offset and size to lie inside the file, so callers pass only images whose
  // data lies there.
  return std::span<const std::uint8_t>(file).subspan(image.offset, image.size);
}

// A raster of one colour with a transparent corner, as the editor saves.
ImageRaster editedImage(int w, int h) {
  // The corner gets the colour later passed to encodeIcon as transparent, so a decoded image shows
  // pixel 0 transparent and pixel 1 in the body colour.
  ImageRaster r(w, h, rgb(0, 128, 255));
  r.pset(0, 0, rgb(197, 197, 197));
  return r;
}

}  // namespace

TEST(IconDirectory, ListsEveryEntryWithItsFieldsRealSizeAndDepth) {
  for (const Sample& s : samples()) {
    SCOPED_TRACE(s.name);
    const auto file = iconFileOf(s.entries, s.type);
    const IconImageList list = listIconImages(file);
    ASSERT_TRUE(list.complete()) << list.error;
    EXPECT_EQ(static_cast<int>(list.type), s.type);
    ASSERT_EQ(list.images.size(), s.entries.size());
    for (std::size_t i = 0; i < s.entries.size(); ++i) {
      const IconImageInfo& image = list.images[i];
      const IconEntry& e = s.entries[i];
      EXPECT_EQ(image.index, i);
      EXPECT_TRUE(image.readable()) << image.error;
      EXPECT_TRUE(image.dataInFile);
      EXPECT_EQ(image.fields.width, e.width);
      EXPECT_EQ(image.fields.height, e.height);
      EXPECT_EQ(image.fields.field4, e.field4);
      EXPECT_EQ(image.fields.field6, e.field6);
      EXPECT_EQ(image.size, e.data.size());
      const auto data = sliceOf(file, image);
      EXPECT_TRUE(std::equal(data.begin(), data.end(), e.data.begin(), e.data.end()));
      // A record width of 0 means 256, and the listed width must be the real one.
      const int side = e.width == 0 ? 256 : e.width;
      EXPECT_EQ(image.width, side);
      EXPECT_EQ(image.height, side);
      EXPECT_EQ(image.bitCount, s.bitCounts[i]);
      // An entry counts as PNG when its data starts with byte 0x89, the first byte of the PNG
      // signature.
      EXPECT_EQ(image.png, e.data[0] == 0x89);
    }
  }
}

TEST(IconDirectory, ReplacingEachImageKeepsEveryOtherByteForByte) {
  for (const Sample& s : samples()) {
    const auto file = iconFileOf(s.entries, s.type);
    const IconImageList before = listIconImages(file);
    for (std::size_t index = 0; index < s.entries.size(); ++index) {
      SCOPED_TRACE(std::string(s.name) + ", image " + std::to_string(index));
      // What the editor writes today, at 24 bits, 20 x 12.
      auto encoded = encodeIcon(editedImage(20, 12), rgb(197, 197, 197), 24);
      // For a cursor, the encoded icon becomes a cursor with hot spot (5, 6), which the decode
      // below reads back.
      if (s.type == 2) encoded = *cursorFromIcon(encoded, 5, 6, nullptr);
      // entryDataOf takes the single record and its data from the one-image file the writer made.
      const auto entry = entryDataOf(encoded);
      ASSERT_TRUE(entry.has_value());
      std::string error;
      const auto replaced = replaceIconImage(file, index, entry->data, entry->fields, &error);
      ASSERT_TRUE(replaced.has_value()) << error;

      const IconImageList after = listIconImages(*replaced);
      ASSERT_TRUE(after.complete());
      EXPECT_EQ(after.type, before.type);
      ASSERT_EQ(after.images.size(), before.images.size());
      // Data laid out in order right after the directory.
      std::uint32_t at = 6 + 16 * static_cast<std::uint32_t>(after.images.size());
      for (std::size_t i = 0; i < after.images.size(); ++i) {
        const IconImageInfo& image = after.images[i];
        // Each image's data starts right where the previous one ends, with no gap or overlap.
        EXPECT_EQ(image.offset, at);
        at += image.size;
        const auto now = sliceOf(*replaced, image);
        if (i == index) {
          EXPECT_EQ(image.fields, entry->fields);
          EXPECT_TRUE(std::equal(now.begin(), now.end(), entry->data.begin(), entry->data.end()));
          EXPECT_EQ(image.width, 20);
          EXPECT_EQ(image.height, 12);
          EXPECT_EQ(image.bitCount, 24);
        } else {
          EXPECT_EQ(image.fields, before.images[i].fields);
          const auto was = sliceOf(file, before.images[i]);
          EXPECT_TRUE(std::equal(now.begin(), now.end(), was.begin(), was.end()));
        }
      }
      // The last image ends at the file's end, so nothing trails the data.
      EXPECT_EQ(at, replaced->size());

      // The reader opens the new image: the first one directly, any other in
      // a file of its own.
      const std::vector<std::uint8_t> alone(sliceOf(*replaced, after.images[index]).begin(),
                                            sliceOf(*replaced, after.images[index]).end());
      const auto decoded = decodeIcon(
          index == 0 ? *replaced : iconFileAround(alone, 20, 12, s.type, entry->fields.field4, entry->fields.field6));
      ASSERT_TRUE(decoded.icon.has_value()) << decoded.error;
      // Image 1 is the one decoded, whichever of the two files is read.
      EXPECT_EQ(decoded.icon->imageNumber, 1);
      EXPECT_EQ(decoded.icon->width, 20);
      EXPECT_EQ(decoded.icon->height, 12);
      EXPECT_TRUE(decoded.icon->transparent[0]);
      EXPECT_EQ(decoded.icon->pixels[1], rgb(0, 128, 255));
      if (s.type == 2) {
        EXPECT_EQ(decoded.icon->hotX, 5);
        EXPECT_EQ(decoded.icon->hotY, 6);
      }
    }
  }
}

TEST(IconDirectory, RecordsOf256PixelsAreWrittenAsZero) {
  const auto file = iconFileOf({entryOf(16, 32, 1), pngEntry(256)});
  const IconImageList list = listIconImages(file);
  ASSERT_EQ(list.images.size(), 2u);
  EXPECT_EQ(list.images[1].fields.width, 0);
  EXPECT_EQ(list.images[1].fields.height, 0);
  // The listed width is still the real 256, although the record stores 0.
  EXPECT_EQ(list.images[1].width, 256);
  EXPECT_TRUE(list.images[1].png);

  // A 256-pixel bitmap put in place of the 16-pixel image.
  NewEntryFields fields;
  // For an icon record field4 is 1 and field6 the bit count, as entryOf writes them.
  fields.field4 = 1;
  fields.field6 = 32;
  const auto big = bitmapEntry(256, 32, 9);
  const auto replaced = replaceIconImage(file, 0, big, fields, nullptr);
  ASSERT_TRUE(replaced.has_value());
  // Bytes 6 and 7 are the first record's width and height, just after the 6-byte header; 256 must
  // be written there as 0.
  EXPECT_EQ((*replaced)[6], 0);
  EXPECT_EQ((*replaced)[7], 0);
  const IconImageList after = listIconImages(*replaced);
  EXPECT_EQ(after.images[0].width, 256);
  EXPECT_EQ(after.images[0].height, 256);
  const auto decoded = decodeIcon(*replaced);
  ASSERT_TRUE(decoded.icon.has_value()) << decoded.error;
  EXPECT_EQ(decoded.icon->width, 256);
  EXPECT_EQ(decoded.icon->height, 256);
}

TEST(IconDirectory, JoinWritesTheListedEntriesAndRefusesNone) {
  const std::vector<IconEntry> listed = samples()[0].entries;
  std::vector<IconImageEntry> entries;
  for (const IconEntry& e : listed) {
    // Each record carries width, height, two zero bytes, field4 and field6, and the joined file
    // must equal iconFileOf's bytes for both types.
    entries.push_back({{e.width, e.height, 0, 0, e.field4, e.field6}, e.data});
  }
  EXPECT_EQ(joinIconImages(IconFileType::Icon, entries), iconFileOf(listed, 1));
  EXPECT_EQ(joinIconImages(IconFileType::Cursor, entries), iconFileOf(listed, 2));
  // An empty list gives no bytes at all.
  EXPECT_TRUE(joinIconImages(IconFileType::Icon, {}).empty());
}

TEST(IconDirectory, EntryDataOfTakesOnlyOneImageFiles) {
  const auto icon = encodeIcon(editedImage(8, 6), rgb(197, 197, 197), 4);
  const auto entry = entryDataOf(icon);
  ASSERT_TRUE(entry.has_value());
  // The record exactly as the writer gave it.
  EXPECT_EQ(entry->fields,
            (IconEntryFields{icon[6], icon[7], icon[8], icon[9], static_cast<std::uint16_t>(icon[10] | icon[11] << 8),
                             static_cast<std::uint16_t>(icon[12] | icon[13] << 8)}));
  EXPECT_EQ(entry->fields.width, 8);
  EXPECT_EQ(entry->fields.height, 6);
  // At 4 bits the record lists 16 colours.
  EXPECT_EQ(entry->fields.colorCount, 16);
  // The data starts at byte 22, after the 6-byte header and the single 16-byte record.
  EXPECT_EQ(entry->data, std::vector<std::uint8_t>(icon.begin() + 22, icon.end()));
  // A four-image file and a 4-byte input too short for a record are both refused.
  EXPECT_FALSE(entryDataOf(iconFileOf(samples()[0].entries)).has_value());
  EXPECT_FALSE(entryDataOf(std::vector<std::uint8_t>{0, 0, 1, 0}).has_value());
}

TEST(IconDirectory, HostileDirectoriesGiveErrorsOrUnreadableEntries) {
  const auto good = entryOf(16, 8, 1);
  struct Case {
    const char* name;
    std::vector<std::uint8_t> file;
    std::size_t listed;          // entries listed
    bool complete;               // whole directory there
    std::vector<bool> readable;  // per listed entry, of the first ones
    bool replaceable;            // replaceIconImage of entry 0 works
  };
  auto outside = iconFileOf({good, entryOf(16, 8, 2)});
  // 6 + 16 + 12 is the second record's offset field: past the 6-byte header and the first 16-byte
  // record, 12 bytes into the second.
  putU32(outside, 6 + 16 + 12, 0xFFFFFFF0u);  // second entry's data far past the end
  auto runsOver = iconFileOf({good, entryOf(16, 8, 2)});
  // Byte 8 of a record holds the size of its data.
  putU32(runsOver, 6 + 16 + 8, 0xFFFFFFFFu);  // count to the 4 GiB edge
  auto overlapping = iconFileOf({good, entryOf(16, 8, 2)});
  // With two records the data starts at 6 + 32, so this offset points 10 bytes into the first
  // image.
  putU32(overlapping, 6 + 16 + 12, 6 + 32 + 10);  // inside the first image's data
  auto hugeCount = iconFileOf({good});
  // The record count becomes 0xFFFF, far more records than the file has room for.
  hugeCount[4] = 0xFF;
  hugeCount[5] = 0xFF;
  auto emptyData = iconFileOf({good, entryOf(16, 8, 2)});
  // The second record's data size becomes 0.
  putU32(emptyData, 6 + 16 + 8, 0);
  IconEntry junk = good;
  // 30 bytes of 0xEE take the place of the bitmap.
  junk.data.assign(30, 0xEE);

  const std::vector<Case> cases = {
      {"data outside the file", outside, 2, true, {true, false}, false},
      {"count past the end", runsOver, 2, true, {true, false}, false},
      {"overlapping data", overlapping, 2, true, {true, false}, true},
      // The records the file has room for are listed, the data of the first
      // read as records.
      {"huge count", hugeCount, (hugeCount.size() - 6) / 16, false, {true}, false},
      {"empty data", emptyData, 2, true, {true, false}, true},
      {"junk bitmap header", iconFileOf({good, junk}), 2, true, {true, false}, true},
      {"not an icon", {0, 0, 3, 0, 1, 0}, 0, false, {}, false},
      {"too short", {0, 0, 1}, 0, false, {}, false},
      {"no images", {0, 0, 1, 0, 0, 0}, 0, false, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const IconImageList list = listIconImages(c.file);
    EXPECT_EQ(list.complete(), c.complete) << list.error;
    // For the huge count, the expected number is how many whole 16-byte records fit after the
    // header.
    ASSERT_EQ(list.images.size(), c.listed);
    for (std::size_t i = 0; i < c.readable.size(); ++i) {
      EXPECT_EQ(list.images[i].readable(), c.readable[i]) << list.images[i].error;
    }
    std::string error;
    const std::vector<std::uint8_t> replacement = bitmapEntry(8, 32, 3);
    // Each file has entry 0 replaced by an 8 x 8 32-bit bitmap.
    const auto replaced = replaceIconImage(c.file, 0, replacement, NewEntryFields{8, 8, 0, 0, 1, 32}, &error);
    EXPECT_EQ(replaced.has_value(), c.replaceable);
    // error is filled exactly when the replacement fails.
    EXPECT_EQ(error.empty(), c.replaceable);
    if (replaced) {
      const IconImageList after = listIconImages(*replaced);
      ASSERT_EQ(after.images.size(), c.listed);
      // The other image's bytes come along as they were, overlapping or not.
      const auto now = sliceOf(*replaced, after.images[1]);
      const auto was = sliceOf(c.file, list.images[1]);
      EXPECT_TRUE(std::equal(now.begin(), now.end(), was.begin(), was.end()));
    }
  }
  // Every record pointing at one 8 MB stretch: a rewrite would copy it for
  // each, so it is refused before anything that size is made.
  std::vector<IconEntry> many(40, good);
  auto sharing = iconFileOf(many);
  // After 40 copies of the good image come 8 MB of zeros.
  sharing.resize(sharing.size() + 8 * 1024 * 1024, 0);
  for (std::size_t i = 1; i < many.size(); ++i) {
    // Records 1 to 39 get a size of 8 MB and the offset of the added block; 39 × 8 MB is 312 MB,
    // above the 256 MB limit, while the file is only a little over 8 MB.
    putU32(sharing, 6 + 16 * i + 8, 8 * 1024 * 1024);
    putU32(sharing, 6 + 16 * i + 12, static_cast<std::uint32_t>(sharing.size() - 8 * 1024 * 1024));
  }
  std::string error;
  EXPECT_FALSE(replaceIconImage(sharing, 0, good.data, {}, &error).has_value());
  EXPECT_EQ(error, "the file would be larger than 256 MB");
  // Index 1 does not exist in a one-image file, so the call fails and leaves a message.
  EXPECT_FALSE(replaceIconImage(iconFileOf({good}), 1, good.data, {}, &error).has_value());
  EXPECT_FALSE(error.empty());
  // Empty replacement data is refused as well.
  EXPECT_FALSE(replaceIconImage(iconFileOf({good}), 0, {}, {}, &error).has_value());
}
