/*
 * Registers two router commands that each open a modal dialog over the main window, built on the
 * stack and run to completion. The builder is given the open document's width and height as its
 * size.
 */
#include "ui/cursor/cursor_controller.h"

#include "core/session/editor_session.h"
#include "ui/app/command_router.h"
#include "ui/cursor/ani_builder_dialog.h"
#include "ui/cursor/ani_viewer_dialog.h"

namespace quillet::ui {

CursorController::CursorController(UiContext& ui, QWidget* window) : ui_(ui), window_(window) {
  ui.router.add(Command::CreateAnimatedCursor, this, [this] {
    AniBuilderDialog builder(ui_.services, ui_.texts, ui_.skin, window_);
    const Document& doc = ui_.session.document();
    builder.run(QSize(doc.width(), doc.height()));
  });
  ui.router.add(Command::ViewAnimatedCursor, this, [this] {
    AniViewerDialog viewer(ui_.services, ui_.texts, ui_.skin, window_);
    viewer.run();
  });
}

}  // namespace quillet::ui
