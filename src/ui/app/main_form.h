#pragma once
#include <QList>
#include <QPair>
#include <array>

#include "core/tools/commands.h"

class QAction;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QMainWindow;
class QMenu;
class QPushButton;
class QWidget;

namespace quillet {
class EditorSession;
}

namespace quillet::ui {

class GridView;
class PreviewView;
class SkinPanel;

// The main window's controls and menus at the places of its layout, with
// the object names the language files address. It holds no behaviour.
struct MainForm {
  MainForm(QMainWindow* window, const EditorSession& session);

  QWidget* surface = nullptr;  // the bare window background
  QLabel* txtTitle = nullptr;
  QLabel* lblPath = nullptr;
  QLabel* lblD = nullptr;
  QLabel* lblMsePos = nullptr;
  QLabel* lblRGB = nullptr;
  QLabel* label5 = nullptr;  // transparent colour text
  QFrame* shape3 = nullptr;  // red frame behind the preview
  QLabel* markerOnWindow = nullptr;  // shSelx_1
  QLabel* markerInToolBox = nullptr;  // shSelx_2
  SkinPanel* toolBox = nullptr;
  SkinPanel* toolBar = nullptr;
  QGroupBox* frameBW = nullptr;
  QComboBox* cmbBW = nullptr;
  QComboBox* lstLang = nullptr;
  QFrame* picTransparent = nullptr;
  QFrame* picMseColor = nullptr;
  QFrame* picMseColorR = nullptr;
  QFrame* pic16Color = nullptr;
  std::array<QFrame*, 16> swatches{};
  QPushButton* cmdMore = nullptr;
  QPushButton* cmdChangeTC = nullptr;
  QPushButton* cmdUndo = nullptr;
  QPushButton* cmdRedo = nullptr;
  GridView* grid = nullptr;
  PreviewView* preview = nullptr;
  QMenu* editMenu = nullptr;
  QMenu* popup = nullptr;

  // Every menu item that runs a command (the pop-up's too).
  QList<QPair<Command, QAction*>> commandActions;

  // The hidden tool button a tool's marker bars frame, by its name.
  QPushButton* toolButton(const char* name) const;

 private:
  void buildControls(QMainWindow* window, const EditorSession& session);
  void buildMenus(QMainWindow* window);
  QList<QPushButton*> hiddenButtons_;
};

}  // namespace quillet::ui
