/*
 * Turns a click of the text tool into a one-bit text stamp. On the session's text request it shows
 * one kept TextDialog, renders the accepted text into a glyph mask, and hands that mask, or
 * nothing, to the session's finishText.
 */
#include "ui/tools/text_tool_controller.h"

#include <QFontMetrics>
#include <QImage>
#include <QLineEdit>
#include <QPainter>

#include "ui/app/form_widgets.h"
#include "ui/app/session_signals.h"
#include "core/session/editor_session.h"
#include "ui/shell/dialog_look.h"
#include "ui/tools/text_dialog.h"

namespace quillet::ui {

namespace {

// The glyphs of `text` without smoothing: mask bytes of 1 are glyph pixels.
TextStamp renderText(const QString& text, QFont font, const QColor& color) {
  font.setStyleStrategy(QFont::NoAntialias);
  const QFontMetrics metrics(font);
  // maxWidth() leaves room for glyphs that reach past their advance, and neither side is less than
  // 1, so the image is never empty.
  const int w = std::max(1, metrics.horizontalAdvance(text) + metrics.maxWidth());
  const int h = std::max(1, metrics.height());
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(Qt::black);
  {
    QPainter p(&image);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    p.setFont(font);
    p.setPen(Qt::white);
    // The baseline is at the ascent, so the tops of the glyphs meet the image's top row.
    p.drawText(0, metrics.ascent(), text);
  }
  TextStamp stamp;
  stamp.width = w;
  stamp.height = h;
  stamp.color = fromQColor(color);
  stamp.mask.resize(static_cast<std::size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    // The glyphs are white on black, so the red channel alone tells glyph from background.
    for (int x = 0; x < w; ++x) stamp.mask[static_cast<std::size_t>(y) * w + x] = qRed(line[x]) > 127;
  }
  return stamp;
}

}  // namespace

TextToolController::TextToolController(UiContext& ui, QWidget* dialogOwner)
    : ui_(ui), owner_(dialogOwner) {
  // Queued: the click's own events finish before the dialog takes over.
  connect(&ui.events, &SessionSignals::textRequested, this, &TextToolController::askForText, Qt::QueuedConnection);
}

void TextToolController::askForText() {
  const auto* placement = std::get_if<drag::TextPlacement>(&ui_.session.dragState());
  // No dialog is shown unless the drag state is a text placement.
  if (!placement) return;
  // The dialog is built once and kept, so its font and colour stay between clicks.
  if (!dialog_) dialog_ = new TextDialog(ui_.services.fonts, owner_);
  dialog_->setTextColor(toQColor(placement->color));
  prepareDialog(dialog_, "Form4", ui_.texts, ui_.skin);
  dialog_->prepare();
  dialog_->exec();
  std::optional<TextStamp> stamp;
  // dialog_ is tested again because the QPointer turns null if the dialog is deleted while exec()
  // runs.
  if (dialog_ && dialog_->accepted() && !dialog_->textBox()->text().isEmpty())
    stamp = renderText(dialog_->textBox()->text(), dialog_->textBox()->font(), dialog_->textColor());
  // The close box ends the dialog's life: the next click starts it afresh.
  if (dialog_ && dialog_->closedByUser()) delete dialog_;
  // This line is reached on every path after exec(). The stamp is empty when the dialog was
  // cancelled, closed, left blank or deleted.
  ui_.session.finishText(stamp);
}

void TextToolController::closeDialog() {
  if (!dialog_) return;
  dialog_->close();
  // The QPointer becomes null, so the next askForText builds a new dialog.
  delete dialog_;
}

}  // namespace quillet::ui
