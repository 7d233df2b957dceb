#pragma once
#include <QObject>
#include <QPointer>

#include "ui/app/ui_context.h"
#include "ui/document/icon_size_dialog.h"

namespace quillet::ui {

// "Icon Size": asks for a new size and stretches the image to it. The
// dialog is kept hidden between uses, so it keeps its last choice.
class IconSizeController : public QObject {
  Q_OBJECT
 public:
  IconSizeController(UiContext& ui, QWidget* dialogOwner);
  ~IconSizeController() override;

  IconSizeDialog* dialog() const { return dialog_; }
  // Shutdown: a closed dialog starts afresh at its next use.
  void closeDialog();

 private:
  void askForSize();

  UiContext& ui_;
  QWidget* owner_;
  QPointer<IconSizeDialog> dialog_;
};

}  // namespace quillet::ui
