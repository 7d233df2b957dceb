#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/session/editor_session.h"
#include "support/painted_cells.h"

using namespace quillet;

namespace {

constexpr ColorRef kGrey = kStartTransparentColor;
constexpr ColorRef kRed = rgb(255, 0, 0);
constexpr ColorRef kYellow = rgb(255, 255, 0);
constexpr ColorRef kBlue = rgb(0, 0, 255);

// Counts what the session reports.
struct Recorder : SessionObserver {
  void cellsChanged(const PixelRect& r) override { cells.push_back(r); }
  void gridChanged() override { ++grids; }
  void sizeChanged() override { ++sizes; }
  void commandStatesChanged() override { ++states; }
  void rubberBandChanged() override { ++bands; }
  void textRequested() override { ++texts; }
  void toolChanged() override { ++tools; }
  std::vector<PixelRect> cells;
  int grids = 0, sizes = 0, states = 0, bands = 0, texts = 0, tools = 0;
};

// A started session of a given size; positions are given in pixels and sent
// as the centre of their cell.
struct Editor {
  explicit Editor(int size = 32) {
    s.start();
    if (size != 32) s.resizeImage(size, size);
    s.setObserver(&seen);
  }
  double gx(int px) const { return (px + 0.5) * s.document().cellWidth(); }
  double gy(int py) const { return (py + 0.5) * s.document().cellHeight(); }
  void press(int x, int y, int b = kLeftButton) { s.press(gx(x), gy(y), b); }
  void move(int x, int y, int state = kLeftButton) { s.move(gx(x), gy(y), state); }
  void release(int x, int y, int b = kLeftButton) { s.release(gx(x), gy(y), b); }
  void click(int x, int y, int b = kLeftButton) {
    press(x, y, b);
    release(x, y, b);
  }
  void drag(int x0, int y0, int x1, int y1, int b = kLeftButton) {
    press(x0, y0, b);
    move(x1, y1, b == kLeftButton ? kLeftButton : b);
    release(x1, y1, b);
  }
  ColorRef px(int x, int y) const { return static_cast<ColorRef>(s.document().raster().point(x, y)); }
  std::size_t entries() const { return s.history().undoDepth(); }
  std::vector<std::string> painted() const { return quillet::testing::paintedCells(s, kGrey); }

  EditorSession s;
  Recorder seen;
};

}  // namespace

TEST(Session, StartsBlankWithThePencilAndOneEntry) {
  Editor e;
  EXPECT_EQ(e.s.document().width(), 32);
  EXPECT_EQ(e.s.tool(), Tool::Pencil);
  EXPECT_EQ(e.entries(), 1u);
  EXPECT_FALSE(e.s.document().modified());
  EXPECT_FALSE(e.s.isAvailable(Command::Undo));
  EXPECT_FALSE(e.s.isAvailable(Command::Redo));
  EXPECT_TRUE(e.painted().empty());
  EXPECT_EQ(e.s.grid().colorAt(5, 5), kGrey);
}

