#pragma once
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/io/file_paths.h"
#include "core/io/icon_directory.h"
#include "ui/app/ui_context.h"

class QAction;
class QMainWindow;
class QMenu;

namespace quillet::ui {

class HotspotDialog;
class SaveOptions;

// The File menu's files: New, Open, Extract Icon, Save, Save As with their
// dialogs, the recent files, dropped files, the command line and files handed
// over by a second copy, and the question about unsaved edits.
class FileController : public QObject {
  Q_OBJECT
 public:
  FileController(UiContext& ui, QMainWindow* window);
  ~FileController() override;

  // The close question. True when the window may close; a Save As that was
  // cancelled or failed keeps it open, so no edit is lost.
  bool confirmClose();
  // What a close request ends, even a cancelled one: the kept dialogs and
  // the scratch icon.
  void closeDialogs();
  // The file named on the command line at start-up.
  void openCommandLine(const QStringList& args);
  // A file a second copy handed over: opened as on the command line, once no
  // modal dialog is open; what keeps it from opening is said.
  void openHandedOver(const QStringList& args);

  // The scratch icon a cursor is made from.
  static QString scratchIconPath();

 signals:
  // A handed-over file was put off because a modal dialog is open; it is
  // looked at again shortly.
  void handOverDeferred();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void newImage();
  void open();
  void extract();
  bool save();
  bool saveAs();
  bool askSaveChanges();
  // Asks whether to save unsaved edits: true when the caller may go on.
  bool settleUnsavedEdits(int question, int title);

  enum class Errors { Report, Ignore };
  // Makes the picture at `path` the document, with a history of its own;
  // false when it was not opened.
  bool openFile(const QString& path, Errors errors);
  // Makes the icon of the file or folder at `path` a 32 x 32 document, with
  // a history of its own: a program's own icon, else the desktop's picture
  // of its type. False when the file cannot be read.
  bool extractFile(const QString& path, Errors errors);
  // Every way a file comes in besides Open and Extract Icon (recent files,
  // drops, the command line, a second copy): unsaved edits are settled
  // first, as Open does, since the new document's history cannot lead back
  // to them; then a picture is opened and any other file gives its icon.
  bool openFromOutside(const QString& path, Errors errors);
  // A dropped file.
  void openDropped(const QString& path);

  // Which image of a file with several the user opens, `preselected` offered
  // first: nothing when the choice was cancelled.
  std::optional<std::size_t> chooseImage(std::span<const std::uint8_t> file, const IconImageList& list,
                                         std::size_t preselected);
  // The save depth follows what was opened: an image of an icon or cursor
  // file keeps its own depth (32 bits keeps its soft edges), and Save As
  // starts there; back to the depth before once another picture is opened.
  void matchSaveDepthTo(std::optional<int> imageDepth);

  // What a save does with the other images of the file the document came
  // from: writes the document alone, keeps them, or lets the user choose
  // (ticked at first).
  enum class OtherImages { Drop, Keep, Offer };
  // Whether the document came from a file of several images of `type`.
  bool hasOtherImages(IconFileType type) const;
  // Save to `path`: keeps them when it is the very file they came from.
  OtherImages otherImagesOnSave(const QString& path, IconFileType type) const;
  // The file written when the other images are kept; nothing after telling
  // the user why it could not be made.
  std::optional<std::vector<std::uint8_t>> withOtherImages(const std::vector<std::uint8_t>& single);
  // After a save that kept them: the file written is what is kept now.
  void rememberWritten(const QString& path, std::vector<std::uint8_t> written);
  // After a save: the file written is the document's own, as written, so
  // Save may replace it without asking until it changes on disk.
  void rememberOrigin(const QString& path, const QByteArray& written, bool otherImages);
  // What a plain Save of `path` does first: true to write it, false when it
  // asked and went to Save As or was cancelled (`*saved` tells which).
  bool mayReplace(const std::string& path, bool* saved);

  bool saveIcon(const QString& path, OtherImages others = OtherImages::Drop);
  bool saveBitmap(const QString& path);
  bool saveCursor(const QString& path, OtherImages others = OtherImages::Drop);
  bool writeFile(const QString& path, const QByteArray& bytes);
  // The document becomes the picture as written: a save at fewer colours
  // shows what the file holds.
  void showSaved(const QByteArray& written);
  void reportError(int code, const QString& description);

  void pushRecentFile(const QString& path);
  void loadRecentFiles();
  void openRecent(int index);

  UiContext& ui_;
  QMainWindow* window_;
  QMenu* fileMenu_ = nullptr;
  QList<QAction*> recentItems_;
  RecentFiles recent_{};
  std::unique_ptr<SaveOptions> saveOptions_;
  QPointer<HotspotDialog> hotspot_;
  // The depth a save had before an opened image set its own.
  std::optional<int> depthBeforeOpen_;
};

}  // namespace quillet::ui
