#pragma once
#include <QObject>
#include <QPointer>

#include "ui/app/ui_context.h"
#include "ui/tools/text_dialog.h"

namespace quillet::ui {

// The text tool's dialog: a click of the tool asks the session for text;
// this shows "Text Editing" and hands the rendered glyphs back.
class TextToolController : public QObject {
  Q_OBJECT
 public:
  explicit TextToolController(UiContext& ui, QWidget* dialogOwner);

  TextDialog* dialog() const { return dialog_; }
  // Shutdown: a closed dialog starts afresh at its next use.
  void closeDialog();

 private:
  void askForText();

  UiContext& ui_;
  QWidget* owner_;
  QPointer<TextDialog> dialog_;
};

}  // namespace quillet::ui
