// iconFileFromProgram: a program's icon from its resource tree.
#include "core/io/pe_icons.h"

#include <algorithm>
#include <string_view>

#include "core/io/byte_reader.h"
#include "core/io/byte_writer.h"
#include "core/io/icon_directory.h"
#include "core/io/icon_file.h"

namespace quillet {

namespace {

constexpr std::uint64_t kNewHeaderPointer = 0x3C;  // e_lfanew in the DOS header
constexpr std::uint64_t kFileHeaderSize = 20;      // after the 4-byte signature
constexpr std::uint16_t kPe32 = 0x10B;
constexpr std::uint16_t kPe32Plus = 0x20B;
constexpr std::uint32_t kResourceDirectoryIndex = 2;
constexpr std::uint64_t kSectionHeaderSize = 40;

constexpr std::uint16_t kIconType = 3;        // RT_ICON: one image
constexpr std::uint16_t kIconGroupType = 14;  // RT_GROUP_ICON: the images of one icon
constexpr std::uint32_t kHighBit = 0x80000000;
constexpr std::uint64_t kDirectoryHeaderSize = 16;
constexpr std::uint64_t kDirectoryEntrySize = 8;
constexpr std::uint64_t kDataEntrySize = 16;
constexpr std::uint64_t kGroupHeaderSize = 6;
constexpr std::uint64_t kGroupEntrySize = 14;
constexpr std::uint32_t kIconFileHeaderSize = 22;  // the directory and its one entry

// Where a section's bytes are, in the running program and in the file. Only
// the bytes the file holds for the section count: the rest is zeros at run
// time, and a resource said to lie there is taken as missing.
struct Section {
  std::uint64_t virtualAddress = 0;
  std::uint64_t extent = 0;
  std::uint64_t fileOffset = 0;
};

// The file as the program's addresses see it.
class ProgramImage {
 public:
  ProgramImage(std::span<const std::uint8_t> bytes, std::vector<Section> sections)
      : file_(bytes), sections_(std::move(sections)) {}

  // The `count` bytes at address `rva`, when one section holds all of them.
  std::optional<std::span<const std::uint8_t>> at(std::uint64_t rva, std::uint64_t count) const {
    for (const Section& s : sections_) {
      if (rva < s.virtualAddress) continue;
      const std::uint64_t into = rva - s.virtualAddress;
      if (into > s.extent || count > s.extent - into) continue;
      return file_.slice(s.fileOffset + into, count);
    }
    return std::nullopt;
  }