// Every one-click and one-drag tool, with each button: what lands where and
// how many history entries it adds.
TEST(Session, EachToolWithEachButton) {
  struct Case {
    const char* name;
    Tool tool;
    int button;
    bool dragged;  // press at (2,2), move to and release at (5,3); else a click at (2,2)
    std::vector<std::string> expected;
    ColorRef color;
    int entriesAdded;
  };
  const Case cases[] = {
      {"pencil left", Tool::Pencil, kLeftButton, false, {"2,2"}, kRed, 1},
      {"pencil right", Tool::Pencil, kRightButton, false, {"2,2"}, kYellow, 1},
      {"pencil middle", Tool::Pencil, kMiddleButton, false, {"2,2"}, kYellow, 1},
      {"line left", Tool::Line, kLeftButton, true, {"2,2", "3,2", "4,3", "5,3"}, kRed, 1},
      {"line right", Tool::Line, kRightButton, true, {"2,2", "3,2", "4,3", "5,3"}, kYellow, 1},
      {"rect", Tool::Rect, kLeftButton, true, {"2,2", "3,2", "4,2", "5,2", "2,3", "3,3", "4,3", "5,3"}, kRed, 1},
      {"filled rect right", Tool::FilledRect, kRightButton, true,
       {"2,2", "3,2", "4,2", "5,2", "2,3", "3,3", "4,3", "5,3"}, kYellow, 1},
      {"picker adds nothing", Tool::Picker, kLeftButton, false, {}, kRed, 0},
      {"region selects and paints nothing", Tool::Region, kLeftButton, true, {}, kRed, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Editor e;
    e.s.selectTool(c.tool);
    if (c.dragged)
      e.drag(2, 2, 5, 3, c.button);
    else
      e.click(2, 2, c.button);
    EXPECT_EQ(e.painted(), c.expected);
    for (const std::string& p : c.expected) {
      const int x = std::stoi(p), y = std::stoi(p.substr(p.find(',') + 1));
      EXPECT_EQ(e.px(x, y), c.color) << p;
    }
    EXPECT_EQ(e.entries(), 1u + c.entriesAdded);
    if (c.tool == Tool::Region)
      EXPECT_TRUE(std::holds_alternative<drag::Selected>(e.s.dragState()));
    else
      EXPECT_TRUE(std::holds_alternative<drag::Idle>(e.s.dragState()));
    EXPECT_FALSE(e.s.rubberBand().visible);
  }
}

TEST(Session, BrushWidthsPaintSquaresClippedAtTheEdges) {
  for (int radius = 0; radius <= 4; ++radius) {
    SCOPED_TRACE(radius);
    Editor e;
    e.s.setBrushRadius(radius);
    e.click(10, 10);
    const int side = 2 * radius + 1;
    EXPECT_EQ(e.painted().size(), static_cast<std::size_t>(side * side));
    EXPECT_EQ(e.px(10 - radius, 10 + radius), kRed);
    EXPECT_EQ(e.px(10 + radius + 1, 10), kGrey);
    Editor corner;
    corner.s.setBrushRadius(radius);
    corner.click(0, 0);
    EXPECT_EQ(corner.painted().size(), static_cast<std::size_t>((radius + 1) * (radius + 1)));
  }
  Editor e;
  e.s.setBrushRadius(9);
  EXPECT_EQ(e.s.brushRadius(), 4);
}

// The grid position is rounded half to even before the division by the cell
// size; sizes 46, 29 and 25 give cells 7, 11 and 13 units wide.
TEST(Session, PixelMappingRoundsHalfToEvenAtOddCellSizes) {
  struct Case {
    int imageSize;
    int cell;
    double gridX;
    int pixel;
  };
  const Case cases[] = {
      {32, 10, 9.4, 0},  {32, 10, 9.5, 1},  {32, 10, 10.5, 1}, {32, 10, 19.5, 2},
      {46, 7, 6.5, 0},   {46, 7, 7.5, 1},   {46, 7, 13.5, 2},  {46, 7, 20.5, 2},
      {29, 11, 10.5, 0}, {29, 11, 11.5, 1}, {29, 11, 32.5, 2}, {29, 11, 21.5, 2},
      {25, 13, 12.5, 0}, {25, 13, 13.5, 1}, {25, 13, 38.5, 2}, {25, 13, 25.5, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.imageSize) + " @ " + std::to_string(c.gridX));
    Editor e(c.imageSize);
    ASSERT_EQ(e.s.document().cellWidth(), c.cell);
    e.s.press(c.gridX, c.gridX, kLeftButton);
    e.s.release(c.gridX, c.gridX, kLeftButton);
    EXPECT_EQ(e.painted(), std::vector<std::string>{std::to_string(c.pixel) + "," + std::to_string(c.pixel)});
  }
}

