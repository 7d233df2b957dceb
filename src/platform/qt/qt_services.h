#pragma once
#include <QString>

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
// file. Each get reads the file, so a change by another copy of the program
// is seen; each save rewrites it at once and atomically, changing only the
// saved key's line (see IniDocument): values come back exactly, and comments
// and hand edits stay. Junk in the file is kept and otherwise ignored; a file
// that exists but cannot be read reads as empty and is never overwritten.
class QtSettingsStore final : public SettingsStore {
 public:
  QtSettingsStore();
  explicit QtSettingsStore(const QString& iniFile);
  QString get(const QString& section, const QString& key, const QString& fallback = {}) const override;
  void save(const QString& section, const QString& key, const QString& value) override;
  const QString& fileName() const { return file_; }

 private:
  QString file_;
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
  QtMessageBoxes messages;
  QtSettingsStore settings;
  QtDisplay display;
  QtColorDialog colors;
  QtFontDialog fonts;
  QtClipboard clipboard;
  QtTranslations translations;
  QtFileDialog files;
  QtPictureLoader pictures;
  QtLivePointer pointer;
  QtShellIcons shellIcons;
  QtFileAssociation association;
  QtHelpViewer help;
  Services services() {
    return {&messages, &settings, &display,    &colors,     &fonts,        &clipboard, &translations,
            &files,    &pictures, &pointer, &shellIcons, &association, &help};
  }
};

}  // namespace quillet::platform
