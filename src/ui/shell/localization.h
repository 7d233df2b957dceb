#pragma once
#include <QObject>
#include <QString>

#include "core/document/color.h"
#include "core/shell/message_table.h"
#include "core/shell/profile_file.h"

namespace quillet::ui {

// The current language: its file, its messages and its tooltips. The
// language controller replaces it; everyone else reads it and listens for
// `changed`.
// The main window's built-in words about the start colour, as the language
// files' Label5 says them.
inline constexpr const char* kStartTransparentWords = "Transparent Color -  RGB (197, 197, 197)";

class Localization : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

  const QString& language() const { return language_; }
  const ProfileFile& profile() const { return profile_; }
  const MessageTable& messages() const { return messages_; }
  QString message(int n) const { return QString::fromStdString(messages_.text(n)); }
  // A text the language file keeps under `key` of a window's `section`, or
  // the built-in English one when the file lacks it.
  QString text(const char* section, const char* key, const char* builtin) const {
    return QString::fromStdString(profile_.getString(section, key, builtin));
  }

  // The words about the transparent colour `c`: the language's own caption
  // of the main window while it is the start colour, else the colour's
  // numbers after its name.
  QString transparentColorText(ColorRef c) const {
    if (c == kStartTransparentColor) return text("Form1", "Label5", kStartTransparentWords);
    return message(msg::TransparentWords) + QString(" - RGB (%1, %2, %3)").arg(redOf(c)).arg(greenOf(c)).arg(blueOf(c));
  }

  void set(QString language, ProfileFile profile) {
    language_ = std::move(language);
    profile_ = std::move(profile);
    messages_ = MessageTable::load(profile_);
    emit changed();
  }

 signals:
  void changed();

 private:
  QString language_;
  ProfileFile profile_;
  MessageTable messages_;
};

}  // namespace quillet::ui
