/*
 * Starts the application: a second copy forwards its arguments to the running one and exits;
 * otherwise the main window is built, wired to receive arguments handed over later, started with
 * the command line and run until quit.
 */
#include <QApplication>
#include <QDir>
#include <QTimer>
#include <string>
#include <vector>

#include "core/io/file_paths.h"

#include "ui/app/main_window.h"
#include "ui/app/quit_after_first_paint.h"
#include "platform/app_paths.h"
#include "platform/qt/qt_services.h"
#include "platform/qt/single_instance.h"


int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  app.setApplicationName("Quillet");
  app.setOrganizationName("Quillet");

  // A second copy ends at once, handing its arguments to the first.
  quillet::platform::SingleInstance instance;
  if (!instance.tryBecomePrimary()) {
    std::vector<std::string> args;
    for (const QString& a : app.arguments().mid(1)) args.push_back(a.toStdString());
    QStringList sent;
    // The working folder is passed along with the arguments, since the primary copy runs in its
    // own folder.
    for (const std::string& a : quillet::handOverArguments(args, QDir::currentPath().toStdString()))
      sent << QString::fromStdString(a);
    instance.sendToPrimary(sent);
    return 0;
  }

  quillet::platform::QtServices qt;
  quillet::ui::MainWindow window(qt.services(), quillet::platform::dataDir());
  quillet::ui::QuitAfterFirstPaint quitter;
  if (qEnvironmentVariableIsSet("QUILLET_EXIT_AFTER_FIRST_PAINT")) window.installEventFilter(&quitter);
  QObject::connect(&instance, &quillet::platform::SingleInstance::argumentsReceived, &window,
                   &quillet::ui::MainWindow::openHandedOver);
  // A failed start-up ends with status 1 before the event loop runs.
  if (!window.startUp(app.arguments().mid(1))) return 1;
  return app.exec();
}
