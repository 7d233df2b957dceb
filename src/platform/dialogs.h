#pragma once
#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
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

// The desktop's clipboard, shared with other programs; the editor puts and
// takes pictures only.
class Clipboard {
 public:
  virtual ~Clipboard() = default;
  virtual bool hasImage() const = 0;
  // The picture on the clipboard; null when there is none.
  virtual QImage image() const = 0;
  // Empties the clipboard, then puts the picture there.
  virtual void setImage(const QImage& picture) = 0;
  virtual void clear() = 0;
  // `changed` runs whenever the clipboard's content changes, whichever
  // program changed it, for as long as `context` lives.
  virtual void watch(QObject* context, std::function<void()> changed) = 0;
};

}  // namespace quillet::platform
