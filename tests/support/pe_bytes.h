#pragma once
// Hand-made Windows program files for tests, samples, the fuzz corpus and the
// benchmarks: the DOS header, the PE headers (PE32 or PE32+), a code section
// of filler and a resource section holding a resource tree, laid out as a
// linker does, with the offsets of the fields tests patch into lies.
#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "support/icon_bytes.h"

namespace quillet::testing {

inline constexpr std::uint16_t kResourceIcon = 3;
inline constexpr std::uint16_t kResourceIconGroup = 14;

// One image as an icon group lists it.
struct GroupImage {
  std::uint8_t width = 32;  // 0 for 256
  std::uint8_t height = 32;
  std::uint8_t colorCount = 0;
  std::uint16_t bitCount = 8;
  std::uint32_t bytes = 0;
  std::uint16_t id = 1;
};

// An icon group resource (GRPICONDIR with its 14-byte entries).
inline std::vector<std::uint8_t> iconGroupBytes(const std::vector<GroupImage>& images, std::uint16_t type = 1) {
  std::vector<std::uint8_t> b(6, 0);
  putU16(b, 2, type);
  putU16(b, 4, static_cast<std::uint32_t>(images.size()));
  for (const GroupImage& i : images) {
    const std::size_t at = b.size();
    b.resize(at + 14, 0);
    b[at] = i.width;
    b[at + 1] = i.height;
    b[at + 2] = i.colorCount;
    putU16(b, at + 4, 1);
    putU16(b, at + 6, i.bitCount);
    putU32(b, at + 8, i.bytes);
    putU16(b, at + 12, i.id);
  }
  return b;
}

struct ProgramResource {
  std::uint16_t type = 0;
  std::uint16_t id = 0;
  std::u16string name;  // a named resource when not empty
  // The data in each language, the first language first.
  std::vector<std::vector<std::uint8_t>> languages;
};

struct ProgramLayout {
  bool pe32Plus = false;
  std::vector<ProgramResource> resources;
  // Bytes of filler in the resource section after the tree and its data.
  std::size_t filler = 0;
};

// File offsets of what a test may want to patch.
struct ProgramFile {
  std::vector<std::uint8_t> bytes;
  std::size_t peHeader = 0;                        // "PE\0\0", then the file header
  std::size_t optionalHeader = 0;                  // its magic
  std::size_t resourceDirectory = 0;               // the data directory's address and size of the resources
  std::size_t resourceSection = 0;                 // the resource section's header
  std::size_t root = 0;                            // the root of the resource tree
  std::uint32_t rootAddress = 0;                   // ... as the program's address
  std::map<std::uint16_t, std::size_t> typeEntry;  // the root's entry of each type
  // Per resource, in the order given: its entry in its type's directory, its
  // language directory (from the root), its first language's data entry and
  // data.
  std::vector<std::size_t> nameEntry;
  std::vector<std::uint32_t> languageDirectory;
  std::vector<std::size_t> dataEntry;
  std::vector<std::size_t> data;
};

inline ProgramFile programFile(const ProgramLayout& layout) {
  constexpr std::uint32_t kFileAlignment = 0x200;
  constexpr std::uint32_t kSectionAlignment = 0x1000;
  constexpr std::uint32_t kCodeAddress = 0x1000;
  constexpr std::uint32_t kResourceAddress = 0x2000;
  constexpr std::size_t kPe = 0x80;
  const auto alignUp = [](std::size_t v, std::size_t a) { return (v + a - 1) / a * a; };

  // The resource tree's order: types ascending; in each, named resources
  // first by name, then IDs ascending.
  std::vector<std::size_t> order(layout.resources.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    const ProgramResource& x = layout.resources[a];
    const ProgramResource& y = layout.resources[b];
    if (x.type != y.type) return x.type < y.type;
    if (x.name.empty() != y.name.empty()) return !x.name.empty();
    return x.name.empty() ? x.id < y.id : x.name < y.name;
  });
  std::vector<std::uint16_t> types;
  for (std::size_t i : order) {
    if (types.empty() || types.back() != layout.resources[i].type) types.push_back(layout.resources[i].type);
  }

