#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

namespace quillet::ui {

// A place a folder tree can start from. Linux has no drive letters: the
// user's home, the root and the mounted volumes a user keeps files on stand
// in for them.
struct FolderPlace {
  QString label;  // what the list shows
  QString path;   // absolute, no trailing slash except for "/"
};

// The home folder first, then "/", then the user volumes in mount order;
// each path once.
QList<FolderPlace> folderPlaces();

// Whether a mounted file system holds the user's files, judged from its
// mount point, its type and its device: system and pseudo file systems
// (proc, sysfs, tmpfs, cgroup, overlay, snap packages...) and mounts under
// /proc, /sys, /dev, /run (but /run/media) and /snap do not.
bool isUserVolume(const QString& mountPoint, const QByteArray& fileSystemType, const QByteArray& device);

// The place that holds `folder` most closely (the longest path); -1 when
// none does.
int placeHolding(const QList<FolderPlace>& places, const QString& folder);

}  // namespace quillet::ui
