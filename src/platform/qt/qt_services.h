#pragma once
#include <QSettings>
#include <memory>

#include "platform/services.h"

namespace quillet::platform {

class QtMessageBoxes final : public MessageBoxes {
 public:
  Answer show(QWidget* parent, const QString& text, const QString& title, Buttons buttons, Icon icon) override;
};

// QSettings in INI form: by default the user's own file
// ($XDG_CONFIG_HOME/Quillet/Quillet.ini); tests may name another file.
class QtSettingsStore final : public SettingsStore {
 public:
  QtSettingsStore();
  explicit QtSettingsStore(const QString& iniFile);
  QString get(const QString& section, const QString& key, const QString& fallback = {}) const override;
  void save(const QString& section, const QString& key, const QString& value) override;

 private:
  std::unique_ptr<QSettings> settings_;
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

class QtClipboard final : public Clipboard {
 public:
  bool hasImage() const override;
};

// The Qt implementations together, for main().
struct QtServices {
  QtMessageBoxes messages;
  QtSettingsStore settings;
  QtDisplay display;
  QtColorDialog colors;
  QtFontDialog fonts;
  QtClipboard clipboard;
  Services services() { return {&messages, &settings, &display, &colors, &fonts, &clipboard}; }
};

}  // namespace quillet::platform
