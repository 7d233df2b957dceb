#pragma once
#include <QMainWindow>
#include <QString>

#include "document/document.h"
#include "platform/services.h"
#include "shell/message_table.h"
#include "shell/profile_file.h"

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;

namespace quillet::ui {

class GridView;
class PreviewView;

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
  const GridPicture& gridPicture() const { return grid_; }
  const MessageTable& messageTable() const { return messageTable_; }
  QString message(int n) const;
  QString currentLanguage() const { return currentLanguage_; }
  QString languageFile() const { return languageFile_; }
  int saveBitDepth() const { return saveBitDepth_; }

  // The chooser's entry `index` was picked by the user.
  void chooseLanguage(int index);
  // Marks the document edited (or not); every edit sets it.
  void setDocumentModified(bool modified) { doc_.documentModified = modified; }

  // Repaints the grid from the document (resizing first when asked).
  void MyPaint();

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
  void refreshDocumentTexts();
  void showSizeText();
  void placePreviewFrame();
  bool checkDisplay();
  void selectPencil();
  void ShowCur(QPushButton* button);

  void updateReadouts(double gridX, double gridY);
  void clearReadouts();

  platform::Services services_;
  QString dataDir_;

  Document doc_;
  EditorState state_;
  GridPicture grid_;
  MessageTable messageTable_;
  QString currentLanguage_;
  QString languageFile_;
  int saveBitDepth_ = 0;
  bool transparentColorChanged_ = false;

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
  QFrame* toolBox_ = nullptr;
  QComboBox* cmbBW_ = nullptr;
  QComboBox* lstLang_ = nullptr;
  QWidget* picTransparent_ = nullptr;
  QPushButton* cmdPencil_ = nullptr;
  GridView* gridView_ = nullptr;
  PreviewView* preview_ = nullptr;
};

}  // namespace quillet::ui
