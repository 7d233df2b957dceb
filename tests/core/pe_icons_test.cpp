/*
 * Tests how icons are pulled out of PE programs. Each test builds a program from listed images and
 * icon groups and serialises it with programFile. It then checks three calls: iconFileFromProgram,
 * which gives the one image chosen for a 32 x 32 document; iconGroupFileFromProgram, which gives
 * the first group whole; and iconGroupFilesFromProgram, which gives every group. The local helpers
 * tie each listed image to a group record with ID 10 + i and to stored bytes built the same way
 * every time, so an expectation can rebuild the exact bytes it compares against. Hostile cases
 * patch single fields of one good program, found through the offsets ProgramFile reports, and each
 * must fail with a non-empty reason.
 */
#include "core/io/pe_icons.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/io/icon_directory.h"
#include "core/io/icon_file.h"
#include "support/pe_bytes.h"

using namespace quillet;
using namespace quillet::testing;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Background colour passed to encodeIcon; the top-left pixel painted with it is the one the decode
// test expects back as transparent.
constexpr ColorRef kClear = rgb(197, 197, 197);

// The image of a w x h icon at `depth` as a program stores it: a red
// picture with a transparent top-left pixel. 32-bit images are hand-made,
// the writer's own depths come from encodeIcon.
Bytes iconImage(int w, int h, int depth) {
  // 32-bit images are assembled by hand from a bitmap header, colour rows and mask rows.
  if (depth == 32) {
    BitmapFields s;
    s.width = w;
    // The stored height is twice the picture height because it spans both the colour rows and the
    // mask rows.
    s.storedHeight = 2 * h;
    s.bitCount = 32;
    // Each pixel is four bytes in blue, green, red, alpha order, so {0, 0, 255, 255} is opaque
    // red.
    for (int i = 0; i < w * h; ++i) s.rows.insert(s.rows.end(), {0, 0, 255, 255});
    // Appends an all-zero mask whose rows are padded to whole 32-bit words, (w + 31) / 32 * 4
    // bytes each; for w = 48 that is 8 bytes, times 48 rows, so 384 bytes.
    s.rows.resize(s.rows.size() + static_cast<std::size_t>((w + 31) / 32 * 4 * h), 0);
    return bitmapBytes(s);
  }
  // Other depths are painted and encoded, and then only the image part of the resulting icon file
  // is kept.
  ImageRaster r(w, h, rgb(255, 0, 0));
  r.pset(0, 0, kClear);
  return iconImageOf(encodeIcon(r, kClear, depth));
}

// An image as its group lists it.
struct Listed {
  int w;
  int h;
  // Bits per pixel; it drives both the stored image and the group record.
  int depth;
  bool colorCountOnly = false;  // the group gives the colour count, no bit count
};

// Sizes of 256 do not fit a byte and are written as 0. The colour count is 1 << depth only up to 4
// bits (depth 4 gives 16), otherwise 0. The bit count is 0 when colorCountOnly, so a reader must
// fall back to the colour count.
GroupImage groupImage(const Listed& l, std::uint16_t id) {
  GroupImage g;
  g.width = static_cast<std::uint8_t>(l.w == 256 ? 0 : l.w);
  g.height = static_cast<std::uint8_t>(l.h == 256 ? 0 : l.h);
  g.colorCount = static_cast<std::uint8_t>(l.depth <= 4 ? 1 << l.depth : 0);
  g.bitCount = static_cast<std::uint16_t>(l.colorCountOnly ? 0 : l.depth);
  g.id = id;
  return g;
}

// A program whose one group lists `listed`, image i with ID 10 + i.
ProgramLayout programListing(const std::vector<Listed>& listed, bool pe32Plus = false) {
  std::vector<GroupImage> group;
  std::vector<Bytes> images;
  for (std::size_t i = 0; i < listed.size(); ++i) {
    group.push_back(groupImage(listed[i], static_cast<std::uint16_t>(10 + i)));
    images.push_back(iconImage(listed[i].w, listed[i].h, listed[i].depth));
  }
  return programWithIcons(group, images, pe32Plus);
}

