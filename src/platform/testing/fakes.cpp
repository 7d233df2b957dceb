#include "platform/testing/fakes.h"

namespace quillet::platform::testing {

Answer ScriptedMessageBoxes::show(QWidget*, const QString& text, const QString& title, Buttons buttons, Icon icon) {
  shown.append({text, title, buttons, icon});
  if (!answers_.empty()) {
    const Answer a = answers_.front();
    answers_.pop_front();
    return a;
  }
  // Unscripted: the answer that changes nothing.
  return buttons == Buttons::Ok ? Answer::Ok : buttons == Buttons::YesNo ? Answer::No : Answer::Cancel;
}

QString MemorySettingsStore::get(const QString& section, const QString& key, const QString& fallback) const {
  return values.value(section + "/" + key, fallback);
}

void MemorySettingsStore::save(const QString& section, const QString& key, const QString& value) {
  values.insert(section + "/" + key, value);
}

}  // namespace quillet::platform::testing
