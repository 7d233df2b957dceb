#pragma once
#include <QString>
#include <memory>
#include <optional>

#include "core/shell/ini_document.h"

#include "platform/qt/qt_file_writer.h"
#include "platform/qt/qt_live_pointer.h"
#include "platform/qt/qt_picture_loader.h"
#include "platform/qt/qt_shell.h"
#include "platform/qt/qt_translations.h"
#include "platform/services.h"

namespace quillet::platform {

class QtMessageBoxes final : public MessageBoxes {
 public:
  Answer show(QWidget* parent, const QString& text, const QString& title, Buttons buttons, Icon icon) override;
};

// An INI file: by default the user's own ($XDG_CONFIG_HOME/Quillet/Quillet.ini,
// where QSettings kept it, and its files still read); tests may name another
// file. The file is read once, at the first use, and kept parsed; each save,
// or each batch of saves, rewrites it at once and atomically through the
// file writer, changing only the saved keys' lines (see IniDocument): values
// come back exactly, and comments and hand edits stay. Junk in the file is
// kept and otherwise ignored; a file that exists but cannot be read reads as
// empty and is never overwritten.
class QtSettingsStore final : public SettingsStore {
 public:
  // Writes through `writer`, else through a writer of its own.
  explicit QtSettingsStore(FileWriter* writer = nullptr);
  explicit QtSettingsStore(const QString& iniFile, FileWriter* writer = nullptr);
  ~QtSettingsStore() override;
  QString get(const QString& section, const QString& key, const QString& fallback = {}) const override;
  void save(const QString& section, const QString& key, const QString& value) override;
  void beginBatch() override;
  void endBatch() override;
  const QString& fileName() const { return file_; }

 private:
  // The parsed file, read at the first use; null when it cannot be read.
  IniDocument* document() const;
  void writeOut();

  QString file_;
  std::unique_ptr<FileWriter> ownWriter_;
  FileWriter* writer_;
  mutable std::optional<IniDocument> document_;
  mutable bool loaded_ = false;
  int batchDepth_ = 0;
  bool unwritten_ = false;
};

class QtDisplay final : public Display {
 public:
  DisplayInfo primary() const override;
};

class QtColorDialog final : public ColorDialog {
 public:
  std::optional<QColor> chooseColor(QWidget* parent) override;
};

class QtFontDialog final : public FontDialog {
 public:
  std::optional<FontChoice> chooseFont(QWidget* parent, const QFont& current) override;
};

class QtFileDialog final : public FileDialog {
 public:
  std::optional<FileAnswer> openFile(QWidget* parent, const FileRequest& request) override;
  std::optional<FileAnswer> saveFile(QWidget* parent, const FileRequest& request) override;
};

class QtClipboard final : public Clipboard {
 public:
  bool hasImage() const override;
  QImage image() const override;
  void setImage(const QImage& picture) override;
  void clear() override;
  void watch(QObject* context, std::function<void()> changed) override;
};

// The Qt implementations together, for main().
struct QtServices {
  // First: the settings and the association write through it.
  QtFileWriter writer;
  QtMessageBoxes messages;
  QtSettingsStore settings{&writer};
  QtDisplay display;
  QtColorDialog colors;
  QtFontDialog fonts;
  QtClipboard clipboard;
  QtTranslations translations;
  QtFileDialog files;
  QtPictureLoader pictures;
  QtLivePointer pointer;
  QtShellIcons shellIcons;
  QtFileAssociation association{&writer};
  QtHelpViewer help;
  Services services() {
    return {&messages, &settings, &display,    &colors,     &fonts,        &clipboard, &translations,
            &files,    &pictures, &pointer, &shellIcons, &association, &help, &writer};
  }
};

}  // namespace quillet::platform
