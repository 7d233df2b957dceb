#include "ui/edit/history_controller.h"

#include <QPushButton>

#include "ui/app/command_router.h"
#include "ui/app/main_form.h"
#include "ui/app/session_signals.h"
#include "ui/document/grid_view.h"
#include "core/session/editor_session.h"

namespace quillet::ui {

HistoryController::HistoryController(UiContext& ui) : ui_(ui) {
  ui.router.add(Command::Undo, this, [this] { ui_.session.undo(); });
  ui.router.add(Command::Redo, this, [this] { ui_.session.redo(); });
  // The hidden buttons: a click steps and hands the keys to the grid.
  connect(ui.form.cmdUndo, &QPushButton::clicked, this, [this] {
    ui_.router.run(Command::Undo);
    ui_.form.grid->setFocus();
  });
  connect(ui.form.cmdRedo, &QPushButton::clicked, this, [this] {
    ui_.router.run(Command::Redo);
    ui_.form.grid->setFocus();
  });
  connect(&ui.events, &SessionSignals::commandStatesChangedSignal, this, &HistoryController::showAvailability);
  showAvailability();
}

void HistoryController::showAvailability() {
  ui_.form.cmdUndo->setVisible(ui_.session.isAvailable(Command::Undo));
  ui_.form.cmdRedo->setVisible(ui_.session.isAvailable(Command::Redo));
}

}  // namespace quillet::ui