TEST(Session, AStrokeIsJoinedPaintsOnlyItsCellsAndIsRecordedOnce) {
  Editor e;
  e.press(1, 1);
  e.move(12, 1);
  e.move(12, 6, kRightButton);  // the move's own button state picks the colour
  e.release(12, 6);
  for (int x = 1; x <= 11; ++x) EXPECT_EQ(e.px(x, 1), kRed) << x;
  for (int y = 1; y <= 6; ++y) EXPECT_EQ(e.px(12, y), kYellow) << y;
  EXPECT_EQ(e.painted().size(), 17u);
  EXPECT_EQ(e.entries(), 2u);
  // Each step reported just the cells it touched; the end repainted once.
  ASSERT_EQ(e.seen.cells.size(), 3u);
  EXPECT_EQ(e.seen.cells[1].left, 1);
  EXPECT_EQ(e.seen.cells[1].right, 12);
  EXPECT_EQ(e.seen.cells[1].top, 1);
  EXPECT_EQ(e.seen.cells[1].bottom, 1);
  EXPECT_EQ(e.seen.grids, 1);
  // The grid shows the stroke inside the cell, leaving its lines.
  EXPECT_EQ(e.s.grid().colorAt(35, 15), kRed);
  EXPECT_EQ(e.s.grid().colorAt(30, 15), 0x00004040u);
}

TEST(Session, TheEraserPaintsTheTransparentColourAllAlongTheDrag) {
  Editor e;
  e.s.setPaintColor(kLeftButton, kBlue);
  e.s.setPaintColor(kRightButton, kBlue);
  e.s.selectTool(Tool::Pencil);
  e.drag(0, 0, 10, 0);
  e.s.selectTool(Tool::Eraser);
  for (int button : {kLeftButton, kRightButton}) {
    e.press(0, 0, button);
    e.move(5, 0, button);
    e.move(8, 0, button);
    e.release(8, 0, button);
    for (int x = 0; x <= 8; ++x) EXPECT_EQ(e.px(x, 0), kGrey) << x;
    EXPECT_EQ(e.px(9, 0), kBlue);
  }
  // After a change of the transparent colour, erasing uses the new one and
  // older transparent pixels keep the old.
  e.s.setTransparentColor(rgb(255, 0, 255));
  e.drag(9, 0, 10, 0);
  EXPECT_EQ(e.px(9, 0), rgb(255, 0, 255));
  EXPECT_EQ(e.px(10, 0), rgb(255, 0, 255));
  EXPECT_EQ(e.px(0, 0), kGrey);
}

TEST(Session, ChangingToolMidStrokeFinishesTheStrokeOnce) {
  for (Tool next : {Tool::Line, Tool::Flood, Tool::Text, Tool::Changer, Tool::Picker, Tool::Rect}) {
    SCOPED_TRACE(static_cast<int>(next));
    Editor e;
    e.press(1, 1);
    e.move(4, 1);
    e.s.selectTool(next);  // a hot key while the button is held
    EXPECT_EQ(e.entries(), 2u);
    EXPECT_TRUE(std::holds_alternative<drag::Idle>(e.s.dragState()));
    e.release(4, 1);
    EXPECT_EQ(e.entries(), 2u);
    EXPECT_EQ(e.painted().size(), 4u);  // no rectangle from (0, 0), no second entry
    e.s.selectTool(Tool::Pencil);
    e.s.move(e.gx(20), e.gy(20), 0);  // moving with no button paints nothing
    e.s.move(e.gx(22), e.gy(20), kRightButton);
    EXPECT_EQ(e.painted().size(), 4u);
    ASSERT_TRUE(e.s.undo());
    EXPECT_TRUE(e.painted().empty());
  }
}

TEST(Session, ChangingToolMidShapeDropsTheRubberBand) {
  Editor e;
  e.s.selectTool(Tool::Line);
  e.press(1, 1);
  e.move(6, 6);
  EXPECT_TRUE(e.s.rubberBand().visible);
  e.s.selectTool(Tool::Pencil);
  EXPECT_FALSE(e.s.rubberBand().visible);
  e.release(6, 6);
  EXPECT_TRUE(e.painted().empty());
  EXPECT_EQ(e.entries(), 1u);
}

