/*
 * Checks the editor's geometry helpers and its grid picture. It covers how a picture size picks a
 * cell size in grid units, and how a grid position maps to a tool pixel, a cell and a device
 * pixel. It covers the texts built from sizes, positions and paths, and how GridPicture renders a
 * raster into a square of kGridDevicePixels device pixels with a line on every cell boundary. The
 * Document tests show that its size follows its raster, clamped to kMinImageSize..kMaxImageSize,
 * and that its cell sizes follow that size. Each test builds its own objects, so no state passes
 * between tests.
 */
#include <gtest/gtest.h>

#include <set>

#include "core/document/document.h"
#include "core/document/geometry.h"
#include "core/document/grid_picture.h"

using namespace quillet;

TEST(Geometry, CellSizesForEverySize) {
  struct Case { int size, cell; };
  // The expected cells equal 320 divided by the size and rounded to the nearest whole number: 320
  // / 7 ≈ 45.7 gives 46 and 320 / 3 ≈ 106.7 gives 107.
  for (auto c : {Case{16, 20}, Case{24, 13}, Case{32, 10}, Case{48, 7}, Case{64, 5}, Case{1, 320},
                 Case{3, 107}, Case{7, 46}, Case{13, 25}})
    EXPECT_EQ(cellSizeFor(c.size), c.cell) << c.size;
  // Ties go to the even neighbour, so 2.5 falls to 2 while 3.5 climbs to 4, and -0.5 becomes 0
  // rather than -1.
  EXPECT_EQ(roundHalfEven(2.5), 2);
  EXPECT_EQ(roundHalfEven(3.5), 4);
  EXPECT_EQ(roundHalfEven(-0.5), 0);
}

TEST(Geometry, GridToPixelRoundsHalfToEvenThenDivides) {
  struct Case { double x; int px; };
  // With cells of 10 the position is rounded half to even and then divided: 8.5 rounds to 8 and
  // gives 0, 9.5 rounds to 10 and gives 1, 10.5 rounds to 10 and still gives 1, and 319.9 rounds
  // to 320 and gives 32.
  for (auto c : {Case{0, 0}, Case{9.4, 0}, Case{9.5, 1}, Case{10.5, 1}, Case{19.5, 2}, Case{8.5, 0},
                 Case{319.9, 32}, Case{-0.4, 0}})
    EXPECT_EQ(gridToPixel(c.x, c.x, 10, 10), (PixelPos{c.px, c.px})) << c.x;
  // X and y use their own cell sizes: 14 / 7 is 2, and 45 / 20 is 2.25, which the integer division
  // cuts to 2.
  EXPECT_EQ(gridToPixel(14, 45, 7, 20), (PixelPos{2, 2}));
}

