// A plain Qt Widgets window shaped like the editor's main window, with none of
// the editor's work behind it: the yardstick the editor's start-up is timed
// against. With QUILLET_EXIT_AFTER_FIRST_PAINT set it quits after its first
// paint, exactly as the editor does.
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>

#include "ui/app/quit_after_first_paint.h"

namespace {

constexpr int kClientWidth = 562;
constexpr int kClientHeight = 480;

void buildSurface(QWidget* surface) {
  surface->setFixedSize(kClientWidth, kClientHeight);
  QFont font = surface->font();
  font.setPixelSize(11);
  surface->setFont(font);

  // 30 labels, 29 buttons and a combo: about as many plain children as the
  // editor's window holds.
  for (int i = 0; i < 30; ++i) {
    auto* label = new QLabel(QString("Label %1").arg(i), surface);
    label->setGeometry(10 + (i % 5) * 90, 10 + (i / 5) * 22, 85, 20);
  }
  for (int i = 0; i < 29; ++i) {
    auto* button = new QPushButton(QString("B%1").arg(i), surface);
    button->setGeometry(10 + (i % 6) * 60, 160 + (i / 6) * 30, 56, 26);
  }
  auto* combo = new QComboBox(surface);
  combo->addItems({"One", "Two", "Three", "Four"});
  combo->setGeometry(10, 320, 120, 24);
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  app.setApplicationName("QuilletBareWindow");

  QMainWindow window;
  window.setWindowTitle("Bare window");
  auto* surface = new QWidget(&window);
  buildSurface(surface);
  window.setCentralWidget(surface);
  for (const char* title : {"&File", "E&dit", "&Effects", "&Animated", "&Help"}) {
    QMenu* menu = window.menuBar()->addMenu(title);
    menu->addAction("Item");
  }
  window.setFixedSize(window.sizeHint());

  quillet::ui::QuitAfterFirstPaint quitter;
  if (qEnvironmentVariableIsSet("QUILLET_EXIT_AFTER_FIRST_PAINT")) window.installEventFilter(&quitter);
  window.show();
  return app.exec();
}
