#pragma once
#include <QString>

namespace quillet::platform {

// The per-user settings: section -> key -> text. A key never written reads
// as the fallback.
class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  virtual QString get(const QString& section, const QString& key, const QString& fallback = {}) const = 0;
  virtual void save(const QString& section, const QString& key, const QString& value) = 0;
};

}  // namespace quillet::platform