// On an extraction failure this returns nullopt and leaves the reason in error. A decode failure
// is recorded as a test failure and also yields an empty optional.
std::optional<DecodedIcon> extracted(const Bytes& program, std::string* error = nullptr) {
  const auto icon = iconFileFromProgram(program, error);
  if (!icon) return std::nullopt;
  auto decoded = decodeIcon(*icon);
  EXPECT_TRUE(decoded.icon) << decoded.error;
  return decoded.icon;
}

// A program with a 16 x 16 4-bit, a 32 x 32 8-bit and a 48 x 48 32-bit image:
// the one the hostile cases break.
const std::vector<Listed> kThreeSizes = {{16, 16, 4}, {32, 32, 8}, {48, 48, 32}};
// Index in kThreeSizes of the 32 x 32 8-bit image, the one extraction picks. The cut and hostile
// tests use it to find the chosen image's resource and group record.
constexpr std::size_t kThreeSizesChosen = 1;

}  // namespace

// Each case lists a group and the index extraction must pick, run in both PE32 and PE32+ programs.
// With 64, 48 and 256 wide images none fits 32, so the smallest, 48 at index 1, wins. A 32 x 16
// image (area 512) loses to 24 x 24 (576). With bit counts zeroed, 16 colours beats 2.
TEST(ProgramIcons, TheImageChosenForA32By32Document) {
  struct Case {
    const char* name;
    std::vector<Listed> listed;
    std::size_t chosen;
  };
  const Case cases[] = {
      {"32 x 32 over smaller and larger", {{16, 16, 4}, {32, 32, 8}, {48, 48, 32}}, 1},
      {"32 x 32 listed last", {{48, 48, 32}, {16, 16, 8}, {32, 32, 4}}, 2},
      {"the most colours among 32 x 32", {{32, 32, 4}, {32, 32, 24}, {32, 32, 8}}, 1},
      {"the largest that fits when no 32 x 32", {{16, 16, 8}, {24, 24, 4}, {48, 48, 32}}, 1},
      {"the most colours among equal smaller ones", {{16, 16, 8}, {16, 16, 32}, {16, 16, 1}}, 1},
      {"the smallest when none fits", {{64, 64, 8}, {48, 48, 4}, {256, 256, 32}}, 1},
      {"0 in the size bytes is 256, not smaller than 64", {{256, 256, 8}, {64, 64, 8}}, 1},
      {"the most colours among equal larger ones", {{48, 48, 8}, {48, 48, 32}, {64, 64, 32}}, 1},
      {"the larger area among odd shapes", {{32, 16, 8}, {24, 24, 8}}, 1},
      {"colour counts when bit counts are missing", {{32, 32, 1, true}, {32, 32, 4, true}}, 1},
      {"a single image", {{16, 16, 1}}, 0},
  };
  for (const Case& c : cases) {
    for (bool pe32Plus : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (pe32Plus ? " (PE32+)" : " (PE32)"));
      std::string error;
      const auto icon = extracted(programFile(programListing(c.listed, pe32Plus)).bytes, &error);
      ASSERT_TRUE(icon) << error;
      const Listed& want = c.listed[c.chosen];
      EXPECT_EQ(icon->width, want.w);
      EXPECT_EQ(icon->height, want.h);
      // The expected depth is the listed one even in the colour-count-only case, so the reported
      // depth comes from the stored image, not the zeroed record.
      EXPECT_EQ(icon->bitCount, want.depth);
    }
  }
}

