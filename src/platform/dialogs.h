#pragma once
#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <optional>

class QWidget;

namespace quillet::platform {

// The desktop's colour chooser, opened with its custom-colour part showing.
// nullopt when the user cancels.
class ColorDialog {
 public:
  virtual ~ColorDialog() = default;
  virtual std::optional<QColor> chooseColor(QWidget* parent) = 0;
};

struct FontChoice {
  QFont font;  // family, size, bold, italic, underline, strike-out
  std::optional<QColor> color;  // only when the user chose one
};

// The desktop's font chooser with effects, opened on `current`.
class FontDialog {
 public:
  virtual ~FontDialog() = default;
  virtual std::optional<FontChoice> chooseFont(QWidget* parent, const QFont& current) = 0;
};

// One entry of a file dialog's type list: what the user reads, and the
// patterns it stands for ("*.ico *.cur").
struct FileFilter {
  QString description;
  QString patterns;
};

struct FileRequest {
  QString caption;
  QString folder;    // where the dialog starts; empty leaves it to the dialog
  QString fileName;  // the name proposed (saving)
  QList<FileFilter> filters;
  int filterIndex = 1;  // counted from 1, as the settings keep it
};

struct FileAnswer {
  QString path;  // absolute
  int filterIndex = 1;
};

// The desktop's file chooser, modal. Opening accepts existing files only;
// saving asks before replacing a file and adds the chosen type's extension
// to a name typed without one. nullopt when the user cancels.
class FileDialog {
 public:
  virtual ~FileDialog() = default;
  virtual std::optional<FileAnswer> openFile(QWidget* parent, const FileRequest& request) = 0;
  virtual std::optional<FileAnswer> saveFile(QWidget* parent, const FileRequest& request) = 0;
};

// The desktop's clipboard, as far as the editor asks it.
class Clipboard {
 public:
  virtual ~Clipboard() = default;
  virtual bool hasImage() const = 0;
};

}  // namespace quillet::platform