TEST(Session, ShapeBandsFollowTheMouseAndNeverTouchThePicture) {
  Editor e;
  e.s.selectTool(Tool::Ellipse);
  e.s.press(100, 100, kLeftButton);
  e.s.move(120, 110, kRightButton);
  const RubberBand& band = e.s.rubberBand();
  EXPECT_TRUE(band.visible);
  EXPECT_EQ(band.kind, RubberBand::Kind::Oval);
  EXPECT_DOUBLE_EQ(band.width, 20);
  EXPECT_DOUBLE_EQ(band.left, 90);
  EXPECT_EQ(band.color, kYellow);
  EXPECT_TRUE(e.painted().empty());
  e.s.release(120, 110, kLeftButton);
  // w = 2, h = 1 around pixel (10, 10), in the released button's colour.
  EXPECT_FALSE(e.painted().empty());
  EXPECT_EQ(e.px(10, 10), kRed);
  EXPECT_EQ(e.entries(), 2u);
  // Straight down: no width, nothing drawn or recorded.
  e.s.press(200, 200, kLeftButton);
  e.s.move(200, 240, kLeftButton);
  const auto before = e.painted();
  e.s.release(200, 240, kLeftButton);
  EXPECT_EQ(e.painted(), before);
  EXPECT_EQ(e.entries(), 2u);
  EXPECT_FALSE(e.s.rubberBand().visible);
  // A click with no move takes the size the band was left with (2 x 1 again
  // would be the last drag's, here 0 x 4: nothing).
  e.s.press(50, 50, kLeftButton);
  e.s.release(50, 50, kLeftButton);
  EXPECT_EQ(e.entries(), 2u);
}

TEST(Session, FloodPickerAndChanger) {
  Editor e;
  e.click(5, 5);
  e.s.selectTool(Tool::Flood);
  e.click(0, 0, kRightButton);
  EXPECT_EQ(e.px(0, 0), kYellow);
  EXPECT_EQ(e.px(31, 31), kYellow);
  EXPECT_EQ(e.px(5, 5), kRed);
  EXPECT_EQ(e.entries(), 3u);  // the fill records at its press

  e.s.selectTool(Tool::Picker);
  e.click(5, 5, kRightButton);
  EXPECT_EQ(e.s.paintColors().right, kRed);
  // Exactly on a vertical grid line: the cell to the right of it.
  e.s.press(60, 55, kLeftButton);
  EXPECT_EQ(e.s.paintColors().left, kYellow);
  e.s.press(50, 55, kLeftButton);
  EXPECT_EQ(e.s.paintColors().left, kRed);
  EXPECT_EQ(e.entries(), 3u);

  e.s.selectTool(Tool::Changer);
  e.s.setPaintColor(kLeftButton, kBlue);
  e.click(0, 0);  // every yellow pixel becomes blue
  EXPECT_EQ(e.px(31, 0), kBlue);
  EXPECT_EQ(e.px(5, 5), kRed);
  EXPECT_EQ(e.entries(), 4u);
  e.click(0, 0);  // already blue: nothing changes, still an entry
  EXPECT_EQ(e.entries(), 5u);
}

TEST(Session, TextIsStampedOneLeftAndTwoAboveTheClick) {
  Editor e;
  e.s.selectTool(Tool::Text);
  e.press(5, 5, kRightButton);
  EXPECT_EQ(e.seen.texts, 1);
  const auto* placement = std::get_if<drag::TextPlacement>(&e.s.dragState());
  ASSERT_NE(placement, nullptr);
  EXPECT_EQ(placement->at, (PixelPos{5, 5}));
  EXPECT_EQ(placement->color, kYellow);
  e.release(5, 5, kRightButton);
  e.press(9, 9);  // ignored while the text is asked for
  EXPECT_EQ(e.seen.texts, 1);
  // A 2 x 1 mask: glyph, gap.
  e.s.finishText(TextStamp{{1, 0}, 2, 1, kBlue});
  EXPECT_EQ(e.painted(), std::vector<std::string>{"4,3"});
  EXPECT_EQ(e.px(4, 3), kBlue);
  EXPECT_EQ(e.entries(), 2u);
  // At (0, 0) the glyphs start at (-1, -2): clipped.
  e.click(0, 0);
  e.s.finishText(TextStamp{std::vector<std::uint8_t>(9, 1), 3, 3, kBlue});
  EXPECT_EQ(e.px(0, 0), kBlue);
  EXPECT_EQ(e.px(1, 0), kBlue);
  EXPECT_EQ(e.px(0, 1), kGrey);
  // Cancelled: no change, still an entry that Undo walks over.
  e.click(20, 20);
  const auto before = e.painted();
  e.s.finishText(std::nullopt);
  EXPECT_EQ(e.painted(), before);
  EXPECT_EQ(e.entries(), 4u);
  EXPECT_TRUE(e.s.document().modified());
  // A mask shorter than it claims draws nothing.
  e.click(20, 20);
  e.s.finishText(TextStamp{{1}, 5, 5, kBlue});
  EXPECT_EQ(e.painted(), before);
}