TEST(Geometry, GridToCellFloorsOnEverySideOfTheGrid) {
  // Cells of 10 wide and 7 high; where the tools' mapping folds the cells
  // just left of or above the grid onto 0, this one does not.
  struct Case { double x, y; PixelPos cell, toolPixel; };
  // Both mappings round first; gridToCell then divides with floor while gridToPixel truncates
  // toward zero. Traced: -10.6 rounds to -11, and floor(-11 / 10) is -2 where truncation gives -1;
  // -22 with cells of 7 gives floor(-3.14) = -4 against -3.
  const Case cases[] = {
      {0, 0, {0, 0}, {0, 0}},          {9.4, 6.4, {0, 0}, {0, 0}},        {9.5, 6.5, {1, 0}, {1, 0}},
      {-0.4, -0.4, {0, 0}, {0, 0}},    {-0.6, -0.6, {-1, -1}, {0, 0}},    {-5, -3.5, {-1, -1}, {0, 0}},
      {-10, -7, {-1, -1}, {-1, -1}},   {-10.6, -7.6, {-2, -2}, {-1, -1}}, {-25, -22, {-3, -4}, {-2, -3}},
      {319.9, 223.9, {32, 32}, {32, 32}}, {330, 231, {33, 33}, {33, 33}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(gridToCell(c.x, c.y, 10, 7), c.cell) << c.x << "," << c.y;
    EXPECT_EQ(gridToPixel(c.x, c.y, 10, 7), c.toolPixel) << c.x << "," << c.y;
  }
  // A cell width of 0 must not be divided by; the call gives a default PixelPos instead.
  EXPECT_EQ(gridToCell(5, 5, 0, 10), (PixelPos{})) << "no cells, no position";
}

TEST(Geometry, SizeAndPositionTexts) {
  // The strings are compared whole, so the spaces around the equals signs and the semicolon are
  // part of what callers get.
  EXPECT_EQ(sizeText(32, 32, "Width", "Height"), " Width =32 ; Height = 32");
  EXPECT_EQ(sizeText(48, 16, "W", "H"), " W =48 ; H = 16");
  // The readout counts from 1: position 0 with cells of 10 reads as 1, and 319 reads as 32, the
  // last of 32 columns.
  EXPECT_EQ(positionReadoutText(0, 0, 10, 10, "Pixel"), "Pixel (X,Y) is 1,1");
  EXPECT_EQ(positionReadoutText(319.0, 319.0, 10, 10, "Pixel"), "Pixel (X,Y) is 32,32");
  // The readout truncates where the tools round: 9.6 is cell 1 here, pixel 1 for a tool.
  EXPECT_EQ(positionReadoutText(9.6, 0, 10, 10, "P"), "P (X,Y) is 1,1");
}

TEST(Geometry, DisplayNameAndCaption) {
  // An empty path gives the fallback and a path with a slash gives what follows the last slash,
  // but a path with no slash gives an empty name, not the whole text.
  EXPECT_EQ(displayNameFor("", "Untitled"), "Untitled");
  EXPECT_EQ(displayNameFor("/home/a/icons/b.ico", "Untitled"), "b.ico");
  EXPECT_EQ(displayNameFor("noslash", "Untitled"), "");
  // The caption puts a fixed title after a spaced dash following the name it is given.
  EXPECT_EQ(windowCaptionFor("b.ico"), "b.ico - Vexa Quillet");
}

TEST(GridPicture, BlankDocumentShowsGreyCellsInOliveLines) {
  ImageRaster raster(32, 32, kStartTransparentColor);
  GridPicture grid;
  // render takes the raster, the cell width and height in grid units, the grid background that
  // picks the line colour, and the transparent colour used for blending; here both colours are the
  // start colour.
  grid.render(raster, 10, 10, kStartTransparentColor, kStartTransparentColor);
  // gridLineColorFor maps the start background to this olive line colour.
  const ColorRef line = rgb(64, 64, 0);
  EXPECT_EQ(grid.lineColor(), line);
  // Border lines on all four sides, cells in between.
  for (int d = 0; d < kGridDevicePixels; ++d) {
    EXPECT_EQ(grid.deviceColor(0, d), line);
    EXPECT_EQ(grid.deviceColor(d, 0), line);
    EXPECT_EQ(grid.deviceColor(kGridDevicePixels - 1, d), line);
    EXPECT_EQ(grid.deviceColor(d, kGridDevicePixels - 1), line);
  }
  // Device pixels (5, 5) and (315, 315) fall inside cells and show the raster's colour, while (10,
  // 5) falls on a line.
  EXPECT_EQ(grid.deviceColor(5, 5), kStartTransparentColor);
  EXPECT_EQ(grid.deviceColor(10, 5), line);
  EXPECT_EQ(grid.deviceColor(315, 315), kStartTransparentColor);
  int lineColumns = 0;
  // 32 columns of cells need 33 vertical lines, one per boundary including both borders, so
  // exactly 33 device columns in row 5 show the line colour.
  for (int dx = 0; dx < kGridDevicePixels; ++dx) lineColumns += grid.deviceColor(dx, 5) == line;
  EXPECT_EQ(lineColumns, 33);
}

TEST(GridPicture, PinkBackgroundGivesPinkLines) {
  const ColorRef pink = rgb(255, 192, 255);
  // Only an exact match keeps the background as the line colour: a blue one step lower than the
  // pink falls back to olive.
  EXPECT_EQ(gridLineColorFor(pink), pink);
  EXPECT_EQ(gridLineColorFor(rgb(255, 192, 254)), rgb(64, 64, 0));
  GridPicture grid;
  // A pink background makes pink lines, so the corner border pixel reads pink.
  grid.render(ImageRaster(16, 16, pink), 20, 20, pink, kStartTransparentColor);
  EXPECT_EQ(grid.deviceColor(0, 0), pink);
}

TEST(GridPicture, EachCellShowsItsPixelAndColourReadsBackByGridUnits) {
  ImageRaster raster(32, 32, 0);
  raster.pset(0, 0, rgb(255, 0, 0));
  raster.pset(31, 31, rgb(0, 0, 255));
  raster.pset(5, 7, rgb(0, 255, 0));
  GridPicture grid;
  grid.render(raster, 10, 10, kStartTransparentColor, kStartTransparentColor);
  // colorAt takes grid units, not device pixels: with cells of 10, (5, 5) is pixel (0, 0), (315,
  // 315) is pixel (31, 31) and (55, 75) is pixel (5, 7).
  EXPECT_EQ(grid.colorAt(5, 5), rgb(255, 0, 0));
  EXPECT_EQ(grid.colorAt(315, 315), rgb(0, 0, 255));
  EXPECT_EQ(grid.colorAt(55, 75), rgb(0, 255, 0));
  EXPECT_EQ(grid.colorAt(0, 5), rgb(64, 64, 0));  // on a line
}

TEST(GridPicture, NonSquareDocumentCellsSpanTheSquare) {
  // 48 x 16: cells 7 units wide and 20 high; about 6.7 x 20 device pixels.
  ImageRaster raster(48, 16, 0);
  // Only the last column, pixel 47, is coloured, so its cells can be found near the right edge.
  for (int y = 0; y < 16; ++y) raster.pset(47, y, rgb(1, 2, 3));
  GridPicture grid;
  grid.render(raster, cellSizeFor(48), cellSizeFor(16), kStartTransparentColor, kStartTransparentColor);
  // 48 × 7 gives 336 units across and 16 × 20 gives 320 down.
  EXPECT_EQ(grid.unitsWide(), 336);
  EXPECT_EQ(grid.unitsHigh(), 320);
  // Three device pixels in from the right edge still lies in the last column's cells, which hold
  // pixel 47.
  EXPECT_EQ(grid.deviceColor(kGridDevicePixels - 3, 110), rgb(1, 2, 3));
  int horizontalLines = 0;
  for (int dy = 0; dy < kGridDevicePixels; ++dy) horizontalLines += grid.deviceColor(3, dy) == grid.lineColor();
  // 16 rows of cells need 17 horizontal lines.
  EXPECT_EQ(horizontalLines, 17);
}

TEST(GridPicture, LinesLieOnTheCellBoundariesAndAreDrawnThroughout) {
  // Black cells: a pixel in the line colour is a line's.
  for (const auto& [w, h] : {std::pair{32, 32}, {48, 16}, {64, 64}, {5, 7}}) {
    // For 5 x 7 the cells come out as 64 and 46 units, so that picture is 320 by 322 grid units.
    const int cw = cellSizeFor(w), ch = cellSizeFor(h);
    GridPicture grid;
    grid.render(ImageRaster(w, h, 0), cw, ch, kStartTransparentColor, kStartTransparentColor);
    std::set<int> columns, rows;
    // Each cell boundary k, in grid units, is mapped to its device column. The set drops
    // duplicates, so the size checks after it prove no two boundaries land on the same device
    // pixel.
    for (int k = 0; k <= w; ++k) columns.insert(gridToDevice(double(k) * cw, w * cw));
    for (int k = 0; k <= h; ++k) rows.insert(gridToDevice(double(k) * ch, h * ch));
    ASSERT_EQ(columns.size(), std::size_t(w + 1));
    ASSERT_EQ(rows.size(), std::size_t(h + 1));
    for (int d = 0; d < kGridDevicePixels; ++d) {
      // isLineColumn and isLineRow must be true exactly at the mapped boundaries and nowhere else.
      EXPECT_EQ(grid.isLineColumn(d), columns.count(d) == 1) << w << "x" << h << " column " << d;
      EXPECT_EQ(grid.isLineRow(d), rows.count(d) == 1) << w << "x" << h << " row " << d;
      int lineColumnPixels = 0, lineRowPixels = 0;
      for (int e = 0; e < kGridDevicePixels; ++e) {
        lineColumnPixels += grid.deviceColor(d, e) == grid.lineColor();
        lineRowPixels += grid.deviceColor(e, d) == grid.lineColor();
      }
      // A line runs the whole way; any other column or row crosses the cells.
      EXPECT_EQ(lineColumnPixels == kGridDevicePixels, grid.isLineColumn(d)) << w << "x" << h << " column " << d;
      EXPECT_EQ(lineRowPixels == kGridDevicePixels, grid.isLineRow(d)) << w << "x" << h << " row " << d;
    }
  }
}

TEST(GridPicture, DeviceAndGridUnitsAreInverse) {
  for (int units : {320, 336, 320 * 1, 64 * 5, 4 * 80}) {
    // Converting a device pixel to grid units and back must land on the same pixel, for each unit
    // total tried, 320 and 336 among them.
    for (int d = 0; d < kGridDevicePixels; ++d) EXPECT_EQ(gridToDevice(deviceToGrid(d, units), units), d);
  }
}

TEST(Document, SizeComesFromThePictureAndResizeStretches) {
  // A new document is 32 x 32 with cells of 10.
  Document doc;
  EXPECT_EQ(doc.width(), 32);
  EXPECT_EQ(doc.cellWidth(), 10);
  ImageRaster small(16, 16, 0);
  small.pset(1, 1, 5);
  // replace takes its size from the new picture: 16 pixels give cells of 20.
  doc.replace(small);
  EXPECT_EQ(doc.width(), 16);
  EXPECT_EQ(doc.cellWidth(), 20);
  // Stretching 16 to 32 doubles each pixel: the value at (1, 1) now covers (2, 2) to (3, 3), and
  // (4, 4) keeps the 0 from pixel (2, 2).
  doc.resize(32, 32);
  ASSERT_EQ(doc.raster().width(), 32);
  EXPECT_EQ(doc.cellHeight(), 10);
  EXPECT_EQ(doc.raster().point(2, 2), 5);
  EXPECT_EQ(doc.raster().point(3, 3), 5);
  EXPECT_EQ(doc.raster().point(4, 4), 0);
  // Sizes outside the editor's range are clamped: 0 becomes kMinImageSize and 500 becomes
  // kMaxImageSize.
  doc.resize(0, 500);
  EXPECT_EQ(doc.width(), kMinImageSize);
  EXPECT_EQ(doc.height(), kMaxImageSize);
  // A picture beyond the editor's sizes is brought into them.
  doc.replace(ImageRaster(100, 3, 0));
  EXPECT_EQ(doc.width(), kMaxImageSize);
  // A default raster is raised to the minimum width.
  doc.replace(ImageRaster());
  EXPECT_EQ(doc.width(), kMinImageSize);
}

TEST(Document, AnEditCannotChangeTheSize) {
  Document doc;
  // The edit swaps in an 8 x 8 raster, yet the document stays 32 x 32 and its far corner (31, 31)
  // reads the edit's value 1.
  doc.edit([](ImageRaster& r) { r = ImageRaster(8, 8, 1); });
  EXPECT_EQ(doc.width(), 32);
  EXPECT_EQ(doc.height(), 32);
  EXPECT_EQ(doc.raster().point(31, 31), 1);
  // edit hands back what the callback returns, here the lambda's 1.
  const int set = doc.edit([](ImageRaster& r) {
    r.pset(0, 0, 7);
    return 1;
  });
  EXPECT_EQ(set, 1);
  EXPECT_EQ(doc.raster().point(0, 0), 7);
}

TEST(Document, ResetUsesTheTransparentColourForPixelsAndGrid) {
  Document doc;
  doc.setTransparentColor(rgb(255, 192, 255));
  EXPECT_EQ(doc.gridBackground(), kStartTransparentColor);  // only a reset moves it
  // reset fills every pixel with the transparent colour set before it and recomputes cells: 320 /
  // 48 ≈ 6.7 rounds to 7, and 320 / 16 gives 20.
  doc.reset(48, 16);
  EXPECT_EQ(doc.gridBackground(), rgb(255, 192, 255));
  EXPECT_EQ(doc.raster().point(47, 15), std::int32_t(rgb(255, 192, 255)));
  EXPECT_EQ(doc.cellWidth(), 7);
  EXPECT_EQ(doc.cellHeight(), 20);
}

// A partly transparent pixel is shown blended over the transparent colour,
// in a full render and in a cell painted between renders; other pixels as
// they are.
TEST(GridPicture, PartlyTransparentPixelsAreShownOverTheTransparentColour) {
  const ColorRef transparent = rgb(0, 0, 200);
  ImageRaster raster(32, 32, transparent);
  raster.pset(0, 0, pixelWithAlpha(rgb(255, 255, 255), 102, transparent));  // 40 % white over blue
  raster.pset(1, 0, rgb(9, 8, 7));
  GridPicture grid;
  grid.render(raster, 10, 10, kStartTransparentColor, transparent);
  // The expected colour is the blend traced: 0.4 × 255 = 102 for red and green, and 0.6 × 200 +
  // 0.4 × 255 = 222 for blue.
  EXPECT_EQ(grid.colorAt(5, 5), rgb(102, 102, 222));
  EXPECT_EQ(grid.colorAt(15, 5), rgb(9, 8, 7));
  // Pixel (2, 0) was never set, so it shows the transparent colour itself.
  EXPECT_EQ(grid.colorAt(25, 5), transparent);
  // fillCellInterior repaints only cell (2, 0) between renders and blends the same way: alpha 51
  // is 20 % black, which leaves 0.8 × 200 = 160 of blue.
  grid.fillCellInterior(2, 0, pixelWithAlpha(rgb(0, 0, 0), 51, transparent));
  EXPECT_EQ(grid.colorAt(25, 5), rgb(0, 0, 160));
}
