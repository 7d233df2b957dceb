#include "platform/qt/qt_shell.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QIcon>
#include <QMimeDatabase>
#include <QPixmap>
#include <QStringList>

namespace quillet::platform {

namespace {

// Adwaita (Debian's adwaita-icon-theme) has full-colour pictures of the
// common file types and of folders at fixed sizes from 16 to 256 pixels, as
// plain PNG files; it inherits hicolor. Naming it here keeps a file's
// picture the same whatever theme, or none, the desktop session chose.
constexpr const char* kIconTheme = "Adwaita";
constexpr const char* kIconFolder = "/usr/share/icons";

// The theme for as long as it lives; the program's own theme and search
// paths come back afterwards, so the file dialogs and anything else drawn
// with theme icons keep the desktop's.
class ThemeScope {
 public:
  ThemeScope() : name_(QIcon::themeName()), paths_(QIcon::themeSearchPaths()) {
    if (!paths_.contains(kIconFolder)) QIcon::setThemeSearchPaths(paths_ + QStringList{kIconFolder});
    QIcon::setThemeName(kIconTheme);
  }
  ~ThemeScope() {
    QIcon::setThemeName(name_);
    if (!paths_.contains(kIconFolder)) QIcon::setThemeSearchPaths(paths_);
  }
  ThemeScope(const ThemeScope&) = delete;
  ThemeScope& operator=(const ThemeScope&) = delete;

 private:
  QString name_;
  QStringList paths_;
};

// The theme's names for the file's picture, the most particular first.
QStringList iconNamesFor(const QString& path) {
  const QFileInfo info(path);
  if (info.isDir()) return {"folder", "inode-directory"};
  const QMimeType type = QMimeDatabase().mimeTypeForFile(info);
  QStringList names;
  for (const QString& name : {type.iconName(), type.genericIconName()}) {
    if (!name.isEmpty() && !names.contains(name)) names << name;
  }
  return names << "text-x-generic"
               << "application-octet-stream"
               << "unknown";
}

}  // namespace

QImage QtShellIcons::iconFor(const QString& path, int size) const {
  if (size <= 0) return {};
  const ThemeScope theme;
  for (const QString& name : iconNamesFor(path)) {
    if (!QIcon::hasThemeIcon(name)) continue;
    // Rendered while the theme is in force: a theme icon looks itself up
    // again when the theme changes. At one device pixel per pixel, whatever
    // the screen's scale.
    const QPixmap pixmap = QIcon::fromTheme(name).pixmap(QSize(size, size), 1.0);
    if (!pixmap.isNull()) return pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
  }
  return {};
}

// QtFileAssociation::associate: qt_file_association.cpp.

bool QtHelpViewer::open(const QUrl& page) { return QDesktopServices::openUrl(page); }

}  // namespace quillet::platform