  // Offsets from the root: directories, then data entries, names, data.
  std::size_t end = 16 + 8 * types.size();
  std::map<std::uint16_t, std::size_t> typeDirectory;
  for (std::uint16_t t : types) {
    typeDirectory[t] = end;
    end += 16 + 8 * static_cast<std::size_t>(std::count_if(layout.resources.begin(), layout.resources.end(),
                                                           [t](const ProgramResource& r) { return r.type == t; }));
  }
  std::vector<std::size_t> languageDirectory(layout.resources.size()), dataEntries(layout.resources.size()),
      nameAt(layout.resources.size()), dataAt(layout.resources.size());
  for (std::size_t i : order) {
    languageDirectory[i] = end;
    end += 16 + 8 * layout.resources[i].languages.size();
  }
  for (std::size_t i : order) {
    dataEntries[i] = end;
    end += 16 * layout.resources[i].languages.size();
  }
  for (std::size_t i : order) {
    if (layout.resources[i].name.empty()) continue;
    nameAt[i] = end;
    end += 2 + 2 * layout.resources[i].name.size();
  }
  std::vector<std::vector<std::size_t>> languageData(layout.resources.size());
  for (std::size_t i : order) {
    for (const auto& bytes : layout.resources[i].languages) {
      end = alignUp(end, 8);
      languageData[i].push_back(end);
      end += bytes.size();
    }
    dataAt[i] = languageData[i].empty() ? 0 : languageData[i].front();
  }
  const std::size_t treeSize = end;
  const std::size_t resourceSize = treeSize + layout.filler;

  const std::size_t optionalSize = layout.pe32Plus ? 240 : 224;
  const std::size_t sectionTable = kPe + 4 + 20 + optionalSize;
  const std::size_t headersSize = alignUp(sectionTable + 2 * 40, kFileAlignment);
  const std::size_t codeRaw = kFileAlignment;
  const std::size_t resourceRaw = alignUp(resourceSize, kFileAlignment);
  const std::size_t resourceFile = headersSize + codeRaw;

  ProgramFile out;
  std::vector<std::uint8_t>& b = out.bytes;
  b.assign(resourceFile + resourceRaw, 0);
  b[0] = 'M';
  b[1] = 'Z';
  putU32(b, 0x3C, kPe);
  const char stub[] = "This program cannot be run in DOS mode.";
  std::copy(stub, stub + sizeof stub - 1, b.begin() + 0x4E);

  out.peHeader = kPe;
  b[kPe] = 'P';
  b[kPe + 1] = 'E';
  const std::size_t fileHeader = kPe + 4;
  putU16(b, fileHeader, layout.pe32Plus ? 0x8664 : 0x14C);
  putU16(b, fileHeader + 2, 2);
  putU16(b, fileHeader + 16, static_cast<std::uint32_t>(optionalSize));
  putU16(b, fileHeader + 18, layout.pe32Plus ? 0x22 : 0x102);

  const std::size_t opt = fileHeader + 20;
  out.optionalHeader = opt;
  putU16(b, opt, layout.pe32Plus ? 0x20B : 0x10B);
  putU32(b, opt + 4, static_cast<std::uint32_t>(codeRaw));
  putU32(b, opt + 16, kCodeAddress);
  putU32(b, opt + 20, kCodeAddress);
  if (layout.pe32Plus) {
    putU32(b, opt + 24, 0x40000000);
    putU32(b, opt + 28, 0x1);  // image base 0x1'4000'0000
  } else {
    putU32(b, opt + 24, kResourceAddress);
    putU32(b, opt + 28, 0x400000);
  }
  putU32(b, opt + 32, kSectionAlignment);
  putU32(b, opt + 36, kFileAlignment);
  putU16(b, opt + 40, 6);  // operating system version
  putU16(b, opt + 48, 6);  // subsystem version
  putU32(b, opt + 56, static_cast<std::uint32_t>(kResourceAddress + alignUp(resourceSize, kSectionAlignment)));
  putU32(b, opt + 60, static_cast<std::uint32_t>(headersSize));
  putU16(b, opt + 68, 2);  // a windowed program
  const std::size_t countField = layout.pe32Plus ? 108 : 92;
  putU32(b, opt + countField, 16);
  out.resourceDirectory = opt + countField + 4 + 2 * 8;
  putU32(b, out.resourceDirectory, kResourceAddress);
  putU32(b, out.resourceDirectory + 4, static_cast<std::uint32_t>(treeSize));

  const auto section = [&b](std::size_t at, const char* name, std::size_t virtualSize, std::uint32_t address,
                            std::size_t rawSize, std::size_t rawAt, std::uint32_t flags) {
    for (std::size_t i = 0; name[i] && i < 8; ++i) b[at + i] = static_cast<std::uint8_t>(name[i]);
    putU32(b, at + 8, static_cast<std::uint32_t>(virtualSize));
    putU32(b, at + 12, address);
    putU32(b, at + 16, static_cast<std::uint32_t>(rawSize));
    putU32(b, at + 20, static_cast<std::uint32_t>(rawAt));
    putU32(b, at + 36, flags);
  };
  section(sectionTable, ".text", 0x100, kCodeAddress, codeRaw, headersSize, 0x60000020);
  out.resourceSection = sectionTable + 40;
  section(out.resourceSection, ".rsrc", resourceSize, kResourceAddress, resourceRaw, resourceFile, 0x40000040);
  std::fill(b.begin() + static_cast<std::ptrdiff_t>(headersSize), b.begin() + static_cast<std::ptrdiff_t>(resourceFile),
            std::uint8_t{0xCC});

