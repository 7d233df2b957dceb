#pragma once
#include "platform/dialogs.h"
#include "platform/settings_store.h"

namespace quillet::ui {

// A file dialog that opens where it was last left: its folder and filter
// index, kept under two keys of the dialogs' settings section.
struct DialogPlace {
  const char* folderKey;
  const char* indexKey;

  // Starts the request there, when both were ever stored.
  void startFrom(platform::FileRequest& request, const platform::SettingsStore& settings) const;
  // Keeps the chosen file's folder and the filter it was chosen with.
  void remember(const platform::FileAnswer& answer, platform::SettingsStore& settings) const;
};

}  // namespace quillet::ui
