/*
 * Path and argument helpers behind opening and saving. Extensions, found after the last dot of the
 * last '/' component and compared after per-byte tolower, decide the route of a dropped file, what
 * Save writes and the .ico name a picture saves to. commandLinePath joins the arguments back into
 * one path, and handOverArguments makes that path absolute for the running copy.
 * resolveIgnoringCase repairs paths whose case differs from the names on disk, and withRecentFile
 * shifts the fixed-size recent list.
 */
#include "core/io/file_paths.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace quillet {

namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  // The unsigned char parameter keeps bytes above 127 within the range tolower accepts.
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// The extension after the last dot of the file name, without the dot;
// empty when the name has none.
std::string_view extensionOf(std::string_view path) {
  const std::size_t slash = path.find_last_of('/');
  const std::size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
  const std::size_t dot = path.find_last_of('.');
  // A dot inside a folder name or at the start of the name is no extension: "/a.b/c" and ".bashrc"
  // both give empty.
  if (dot == std::string_view::npos || dot <= nameStart) return {};
  return path.substr(dot + 1);
}

bool sameIgnoringCase(std::string_view a, std::string_view b) { return lower(a) == lower(b); }

}  // namespace

std::string icoPathFor(std::string_view opened) {
  const std::string_view ext = extensionOf(opened);
  // A name ending in a dot has an empty extension but still loses the dot: "photo." gives
  // "photo.ico", "photo.jpeg" gives "photo.ico", ".hidden" gives ".hidden.ico".
  const std::string_view stem = ext.empty() && (opened.empty() || opened.back() != '.')
                                    ? opened
                                    : opened.substr(0, opened.size() - ext.size() - 1);
  return std::string(stem) + ".ico";
}

OpenRoute routeFor(std::string_view path) {
  static constexpr std::string_view kPictures[] = {"ico", "cur", "bmp", "dib", "jpg",
                                                   "jpeg", "gif", "wmf", "emf", "png"};
  const std::string ext = lower(extensionOf(path));
  // Anything not listed, including a name with no extension, is routed to FileIcon.
  return std::find(std::begin(kPictures), std::end(kPictures), ext) != std::end(kPictures) ? OpenRoute::Picture
                                                                                           : OpenRoute::FileIcon;
}

SaveKind saveKindFor(std::string_view path) {
  const std::string ext = lower(extensionOf(path));
  if (ext == "ico") return SaveKind::Icon;
  if (ext == "bmp") return SaveKind::Bitmap;
  if (ext == "cur") return SaveKind::Cursor;
  return SaveKind::None;
}

SaveKind saveKindFor(std::string_view path, SaveKind chosen) {
  const SaveKind named = saveKindFor(path);
  // For example, "x.cur" with Icon chosen gives Cursor, while "x.png" with Icon chosen gives Icon.
  return named == SaveKind::None ? chosen : named;
}

std::optional<std::string> commandLinePath(const std::vector<std::string>& args) {
  std::string joined;
  for (const std::string& a : args) {
    // The pieces are rejoined with one space each between them.
    if (!joined.empty()) joined += ' ';
    joined += a;
  }
  // The prefix matches without regard to case, and only as "/open" alone or followed by a space,
  // so "/openfoo" stays a path.
  if (lower(joined.substr(0, 6)) == "/open ") joined.erase(0, 6);
  else if (lower(joined) == "/open") joined.clear();
  if (joined.empty()) return std::nullopt;
  return joined;
}

std::vector<std::string> handOverArguments(const std::vector<std::string>& args, const std::string& currentFolder) {
  const std::optional<std::string> path = commandLinePath(args);
  // commandLinePath never returns an empty string, so front() is valid; a leading '/' counts as
  // absolute, and with no current folder the arguments pass unchanged.
  if (!path || path->front() == '/' || currentFolder.empty()) return args;
  std::string absolute = currentFolder;
  if (absolute.back() != '/') absolute += '/';
  return {"/open", absolute + *path};
}

std::string resolveIgnoringCase(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // An existing path is returned as given, whatever its case.
  if (path.empty() || fs::exists(path, ec)) return path;
  const fs::path given(path);
  fs::path resolved = given.root_path();
  for (const fs::path& part : given.relative_path()) {
    fs::path next = resolved / part;
    if (!fs::exists(next, ec)) {
      // Sorted, so two names that differ only in case resolve the same way
      // every time.
      std::vector<std::string> matches;
      // For a relative path the first components are looked up in the current folder.
      const fs::path folder = resolved.empty() ? fs::path(".") : resolved;
      for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (sameIgnoringCase(name, part.string())) matches.push_back(name);
      }
      // A folder that cannot be listed leaves this component as written.
      ec.clear();
      if (!matches.empty()) {
        // Byte order puts capitals first: for "photo.png" and "Photo.PNG", "Photo.PNG" is taken.
        std::sort(matches.begin(), matches.end());
        next = resolved / matches.front();
      }
    }
    // After an unmatched component, later ones sit under a folder that does not exist and are kept
    // as written too.
    resolved = std::move(next);
  }
  return resolved.string();
}

RecentFiles withRecentFile(const RecentFiles& list, std::string path) {
  RecentFiles out;
  out[0] = std::move(path);
  // Example: [a,b,c,d,e,f] with g added gives [g,a,b,c,d,e]; f falls off.
  for (int i = 1; i < kRecentFileCount; ++i) out[i] = list[i - 1];
  return out;
}

}  // namespace quillet
