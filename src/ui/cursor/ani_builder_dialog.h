#pragma once
#include <QDialog>
#include <QList>
#include <QSize>
#include <QString>

#include "platform/services.h"
#include "ui/cursor/folder_places.h"

class QComboBox;
class QPushButton;
class QLabel;
class QFileSystemModel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QModelIndex;
class QTreeView;

namespace quillet {
struct Skin;
}

namespace quillet::ui {

class Localization;
class FolderTreeFilter;
class FramePreview;

// "Create Animated Cursor" (frmAni): cursor files picked from a folder tree
// become the frames of an animated cursor, which is written where the user
// says and then tried out as the live pointer until the next click.
// It has no signals or slots of its own, so no Q_OBJECT: nothing links it
// in until it is used.
class AniBuilderDialog : public QDialog {
 public:
  // Frame files bigger than this are refused rather than read.
  static constexpr qint64 kMaxFrameFileBytes = 16 * 1024 * 1024;

  AniBuilderDialog(const platform::Services& services, const Localization& texts, const Skin& skin,
                   QWidget* owner = nullptr);

  // Shows the dialog modally, centred on the screen, with an empty frame
  // list and the folder it showed last; previews take `previewSize` (the
  // document's size). Returns when the user leaves with Exit, Esc or the
  // close box, which also ends a pointer test still running.
  void run(QSize previewSize);

  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void choosePlace(int index);
  // Shows `folder` (inside place `place`) in the tree and its files in the
  // file list; `remember` keeps both for the next opening.
  void moveTree(int place, const QString& folder, bool remember);
  void showFolder(const QString& folder, bool remember);
  void showCurrentFolder();
  void keepCurrentFolderInView();  // once the rows arriving have settled
  void folderPicked(const QModelIndex& current);
  void preview(const QString& path);
  void addFile(QListWidgetItem* file);
  void addSelected();
  void addAll();
  void deleteSelected();
  void deleteAll();
  void createAndTest();
  bool writeAni(const QString& target, const QByteArray& bytes);
  void reportError(const QString& description);
  QString messageTitle() const;

  platform::Services services_;
  const Localization& texts_;
  const Skin& skin_;
  QList<FolderPlace> places_;
  QString folder_;           // the folder whose files the file list shows
  bool showPending_ = false;
  bool followingCurrent_ = true;  // until the user moves the tree
  bool movingTree_ = false;  // the dialog, not the user, is moving the tree
  QComboBox* placeChooser_;
  QTreeView* folderTree_;
  QFileSystemModel* folders_;
  FolderTreeFilter* treeFilter_;
  QListWidget* fileList_;
  FramePreview* preview_;
  QListWidget* frameList_;
  QLineEdit* intervalBox_;
  QLabel* intervalCaption_;
  QLabel* unitCaption_;
  QPushButton* createButton_;
  QPushButton* exitButton_;
};

}  // namespace quillet::ui
