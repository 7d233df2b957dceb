#pragma once
#include <QImage>
#include <QString>
#include <QUrl>

namespace quillet::platform {

// The picture the desktop shows for a file of this type (a folder's for a
// folder), at most `size` x `size`; null when it has none.
class ShellIcons {
 public:
  virtual ~ShellIcons() = default;
  virtual QImage iconFor(const QString& path, int size) const = 0;
};

// Makes a program this user's opener of icon and cursor files.
class FileAssociation {
 public:
  virtual ~FileAssociation() = default;
  // Empty when done; otherwise what went wrong, for the user.
  virtual QString associate(const QString& programPath) = 0;
};

// Shows a help page in the desktop's browser; false when it cannot.
class HelpViewer {
 public:
  virtual ~HelpViewer() = default;
  virtual bool open(const QUrl& page) = 0;
};

}  // namespace quillet::platform
