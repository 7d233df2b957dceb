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
  // Saves between the two reach the file together, in one write at the
  // outermost end: a list of keys is never left half changed. Batches nest.
  virtual void beginBatch() = 0;
  virtual void endBatch() = 0;
};

// One batch for as long as it lives.
class SettingsBatch {
 public:
  explicit SettingsBatch(SettingsStore& store) : store_(store) { store_.beginBatch(); }
  ~SettingsBatch() { store_.endBatch(); }
  SettingsBatch(const SettingsBatch&) = delete;
  SettingsBatch& operator=(const SettingsBatch&) = delete;

 private:
  SettingsStore& store_;
};

}  // namespace quillet::platform
