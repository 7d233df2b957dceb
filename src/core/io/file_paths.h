#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillet {

// The path a picture opened from `opened` is saved to by Save: its
// extension replaced by ".ico" (photo.jpeg gives photo.ico), or ".ico"
// added to a name without one. A leading dot starts a hidden name, not an
// extension.
std::string icoPathFor(std::string_view opened);

// What a dropped or handed-over file is: a picture the editor opens, or any
// other file, whose icon is taken instead.
enum class OpenRoute { Picture, FileIcon };
OpenRoute routeFor(std::string_view path);

// What Save writes for a path, from its extension (without regard to case).
enum class SaveKind { None, Icon, Bitmap, Cursor };
SaveKind saveKindFor(std::string_view path);
// What Save As writes for a path chosen with the type `chosen` of the
// dialog: the name's own extension when it is one of the three (x.cur typed
// under Icons is a cursor), else the chosen type.
SaveKind saveKindFor(std::string_view path, SaveKind chosen);

// The file the command line names, or nullopt when it names none. The shell
// has already split the line and removed quotes, so the arguments together
// are the path; "/open <path>" is the form the file association uses.
std::optional<std::string> commandLinePath(const std::vector<std::string>& args);

// What a second copy hands to the running one: the file of its command line
// made absolute from `currentFolder` (the running copy works in another
// folder), as "/open <path>"; the arguments as they are when they name no
// file or an absolute one.
std::vector<std::string> handOverArguments(const std::vector<std::string>& args, const std::string& currentFolder);

// `path` as given when it exists; otherwise each component that does not
// exist as written is looked up in its folder without regard to case (names
// written by a case-blind system, or typed by hand). Components that match
// nothing are kept as given.
std::string resolveIgnoringCase(const std::string& path);

// The recent-files list, newest first: `path` goes on top and the rest
// moves down, the oldest falling off. A path already listed is listed again.
inline constexpr int kRecentFileCount = 6;
using RecentFiles = std::array<std::string, kRecentFileCount>;
RecentFiles withRecentFile(const RecentFiles& list, std::string path);

}  // namespace quillet
