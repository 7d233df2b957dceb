/*
 * Tells whether a Save would overwrite file content the document has not seen. stampOf records the
 * size, the file system's modification ticks and an FNV-1a hash of the bytes just read or written,
 * and FileOrigin keeps that stamp with the path. saveConflict later checks the target in this
 * order: an existing file that is not the origin, then a stamp that no longer matches, then a size
 * change that would drop other images or an image larger than the editor's. changedSince compares
 * the cheap size and time before it reads and hashes the file again.
 */
#include "core/io/file_origin.h"

#include <filesystem>
#include <system_error>

#include "core/document/document.h"
#include "core/io/read_file.h"

namespace quillet {

namespace {

namespace fs = std::filesystem;

// 64-bit FNV-1a: quick, and a change by another program is no attack.
template <class Byte>
std::uint64_t fnv1a(std::span<const Byte> bytes) {
  // The 64-bit FNV offset basis; each byte is XORed in before the multiply by the FNV prime, the
  // 1a order.
  std::uint64_t h = 0xcbf29ce484222325ULL;
  for (const Byte b : bytes) {
    // The cast makes a char of value -1 hash like the byte 255, so the char span of changedSince
    // and the uint8_t span of contentHash agree on the same content.
    h ^= static_cast<std::uint8_t>(b);
    h *= 0x100000001b3ULL;
  }
  return h;
}

std::optional<std::int64_t> modifiedTime(const std::string& path) {
  std::error_code ec;
  const auto time = fs::last_write_time(path, ec);
  if (ec) return std::nullopt;
  // Raw ticks of the file clock, only ever compared for equality with a stamp made by this same
  // function.
  return static_cast<std::int64_t>(time.time_since_epoch().count());
}

bool sameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  if (fs::equivalent(a, b, ec)) return true;
  // When equivalent cannot decide, for instance for a path that does not exist yet, the absolute,
  // normalized spellings are compared instead.
  return fs::absolute(a, ec).lexically_normal() == fs::absolute(b, ec).lexically_normal();
}

// Size and time first: reading the file again is needed only when both
// still match.
bool changedSince(const std::string& path, const FileStamp& stamp) {
  std::error_code ec;
  const std::uintmax_t size = fs::file_size(path, ec);
  if (ec || size != stamp.size) return true;
  const auto modified = modifiedTime(path);
  if (!modified || *modified != stamp.modified) return true;
  // Asking for one byte more than the size makes a file that grew after the size check show up as
  // a size mismatch.
  const auto content = readFilePrefix(path, static_cast<std::size_t>(size) + 1);
  return !content || content->size() != size || fnv1a(std::span<const char>(*content)) != stamp.hash;
}

}  // namespace

std::uint64_t contentHash(std::span<const std::uint8_t> bytes) { return fnv1a(bytes); }

std::optional<FileStamp> stampOf(const std::string& path, std::span<const std::uint8_t> bytes) {
  const auto modified = modifiedTime(path);
  if (!modified) return std::nullopt;
  return FileStamp{bytes.size(), *modified, contentHash(bytes)};
}

SaveConflict saveConflict(const std::string& target, const std::optional<FileOrigin>& origin, int editedWidth,
                          int editedHeight) {
  std::error_code ec;
  // Nothing there, or a folder the write cannot replace and reports.
  if (!fs::exists(target, ec) || fs::is_directory(target, ec)) return SaveConflict::None;
  // Without an origin, as for a new document, any existing file counts as another file.
  if (!origin || !sameFile(target, origin->path)) return SaveConflict::OtherFile;
  if (changedSince(target, origin->stamp)) return SaveConflict::ChangedOnDisk;
  // A 0 x 0 origin (a bitmap or picture) never gives OtherSize; for example, a 48 x 48 origin in a
  // file with other images, edited to 32 x 32, gives OtherSize, while a single-image file resized
  // within the limit gives None.
  const bool known = origin->imageWidth > 0 && origin->imageHeight > 0;
  const bool resized = editedWidth != origin->imageWidth || editedHeight != origin->imageHeight;
  const bool larger = origin->imageWidth > kMaxImageSize || origin->imageHeight > kMaxImageSize;
  if (known && resized && (origin->otherImages || larger)) return SaveConflict::OtherSize;
  return SaveConflict::None;
}

}  // namespace quillet
