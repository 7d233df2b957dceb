#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quillet {

// The icon a Windows program (.exe, .dll and the like: a 32- or 64-bit
// Portable Executable) shows, read from its resources. Plain functions over
// bytes, like the icon codec: the caller reads the file.

// Whether `bytes` start like a program file ("MZ").
bool looksLikeProgram(std::span<const std::uint8_t> bytes);

// A one-image icon file (its 6-byte header, one 16-byte entry, the image from
// offset 22) holding the program's icon: the first icon group in the
// resources' own order, its first language, and of that group the image
// that suits a 32 x 32 document best: 32 x 32 itself, else the largest one
// that fits in it, else the smallest; the most colours among equal sizes.
// decodeIcon reads what comes back. Nothing, and a reason in `*error` when
// `error` is given, for anything else: not a program, no icons, or bytes that
// lie about where things are.
std::optional<std::vector<std::uint8_t>> iconFileFromProgram(std::span<const std::uint8_t> bytes, std::string* error);

// The same icon group whole: an icon file with every image the group lists,
// in its order, each stored image unchanged. Nothing, and a reason, as above,
// and also when an image the group lists is missing.
std::optional<std::vector<std::uint8_t>> iconGroupFileFromProgram(std::span<const std::uint8_t> bytes,
                                                                  std::string* error);

// One icon group of a program: its icon file (as iconGroupFileFromProgram
// makes it), or why it cannot be read.
struct ProgramIconGroup {
  std::optional<std::vector<std::uint8_t>> icon;
  std::string error;
};

// Every icon group of the program, in the resources' own order (the first is
// the one iconGroupFileFromProgram gives), each in its first language; a
// group that cannot be read is listed with its reason. Nothing, and a reason,
// when the file is not a program, has no icons or its resources cannot be
// found.
std::optional<std::vector<ProgramIconGroup>> iconGroupFilesFromProgram(std::span<const std::uint8_t> bytes,
                                                                      std::string* error);

}  // namespace quillet
