#pragma once
// A started main window over the platform's test doubles, driven in pixels
// of the document: shared by the widget tests that draw.
#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "ui/app/main_window.h"
#include "ui/document/grid_view.h"
#include "platform/testing/fakes.h"
#include "ui/tools/text_dialog.h"
#include "dialog_driver.h"

namespace quillet::ui::testing {

inline const QString kShippedData = QStringLiteral(QUILLET_SOURCE_DIR "/data");

struct Editor {
  explicit Editor(QString dataDir = kShippedData) {
    window = std::make_unique<MainWindow>(fakes.services(), dataDir);
    ok = window->startUp() && QTest::qWaitForWindowExposed(window.get());
    grid = window->findChild<GridView*>("picContainer");
  }
  // Device point at the centre of a pixel's cell.
  QPoint cell(int px, int py) const {
    const Document& d = window->session().document();
    return grid->toDevice((px + 0.5) * d.cellWidth(), (py + 0.5) * d.cellHeight());
  }
  void press(int px, int py, Qt::MouseButton b = Qt::LeftButton) { QTest::mousePress(grid, b, {}, cell(px, py)); }
  void move(int px, int py) { QTest::mouseMove(grid, cell(px, py)); }
  void release(int px, int py, Qt::MouseButton b = Qt::LeftButton) { QTest::mouseRelease(grid, b, {}, cell(px, py)); }
  void click(int px, int py, Qt::MouseButton b = Qt::LeftButton) {
    press(px, py, b);
    release(px, py, b);
  }
  void drag(QPoint from, QPoint to, Qt::MouseButton b = Qt::LeftButton) {
    press(from.x(), from.y(), b);
    move(to.x(), to.y());
    release(to.x(), to.y(), b);
  }
  // A mouse event left in the queue, as the window system delivers a burst.
  void post(QEvent::Type type, int px, int py, Qt::MouseButtons held) {
    const QPointF at = cell(px, py);
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QCoreApplication::postEvent(grid, new QMouseEvent(type, at, grid->mapToGlobal(at), button, held, Qt::NoModifier));
  }
  void key(Qt::Key k, Qt::KeyboardModifiers m = {}) { QTest::keyClick(grid, k, m); }
  // A text click's dialog opens once the click's events are done; waits
  // until it has been answered.
  bool textAnswered() const {
    return QTest::qWaitFor([this] { return std::holds_alternative<drag::Idle>(window->session().dragState()); });
  }
  std::int32_t px(int x, int y) const {
    return static_cast<std::int32_t>(window->session().document().raster().point(x, y));
  }
  std::size_t entries() const { return window->session().history().undoDepth(); }
  template <class T>
  T* find(const char* name) const { return window->findChild<T*>(name); }
  void openEditMenu() { emit find<QMenu>("MnuEdit")->aboutToShow(); }

  platform::testing::FakeServices fakes;
  std::unique_ptr<MainWindow> window;
  GridView* grid = nullptr;
  bool ok = false;
};

// Files dragged from a file manager and dropped on `target`.
inline void dropFiles(QWidget* target, const QStringList& paths) {
  QMimeData data;
  QList<QUrl> urls;
  for (const QString& p : paths) urls << QUrl::fromLocalFile(p);
  data.setUrls(urls);
  const QPoint at = target->rect().center();
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &enter);
  QDropEvent dropEvent(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &dropEvent);
}

// Runs `act` once the text dialog is on the screen (it is shown modally).
inline void whenTextDialogShown(MainWindow*, std::function<void(TextDialog*)> act) {
  whenShown<TextDialog>("Form4", std::move(act));
}

}  // namespace quillet::ui::testing
