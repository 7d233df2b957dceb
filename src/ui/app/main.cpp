#include <QApplication>
#include <QTimer>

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
    instance.sendToPrimary(app.arguments().mid(1));
    return 0;
  }

  quillet::platform::QtServices qt;
  quillet::ui::MainWindow window(qt.services(), quillet::platform::dataDir());
  quillet::ui::QuitAfterFirstPaint quitter;
  if (qEnvironmentVariableIsSet("QUILLET_EXIT_AFTER_FIRST_PAINT")) window.installEventFilter(&quitter);
  QObject::connect(&instance, &quillet::platform::SingleInstance::argumentsReceived, &window,
                   &quillet::ui::MainWindow::openHandedOver);
  if (!window.startUp(app.arguments().mid(1))) return 1;
  return app.exec();
}