 private:
  ByteReader file_;
  std::vector<Section> sections_;
};

struct Failure {
  std::string why;
  bool missing = false;  // the tree has no such resource, rather than lying
};

// The sections of a PE32 or PE32+ file, and the address of its resource tree
// (0 when it has none).
struct Layout {
  std::vector<Section> sections;
  std::uint64_t resources = 0;
};

std::optional<Layout> readLayout(const ByteReader& in, Failure& failure) {
  const auto fail = [&failure](std::string why) -> std::optional<Layout> {
    failure.why = std::move(why);
    return std::nullopt;
  };
  const auto pointer = in.u32(kNewHeaderPointer);
  if (!pointer) return fail("the file is too short for a program header");
  const std::uint64_t pe = *pointer;
  if (!in.has(pe, 4)) return fail("the program header lies beyond the end of the file");
  if (*in.u8(pe) != 'P' || *in.u8(pe + 1) != 'E' || *in.u8(pe + 2) != 0 || *in.u8(pe + 3) != 0) {
    return fail("not a 32- or 64-bit Windows program");
  }
  const std::uint64_t fileHeader = pe + 4;
  if (!in.has(fileHeader, kFileHeaderSize)) return fail("the program header is cut off");
  const std::uint32_t sectionCount = *in.u16(fileHeader + 2);
  const std::uint32_t optionalSize = *in.u16(fileHeader + 16);
  const std::uint64_t optional = fileHeader + kFileHeaderSize;
  if (!in.has(optional, optionalSize)) return fail("the optional header is cut off");

  const auto magic = in.u16(optional);
  if (!magic || optionalSize < 2) return fail("the optional header is missing");
  std::uint64_t countField = 0;
  if (*magic == kPe32) {
    countField = 92;
  } else if (*magic == kPe32Plus) {
    countField = 108;
  } else {
    return fail("unknown kind of optional header " + std::to_string(*magic));
  }
  Layout layout;
  // The data directories are only those both their count and the header's
  // size hold.
  const std::uint64_t resourceEntry = countField + 4 + kResourceDirectoryIndex * 8;
  if (resourceEntry + 8 <= optionalSize && *in.u32(optional + countField) > kResourceDirectoryIndex) {
    layout.resources = *in.u32(optional + resourceEntry);
  }

  const std::uint64_t table = optional + optionalSize;
  if (!in.has(table, sectionCount * kSectionHeaderSize)) return fail("the section table is cut off");
  layout.sections.reserve(sectionCount);
  for (std::uint64_t i = 0; i < sectionCount; ++i) {
    const std::uint64_t h = table + i * kSectionHeaderSize;
    const std::uint32_t virtualSize = *in.u32(h + 8);
    const std::uint32_t rawSize = *in.u32(h + 16);
    Section s;
    s.virtualAddress = *in.u32(h + 12);
    s.extent = virtualSize == 0 ? rawSize : std::min(virtualSize, rawSize);
    s.fileOffset = *in.u32(h + 20);
    layout.sections.push_back(s);
  }
  return layout;
}

struct DirectoryEntry {
  std::uint32_t name = 0;  // an ID, or with the high bit the offset of a name
  std::uint32_t target = 0;
  bool isDirectory() const { return (target & kHighBit) != 0; }
  std::uint32_t offset() const { return target & ~kHighBit; }
  bool hasId(std::uint16_t id) const { return (name & kHighBit) == 0 && name == id; }
};

// The resource tree: type, then name or ID, then language, then the data.
// It is walked those three levels down and no further, so a directory that
// points back at itself or at its parent cannot make the walk go round.
class ResourceTree {
 public:
  ResourceTree(const ProgramImage& image, std::uint64_t root) : image_(image), root_(root) {}

  // The data of the resource of `type` with `id`, or of the first one in the
  // tree's order when `id` is not given; its first language in either case.
  // `position` picks, when `id` is not given, the resource at that place of
  // the type's directory instead of the first.
  std::optional<std::span<const std::uint8_t>> find(std::uint16_t type, std::optional<std::uint16_t> id,
                                                    Failure& failure, std::uint64_t position = 0) const {
    const auto typeEntry = entryOf(0, type, failure);
    if (!typeEntry) return std::nullopt;
    const auto nameEntry = entryOf(directoryOf(*typeEntry, failure), id, failure, position);
    if (!nameEntry) return std::nullopt;
    const auto languageEntry = entryOf(directoryOf(*nameEntry, failure), std::nullopt, failure);
    if (!languageEntry) return std::nullopt;
    if (languageEntry->isDirectory()) {
      failure.why = "the resource tree is deeper than three levels";
      return std::nullopt;
    }
    const auto entry = image_.at(root_ + languageEntry->offset(), kDataEntrySize);
    if (!entry) {
      failure.why = "a resource data entry lies outside the file";
      return std::nullopt;
    }
    const ByteReader data(*entry);
    const auto bytes = image_.at(*data.u32(0), *data.u32(4));
    if (!bytes) failure.why = "a resource's data lies outside the file";
    return bytes;
  }

 private:
  // The offset of the directory an entry leads to; nothing for a leaf.
  std::optional<std::uint32_t> directoryOf(const DirectoryEntry& entry, Failure& failure) const {
    if (!entry.isDirectory()) {
      failure.why = "the resource tree ends too early";
      return std::nullopt;
    }
    return entry.offset();
  }

