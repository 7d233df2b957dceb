#pragma once
#include <QCursor>
#include <QMainWindow>
#include <QPointer>
#include <QString>

#include "document/document.h"
#include "edit/history.h"
#include "platform/services.h"
#include "shell/message_table.h"
#include "shell/profile_file.h"
#include "shell/skin.h"
#include "tools/commands.h"
#include "tools/shapes.h"

class QAction;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;

namespace quillet::ui {

class GridView;
class PreviewView;
class SkinPanel;
class TextDialog;

// The editor's main window (Form1): owns the one document and wires every
// control and command to the core.
class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  MainWindow(platform::Services services, QString dataDir, QWidget* parent = nullptr);
  ~MainWindow() override;

  // Runs the start-up sequence. False when the program must end (the display
  // check failed, after telling the user).
  bool startUp();

  const Document& document() const { return doc_; }
  const EditorState& state() const { return state_; }
  const History& history() const { return history_; }
  const GridPicture& gridPicture() const { return grid_; }
  const RubberBand& rubberBand() const { return band_; }
  const MessageTable& messageTable() const { return messageTable_; }
  QString message(int n) const;
  QString currentLanguage() const { return currentLanguage_; }
  QString languageFile() const { return languageFile_; }
  int saveBitDepth() const { return saveBitDepth_; }
  ColorRef leftColor() const;
  ColorRef rightColor() const;
  int textX() const { return textX_; }
  int textY() const { return textY_; }
  TextDialog* textDialog() const;

  // The chooser's entry `index` was picked by the user.
  void chooseLanguage(int index);
  // Marks the document edited (or not); every edit sets it.
  void setDocumentModified(bool modified) { doc_.documentModified = modified; }

  // Repaints the grid from the document (resizing first when asked).
  void MyPaint();
  // Runs a command the way a hot key or a skinned button does.
  void runCommand(Command command);
  // The main window's keyboard: every key reaches this before the control
  // with the focus (unless a menu item claims it).
  void HotKeys(int keyCode, int shift);
  // Sets the enabled state of a tool-bar button (the only ones that have one).
  void EnableSkinButt(const QString& buttonName, bool enabledState);
  SkinPanel* toolBar() const { return toolBar_; }
  SkinPanel* toolBox() const { return toolBox_; }

  void RecordState();
  void UndoStep();
  void RedoStep();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildControls();
  void buildMenus();
  QAction* addItem(QMenu* menu, const char* name, const QString& caption, const QKeySequence& shortcut = {});
  void addSeparator(QMenu* menu, const char* name);

  void fillLanguageChooser();
  void applyLanguage();
  // Each activation of a dialog: the current language's texts and the skin's look.
  void prepareDialog(QWidget* dialog, const char* section);
  void showTransparentText();
  void syncHistoryButtons();
  void refreshDocumentTexts();
  void showSizeText();
  void placePreviewFrame();
  bool checkDisplay();
  void loadSkin();
  void routeSkinClick(const QString& name);
  void skinToolTip(SkinPanel* panel, const QString& name);
  void editMenuOpened();
  bool menuClaims(int qtKey, Qt::KeyboardModifiers modifiers) const;

  // Tools.
  void selectTool(Command tool);
  void ShowCur(QPushButton* button);
  void gridDown(double x, double y, int button);
  void gridMove(double x, double y, int buttons);
  void gridUp(double x, double y, int button);
  void paintStrokeCells(const std::vector<PixelPos>& pixels, ColorRef c);
  void commitLineShape(double x, double y, int button);
  void commitRectShape(double x, double y, int button);
  void commitEllipseShape(int button);
  void textClick(double x, double y, int button);
  void drawText();
  void endEdit();

  // Palette.
  void paletteMouse(QWidget* swatch, QMouseEvent* event);
  void moreColors(int button);
  void changeTransparentColor();
  void setPaintColor(int button, ColorRef c);
  void showColorReadout(ColorRef c);

  void updateReadouts(double gridX, double gridY);
  void clearReadouts();

  platform::Services services_;
  QString dataDir_;

  Document doc_;
  EditorState state_;
  History history_;
  GridPicture grid_;
  RubberBand band_;
  MessageTable messageTable_;
  ProfileFile languageProfile_;
  Skin skin_;
  QString currentLanguage_;
  QString languageFile_;
  int saveBitDepth_ = 0;
  bool transparentColorChanged_ = false;
  ColorRef drawColor_ = 0;
  PixelPos lastStrokePixel_;
  double dragStartX_ = 0;
  double dragStartY_ = 0;
  int textX_ = 0;
  int textY_ = 0;
  bool morePressed_ = false;
  const void* lastKeyEvent_ = nullptr;
  QPointer<QWidget> lastKeyTarget_;

  QWidget* surface_ = nullptr;
  QLabel* txtTitle_ = nullptr;
  QLabel* lblPath_ = nullptr;
  QLineEdit* lblD_ = nullptr;
  QLineEdit* lblMsePos_ = nullptr;
  QPlainTextEdit* lblRGB_ = nullptr;
  QLabel* label5_ = nullptr;
  QFrame* shape3_ = nullptr;
  QLabel* shSelx1_ = nullptr;
  QLabel* shSelx2_ = nullptr;
  SkinPanel* toolBox_ = nullptr;
  SkinPanel* toolBar_ = nullptr;
  QGroupBox* frameBW_ = nullptr;
  QComboBox* cmbBW_ = nullptr;
  QComboBox* lstLang_ = nullptr;
  QWidget* picTransparent_ = nullptr;
  QWidget* picMseColor_ = nullptr;
  QWidget* picMseColorR_ = nullptr;
  QWidget* pic16Color_ = nullptr;
  QPushButton* cmdMore_ = nullptr;
  QPushButton* cmdUndo_ = nullptr;
  QPushButton* cmdRedo_ = nullptr;
  QMenu* editMenu_ = nullptr;
  QAction* undoItem_ = nullptr;
  QAction* redoItem_ = nullptr;
  GridView* gridView_ = nullptr;
  PreviewView* preview_ = nullptr;
  QPointer<TextDialog> textDialog_;
};

}  // namespace quillet::ui