  // The tree.
  const std::size_t root = resourceFile;
  out.root = root;
  out.rootAddress = kResourceAddress;
  const auto directory = [&b, root](std::size_t at, std::size_t named, std::size_t ids) {
    putU16(b, root + at + 12, static_cast<std::uint32_t>(named));
    putU16(b, root + at + 14, static_cast<std::uint32_t>(ids));
  };
  directory(0, 0, types.size());
  for (std::size_t t = 0; t < types.size(); ++t) {
    const std::size_t entry = root + 16 + 8 * t;
    out.typeEntry[types[t]] = entry;
    putU32(b, entry, types[t]);
    putU32(b, entry + 4, 0x80000000u | static_cast<std::uint32_t>(typeDirectory[types[t]]));
  }
  out.nameEntry.assign(layout.resources.size(), 0);
  out.dataEntry.assign(layout.resources.size(), 0);
  out.data.assign(layout.resources.size(), 0);
  out.languageDirectory.assign(layout.resources.size(), 0);
  for (std::uint16_t t : types) {
    std::size_t named = 0, ids = 0, slot = 0;
    for (std::size_t i : order) {
      const ProgramResource& r = layout.resources[i];
      if (r.type != t) continue;
      (r.name.empty() ? ids : named) += 1;
      const std::size_t entry = root + typeDirectory[t] + 16 + 8 * slot++;
      out.nameEntry[i] = entry;
      putU32(b, entry, r.name.empty() ? r.id : 0x80000000u | static_cast<std::uint32_t>(nameAt[i]));
      putU32(b, entry + 4, 0x80000000u | static_cast<std::uint32_t>(languageDirectory[i]));
      if (!r.name.empty()) {
        putU16(b, root + nameAt[i], static_cast<std::uint32_t>(r.name.size()));
        for (std::size_t c = 0; c < r.name.size(); ++c) putU16(b, root + nameAt[i] + 2 + 2 * c, r.name[c]);
      }
      directory(languageDirectory[i], 0, r.languages.size());
      out.languageDirectory[i] = static_cast<std::uint32_t>(languageDirectory[i]);
      for (std::size_t l = 0; l < r.languages.size(); ++l) {
        const std::size_t languageEntry = root + languageDirectory[i] + 16 + 8 * l;
        putU32(b, languageEntry, static_cast<std::uint32_t>(0x409 + l));  // English (US), then others
        const std::size_t dataEntry = dataEntries[i] + 16 * l;
        putU32(b, languageEntry + 4, static_cast<std::uint32_t>(dataEntry));
        putU32(b, root + dataEntry, static_cast<std::uint32_t>(kResourceAddress + languageData[i][l]));
        putU32(b, root + dataEntry + 4, static_cast<std::uint32_t>(r.languages[l].size()));
        std::copy(r.languages[l].begin(), r.languages[l].end(),
                  b.begin() + static_cast<std::ptrdiff_t>(root + languageData[i][l]));
      }
      out.dataEntry[i] = root + dataEntries[i];
      out.data[i] = root + dataAt[i];
    }
    directory(typeDirectory[t], named, ids);
  }
  for (std::size_t i = 0; i < layout.filler; ++i) b[root + treeSize + i] = static_cast<std::uint8_t>(0x90 + i % 7);
  return out;
}

// The image of a one-image icon file (what follows its 22-byte header),
// as a program stores it.
inline std::vector<std::uint8_t> iconImageOf(const std::vector<std::uint8_t>& iconFile) {
  return iconFile.size() > 22 ? std::vector<std::uint8_t>(iconFile.begin() + 22, iconFile.end())
                              : std::vector<std::uint8_t>();
}

// A program whose one icon group lists `images`, each stored as the icon
// resource with its ID; the group's byte counts are filled in.
inline ProgramLayout programWithIcons(std::vector<GroupImage> group,
                                      const std::vector<std::vector<std::uint8_t>>& images, bool pe32Plus = false) {
  ProgramLayout layout;
  layout.pe32Plus = pe32Plus;
  for (std::size_t i = 0; i < group.size() && i < images.size(); ++i) {
    group[i].bytes = static_cast<std::uint32_t>(images[i].size());
    layout.resources.push_back({kResourceIcon, group[i].id, {}, {images[i]}});
  }
  layout.resources.push_back({kResourceIconGroup, 1, {}, {iconGroupBytes(group)}});
  return layout;
}

}  // namespace quillet::testing
