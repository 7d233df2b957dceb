#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace quillet {

// The texts behind "Associate program with ico files" on a freedesktop
// desktop: the program's desktop entry and the user's list of default
// openers (mimeapps.list). Files and tools are the platform's; here is only
// what they contain.

inline constexpr const char* kDesktopFileName = "quillet.desktop";
// What the desktop shows for the entry when the program has no icon of its own.
inline constexpr const char* kGenericImageIcon = "image-x-generic";

// The file types Quillet opens for the desktop, as shared-mime-info names
// them: .ico (and its older name), .cur and .ani.
std::vector<std::string> iconFileMimeTypes();

// A path as the program of an Exec line, exactly as written in the file: as
// it is when plain, else in double quotes with ", `, $ and \ escaped; a % is
// doubled (it would start a field code), and then the backslashes, tabs and
// line breaks get the escapes of every string value, which a reader undoes
// before the quoting.
std::string execQuoted(std::string_view path);

// The whole desktop entry: the program opened with "/open <file>" for each
// of `mimeTypes`. `icon` is a theme icon's name or an icon file's path.
std::string desktopEntryText(std::string_view programPath, const std::vector<std::string>& mimeTypes,
                             std::string_view icon = kGenericImageIcon);

// `mimeappsText` with `desktopFile` as the default opener of each type
// ([Default Applications]), among its openers ([Added Associations], first),
// and no longer among the removed ones ([Removed Associations]). Every other
// line stays as it was, comments included; missing lines and sections are
// added. Applying it to its own result changes nothing.
std::string withDefaultOpener(std::string_view mimeappsText, std::string_view desktopFile,
                              const std::vector<std::string>& mimeTypes);

}  // namespace quillet
