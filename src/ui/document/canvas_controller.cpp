/*
 * Wires the grid view to the editor session in both directions. Grid mouse events and keys go to
 * the session and its keyboard cursor. Session signals come back as repaints of the grid and the
 * preview, either whole or by cell range, and as new readouts, size text and cell cursor outline.
 * A language change rewrites every text this controller sets. A mouse move over the bare window
 * surface clears the readouts through the event filter.
 */
#include "ui/document/canvas_controller.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>

#include "ui/app/keys.h"
#include "ui/app/main_form.h"
#include "ui/app/session_signals.h"
#include "ui/document/grid_view.h"
#include "ui/document/preview_view.h"
#include "ui/document/readouts.h"
#include "core/session/editor_session.h"

namespace quillet::ui {

CanvasController::CanvasController(UiContext& ui) : ui_(ui) {
  EditorSession& session = ui.session;
  GridView* grid = ui.form.grid;
  KeyboardCursor& keys = session.keyboard();
  connect(grid, &GridView::mousePressedOnGrid, this, [this, &session, &keys](double x, double y, Qt::MouseButton b) {
    // The keys give way to the mouse before the press. Afterwards the keyboard cursor jumps to the
    // pressed cell, so the keys carry on from there.
    keys.yieldToMouse();
    session.press(x, y, mouseButtonNumber(b));
    keys.placeAtGrid(x, y);
    showCellCursor();
  });
  // While the keys hold a press or a shape, the mouse's moves and release
  // are not the drag's: the keys end what they started.
  connect(grid, &GridView::mouseMovedOnGrid, this, [&session, &keys](double x, double y, Qt::MouseButtons b) {
    if (!keys.busy()) session.move(x, y, mouseButtonsNumber(b));
  });
  connect(grid, &GridView::mouseReleasedOnGrid, this, [this, &session, &keys](double x, double y, Qt::MouseButton b) {
    if (keys.busy()) return;
    session.release(x, y, mouseButtonNumber(b));
    keys.placeAtGrid(x, y);
    showCellCursor();
  });
  // Returns whether the keyboard cursor took the key; the grid passes any key it does not take on
  // to the widget.
  grid->setKeyHandler([this, &keys](GridKey key, bool down, bool shift, bool ctrl, bool autoRepeat) {
    const bool handled = down ? keys.keyDown(key, shift, ctrl, autoRepeat) : keys.keyUp(key, autoRepeat);
    if (handled) showCellCursor();
    return handled;
  });
  connect(grid, &GridView::focusEntered, this, [this, &keys](bool byKeyboard) {
    // Tabbing onto the grid tells where the keys will act.
    if (byKeyboard) keys.showReadouts();
    showCellCursor();
  });
  // comingBack is true when the focus went to a popup or another window, as opposed to being moved
  // away within this window.
  connect(grid, &GridView::focusLeft, this, [&keys](bool comingBack) { keys.focusLost(comingBack); });

  connect(&ui.events, &SessionSignals::cellsChanged, this, &CanvasController::repaintCells);
  connect(&ui.events, &SessionSignals::gridChanged, this, &CanvasController::repaintAll);
  connect(&ui.events, &SessionSignals::sizeChanged, this, &CanvasController::followSize);
  // The rubber band is drawn in the grid's own paint, so a plain update redraws it.
  connect(&ui.events, &SessionSignals::rubberBandChanged, grid, qOverload<>(&QWidget::update));
  connect(&ui.events, &SessionSignals::readoutsChanged, this, &CanvasController::showReadouts);
  connect(&ui.texts, &Localization::changed, this, [this] {
    showSizeText();
    showReadouts();
    showCellCursor();
  });

  // The bare window background empties the readouts.
  ui.form.surface->installEventFilter(this);
  // Runs once now so that the preview size, its frame, the size text and the cell cursor match the
  // document before any signal arrives.
  followSize();
}

void CanvasController::repaintCells(int left, int top, int right, int bottom) {
  const Document& doc = ui_.session.document();
  // The cell range becomes a device rectangle widened by one pixel, so the grid lines around the
  // cells are redrawn as well.
  ui_.form.grid->update(ui_.form.grid->cellsRect(left, top, right, bottom, doc.cellWidth(), doc.cellHeight()));
  // The same cell indexes are passed as preview pixels, with the right and bottom edges included.
  ui_.form.preview->update(QRect(QPoint(left, top), QPoint(right, bottom)));
}

void CanvasController::repaintAll() {
  ui_.form.grid->update();
  ui_.form.preview->update();
}

void CanvasController::followSize() {
  PreviewView* preview = ui_.form.preview;
  preview->syncSize();
  // The red frame stands two pixels out from the preview on every side.
  ui_.form.previewFrame->setGeometry(preview->geometry().adjusted(-2, -2, 2, 2));
  showSizeText();
  showCellCursor();
}

void CanvasController::showCellCursor() {
  const Document& doc = ui_.session.document();
  const PixelPos at = ui_.session.keyboard().cell();
  GridView* grid = ui_.form.grid;
  // One pixel out from the grid lines around the cell.
  const QRect outline = grid->cellsRect(at.x, at.y, at.x, at.y, doc.cellWidth(), doc.cellHeight());
  grid->setCellCursor(outline,
                      ui_.texts.text("Form1", "picContainer.Cell", "Cell %1, %2").arg(at.x + 1).arg(at.y + 1));
}

void CanvasController::showSizeText() {
  const Document& doc = ui_.session.document();
  const MessageTable& m = ui_.texts.messages();
  ui_.form.sizeReadout->setText(
      QString::fromStdString(sizeText(doc.width(), doc.height(), m.text(msg::WidthWord), m.text(msg::HeightWord))));
  ui_.form.grid->setSpokenName(
      ui_.texts.text("Form1", "picContainer.Name", "Grid, %1 x %2").arg(doc.width()).arg(doc.height()));
}

void CanvasController::showReadouts() {
  const Readouts& r = ui_.session.readouts();
  // When the readouts are hidden, both boxes are emptied rather than left showing the last
  // position.
  if (!r.shown) {
    ui_.form.positionReadout->clear();
    ui_.form.colorReadout->clear();
    return;
  }
  const Document& doc = ui_.session.document();
  ui_.form.positionReadout->setText(QString::fromStdString(positionReadoutText(
      r.gridX, r.gridY, doc.cellWidth(), doc.cellHeight(), ui_.texts.messages().text(msg::PositionWords))));
  showColorReadout(ui_.form.colorReadout, r.color, ui_.texts, r.alpha);
}

bool CanvasController::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ui_.form.surface && event->type() == QEvent::MouseMove) ui_.session.clearReadouts();
  // Returning false lets the surface still handle the move itself.
  return false;
}

}  // namespace quillet::ui
