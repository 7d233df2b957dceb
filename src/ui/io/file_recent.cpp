#include "ui/io/file_controller.h"

#include <QAction>
#include <QMenu>

#include "core/io/file_paths.h"
#include "core/shell/language.h"
#include "core/shell/settings_keys.h"
#include "platform/settings_store.h"

// The File menu's recent files: kept in the settings, shown as menu items.

namespace quillet::ui {

void FileController::pushRecentFile(const QString& path) {
  // The list moves down as a whole, in one write: never half shifted.
  const platform::SettingsBatch batch(*ui_.services.settings);
  loadRecentFiles();
  recent_ = withRecentFile(recent_, path.toStdString());
  for (int i = 0; i < kRecentFileCount; ++i)
    ui_.services.settings->save(settings::kRecentSection, QString::number(i),
                                QString::fromStdString(recent_[static_cast<std::size_t>(i)]));
  loadRecentFiles();
}

void FileController::loadRecentFiles() {
  for (int i = 0; i < kRecentFileCount; ++i) {
    if (i >= recentItems_.size()) {
      if (!fileMenu_ || recentItems_.isEmpty()) return;
      auto* item = new QAction(fileMenu_);
      item->setObjectName(QString::fromStdString(controlKey("mnuRecentFiles", i)));
      // After the item before it.
      const QList<QAction*> actions = fileMenu_->actions();
      const qsizetype at = actions.indexOf(recentItems_.back());
      fileMenu_->insertAction(at + 1 < actions.size() ? actions[at + 1] : nullptr, item);
      connect(item, &QAction::triggered, this, [this, i] { openRecent(i); });
      recentItems_.append(item);
    }
    const QString entry = ui_.services.settings->get(settings::kRecentSection, QString::number(i));
    recent_[static_cast<std::size_t>(i)] = entry.toStdString();
    QAction* item = recentItems_[i];
    // A path is shown as it is: an "&" in it marks no shortcut.
    item->setText(QString(entry).replace('&', "&&"));
    item->setVisible(!entry.isEmpty());
    item->setEnabled(true);
  }
  if (!recentItems_.isEmpty() && recent_[0].empty()) {
    QAction* placeholder = recentItems_.front();
    placeholder->setText("Recent Files");
    placeholder->setVisible(true);
    placeholder->setEnabled(false);
  }
}

void FileController::openRecent(int index) {
  if (index < 0 || index >= kRecentFileCount || recent_[static_cast<std::size_t>(index)].empty()) return;
  // A program listed there gives its icon again.
  openFromOutside(QString::fromStdString(recent_[static_cast<std::size_t>(index)]), Errors::Report);
}

}  // namespace quillet::ui
