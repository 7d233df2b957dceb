#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QTest>
#include <algorithm>
#include <memory>
#include <vector>

#include "ui/app/main_window.h"
#include "ui/document/grid_view.h"
#include "platform/testing/fakes.h"

using namespace quillet;
using namespace quillet::ui;
using quillet::platform::testing::FakeServices;

namespace {

// Set before the application starts: a display scaled by a quarter, where a
// device pixel of the grid covers one and a quarter screen pixels.
constexpr char kScale[] = "1.25";

const QString kShippedData = QStringLiteral(QUILLET_SOURCE_DIR "/data");

// Lengths of the runs of `wanted` along a line of pixels.
std::vector<int> runsOf(const std::vector<bool>& wanted) {
  std::vector<int> runs;
  int run = 0;
  for (bool w : wanted) {
    if (w) {
      ++run;
    } else if (run) {
      runs.push_back(run);
      run = 0;
    }
  }
  if (run) runs.push_back(run);
  return runs;
}

QString runsText(const std::vector<int>& runs) {
  QStringList out;
  for (int r : runs) out << QString::number(r);
  return out.join(' ');
}

}  // namespace

class GridScaleTest : public QObject {
  Q_OBJECT
 private slots:
  void everyGridLineIsOneScreenPixelWide_data();
  void everyGridLineIsOneScreenPixelWide();
};

void GridScaleTest::everyGridLineIsOneScreenPixelWide_data() {
  QTest::addColumn<int>("width");
  QTest::addColumn<int>("height");
  QTest::newRow("start, 32 x 32") << 32 << 32;
  QTest::newRow("16 x 16") << 16 << 16;
  QTest::newRow("64 x 64") << 64 << 64;
  QTest::newRow("48 x 16, uneven cells") << 48 << 16;
  QTest::newRow("24 x 40") << 24 << 40;
}

void GridScaleTest::everyGridLineIsOneScreenPixelWide() {
  QFETCH(int, width);
  QFETCH(int, height);
  FakeServices fakes;
  MainWindow window(fakes.services(), kShippedData);
  QVERIFY(window.startUp());
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  if (window.session().document().width() != width || window.session().document().height() != height)
    window.session().resizeImage(width, height);
  QCOMPARE(window.session().document().width(), width);
  QCOMPARE(window.session().document().height(), height);

  auto* grid = window.findChild<GridView*>("picContainer");
  QVERIFY(grid);
  QCOMPARE(grid->devicePixelRatioF(), 1.25);
  const QPixmap shot = grid->grab();
  QCOMPARE(shot.devicePixelRatio(), 1.25);
  const QImage image = shot.toImage();
  QCOMPARE(image.size(), (QSizeF(grid->size()) * 1.25).toSize());

  const GridPicture& picture = window.session().grid();
  const QColor line = QColor::fromRgb(toDisplayRgb(picture.lineColor()));
  const QColor cell = QColor::fromRgb(toDisplayRgb(window.session().document().raster().point(0, 0)));
  QVERIFY(line != cell);
  auto isLine = [&](int x, int y) { return image.pixelColor(x, y) == line; };

  // Every pixel is a line's or a cell's: nothing blended between them.
  int strays = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) strays += !isLine(x, y) && image.pixelColor(x, y) != cell;
  QCOMPARE(strays, 0);

  // A row all in the line colour is a horizontal line; every other row
  // crosses the cells, and the vertical lines on it are single pixels.
  std::vector<bool> lineRows(image.height());
  for (int y = 0; y < image.height(); ++y) {
    std::vector<bool> along(image.width());
    for (int x = 0; x < image.width(); ++x) along[x] = isLine(x, y);
    lineRows[y] = std::find(along.begin(), along.end(), false) == along.end();
    if (lineRows[y]) continue;
    const std::vector<int> runs = runsOf(along);
    QVERIFY2(runs == std::vector<int>(width + 1, 1), qPrintable(QString("row %1: vertical lines %2 pixels wide")
                                                                    .arg(y)
                                                                    .arg(runsText(runs))));
  }
  const std::vector<int> rowRuns = runsOf(lineRows);
  QVERIFY2(rowRuns == std::vector<int>(height + 1, 1),
           qPrintable("horizontal lines " + runsText(rowRuns) + " pixels high"));
  // The same, column by column.
  for (int x = 0; x < image.width(); ++x) {
    std::vector<bool> down(image.height());
    for (int y = 0; y < image.height(); ++y) down[y] = isLine(x, y);
    if (std::find(down.begin(), down.end(), false) == down.end()) continue;
    const std::vector<int> runs = runsOf(down);
    QVERIFY2(runs == std::vector<int>(height + 1, 1), qPrintable(QString("column %1: horizontal lines %2 pixels high")
                                                                     .arg(x)
                                                                     .arg(runsText(runs))));
  }
  // The grid is closed on all four sides.
  QVERIFY(lineRows.front() && lineRows.back());
  for (int y = 0; y < image.height(); ++y) QVERIFY(isLine(0, y) && isLine(image.width() - 1, y));
}

// The scale must be in the environment before the application reads it.
int main(int argc, char** argv) {
  qputenv("QT_SCALE_FACTOR", kScale);
  QApplication app(argc, argv);
  GridScaleTest test;
  QTEST_SET_MAIN_SOURCE_PATH
  return QTest::qExec(&test, argc, argv);
}

#include "grid_scale_test.moc"