  // The entry with `id` in the directory at `offset` from the root, or its
  // first entry when `id` is not given.
  std::optional<DirectoryEntry> entryOf(std::optional<std::uint32_t> offset, std::optional<std::uint16_t> id,
                                        Failure& failure, std::uint64_t position = 0) const {
    if (!offset) return std::nullopt;
    const std::uint64_t at = root_ + *offset;
    const auto header = image_.at(at, kDirectoryHeaderSize);
    if (!header) {
      failure.why = "a resource directory lies outside the file";
      return std::nullopt;
    }
    const ByteReader h(*header);
    const std::uint64_t named = *h.u16(12);
    const std::uint64_t count = named + *h.u16(14);
    const auto entries = image_.at(at + kDirectoryHeaderSize, count * kDirectoryEntrySize);
    if (!entries) {
      failure.why = "a resource directory lists more entries than the file holds";
      return std::nullopt;
    }
    const ByteReader list(*entries);
    const auto entry = [&list](std::uint64_t i) {
      return DirectoryEntry{*list.u32(i * kDirectoryEntrySize), *list.u32(i * kDirectoryEntrySize + 4)};
    };
    if (!id) {
      if (position < count) return entry(position);
      failure.why = "a resource directory is empty";
      failure.missing = count > 0;
      return std::nullopt;
    }
    // Named entries come first; only the ones after them carry IDs.
    for (std::uint64_t i = named; i < count; ++i) {
      if (entry(i).hasId(*id)) return entry(i);
    }
    failure.why = "the program has no resource " + std::to_string(*id) + " of the kind asked for";
    failure.missing = true;
    return std::nullopt;
  }

  const ProgramImage& image_;
  std::uint64_t root_;

 public:
  // How many resources of `type` the tree lists (each name or ID once).
  std::optional<std::uint64_t> countOf(std::uint16_t type, Failure& failure) const {
    const auto typeEntry = entryOf(0, type, failure);
    if (!typeEntry) return std::nullopt;
    const auto offset = directoryOf(*typeEntry, failure);
    if (!offset) return std::nullopt;
    const auto header = image_.at(root_ + *offset, kDirectoryHeaderSize);
    if (!header) {
      failure.why = "a resource directory lies outside the file";
      return std::nullopt;
    }
    const ByteReader h(*header);
    return std::uint64_t{*h.u16(12)} + *h.u16(14);
  }
};

// One image of an icon group (GRPICONDIRENTRY): the fields of an icon file's
// directory entry, with the image's resource ID where the file has an offset.
struct GroupEntry {
  std::uint8_t widthByte = 0;
  std::uint8_t heightByte = 0;
  std::uint8_t colorCount = 0;
  std::uint16_t planes = 0;
  std::uint16_t bitCount = 0;
  std::uint16_t id = 0;

