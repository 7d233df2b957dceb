/*
 * Handles the Associate, Help and About commands, which the constructor registers with the command
 * router, all working through the shared UI context. Associating asks a yes/no question first and
 * shows any non-empty failure text as an error. Help picks a page under the data folder by
 * language, falling back to the default language, and passes its absolute file URL to the help
 * service. About shows a modal dialog that lives on the stack until it closes.
 */
#include "ui/shell/shell_controller.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include "core/shell/language.h"
#include "core/shell/message_table.h"
#include "core/tools/commands.h"
#include "ui/app/command_router.h"
#include "ui/app/program_title.h"
#include "ui/shell/about_dialog.h"
#include "ui/shell/localization.h"

namespace quillet::ui {

ShellController::ShellController(UiContext& ui, QWidget* window, QString dataDir)
    : ui_(ui), window_(window), dataDir_(std::move(dataDir)) {
  ui.router.add(Command::Associate, this, [this] { associate(); });
  ui.router.add(Command::Help, this, [this] { showHelp(); });
  ui.router.add(Command::About, this, [this] { showAbout(); });
}

void ShellController::associate() {
  const platform::Answer answer =
      ui_.services.messages->show(window_, ui_.texts.message(msg::AssociateQuestion),
                                  ui_.texts.message(msg::AssociateTitle), platform::Buttons::YesNo,
                                  platform::Icon::Question);
  if (answer != platform::Answer::Yes) return;
  const QString failure = ui_.services.association->associate(QCoreApplication::applicationFilePath());
  if (!failure.isEmpty()) showError("Error:icon files cannot be associated with the program: " + failure);
}

QString ShellController::helpPage() const {
  auto pageOf = [this](const QString& language) { return dataDir_ + "/help/" + language + "/index.html"; };
  // A language's name is a file name; one that would reach out of the help
  // folder has no page of its own.
  const QString language = ui_.texts.language();
  // Empty names, names with '/', '.' and '..' are refused, so a language named '..' gets the
  // default language's page rather than dataDir/help/../index.html.
  const bool plainName = !language.isEmpty() && !language.contains('/') && language != "." && language != "..";
  const QString own = pageOf(plainName ? language : QString(kDefaultLanguage));
  if (QFileInfo(own).isFile()) return own;
  const QString english = pageOf(kDefaultLanguage);
  // When neither page exists, the language's own path is returned, so the error names the page
  // looked for first.
  return QFileInfo(english).isFile() ? english : own;
}

void ShellController::showHelp() {
  const QString page = helpPage();
  // A missing file is reported without calling the help service, and a false return from the
  // service is reported the same way.
  if (!QFileInfo(page).isFile() || !ui_.services.help->open(QUrl::fromLocalFile(QFileInfo(page).absoluteFilePath())))
    showError("Error:the help cannot be opened: " + QDir::toNativeSeparators(page));
}

void ShellController::showAbout() {
  AboutDialog dialog(ui_.texts, ui_.skin, window_);
  dialog.run();
}

void ShellController::showError(const QString& text) {
  ui_.services.messages->show(window_, text, kProgramTitle, platform::Buttons::Ok, platform::Icon::Critical);
}

}  // namespace quillet::ui