// The single-image icon file is a 6-byte header and one 16-byte directory entry, 22 bytes in all,
// followed by the stored image copied verbatim.
TEST(ProgramIcons, TheIconFileHoldsTheStoredImageUnchanged) {
  const ProgramFile program = programFile(programListing(kThreeSizes));
  std::string error;
  const auto icon = iconFileFromProgram(program.bytes, &error);
  ASSERT_TRUE(icon) << error;
  const Bytes image = iconImage(32, 32, 8);
  ASSERT_EQ(icon->size(), 22 + image.size());
  EXPECT_EQ(Bytes(icon->begin() + 22, icon->end()), image);
  // Reserved word 0, type and count follow. Then come the width and height bytes, the bit count at
  // 12, the image size at 14 and the data offset at 18, which points just past the header.
  EXPECT_EQ(getU16(*icon, 0), 0);
  EXPECT_EQ(getU16(*icon, 2), 1);  // an icon
  EXPECT_EQ(getU16(*icon, 4), 1);  // of one image
  EXPECT_EQ((*icon)[6], 32);
  EXPECT_EQ((*icon)[7], 32);
  EXPECT_EQ(getU16(*icon, 12), 8);
  EXPECT_EQ(getU32(*icon, 14), image.size());
  EXPECT_EQ(getU32(*icon, 18), 22u);
  // The picture itself: red, the top-left pixel transparent.
  const auto decoded = decodeIcon(*icon);
  ASSERT_TRUE(decoded.icon);
  // Index 0 is the top-left pixel, painted with kClear.
  EXPECT_TRUE(decoded.icon->transparent[0]);
  EXPECT_FALSE(decoded.icon->transparent[1]);
  EXPECT_EQ(decoded.icon->pixels[1], rgb(255, 0, 0));
}

// A group image stored as PNG bytes is passed through, so the decoded icon's png field holds
// exactly the stored bytes.
TEST(ProgramIcons, ThePngImageOfAGroupComesBackAsAPngEntry) {
  GroupImage g;
  g.width = 1;
  g.height = 1;
  g.bitCount = 32;
  g.id = 4;
  const auto icon = iconFileFromProgram(programFile(programWithIcons({g}, {tinyPng()})).bytes, nullptr);
  ASSERT_TRUE(icon);
  const auto decoded = decodeIcon(*icon);
  ASSERT_TRUE(decoded.icon) << decoded.error;
  EXPECT_EQ(decoded.icon->png, tinyPng());
}