TEST(Session, UndoRedoRestoreSizeAndReportIt) {
  Editor e;
  e.click(1, 1);
  e.s.resizeImage(16, 16);
  EXPECT_EQ(e.s.document().cellWidth(), 20);
  EXPECT_EQ(e.seen.sizes, 1);
  EXPECT_TRUE(e.s.isAvailable(Command::Undo));
  ASSERT_TRUE(e.s.undo());
  EXPECT_EQ(e.s.document().width(), 32);
  EXPECT_EQ(e.s.document().cellWidth(), 10);
  EXPECT_EQ(e.seen.sizes, 2);
  EXPECT_EQ(e.px(1, 1), kRed);
  EXPECT_TRUE(e.s.isAvailable(Command::Redo));
  ASSERT_TRUE(e.s.undo());
  EXPECT_FALSE(e.s.undo());
  EXPECT_TRUE(e.painted().empty());
  ASSERT_TRUE(e.s.redo());
  ASSERT_TRUE(e.s.redo());
  EXPECT_EQ(e.s.document().width(), 16);
  EXPECT_FALSE(e.s.redo());
  EXPECT_FALSE(e.s.isAvailable(Command::Redo));
  EXPECT_GE(e.seen.states, 4);
}

TEST(Session, ResizeScalesAndRecordsButIsNoEdit) {
  Editor blank;
  blank.s.resizeImage(64, 64);
  EXPECT_EQ(blank.s.document().width(), 64);
  EXPECT_EQ(blank.entries(), 2u);
  EXPECT_EQ(blank.seen.sizes, 1);
  EXPECT_FALSE(blank.s.document().modified());

  Editor e;
  e.click(3, 5);
  ASSERT_TRUE(e.s.document().modified());
  e.s.resizeImage(64, 64);
  EXPECT_EQ(e.painted(), (std::vector<std::string>{"6,10", "7,10", "6,11", "7,11"}));
  EXPECT_EQ(e.px(6, 10), kRed);
  EXPECT_EQ(e.entries(), 3u);
  EXPECT_TRUE(e.s.document().modified());
  e.s.resizeImage(32, 32);
  EXPECT_EQ(e.painted(), (std::vector<std::string>{"3,5"}));

  // A narrow, tall custom size: cells 80 units wide and 5 high.
  e.s.resizeImage(4, 64);
  EXPECT_EQ(e.s.document().cellWidth(), 80);
  EXPECT_EQ(e.s.document().cellHeight(), 5);
}

TEST(Session, ResizeFinishesAHeldStrokeAsAnEdit) {
  Editor e;
  e.press(1, 1);
  e.s.resizeImage(16, 16);
  EXPECT_TRUE(std::holds_alternative<drag::Idle>(e.s.dragState()));
  EXPECT_EQ(e.entries(), 3u);  // start, the stroke, the new size
  EXPECT_TRUE(e.s.document().modified());
}

