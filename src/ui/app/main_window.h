#pragma once
#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <memory>

#include "ui/app/command_router.h"
#include "ui/app/session_signals.h"
#include "ui/app/ui_context.h"
#include "platform/services.h"
#include "core/session/editor_session.h"
#include "ui/shell/localization.h"
#include "core/shell/skin.h"

namespace quillet::ui {

struct MainForm;
class CanvasController;
class FileController;
class CursorController;
class EffectsController;
class HistoryController;
class SelectionController;
class ShellController;
class IconSizeController;
class IconSetController;
class XCursorController;
class LanguageController;
class PalettePanel;
class SkinPanel;
class TextDialog;
class TextToolController;
class TitleController;
class ToolController;

// The editor's main window (Form1): owns the session, the form and the
// controllers of each feature, and wires them together at start-up.
class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  MainWindow(platform::Services services, QString dataDir, QWidget* parent = nullptr);
  ~MainWindow() override;

  // Runs the start-up sequence. False when the program must end (the display
  // check failed, after telling the user).
  bool startUp(const QStringList& commandLine = {});
  // A file a second copy of the program was started with.
  void openHandedOver(const QStringList& args);

  EditorSession& session() { return session_; }
  const EditorSession& session() const { return session_; }
  const MainForm& form() const { return *form_; }
  CommandRouter& router() { return router_; }
  const Localization& texts() const { return texts_; }
  TextDialog* textDialog() const;
  SkinPanel* toolBar() const;
  SkinPanel* toolBox() const;
  XCursorController* xcursorExport() const { return xcursors_.get(); }

 signals:
  // A handed-over file waits for a modal dialog to close.
  void handOverDeferred();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  bool checkDisplay();
  void applySkin();

  platform::Services services_;
  QString dataDir_;
  // The session outlives every view that shows it: the views are deleted
  // first, in the destructor.
  EditorSession session_;
  SessionSignals events_;
  Localization texts_;
  Skin skin_;
  std::unique_ptr<MainForm> form_;
  CommandRouter router_;
  std::unique_ptr<UiContext> ui_;
  std::unique_ptr<LanguageController> language_;
  std::unique_ptr<TitleController> title_;
  std::unique_ptr<CanvasController> canvas_;
  std::unique_ptr<ToolController> tools_;
  std::unique_ptr<TextToolController> text_;
  std::unique_ptr<PalettePanel> palette_;
  std::unique_ptr<HistoryController> history_;
  std::unique_ptr<SelectionController> selection_;
  std::unique_ptr<EffectsController> effects_;
  std::unique_ptr<CursorController> cursors_;
  std::unique_ptr<IconSizeController> iconSize_;
  std::unique_ptr<FileController> files_;
  std::unique_ptr<IconSetController> iconSets_;
  std::unique_ptr<XCursorController> xcursors_;
  std::unique_ptr<ShellController> shell_;
};

}  // namespace quillet::ui
