#include "ui/edit/selection_controller.h"

#include <QCursor>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <cstddef>
#include <utility>
#include <vector>

#include "core/session/editor_session.h"
#include "platform/picture_loader.h"
#include "ui/app/command_router.h"
#include "ui/app/main_form.h"
#include "ui/app/program_title.h"
#include "ui/app/session_signals.h"
#include "ui/document/grid_view.h"
#include "ui/document/picture_raster.h"
#include "ui/import/import_window.h"
#include "ui/shell/localization.h"

namespace quillet::ui {

namespace {

QRectF toQt(const GridRect& r) { return {r.left, r.top, r.width, r.height}; }

// The block as a picture: its transparent pixels let the grid show through,
// and partly transparent ones look as they will once dropped.
QImage blockPicture(const drag::FloatingBlock& floating) {
  const ImageRaster& b = floating.block;
  QImage out(b.width(), b.height(), QImage::Format_ARGB32);
  for (int y = 0; y < b.height(); ++y)
    for (int x = 0; x < b.width(); ++x) {
      const auto c = static_cast<ColorRef>(b.point(x, y));
      out.setPixel(x, y, c == floating.transparent ? 0u : toDisplayRgb(blendedOver(c, floating.transparent)));
    }
  return out;
}

}  // namespace

SelectionController::SelectionController(UiContext& ui, QWidget* window) : ui_(ui), window_(window) {
  EditorSession& session = ui.session;
  ui.router.add(Command::Cut, this, [this] { cut(); });
  ui.router.add(Command::Copy, this, [this] { copy(); });
  ui.router.add(Command::Paste, this, [this] { paste(); });
  ui.router.add(Command::Delete, this, [&session] { session.deleteSelection(); });
  ui.router.add(Command::CancelSelect, this, [&session] { session.hideSelection(); });
  ui.router.add(Command::ClearClipboard, this, [this] { clearClipboard(); });
  ui.router.add(Command::SelectAll, this, [&session] { session.selectAll(); });

  connect(&ui.events, &SessionSignals::selectionChanged, this, &SelectionController::showSelection);
  // Queued, as the text tool's dialog is: the click that asked for them
  // returns from the session before a message box or the menu runs its own
  // loop, and the menu's Cut or Delete then calls a session at rest.
  connect(&ui.events, &SessionSignals::messageRequested, this, &SelectionController::showMessage, Qt::QueuedConnection);
  connect(
      &ui.events, &SessionSignals::selectionMenuRequested, this, [this] { ui_.form.popup->exec(QCursor::pos()); },
      Qt::QueuedConnection);
  // The hand pointer over a floating block stays until a tool sets another.
  connect(ui.form.grid, &GridView::mouseMovedOnGrid, this, [this](double x, double y) {
    if (ui_.session.pointerOverFloatingBlock(x, y)) ui_.form.grid->setCursor(Qt::OpenHandCursor);
  });

  marqueeTimer_.setObjectName("Timer1");
  marqueeTimer_.setInterval(500);
  connect(&marqueeTimer_, &QTimer::timeout, this, [this] {
    dashDot_ = !dashDot_;
    showSelection();
  });

  // Paste follows the clipboard as other programs change it, and whenever
  // the pointer crosses the bare window.
  ui.services.clipboard->watch(this, [this] { followClipboard(); });
  ui.form.surface->installEventFilter(this);
  followClipboard();
}

void SelectionController::followClipboard() { ui_.session.setClipboardHasImage(ui_.services.clipboard->hasImage()); }

bool SelectionController::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ui_.form.surface && event->type() == QEvent::MouseMove) followClipboard();
  return false;
}

void SelectionController::showSelection() {
  const EditorSession& session = ui_.session;
  const auto marquee = session.marquee();
  if (marquee && !marqueeTimer_.isActive()) marqueeTimer_.start();
  if (!marquee) marqueeTimer_.stop();
  ui_.form.grid->setMarquee(marquee ? std::optional<QRectF>(toQt(*marquee)) : std::nullopt, dashDot_);
  if (const auto* floating = session.floatingBlock()) {
    const PixelPos cell = session.floatingBlockCell();
    const Document& doc = session.document();
    const QRectF area(double(cell.x) * doc.cellWidth(), double(cell.y) * doc.cellHeight(),
                      double(floating->block.width()) * doc.cellWidth(),
                      double(floating->block.height()) * doc.cellHeight());
    ui_.form.grid->setFloatingBlock(blockPicture(*floating), area);
  } else {
    ui_.form.grid->setFloatingBlock(QImage(), {});
  }
}

void SelectionController::showMessage(int messageId) {
  ui_.services.messages->show(window_, ui_.texts.message(messageId), kProgramTitle, platform::Buttons::Ok,
                              platform::Icon::None);
}

void SelectionController::copy() {
  const ColorRef transparent = ui_.session.document().transparentColor();
  if (const auto picture = ui_.session.copySelection())
    ui_.services.clipboard->setImage(pictureWithAlphaFromRaster(*picture, transparent));
}

void SelectionController::cut() {
  const ColorRef transparent = ui_.session.document().transparentColor();
  if (const auto picture = ui_.session.cutSelection())
    ui_.services.clipboard->setImage(pictureWithAlphaFromRaster(*picture, transparent));
}

void SelectionController::paste() {
  QImage picture = ui_.services.clipboard->image();
  if (platform::pictureIsTooLarge(picture.size())) {
    ui_.services.messages->show(window_, platform::pictureTooLargeText(picture.size()), kProgramTitle,
                                platform::Buttons::Ok, platform::Icon::Warning);
    return;
  }
  if (picture.isNull() && ui_.services.clipboard->hasImage()) {
    // There is a picture, but the toolkit would not decode it (too large, or
    // damaged): say so rather than do nothing.
    ui_.services.messages->show(window_,
                                "The picture on the clipboard cannot be pasted: it is too large or cannot be read.",
                                kProgramTitle, platform::Buttons::Ok, platform::Icon::Warning);
    return;
  }
  const Document& doc = ui_.session.document();
  const ColorRef transparent = doc.transparentColor();
  std::optional<ImageRaster> block;
  if (!picture.isNull()) {
    if (picture.width() > doc.width() || picture.height() > doc.height()) {
      // Larger than the image: the user picks an area and it is scaled down.
      ImportWindow import(ui_.services.messages, ui_.texts, ui_.skin, window_);
      // Moved in: the import works on the clipboard's one decoded buffer.
      block = import.choose(std::move(picture), {doc.width(), doc.height()}, transparent);
    } else {
      block = rasterFromPicture(picture, transparent);
    }
  }
  ui_.session.paste(block);
}

void SelectionController::clearClipboard() {
  ui_.services.clipboard->clear();
  followClipboard();
}

}  // namespace quillet::ui