TEST(Session, PaletteChoices) {
  Editor e;
  e.s.selectTool(Tool::Eraser);
  e.s.chooseMoreColor(kLeftButton, kGrey);  // the transparent colour itself
  EXPECT_EQ(e.s.paintColors().left, rgb(196, 196, 196));
  EXPECT_EQ(e.s.tool(), Tool::Pencil);  // the eraser now paints
  e.click(3, 3);
  EXPECT_EQ(e.px(3, 3), rgb(196, 196, 196));
  e.s.selectTool(Tool::Eraser);
  e.s.setPaintColor(kRightButton, kBlue);  // a swatch keeps the eraser
  EXPECT_EQ(e.s.tool(), Tool::Eraser);
}

TEST(Session, ReadoutsAreBlankOutsideTheImage) {
  Editor e;
  e.click(0, 0);
  e.s.move(5, 5, 0);
  EXPECT_TRUE(e.s.readouts().shown);
  EXPECT_EQ(e.s.readouts().color, kRed);
  for (double x : {-0.5, 320.0, 500.0}) {
    e.s.move(x, 5, kLeftButton);
    EXPECT_FALSE(e.s.readouts().shown) << x;
  }
  e.s.hover(5, 5);
  e.s.clearReadouts();
  EXPECT_FALSE(e.s.readouts().shown);
}

TEST(Session, AStrokeLeavingTheGridIsClipped) {
  Editor e;
  e.press(30, 5);
  e.s.move(400, 55, kLeftButton);
  e.s.move(-4000, -4000, kLeftButton);
  e.s.release(-4000, -4000, kLeftButton);
  EXPECT_EQ(e.px(31, 5), kRed);
  EXPECT_EQ(e.entries(), 2u);
}

TEST(SessionFiles, NewBlanksAtTheCurrentSizeUntitledWithOneEntry) {
  Editor e(16);
  e.s.setDocumentPath("/tmp/a.ico");
  e.click(2, 2);
  e.s.selectTool(Tool::Line);
  e.s.newImage();
  EXPECT_EQ(e.s.document().width(), 16);
  EXPECT_TRUE(e.painted().empty());
  EXPECT_EQ(e.s.document().path(), "");
  EXPECT_EQ(e.s.tool(), Tool::Pencil);
  EXPECT_EQ(e.entries(), 1u);
  EXPECT_FALSE(e.s.isAvailable(Command::Undo));
  EXPECT_FALSE(e.s.document().modified());
}

TEST(SessionFiles, AnOpenedPictureFillsFromTheTopLeftOverTheTransparentColour) {
  struct Case {
    const char* name;
    int pictureW, pictureH, docW, docH;
  };
  const Case cases[] = {
      {"same size", 16, 16, 16, 16},
      {"smaller than the header says", 8, 4, 16, 16},
      {"larger than the header says is cut", 40, 40, 20, 10},
  };
  for (const Case& c : cases) {
    Editor e;
    e.click(0, 0);  // an edit the open must not keep
    ImageRaster picture(c.pictureW, c.pictureH, kBlue);
    picture.pset(c.pictureW - 1, c.pictureH - 1, kYellow);
    e.s.selectTool(Tool::Ellipse);
    e.s.openPicture(picture, c.docW, c.docH, "/x/photo.ico");
    const Document& d = e.s.document();
    ASSERT_EQ(d.width(), c.docW) << c.name;
    ASSERT_EQ(d.height(), c.docH) << c.name;
    for (int y = 0; y < c.docH; ++y)
      for (int x = 0; x < c.docW; ++x) {
        ColorRef want = kGrey;
        if (x < c.pictureW && y < c.pictureH)
          want = (x == c.pictureW - 1 && y == c.pictureH - 1) ? kYellow : kBlue;
        ASSERT_EQ(e.px(x, y), want) << c.name << " at " << x << "," << y;
      }
    EXPECT_EQ(d.path(), "/x/photo.ico") << c.name;
    EXPECT_FALSE(d.modified()) << c.name;
    EXPECT_EQ(e.s.tool(), Tool::Pencil) << c.name;
  }
}

