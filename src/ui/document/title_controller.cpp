/*
 * Keeps the window caption, the title line and the path label in step with the document's path,
 * refreshing all three when the path or the program's texts change, since the untitled name comes
 * from the localized messages.
 */
#include "ui/document/title_controller.h"

#include <QLabel>
#include <QMainWindow>

#include "ui/app/main_form.h"
#include "ui/app/session_signals.h"
#include "core/session/editor_session.h"
#include "ui/shell/localization.h"

namespace quillet::ui {

TitleController::TitleController(UiContext& ui, QMainWindow* window) : ui_(ui), window_(window) {
  connect(&ui.events, &SessionSignals::documentPathChanged, this, &TitleController::show);
  connect(&ui.texts, &Localization::changed, this, &TitleController::show);
}

void TitleController::show() {
  const std::string& path = ui_.session.document().path();
  const QString untitled = ui_.texts.message(msg::Untitled);
  const std::string name = displayNameFor(path, untitled.toStdString());
  window_->setWindowTitle(QString::fromStdString(windowCaptionFor(name)));
  ui_.form.titleLine->setText(QString::fromStdString(name));
  // An empty path shows the localized untitled word rather than a blank label.
  ui_.form.pathLabel->setText(path.empty() ? untitled : QString::fromStdString(path));
}

}  // namespace quillet::ui
