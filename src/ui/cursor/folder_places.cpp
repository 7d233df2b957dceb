/*
 * Lists the places a folder tree can start from, and finds which place holds a given folder.
 * folderPlaces puts home first, then root unless home is root, then each mounted volume that
 * passes isUserVolume and is a directory, skipping any path already listed. placeHolding picks the
 * matching place with the longest path, so a folder on a mounted volume resolves to that volume
 * rather than to root.
 */
#include "ui/cursor/folder_places.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>
#include <algorithm>
#include <array>

namespace quillet::ui {

namespace {

// Kernel, container and desktop-internal file systems: nobody keeps cursors
// there, and some of them hang when browsed.
constexpr std::array kPseudoTypes = {
    "autofs",   "aufs",     "binfmt_misc", "bpf",     "cgroup",          "cgroup2",    "configfs",    "debugfs",
    "devpts",   "devtmpfs", "efivarfs",    "fusectl", "hugetlbfs",       "mqueue",     "nfsd",        "nsfs",
    "overlay",  "proc",     "pstore",      "ramfs",   "rootfs",          "rpc_pipefs", "securityfs",  "selinuxfs",
    "squashfs", "sysfs",    "tmpfs",       "tracefs", "fuse.gvfsd-fuse", "fuse.lxcfs", "fuse.portal", "fuse.snapfuse",
};

// A sibling that only shares a prefix does not match: with folder "/run", "/run/user" matches and
// "/running" does not.
bool under(const QString& path, const QString& folder) { return path == folder || path.startsWith(folder + '/'); }

}  // namespace

bool isUserVolume(const QString& mountPoint, const QByteArray& fileSystemType, const QByteArray& device) {
  if (!mountPoint.startsWith('/')) return false;
  for (const char* system : {"/proc", "/sys", "/dev", "/snap"})
    if (under(mountPoint, system)) return false;
  // Removable media mount under /run/media on some systems; the rest of
  // /run is the system's own.
  if (under(mountPoint, "/run") && !mountPoint.startsWith("/run/media/")) return false;
  // Lowered so a type reported in capitals still matches the lowercase list.
  const QByteArray type = fileSystemType.toLower();
  if (std::any_of(kPseudoTypes.begin(), kPseudoTypes.end(), [&](const char* t) { return type == t; })) return false;
  // A mount with no device, or with the device "none", is taken as virtual.
  return !device.isEmpty() && device != "none";
}

QList<FolderPlace> folderPlaces() {
  QList<FolderPlace> places;
  const QString home = QDir::cleanPath(QDir::homePath());
  places.append(FolderPlace{QString("Home (%1)").arg(home), home});
  if (home != "/") places.append(FolderPlace{"Root (/)", "/"});
  const auto listed = [&](const QString& path) {
    return std::any_of(places.begin(), places.end(), [&](const FolderPlace& p) { return p.path == path; });
  };
  for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
    const QString path = QDir::cleanPath(volume.rootPath());
    // Home and root are listed first, so a volume mounted at one of those paths is not added a
    // second time.
    if (!volume.isValid() || !volume.isReady() || listed(path)) continue;
    if (!isUserVolume(path, volume.fileSystemType(), volume.device())) continue;
    // Containers mount single files (/etc/hosts); only folders can be browsed.
    if (!QFileInfo(path).isDir()) continue;
    const QString name = volume.name();
    places.append(FolderPlace{name.isEmpty() ? path : QString("%1 (%2)").arg(name, path), path});
  }
  return places;
}

int placeHolding(const QList<FolderPlace>& places, const QString& folder) {
  int best = -1;
  for (int i = 0; i < places.size(); ++i) {
    const QString& path = places[i].path;
    // Root needs its own test, because under() would look for "//". A folder under both "/" and
    // "/media/usb" goes to the longer "/media/usb".
    const bool holds = path == "/" ? folder.startsWith('/') : under(folder, path);
    if (holds && (best < 0 || path.size() > places[best].path.size())) best = i;
  }
  return best;
}

}  // namespace quillet::ui
