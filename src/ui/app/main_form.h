#pragma once
#include <QList>
#include <QPair>
#include <array>

#include "core/document/color.h"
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
  MainForm(QMainWindow* window, const EditorSession& session, ColorRef surfaceColor);

  QWidget* surface = nullptr;  // the bare window background
  QLabel* titleLine = nullptr;
  QLabel* pathLabel = nullptr;
  QLabel* sizeReadout = nullptr;
  QLabel* positionReadout = nullptr;
  QLabel* colorReadout = nullptr;
  QLabel* transparentCaption = nullptr;  // transparent colour text
  QFrame* previewFrame = nullptr;        // red frame behind the preview
  QLabel* markerOnWindow = nullptr;  // shSelx_1
  QLabel* markerInToolBox = nullptr;  // shSelx_2
  SkinPanel* toolBox = nullptr;
  SkinPanel* toolBar = nullptr;
  QGroupBox* brushWidthFrame = nullptr;
  QComboBox* brushWidthBox = nullptr;
  QComboBox* languageBox = nullptr;
  QFrame* transparentSwatch = nullptr;
  QFrame* leftColorSwatch = nullptr;
  QFrame* rightColorSwatch = nullptr;
  QFrame* paletteBox = nullptr;
  std::array<QFrame*, 16> swatches{};
  QPushButton* moreColorsButton = nullptr;
  QPushButton* changeTransparentButton = nullptr;
  GridView* grid = nullptr;
  PreviewView* preview = nullptr;
  QMenu* editMenu = nullptr;
  QMenu* popup = nullptr;

  // Every menu item that runs a command (the pop-up's too).
  QList<QPair<Command, QAction*>> commandActions;

  // The hidden tool button a tool's marker bars frame, by its name.
  QPushButton* toolButton(const char* name) const;

 private:
  void buildControls(QMainWindow* window, const EditorSession& session, ColorRef surfaceColor);
  void buildFrame(QMainWindow* window, ColorRef surfaceColor);
  void buildDrawingArea(const EditorSession& session);
  void buildColors(const EditorSession& session);
  void buildLanguageChooser();
  void buildHiddenButtons();
  void setTabOrder();
  void buildMenus(QMainWindow* window);
  QList<QPushButton*> hiddenButtons_;
};

}  // namespace quillet::ui
