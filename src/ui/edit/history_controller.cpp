/*
 * Passes the Undo and Redo commands straight to the session's undo() and redo() through the
 * command router.
 */
#include "ui/edit/history_controller.h"

#include "core/session/editor_session.h"
#include "ui/app/command_router.h"

namespace quillet::ui {

HistoryController::HistoryController(UiContext& ui) : ui_(ui) {
  ui.router.add(Command::Undo, this, [this] { ui_.session.undo(); });
  ui.router.add(Command::Redo, this, [this] { ui_.session.redo(); });
}

}  // namespace quillet::ui