// An opened file is a document of its own: nothing of the one before can be
// undone into it (its picture and size under the new file's name), whoever
// opened it.
TEST(SessionFiles, AnOpenedPictureStartsItsOwnHistory) {
  Editor e;
  e.click(0, 0);
  e.s.resizeImage(20, 20);
  e.click(1, 1);
  ASSERT_TRUE(e.s.isAvailable(Command::Undo));
  e.s.openPicture(ImageRaster(8, 8, kBlue), 8, 8, "/x/b.ico");
  EXPECT_EQ(e.entries(), 1u);
  EXPECT_FALSE(e.s.isAvailable(Command::Undo));
  EXPECT_FALSE(e.s.isAvailable(Command::Redo));
  EXPECT_FALSE(e.s.undo());
  EXPECT_EQ(e.s.document().width(), 8);
  EXPECT_EQ(e.px(0, 0), kBlue);
  EXPECT_EQ(e.s.document().path(), "/x/b.ico");
  // Its own edits undo back to the picture as opened, and no further.
  e.click(2, 2);
  ASSERT_TRUE(e.s.undo());
  EXPECT_EQ(e.px(2, 2), kBlue);
  EXPECT_FALSE(e.s.isAvailable(Command::Undo));
}

// A cursor's hot spot comes with its picture and goes with it.
TEST(SessionFiles, TheHotSpotIsTheOpenedImagesOwn) {
  const PixelPos read{5, 7};
  const PixelPos saved{2, 3};
  Editor e;
  EXPECT_EQ(e.s.hotSpot(), std::nullopt);
  e.s.openPicture(ImageRaster(16, 16, kBlue), 16, 16, "/x/arrow.ico", read);
  EXPECT_EQ(e.s.hotSpot(), read);
  e.click(1, 1);
  e.s.setHotSpot(saved);
  EXPECT_EQ(e.s.hotSpot(), saved);
  e.s.openPicture(ImageRaster(16, 16, kBlue), 16, 16, "/x/photo.ico");
  EXPECT_EQ(e.s.hotSpot(), std::nullopt);
  e.s.openPicture(ImageRaster(16, 16, kBlue), 16, 16, "/x/arrow.ico", read);
  e.s.newImage();
  EXPECT_EQ(e.s.hotSpot(), std::nullopt);
}

TEST(SessionFiles, OpeningDropsAPendingTextClick) {
  Editor e;
  e.s.selectTool(Tool::Text);
  e.click(5, 5);
  ASSERT_TRUE(std::holds_alternative<drag::TextPlacement>(e.s.dragState()));
  e.s.openPicture(ImageRaster(4, 4, kBlue), 4, 4, "/x/a.ico");
  e.s.finishText(TextStamp{std::vector<std::uint8_t>(4, 1), 2, 2, kRed});
  EXPECT_EQ(e.px(0, 0), kBlue);
  EXPECT_EQ(e.entries(), 1u);
}

TEST(SessionFiles, TheSavedFileReadBackReplacesThePixelsWithoutAnEntry) {
  Editor e(4);
  e.click(0, 0);
  const std::size_t before = e.entries();
  ImageRaster saved(4, 4, kBlue);
  e.s.showSaved(saved);
  EXPECT_EQ(e.px(0, 0), kBlue);
  EXPECT_EQ(e.entries(), before);
  // A smaller picture leaves the rest transparent; a larger one is fitted.
  e.s.showSaved(ImageRaster(2, 2, kYellow));
  EXPECT_EQ(e.px(1, 1), kYellow);
  EXPECT_EQ(e.px(3, 3), kGrey);
  e.s.showSaved(ImageRaster(8, 8, kRed));
  EXPECT_EQ(e.px(3, 3), kRed);
  EXPECT_EQ(e.s.document().width(), 4);
}

TEST(SessionFiles, SaveBitDepthTakesOnlyTheFiveDepths) {
  Editor e;
  EXPECT_EQ(e.s.saveBitDepth(), 8);
  for (int d : {1, 4, 24, 32}) {
    e.s.setSaveBitDepth(d);
    EXPECT_EQ(e.s.saveBitDepth(), d);
  }
  for (int d : {0, 2, 16, 64}) {
    e.s.setSaveBitDepth(d);
    EXPECT_EQ(e.s.saveBitDepth(), 32) << d;
  }
}

