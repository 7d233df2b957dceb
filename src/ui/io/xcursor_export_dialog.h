#pragma once
#include <QDialog>
#include <QString>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace quillet {
struct Skin;
}

namespace quillet::ui {

class Localization;

// Whether a theme or cursor name can stand as one part of a path: not empty,
// no '/', not "." or "..", no NUL.
bool validXCursorPathPart(const QString& name);

struct XCursorExportChoice {
  QString theme;
  QString cursorName;
  bool install = true;  // false: save the file where the user chooses
};

// "Export as X Cursor..." (frmXCursor): the theme and the cursor's name, and
// whether to install it into the user's cursor themes or save the file. OK
// stays disabled while a name cannot be a path part (the theme counts only
// when installing).
class XCursorExportDialog : public QDialog {
  Q_OBJECT
 public:
  XCursorExportDialog(const Localization& texts, const Skin& skin, QWidget* owner = nullptr);

  // Modal: the choice, or nothing when cancelled. Starts from the last
  // choice, with `cursorName` proposed for the cursor.
  std::optional<XCursorExportChoice> ask(const QString& cursorName);

 private:
  void updateOk();
  void ok();

  const Localization& texts_;
  const Skin& skin_;
  QLineEdit* themeEdit_;
  QLineEdit* nameEdit_;
  QRadioButton* installOption_;
  QRadioButton* saveOption_;
  QPushButton* okButton_;
  std::optional<XCursorExportChoice> chosen_;
};

}  // namespace quillet::ui
