#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace quillet {

// What a file held when the document read it or last wrote it, so a save
// can tell whether it would replace something the user has not seen.
struct FileStamp {
  std::uint64_t size = 0;
  std::int64_t modified = 0;  // the file system's time, in its own ticks
  std::uint64_t hash = 0;     // of the whole content
  bool operator==(const FileStamp&) const = default;
};

// The file the document was read from or last saved to.
struct FileOrigin {
  std::string path;
  FileStamp stamp;
  // The size the edited image has in that file; 0 x 0 when the file is no
  // icon or cursor (a bitmap or picture is the document itself).
  int imageWidth = 0;
  int imageHeight = 0;
  // Whether the file holds other images beside the edited one.
  bool otherImages = false;
};

std::uint64_t contentHash(std::span<const std::uint8_t> bytes);

// The stamp of `bytes`, just read from or written to `path`, with the time
// the file has now. Nothing when `path` cannot be looked at.
std::optional<FileStamp> stampOf(const std::string& path, std::span<const std::uint8_t> bytes);

// Why a plain Save must ask before writing the edited image of
// `editedWidth` x `editedHeight` to `target`:
// - OtherFile: `target` exists and is not the file the document was read
//   from or last saved to (an opened cursor saved beside itself as an
//   icon of the same name);
// - ChangedOnDisk: it is that file, but its size, time or content changed
//   since;
// - OtherSize: it is that file, and the edited image would replace one of
//   another size that the file holds beside others, or one larger than the
//   editor's images (imported at a smaller size).
// None when the write replaces nothing the user has not seen.
enum class SaveConflict { None, OtherFile, ChangedOnDisk, OtherSize };
SaveConflict saveConflict(const std::string& target, const std::optional<FileOrigin>& origin, int editedWidth,
                          int editedHeight);

}  // namespace quillet