namespace {

// An editor whose pixels (1,1) and (2,1) are red at alpha 100 and (3,1) red
// at alpha 50; every other pixel is the transparent colour.
struct SoftEditor : Editor {
  SoftEditor() {
    ImageRaster picture(32, 32, kGrey);
    picture.pset(1, 1, pixelWithAlpha(kRed, 100, kGrey));
    picture.pset(2, 1, pixelWithAlpha(kRed, 100, kGrey));
    picture.pset(3, 1, pixelWithAlpha(kRed, 50, kGrey));
    s.openPicture(picture, 32, 32, "");
  }
};

}  // namespace

// The grid shows a partly transparent pixel over the transparent colour; the
// readout tells the pixel itself, its colour and alpha; a grid line beside
// it, and other pixels, read as before.
TEST(Session, PartlyTransparentPixelsShowBlendedAndReadWithTheirAlpha) {
  SoftEditor e;
  const ColorRef shown = blendedOver(pixelWithAlpha(kRed, 100, kGrey), kGrey);
  EXPECT_EQ(shown, rgb(220, 120, 120));
  EXPECT_EQ(e.s.grid().colorAt(e.gx(1), e.gy(1)), shown);
  e.s.hover(e.gx(3), e.gy(1));
  EXPECT_EQ(e.s.readouts().color, kRed);
  EXPECT_EQ(e.s.readouts().alpha, 50);
  e.s.hover(e.gx(5), e.gy(1));
  EXPECT_EQ(e.s.readouts().color, kGrey);
  EXPECT_EQ(e.s.readouts().alpha, 255);
  // The line on the left edge of pixel (1,1).
  e.s.hover(1.0 * e.s.document().cellWidth(), e.gy(1));
  EXPECT_EQ(e.s.readouts().color, e.s.grid().lineColor());
  EXPECT_EQ(e.s.readouts().alpha, 255);
  // Shown over another transparent colour once that changes.
  e.s.setTransparentColor(kBlue);
  EXPECT_EQ(e.s.grid().colorAt(e.gx(1), e.gy(1)), blendedOver(pixelWithAlpha(kRed, 100, kGrey), kBlue));
}

// Tools on partly transparent pixels: paint opaque, erase to the transparent
// colour, fill the surface of exactly that colour and alpha, change colour
// keeping alpha, pick the pixel's own colour.
TEST(Session, ToolsOnPartlyTransparentPixels) {
  const ColorRef soft100 = pixelWithAlpha(kRed, 100, kGrey);
  const ColorRef soft50 = pixelWithAlpha(kRed, 50, kGrey);
  struct Case {
    const char* name;
    Tool tool;
    std::vector<ColorRef> after;  // pixels (1,1), (2,1), (3,1)
    ColorRef leftColor;           // the left paint colour afterwards
  };
  const std::vector<Case> cases = {
      {"pencil", Tool::Pencil, {kBlue, soft100, soft50}, kBlue},
      {"eraser", Tool::Eraser, {kGrey, soft100, soft50}, kBlue},
      {"flood fill", Tool::Flood, {kBlue, kBlue, soft50}, kBlue},
      {"colour changer", Tool::Changer,
       {pixelWithAlpha(kBlue, 100, kGrey), pixelWithAlpha(kBlue, 100, kGrey), soft50}, kBlue},
      {"picker", Tool::Picker, {soft100, soft100, soft50}, kRed},
  };
  for (const Case& c : cases) {
    SoftEditor e;
    e.s.setPaintColor(kLeftButton, kBlue);
    e.s.selectTool(c.tool);
    e.click(1, 1);
    EXPECT_EQ((std::vector<ColorRef>{e.px(1, 1), e.px(2, 1), e.px(3, 1)}), c.after) << c.name;
    EXPECT_EQ(e.s.paintColors().left, c.leftColor) << c.name;
  }
}