  // The size bytes give 0 for 256.
  int width() const { return widthByte == 0 ? 256 : widthByte; }
  int height() const { return heightByte == 0 ? 256 : heightByte; }
  int area() const { return width() * height(); }
  bool fits() const { return width() <= 32 && height() <= 32; }
  // Bits per pixel; older writers give only the colour count.
  int depth() const {
    if (bitCount != 0) return bitCount;
    if (colorCount == 0) return 8;
    int bits = 1;
    while ((1 << bits) < colorCount) ++bits;
    return bits;
  }
};

// Whether `a` suits a 32 x 32 document better than `b`: what fits beats what
// does not; among what fits the larger, among the rest the smaller (scaled
// down least); then the deeper colours.
bool suitsBetter(const GroupEntry& a, const GroupEntry& b) {
  if (a.fits() != b.fits()) return a.fits();
  if (a.area() != b.area()) return a.fits() ? a.area() > b.area() : a.area() < b.area();
  return a.depth() > b.depth();
}

// The images an icon group lists, in its order.
std::optional<std::vector<GroupEntry>> groupEntries(std::span<const std::uint8_t> group, Failure& failure) {
  const ByteReader in(group);
  if (!in.has(0, kGroupHeaderSize)) {
    failure.why = "the icon group is cut off";
    return std::nullopt;
  }
  if (*in.u16(2) != 1) {
    failure.why = "the icon group is not of icons (type " + std::to_string(*in.u16(2)) + ")";
    return std::nullopt;
  }
  const std::uint64_t count = *in.u16(4);
  if (count == 0) {
    failure.why = "the icon group lists no images";
    return std::nullopt;
  }
  if (!in.has(kGroupHeaderSize, count * kGroupEntrySize)) {
    failure.why = "the icon group lists " + std::to_string(count) + " images but holds only " +
                  std::to_string((group.size() - kGroupHeaderSize) / kGroupEntrySize);
    return std::nullopt;
  }
  std::vector<GroupEntry> entries;
  entries.reserve(count);
  for (std::uint64_t i = 0; i < count; ++i) {
    const std::uint64_t e = kGroupHeaderSize + i * kGroupEntrySize;
    entries.push_back({*in.u8(e), *in.u8(e + 1), *in.u8(e + 2), *in.u16(e + 4), *in.u16(e + 6), *in.u16(e + 12)});
  }
  return entries;
}

std::optional<GroupEntry> bestEntry(std::span<const std::uint8_t> group, Failure& failure) {
  const auto entries = groupEntries(group, failure);
  if (!entries) return std::nullopt;
  std::optional<GroupEntry> best;
  for (const GroupEntry& entry : *entries)
    if (!best || suitsBetter(entry, *best)) best = entry;
  return best;
}

std::vector<std::uint8_t> iconFileOf(const GroupEntry& entry, std::span<const std::uint8_t> image) {
  std::vector<std::uint8_t> out;
  out.reserve(kIconFileHeaderSize + image.size());
  ByteWriter w(out);
  w.u16(0);
  w.u16(1);  // an icon
  w.u16(1);  // one image
  w.u8(entry.widthByte);
  w.u8(entry.heightByte);
  w.u8(entry.colorCount);
  w.u8(0);
  w.u16(entry.planes);
  w.u16(entry.bitCount);
  w.u32(static_cast<std::uint32_t>(image.size()));
  w.u32(kIconFileHeaderSize);
  out.insert(out.end(), image.begin(), image.end());
  return out;
}

}  // namespace

bool looksLikeProgram(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= 2 && bytes[0] == 'M' && bytes[1] == 'Z';
}

namespace {

// The first icon group (in the resources' own order, its first language),
// made into an icon file by `use`; what comes back must open.
template <typename Fail, typename WithGroup>
std::optional<std::vector<std::uint8_t>> firstIconGroupOf(const ResourceTree& tree, Fail fail, WithGroup use) {
  Failure failure;
  const auto group = tree.find(kIconGroupType, std::nullopt, failure);
  if (!group) {
    return fail(failure.missing ? std::string("the program has no icons")
                                : "the program's icons cannot be read: " + failure.why);
  }
  std::string why;
  std::optional<std::vector<std::uint8_t>> icon = use(tree, *group, failure, why);
  if (!icon) return fail(why);
  // What is handed on opens: a broken image counts as no icon.
  const IconDecodeResult decoded = decodeIcon(*icon);
  if (!decoded.icon) return fail("the program's icon cannot be read: " + decoded.error);
  return icon;
}

// Opens the program's resource tree and hands it to `use`; what `fail` makes
// of the reason when there is none.
template <typename Fail, typename Use>
auto withResourceTree(std::span<const std::uint8_t> bytes, Fail fail, Use use) -> decltype(fail(std::string())) {
  if (!looksLikeProgram(bytes)) return fail("not a program file");
  const ByteReader in(bytes);
  Failure failure;
  const auto layout = readLayout(in, failure);
  if (!layout) return fail(failure.why);
  if (layout->resources == 0) return fail("the program has no resources");
  const ProgramImage image(bytes, layout->sections);
  const ResourceTree tree(image, layout->resources);
  return use(tree);
}

// The first icon group of a program as an icon file, or why there is none.
template <typename WithGroup>
std::optional<std::vector<std::uint8_t>> withFirstIconGroup(std::span<const std::uint8_t> bytes, std::string* error,
                                                            WithGroup use) {
  const auto fail = [error](std::string why) -> std::optional<std::vector<std::uint8_t>> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  return withResourceTree(bytes, fail, [&](const ResourceTree& tree) { return firstIconGroupOf(tree, fail, use); });
}

// The stored image a group entry names, or why there is none.
template <typename Tree>
std::optional<std::span<const std::uint8_t>> groupImage(const Tree& tree, const GroupEntry& entry, Failure& failure,
                                                        std::string& why) {
  const auto picture = tree.find(kIconType, entry.id, failure);
  if (!picture) {
    const std::string image = "image " + std::to_string(entry.id) + " of the icon group";
    why = failure.missing ? "the program lacks " + image : image + " cannot be read: " + failure.why;
  }
  return picture;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> iconFileFromProgram(std::span<const std::uint8_t> bytes, std::string* error) {
  return withFirstIconGroup(bytes, error, [](const auto& tree, std::span<const std::uint8_t> group, Failure& failure,
                                             std::string& why) -> std::optional<std::vector<std::uint8_t>> {
    const auto entry = bestEntry(group, failure);
    if (!entry) {
      why = failure.why;
      return std::nullopt;
    }
    const auto picture = groupImage(tree, *entry, failure, why);
    if (!picture) return std::nullopt;
    return iconFileOf(*entry, *picture);
  });
}

namespace {

// An icon file with every image of the group, each stored image unchanged.
template <typename Tree>
std::optional<std::vector<std::uint8_t>> wholeGroupFile(const Tree& tree, std::span<const std::uint8_t> group,
                                                        Failure& failure, std::string& why) {
  const auto entries = groupEntries(group, failure);
  if (!entries) {
    why = failure.why;
    return std::nullopt;
  }
  std::vector<IconImageEntry> images;
  images.reserve(entries->size());
  for (const GroupEntry& entry : *entries) {
    const auto picture = groupImage(tree, entry, failure, why);
    if (!picture) return std::nullopt;
    images.push_back({{entry.widthByte, entry.heightByte, entry.colorCount, 0, entry.planes, entry.bitCount},
                      std::vector<std::uint8_t>(picture->begin(), picture->end())});
  }
  std::vector<std::uint8_t> icon = joinIconImages(IconFileType::Icon, images);
  if (icon.empty()) {
    why = "the program's icon group is too large for one file";
    return std::nullopt;
  }
  return icon;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> iconGroupFileFromProgram(std::span<const std::uint8_t> bytes,
                                                                  std::string* error) {
  return withFirstIconGroup(bytes, error, [](const auto& tree, std::span<const std::uint8_t> group, Failure& failure,
                                             std::string& why) { return wholeGroupFile(tree, group, failure, why); });
}

namespace {

template <typename Fail>
std::optional<std::vector<ProgramIconGroup>> everyIconGroupOf(const ResourceTree& tree, Fail fail) {
  Failure failure;
  const auto count = tree.countOf(kIconGroupType, failure);
  if (!count || *count == 0) {
    return fail(failure.missing || (count && *count == 0) ? std::string("the program has no icons")
                                                           : "the program's icons cannot be read: " + failure.why);
  }
  std::vector<ProgramIconGroup> groups;
  for (std::uint64_t position = 0; position < *count; ++position) {
    ProgramIconGroup result;
    Failure groupFailure;
    const auto group = tree.find(kIconGroupType, std::nullopt, groupFailure, position);
    if (!group) {
      result.error = "the icon group cannot be read: " + groupFailure.why;
    } else {
      result.icon = wholeGroupFile(tree, *group, groupFailure, result.error);
      if (result.icon) {
        const IconDecodeResult decoded = decodeIcon(*result.icon);
        if (!decoded.icon) {
          result.icon.reset();
          result.error = "the icon cannot be read: " + decoded.error;
        }
      }
    }
    groups.push_back(std::move(result));
  }
  return groups;
}

}  // namespace

std::optional<std::vector<ProgramIconGroup>> iconGroupFilesFromProgram(std::span<const std::uint8_t> bytes,
                                                                      std::string* error) {
  const auto fail = [error](std::string why) -> std::optional<std::vector<ProgramIconGroup>> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  return withResourceTree(bytes, fail, [&](const ResourceTree& tree) { return everyIconGroupOf(tree, fail); });
}

}  // namespace quillet
