/*
 * Ties the Icon Size command to a dialog that is built on first use and kept afterwards; a chosen
 * size resizes the session's image, and a cancel leaves it as it was.
 */
#include "ui/document/icon_size_controller.h"

#include "core/session/editor_session.h"
#include "ui/app/command_router.h"

namespace quillet::ui {

IconSizeController::IconSizeController(UiContext& ui, QWidget* dialogOwner) : ui_(ui), owner_(dialogOwner) {
  ui.router.add(Command::IconSize, this, [this] { askForSize(); });
}

// The dialog reads the language and the skin, which go with the window.
IconSizeController::~IconSizeController() { delete dialog_; }

void IconSizeController::askForSize() {
  // The dialog is built only when missing, so later calls reuse it along with its last choice.
  if (!dialog_) dialog_ = new IconSizeDialog(ui_.services.messages, ui_.texts, ui_.skin, owner_);
  const std::optional<IconSize> size = dialog_->ask();
  if (size) ui_.session.resizeImage(size->width, size->height);
}

void IconSizeController::closeDialog() {
  if (!dialog_) return;
  dialog_->close();
  // Deleting the dialog nulls the QPointer, so the next askForSize builds a fresh dialog.
  delete dialog_;
}

}  // namespace quillet::ui
