#pragma once
#include <QObject>
#include <QPointer>
#include <QString>

#include "ui/app/ui_context.h"
#include "ui/io/xcursor_export_dialog.h"

class QWidget;

namespace quillet::ui {

// "Export as X Cursor...": a cursor or animated cursor file to convert, then
// the theme and cursor name, then either an install into
// ~/.icons/<theme>/cursors/<name> (with the theme's index.theme, so the
// desktop's settings list it) or a file saved where the user chooses.
class XCursorController : public QObject {
  Q_OBJECT
 public:
  XCursorController(UiContext& ui, QWidget* dialogOwner);
  ~XCursorController() override;

  // The folder whose .icons the cursor is installed into; the user's home
  // unless a test gives another.
  void setHomeFolder(const QString& folder) { home_ = folder; }
  XCursorExportDialog* dialog() const { return dialog_; }

 private:
  void exportCursor();
  void report(int code, const QString& description);
  bool write(const QString& path, const QByteArray& bytes);

  UiContext& ui_;
  QWidget* owner_;
  QString home_;
  QPointer<XCursorExportDialog> dialog_;
};

}  // namespace quillet::ui
