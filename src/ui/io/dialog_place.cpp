/*
 * Restores and keeps a file dialog's folder and filter index under the dialogs' settings section:
 * startFrom fills the request only when both keys hold values, and remember writes both inside one
 * settings batch.
 */
#include "ui/io/dialog_place.h"

#include "core/shell/settings_keys.h"
#include "ui/io/file_names.h"

namespace quillet::ui {

void DialogPlace::startFrom(platform::FileRequest& request, const platform::SettingsStore& settings) const {
  const QString folder = settings.get(settings::kDialogSection, folderKey);
  const QString index = settings.get(settings::kDialogSection, indexKey);
  // If either key is empty, the request stays as the caller built it.
  if (folder.isEmpty() || index.isEmpty()) return;
  request.folder = folder;
  request.filterIndex = index.toInt();
}

void DialogPlace::remember(const platform::FileAnswer& answer, platform::SettingsStore& settings) const {
  const platform::SettingsBatch batch(settings);
  settings.save(settings::kDialogSection, folderKey, folderOf(answer.path));
  settings.save(settings::kDialogSection, indexKey, QString::number(answer.filterIndex));
}

}  // namespace quillet::ui