// Checks which group and language extraction uses when a program has several. Icon id is 8 + 8 *
// id pixels square, so the resulting width names the group: 16, 24 or 32. Named groups come before
// numbered ones, APP precedes ZED, IDs ascend, and within a group the first language wins.
TEST(ProgramIcons, TheFirstGroupInTheTreesOrderAndItsFirstLanguage) {
  // Icons 1 (16 x 16), 2 (24 x 24) and 3 (32 x 32), one group for each.
  const auto icons = [] {
    std::vector<ProgramResource> r;
    for (std::uint16_t id : {1, 2, 3}) r.push_back({kResourceIcon, id, {}, {iconImage(8 + 8 * id, 8 + 8 * id, 8)}});
    return r;
  };
  const auto group = [](std::uint16_t iconId) {
    // Each group lists exactly one icon, with a record matching that icon's size.
    return iconGroupBytes({groupImage({8 + 8 * iconId, 8 + 8 * iconId, 8}, iconId)});
  };
  struct Case {
    const char* name;
    std::vector<ProgramResource> groups;
    int side;
  };
  const Case cases[] = {
      {"the lowest ID", {{kResourceIconGroup, 7, {}, {group(3)}}, {kResourceIconGroup, 2, {}, {group(1)}}}, 16},
      {"a named group before IDs",
       {{kResourceIconGroup, 1, {}, {group(3)}}, {kResourceIconGroup, 0, u"MAINICON", {group(2)}}},
       24},
      {"the first name",
       {{kResourceIconGroup, 0, u"ZED", {group(3)}}, {kResourceIconGroup, 0, u"APP", {group(1)}}},
       16},
      {"the first language", {{kResourceIconGroup, 5, {}, {group(2), group(3)}}}, 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramLayout layout;
    layout.resources = icons();
    // Groups are appended in case order. In the first three cases the expected winner is not
    // listed first, so the choice cannot simply follow insertion order.
    layout.resources.insert(layout.resources.end(), c.groups.begin(), c.groups.end());
    std::string error;
    const auto icon = extracted(programFile(layout).bytes, &error);
    ASSERT_TRUE(icon) << error;
    EXPECT_EQ(icon->width, c.side);
  }
}

// Inputs that are not programs, or are programs with no icon group, must give nothing and a
// reason.
TEST(ProgramIcons, OtherFilesAndProgramsWithoutIconsGiveNothing) {
  ProgramLayout noGroup;
  // An icon image plus a resource of another type, but no icon group.
  noGroup.resources = {{kResourceIcon, 1, {}, {iconImage(16, 16, 4)}}, {24, 1, {}, {{'<', 'x', '/', '>'}}}};
  ProgramLayout noResources;
  struct Case {
    const char* name;
    Bytes bytes;
  };
  const Case cases[] = {
      {"an empty file", {}},
      {"an icon file", encodeIcon(ImageRaster(4, 4, 0), kClear, 4)},
      {"text starting with MZ", {'M', 'Z', ' ', 'i', 's', ' ', 'a', ' ', 'n', 'a', 'm', 'e'}},
      {"a program with images but no group", programFile(noGroup).bytes},
      {"a program without resources", programFile(noResources).bytes},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_FALSE(iconFileFromProgram(c.bytes, &error));
    EXPECT_FALSE(error.empty());
  }
  // looksLikeProgram judges only the container: the group-less program still counts as one, while
  // an icon file does not.
  EXPECT_TRUE(looksLikeProgram(programFile(noGroup).bytes));
  EXPECT_FALSE(looksLikeProgram(encodeIcon(ImageRaster(4, 4, 0), kClear, 4)));
}

// For both PE forms, truncating anywhere short of the last byte extraction needs must fail with a
// reason. Truncating exactly there must succeed.
TEST(ProgramIcons, EveryCutBeforeTheLastByteNeededFails) {
  for (bool pe32Plus : {false, true}) {
    const ProgramLayout layout = programListing(kThreeSizes, pe32Plus);
    const ProgramFile program = programFile(layout);
    // The chosen image and the group, wherever they lie.
    const auto endOf = [&](std::size_t i) { return program.data[i] + layout.resources[i].languages[0].size(); };
    // The needed end is the later of the chosen image's data and the group's data, which comes
    // last among the resources.
    const std::size_t end = std::max(endOf(kThreeSizesChosen), endOf(layout.resources.size() - 1));
    // Bytes must remain past end; otherwise the final check could not show that the tail is
    // unneeded.
    ASSERT_LT(end, program.bytes.size());
    for (std::size_t n = 0; n < end; ++n) {
      const Bytes cut(program.bytes.begin(), program.bytes.begin() + static_cast<std::ptrdiff_t>(n));
      std::string error;
      ASSERT_FALSE(iconFileFromProgram(cut, &error)) << n << " bytes";
      ASSERT_FALSE(error.empty()) << n << " bytes";
    }
    // The rest of the section is not needed.
    EXPECT_TRUE(iconFileFromProgram(
        Bytes(program.bytes.begin(), program.bytes.begin() + static_cast<std::ptrdiff_t>(end)), nullptr));
  }
}

// Each case copies the good program and overwrites one field with an out-of-range, inconsistent or
// looping value. Every one must end in a failure with a non-empty reason.
TEST(ProgramIcons, LyingProgramsGiveAReasonNeverACrash) {
  const ProgramLayout layout = programListing(kThreeSizes);
  const ProgramFile p = programFile(layout);
  const std::size_t group = layout.resources.size() - 1;  // programWithIcons puts it last
  // The COFF file header starts after the 4-byte PE signature.
  const std::size_t fileHeader = p.peHeader + 4;
  const std::size_t section = p.resourceSection;
  // Offset of the root directory's entry for the icon-group type.
  const std::size_t groupEntry = p.typeEntry.at(kResourceIconGroup);
  // Each patcher returns a modified copy, so every case starts from the untouched program.
  const auto patched32 = [&p](std::size_t at, std::uint32_t v) {
    Bytes b = p.bytes;
    putU32(b, at, v);
    return b;
  };
  const auto patched16 = [&p](std::size_t at, std::uint32_t v) {
    Bytes b = p.bytes;
    putU16(b, at, v);
    return b;
  };
  struct Case {
    const char* name;
    Bytes bytes;
  };
  // Offsets follow the standard layouts. fileHeader + 2 is the section count and + 16 the optional
  // header size; optionalHeader + 92 is the data directory count. Section + 8, 12, 16 and 20 hold
  // the virtual size, address, raw size and raw pointer. Root + 12 and + 14 count the named and ID
  // entries, and entry + 4 is an offset whose high bit marks a subdirectory. A group record is 14
  // bytes after a 6-byte header, with its image ID at + 12.
  const Case cases[] = {
      {"the PE header pointer beyond the file", patched32(0x3C, static_cast<std::uint32_t>(p.bytes.size() + 8))},
      {"the PE header pointer at the top of 32 bits", patched32(0x3C, 0xFFFFFFFF)},
      {"the PE header pointer 2 bytes before the end", patched32(0x3C, static_cast<std::uint32_t>(p.bytes.size() - 2))},
      {"a 16-bit program's header", patched16(p.peHeader, 'N' | 'E' << 8)},
      {"an unknown optional header", patched16(p.optionalHeader, 0x107)},
      {"an optional header larger than the file", patched16(fileHeader + 16, 0xFFFF)},
      {"an optional header too short for its directories", patched16(fileHeader + 16, 90)},
      {"two data directories only", patched32(p.optionalHeader + 92, 2)},
      {"no resource directory", patched32(p.resourceDirectory, 0)},
      {"resources at an address no section has", patched32(p.resourceDirectory, 0x9000)},
      {"resources at the top of 32 bits", patched32(p.resourceDirectory, 0xFFFFFFF8)},
      {"65535 sections", patched16(fileHeader + 2, 0xFFFF)},
      {"the section holds no bytes in the file", patched32(section + 16, 0)},
      {"the section's bytes beyond the file", patched32(section + 20, 0xFFFFFE00)},
      {"the section's bytes at the file's end", patched32(section + 20, static_cast<std::uint32_t>(p.bytes.size()))},
      {"the section at the top of 32 bits", patched32(section + 12, 0xFFFFF000)},
      {"a tiny virtual size", patched32(section + 8, 8)},
      {"the root lists 65535 types", patched16(p.root + 14, 0xFFFF)},
      {"the root lists 65535 names", patched16(p.root + 12, 0xFFFF)},
      {"the group type's directory out of range", patched32(groupEntry + 4, 0xFFFFFFF0)},
      {"the group type leads to data", patched32(groupEntry + 4, 0x10)},
      {"the group type's directory is the root", patched32(groupEntry + 4, 0x80000000)},
      {"a group leads back to the root", patched32(p.nameEntry[group] + 4, 0x80000000)},
      {"a language directory pointing at itself",
       patched32(p.root + p.languageDirectory[group] + 16 + 4, 0x80000000 | p.languageDirectory[group])},
      {"a language entry out of range", patched32(p.root + p.languageDirectory[group] + 16 + 4, 0x7FFFFFF0)},
      {"the group's data beyond the section", patched32(p.dataEntry[group], 0xFFFFFFF0)},
      {"the group's data longer than the file", patched32(p.dataEntry[group] + 4, 0x7FFFFFFF)},
      {"the group lists 65535 images", patched16(p.data[group] + 4, 0xFFFF)},
      {"the group lists no images", patched16(p.data[group] + 4, 0)},
      {"the group is of cursors", patched16(p.data[group] + 2, 2)},
      {"the group names a missing image", patched16(p.data[group] + 6 + 14 * kThreeSizesChosen + 12, 999)},
      {"the chosen image's data beyond the file", patched32(p.dataEntry[kThreeSizesChosen], 0x7FFFFF00)},
      {"the chosen image is not an image", patched32(p.data[kThreeSizesChosen], 0xEEEEEEEE)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Guards against a patch that writes the value already there, which would make the case test
    // nothing.
    ASSERT_NE(c.bytes, p.bytes);
    std::string error;
    EXPECT_FALSE(iconFileFromProgram(c.bytes, &error));
    EXPECT_FALSE(error.empty());
  }
  // The unbroken program does give its icon.
  EXPECT_TRUE(iconFileFromProgram(p.bytes, nullptr));
}

// The whole group: every image the group lists, in its order, its stored
// bytes and its group record unchanged, as one icon file.
TEST(ProgramIcons, TheWholeGroupBecomesOneIconFile) {
  // The sizes are unsorted, a 256-wide record stores 0, and one record has only a colour count.
  // The output must keep this order and these records exactly.
  const std::vector<Listed> listed = {{48, 48, 32}, {16, 16, 4}, {256, 256, 8}, {32, 32, 8, true}};
  for (bool pe32Plus : {false, true}) {
    SCOPED_TRACE(pe32Plus ? "PE32+" : "PE32");
    std::string error;
    const auto icon = iconGroupFileFromProgram(programFile(programListing(listed, pe32Plus)).bytes, &error);
    ASSERT_TRUE(icon) << error;
    // Parses the produced file back, so order, records and byte ranges are checked through its own
    // directory.
    const IconImageList list = listIconImages(*icon);
    ASSERT_TRUE(list.complete()) << list.error;
    EXPECT_EQ(list.type, IconFileType::Icon);
    ASSERT_EQ(list.images.size(), listed.size());
    for (std::size_t i = 0; i < listed.size(); ++i) {
      SCOPED_TRACE(i);
      const IconImageInfo& image = list.images[i];
      const GroupImage record = groupImage(listed[i], static_cast<std::uint16_t>(10 + i));
      EXPECT_EQ(image.fields.width, record.width);
      EXPECT_EQ(image.fields.height, record.height);
      EXPECT_EQ(image.fields.colorCount, record.colorCount);
      // field6 is the entry's bit-count word. It must equal the group's value, which is 0 for the
      // colour-count-only record, rather than a value taken from the image.
      EXPECT_EQ(image.fields.field6, record.bitCount);
      const Bytes stored = iconImage(listed[i].w, listed[i].h, listed[i].depth);
      EXPECT_EQ(Bytes(icon->begin() + static_cast<std::ptrdiff_t>(image.offset),
                      icon->begin() + static_cast<std::ptrdiff_t>(image.offset + image.size)),
                stored);
    }
    // It opens at its first image, as any icon file does.
    const auto decoded = decodeIcon(*icon);
    ASSERT_TRUE(decoded.icon) << decoded.error;
    // The first listed image is 48 x 48, not the 32 x 32 one that single extraction would choose.
    EXPECT_EQ(decoded.icon->width, 48);
  }
}

// Unlike single extraction, which needs only the chosen image, the whole group fails when any
// listed image is unusable. The first case breaks image 2's record and the second case breaks
// image 0's data, and neither is the 32 x 32 image.
TEST(ProgramIcons, AWholeGroupNeedsEveryImageItLists) {
  const ProgramLayout layout = programListing(kThreeSizes);
  const ProgramFile p = programFile(layout);
  const std::size_t group = layout.resources.size() - 1;
  struct Case {
    const char* name;
    std::size_t at;
    std::uint32_t value;
    bool wide;
  };
  const Case cases[] = {
      {"the group names a missing image", p.data[group] + 6 + 14 * 2 + 12, 999, false},
      {"an image's data beyond the file", p.dataEntry[0], 0x7FFFFF00, true},
      {"the group lists no images", p.data[group] + 4, 0, false},
      {"the group is of cursors", p.data[group] + 2, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes b = p.bytes;
    // wide selects a 32-bit write for data-entry fields and a 16-bit write for group fields.
    if (c.wide) {
      putU32(b, c.at, c.value);
    } else {
      putU16(b, c.at, c.value);
    }
    std::string error;
    EXPECT_FALSE(iconGroupFileFromProgram(b, &error));
    EXPECT_FALSE(error.empty());
  }
  EXPECT_TRUE(iconGroupFileFromProgram(p.bytes, nullptr));
}

// Every group comes back, in the order single extraction searches them, each as a whole icon file.
// An unreadable group yields an entry with an error instead of failing the whole call.
TEST(ProgramIcons, EveryGroupInTheTreesOrderEachWhole) {
  std::vector<ProgramResource> resources;
  for (std::uint16_t id : {1, 2, 3}) {
    resources.push_back({kResourceIcon, id, {}, {iconImage(8 + 8 * id, 8 + 8 * id, 8)}});
  }
  const auto group = [](std::vector<std::uint16_t> iconIds) {
    std::vector<GroupImage> images;
    for (const std::uint16_t id : iconIds) images.push_back(groupImage({8 + 8 * id, 8 + 8 * id, 8}, id));
    return iconGroupBytes(images);
  };
  // A named group first, then IDs ascending; the group naming icon 9 lacks it.
  resources.push_back({kResourceIconGroup, 4, {}, {group({9})}});
  resources.push_back({kResourceIconGroup, 2, {}, {group({1, 3})}});
  resources.push_back({kResourceIconGroup, 0, u"MAIN", {group({2})}});
  ProgramLayout layout;
  layout.resources = resources;
  std::string error;
  const auto groups = iconGroupFilesFromProgram(programFile(layout).bytes, &error);
  ASSERT_TRUE(groups) << error;
  ASSERT_EQ(groups->size(), 3u);
  struct Expected {
    std::vector<int> sides;  // empty: the group cannot be read
  };
  // MAIN holds icon 2 (24). ID 2 holds icons 1 and 3 (16 and 32) in listed order. ID 4 names icon
  // 9, which does not exist.
  const Expected expected[] = {{{24}}, {{16, 32}}, {{}}};
  for (std::size_t i = 0; i < groups->size(); ++i) {
    SCOPED_TRACE(i);
    const ProgramIconGroup& g = (*groups)[i];
    if (expected[i].sides.empty()) {
      EXPECT_FALSE(g.icon);
      EXPECT_FALSE(g.error.empty());
      continue;
    }
    ASSERT_TRUE(g.icon) << g.error;
    std::vector<int> sides;
    // Widths are read from each produced file's own directory, in stored order.
    for (const IconImageInfo& image : listIconImages(*g.icon).images) sides.push_back(image.width);
    EXPECT_EQ(sides, expected[i].sides);
  }
  // The first is the group the editor opens.
  EXPECT_EQ((*groups)[0].icon, iconGroupFileFromProgram(programFile(layout).bytes, nullptr));

  // Not a program, a cut-off one, one with icon images but no group.
  ProgramLayout noGroup;
  noGroup.resources = {{kResourceIcon, 1, {}, {iconImage(16, 16, 8)}}};
  // 64 zero bytes lack the signature, MZ alone is cut off, and the last program has an icon but no
  // group.
  for (const Bytes& notOne : {Bytes(64, 0), Bytes{'M', 'Z'}, programFile(noGroup).bytes}) {
    EXPECT_FALSE(iconGroupFilesFromProgram(notOne, &error));
    EXPECT_FALSE(error.empty());
  }
}
