#pragma once
#include <QObject>
#include <QString>

#include "core/shell/message_table.h"
#include "core/shell/profile_file.h"

namespace quillet::ui {

// The current language: its file, its messages and its tooltips. The
// language controller replaces it; everyone else reads it and listens for
// `changed`.
class Localization : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

  const QString& language() const { return language_; }
  const ProfileFile& profile() const { return profile_; }
  const MessageTable& messages() const { return messages_; }
  QString message(int n) const { return QString::fromStdString(messages_.text(n)); }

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
