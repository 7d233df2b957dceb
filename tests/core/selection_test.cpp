/*
 * Checks the region tool's geometry helpers and how an editing session selects, cuts, copies,
 * deletes, pastes and applies effects. The free helpers turn a press and a pointer move into grid
 * corners, then a marquee, a frame one unit wider on each side, and inclusive pixel rectangles;
 * they also clip areas of pixels and stamp blocks. Editor wraps an EditorSession and a Recorder
 * observer, so each test drives press, move and release in grid units and reads back pixels,
 * marquee state and undo depth. The paste tests follow a floating block from the paste, through
 * its drag, to the drop that writes it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/edit/selection.h"
#include "core/session/editor_session.h"
#include "core/shell/message_table.h"

using namespace quillet;

namespace {

// Names the session's starting transparent colour, so blank, erased, cut and deleted pixels all
// compare equal to it.
constexpr ColorRef kGrey = kStartTransparentColor;
constexpr ColorRef kRed = rgb(255, 0, 0);
constexpr ColorRef kBlue = rgb(0, 0, 255);

// ---- geometry -------------------------------------------------------------------

struct DragCase {
  const char* what;
  // Side of a square image in pixels; the cell size in grid units comes from cellSizeFor.
  int imageSize;
  double fromX, fromY, toX, toY;  // grid units
  // Inclusive pixel bounds, left, top, right, bottom, as the membership test in the paste cases
  // reads them.
  PixelRect selected;
};

// Drags out a marquee as the region tool does: the anchor is the pressed
// cell's corner, then the pointer moves once.
PixelRect dragSelects(const DragCase& c) {
  // The grid's extent is the cell size times the image size on both axes, which is the limit the
  // pointer is clipped against.
  const int cell = cellSizeFor(c.imageSize);
  const GridFrame grid{cell, cell, cell * c.imageSize, cell * c.imageSize};
  const PixelPos at = gridToPixel(c.fromX, c.fromY, cell, cell);
  const double ax = double(cell) * at.x, ay = double(cell) * at.y;
  // All four starting corners sit on the anchor, so the result depends only on the anchor and the
  // pointer. With cells of 10, a press at 35,35 gives the anchor 30,30, and a pointer at 58,58
  // then spans pixels 3 to 5.
  const SelectionCorners corners = followPointer({ax, ay, ax, ay}, ax, ay, c.toX, c.toY, grid);
  // Converts the grid marquee back into pixel indices, using the same cell size on both axes.
  return selectedPixels(marqueeOf(corners), cell, cell);
}

TEST(SelectionGeometry, ADragSelectsTheAnchorCellThePointerCellAndAllBetween) {
  // In the edge cases the pointer lies beyond the grid and is clipped. With cells of 10, the
  // pointer at 900 stops at pixel 31; the pointer at -40 stops at pixel 0.
  const DragCase cases[] = {
      {"up-left to down-right", 32, 35, 35, 58, 58, {3, 3, 5, 5}},
      {"right to left, downwards", 32, 35, 35, 12, 58, {1, 3, 3, 5}},
      {"down-left to up-right", 32, 35, 58, 58, 35, {3, 3, 5, 5}},
      {"bottom-right to top-left", 32, 58, 58, 35, 35, {3, 3, 5, 5}},
      {"past the right and bottom edges", 32, 305, 305, 900, 900, {30, 30, 31, 31}},
      {"past the left and top edges", 32, 25, 25, -40, -40, {0, 0, 2, 2}},
      {"64 px image, cells of 5, to the far corner", 64, 2, 2, 5000, 5000, {0, 0, 63, 63}},
      {"16 px image, cells of 20", 16, 45, 45, 85, 25, {2, 1, 4, 2}},
      {"3 px image, cells of 107", 3, 10, 10, 320, 320, {0, 0, 2, 2}},
  };
  // The case label is streamed so that a failure names the drag that produced it.
  for (const DragCase& c : cases) EXPECT_EQ(dragSelects(c), c.selected) << c.what;
}

// The pointer at 30,90 shares the anchor's x of 30. Both xHi and yHi are expected to stay at 60,
// so a drag with zero width on one axis leaves the whole corner set as it was.
TEST(SelectionGeometry, APointerLevelWithTheAnchorKeepsTheCorners) {
  const GridFrame grid{10, 10, 320, 320};
  const SelectionCorners before{30, 30, 60, 60};
  const SelectionCorners after = followPointer(before, 30, 30, 30, 90, grid);
  EXPECT_EQ(after.xHi, 60);
  EXPECT_EQ(after.yHi, 60);
}

TEST(SelectionGeometry, TheFrameLiesOneUnitBeyondTheSelectedCells) {
  // Pixels 1 to 3 at cells of 10 span 10 to 40, so the marquee reads as 10, 30 with an extent of
  // 30 by 30.
  const GridRect marquee{10, 30, 30, 30};
  // The frame moves the origin back by one unit and widens each extent by two.
  const GridRect frame = frameAround(marquee);
  EXPECT_EQ(frame, (GridRect{9, 29, 32, 32}));
  // Taking the pixels inside the frame must give back exactly the cells the marquee selected.
  EXPECT_EQ(pixelsInsideFrame(frame, 10, 10), selectedPixels(marquee, 10, 10));
  // A floating block's frame, 4 units larger than a 3 x 2 block at the corner.
  EXPECT_EQ(pixelsInsideFrame({0, 0, 34, 24}, 10, 10), (PixelRect{0, 0, 2, 1}));
}

// An area that runs past the image is cut down to the pixels that exist.
TEST(SelectionGeometry, PixelsOfAnAreaAreClippedToTheImage) {
  ImageRaster img(4, 3, kGrey);
  img.pset(3, 2, kRed);
  // The area 2,1 to 9,9 on a 4 x 3 image keeps columns 2 to 3 and rows 1 to 2, so the result's
  // pixel 1,1 is the image's pixel 3,2.
  const ImageRaster part = pixelsOf(img, {2, 1, 9, 9});
  ASSERT_EQ(part.width(), 2);
  ASSERT_EQ(part.height(), 2);
  EXPECT_EQ(static_cast<ColorRef>(part.point(1, 1)), kRed);
  // An area that lies wholly outside the image yields an empty raster.
  EXPECT_EQ(pixelsOf(img, {5, 5, 9, 9}).width(), 0);
}

TEST(SelectionGeometry, AStampedBlockLeavesItsTransparentPixelsOutAndIsClipped) {
  // The block is red except its pixel 1,0, which has the transparent colour passed to stampBlock.
  ImageRaster block(2, 2, kRed);
  block.pset(1, 0, kGrey);
  struct Case {
    int x, y;
    std::vector<std::string> red;
  } cases[] = {
      {0, 0, {"0,0", "0,1", "1,1"}},
      {2, 1, {"2,1", "2,2", "3,2"}},
      {3, 2, {"3,2"}},  // hangs over the right and bottom edges
      {-1, -1, {"0,0"}},
  };
  // Each case starts from a fresh all-blue image, so any pixel that is not red must still be blue.
  for (const Case& c : cases) {
    ImageRaster img(4, 3, kBlue);
    stampBlock(img, block, c.x, c.y, kGrey);
    std::vector<std::string> red;
    // The scan runs row by row, so the expected lists give the red pixels in that order. At -1,-1
    // only the block's pixel 1,1 lands, at 0,0.
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 4; ++x) {
        const auto p = static_cast<ColorRef>(img.point(x, y));
        if (p == kRed) red.push_back(std::to_string(x) + "," + std::to_string(y));
        else EXPECT_EQ(p, kBlue) << "a transparent block pixel changed " << x << "," << y;
      }
    EXPECT_EQ(red, c.red) << c.x << "," << c.y;
  }
}

// ---- the session ------------------------------------------------------------------

struct Recorder : SessionObserver {
  // Each hook only records the call, so tests compare the message ids and the counts directly.
  void messageRequested(int id) override { messages.push_back(id); }
  void selectionMenuRequested() override { ++menus; }
  void selectionChanged() override { ++selections; }
  std::vector<int> messages;
  int menus = 0, selections = 0;
};

// A session with the region tool; positions in grid units or pixel centres.
struct Editor {
  // The image size is the side of a square image; the session starts at 32, so resizeImage is
  // called only when the size differs.
  explicit Editor(int size = 32) {
    s.start();
    if (size != 32) s.resizeImage(size, size);
    // The observer is attached after start and resize, so only what a test does itself is
    // recorded.
    s.setObserver(&seen);
    s.selectTool(Tool::Region);
  }
  int cell() const { return s.document().cellWidth(); }
  // Gives the centre of a pixel in grid units, using the cell width for both axes. With cells of
  // 10, pixel 3 maps to 35.
  double g(int px) const { return (px + 0.5) * cell(); }
  // Drags from the centre of one pixel to the centre of another.
  void select(int x0, int y0, int x1, int y1) {
    s.press(g(x0), g(y0), kLeftButton);
    s.move(g(x1), g(y1), kLeftButton);
    s.release(g(x1), g(y1), kLeftButton);
  }
  // Paints by reopening an edited copy of the raster. Opening a picture starts a fresh history,
  // clears the modified flag and sets the pencil tool, so the region tool is selected again
  // afterwards.
  void paint(int x, int y, ColorRef c) {
    ImageRaster r = s.document().raster();
    r.pset(x, y, c);
    s.openPicture(r, r.width(), r.height(), "");
    s.selectTool(Tool::Region);
  }
  ColorRef px(int x, int y) const { return static_cast<ColorRef>(s.document().raster().point(x, y)); }
  // The undo depth is the count of history entries; tests compare it before and after an action.
  std::size_t entries() const { return s.history().undoDepth(); }

  EditorSession s;
  Recorder seen;
};

TEST(SessionSelection, ADragSelectsFramesAndEnablesTheEditCommands) {
  Editor e;
  EXPECT_FALSE(e.s.isAvailable(Command::Copy));
  // The marquee already exists during the drag, before the button is released.
  e.s.press(35, 35, kLeftButton);
  e.s.move(12, 58, kLeftButton);
  ASSERT_TRUE(e.s.marquee());
  // Pressing at 35,35 and moving to 12,58 selects pixels 1 to 3 across and 3 to 5 down.
  EXPECT_EQ(*e.s.marquee(), (GridRect{10, 30, 30, 30}));
  e.s.release(12, 58, kLeftButton);
  ASSERT_TRUE(e.s.lastSelection());
  EXPECT_EQ(*e.s.lastSelection(), (PixelRect{1, 3, 3, 5}));
  // After the release the marquee becomes the frame one unit out, and the overlay keeps the inner
  // rectangle.
  EXPECT_EQ(*e.s.marquee(), (GridRect{9, 29, 32, 32}));
  EXPECT_EQ(*e.s.selectionOverlay(), (GridRect{10, 30, 30, 30}));
  for (Command c : {Command::Cut, Command::Copy, Command::Delete, Command::CancelSelect})
    EXPECT_TRUE(e.s.isAvailable(c));
  EXPECT_TRUE(e.seen.messages.empty());
}

TEST(SessionSelection, AClickWithoutADragSelectsNothingAndSaysSo) {
  Editor e;
  e.s.press(55, 55, kLeftButton);
  e.s.release(55, 55, kLeftButton);
  // A press and release on the same point report SelectionTooSmall and leave no selection, while
  // the region tool stays active.
  EXPECT_EQ(e.seen.messages, std::vector<int>{msg::SelectionTooSmall});
  EXPECT_FALSE(e.s.marquee());
  EXPECT_FALSE(e.s.lastSelection());
  EXPECT_EQ(e.s.tool(), Tool::Region);
}

TEST(SessionSelection, ClicksOnTheSelectedCellsOpenTheMenuOrExplainIt) {
  Editor e;
  e.select(2, 2, 5, 5);
  // A press with button value 2 on the selected cells opens the selection menu, and a left click
  // there only sends a message.
  e.s.press(e.g(3), e.g(3), 2);
  e.s.release(e.g(3), e.g(3), 2);
  EXPECT_EQ(e.seen.menus, 1);
  e.s.press(e.g(3), e.g(3), kLeftButton);
  e.s.release(e.g(3), e.g(3), kLeftButton);
  EXPECT_EQ(e.seen.messages, std::vector<int>{msg::RightClickSelection});
  // Neither started a new selection.
  EXPECT_EQ(*e.s.lastSelection(), (PixelRect{2, 2, 5, 5}));
  EXPECT_TRUE(e.s.selectionOverlay());
  // A drag outside the selected cells starts a new one.
  e.select(10, 10, 12, 12);
  EXPECT_EQ(*e.s.lastSelection(), (PixelRect{10, 10, 12, 12}));
}

// Pixels are painted at opposite corners so that a delete which missed the edges would fail the
// scan.
TEST(SessionSelection, SelectAllThenDeleteClearsEveryPixel) {
  Editor e(16);
  e.paint(0, 0, kRed);
  e.paint(15, 15, kBlue);
  const std::size_t before = e.entries();
  e.s.selectAll();
  EXPECT_EQ(*e.s.lastSelection(), (PixelRect{0, 0, 15, 15}));
  e.s.deleteSelection();
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) ASSERT_EQ(e.px(x, y), kGrey) << x << "," << y;
  // Deleting adds one history entry and marks the document modified.
  EXPECT_EQ(e.entries(), before + 1);
  EXPECT_TRUE(e.s.document().modified());
  EXPECT_FALSE(e.s.marquee());
  EXPECT_EQ(e.s.tool(), Tool::Region);
}

TEST(SessionSelection, CopyGivesThePixelsAsSelectedAndRecordsTheUnchangedImage) {
  Editor e;
  e.paint(3, 4, kRed);
  e.select(2, 3, 4, 5);
  // Inverse changes the selected pixels after the selection is made. The copy is still expected to
  // return the red at 3,4 as selected, at its pixel 1,1.
  e.s.applyEffect(Command::Inverse);  // changes the selected pixels afterwards
  const std::size_t before = e.entries();
  const auto picture = e.s.copySelection();
  ASSERT_TRUE(picture);
  ASSERT_EQ(picture->width(), 3);
  ASSERT_EQ(picture->height(), 3);
  EXPECT_EQ(static_cast<ColorRef>(picture->point(1, 1)), kRed);
  // The copy adds one entry, and undoing that entry leaves the displayed image unchanged.
  EXPECT_EQ(e.entries(), before + 1);
  EXPECT_FALSE(e.s.marquee());
  const ImageRaster shown = e.s.document().raster();
  EXPECT_TRUE(e.s.undo());
  EXPECT_EQ(e.s.document().raster(), shown);
}

TEST(SessionSelection, CutTakesThePixelsAndLeavesTransparency) {
  Editor e;
  e.paint(3, 4, kRed);
  e.select(3, 4, 4, 5);
  // The selection 3,4 to 4,5 puts the red pixel at the picture's origin.
  const auto picture = e.s.cutSelection();
  ASSERT_TRUE(picture);
  EXPECT_EQ(static_cast<ColorRef>(picture->point(0, 0)), kRed);
  EXPECT_EQ(e.px(3, 4), kGrey);
  EXPECT_TRUE(e.s.document().modified());
}

TEST(SessionSelection, WithoutASelectionCutCopyAndDeleteDoNothing) {
  Editor e;
  e.paint(0, 0, kRed);
  // A pasted block shows a marquee, but no selection was ever made.
  e.s.paste(ImageRaster(2, 2, kBlue));
  ASSERT_TRUE(e.s.marquee());
  const std::size_t before = e.entries();
  EXPECT_FALSE(e.s.isAvailable(Command::Cut));
  EXPECT_FALSE(e.s.cutSelection());
  EXPECT_FALSE(e.s.copySelection());
  e.s.deleteSelection();
  EXPECT_EQ(e.px(0, 0), kRed);
  EXPECT_EQ(e.entries(), before);
  EXPECT_TRUE(e.s.floatingBlock()) << "the block still floats";
}

TEST(SessionSelection, CancelFromTheMenuHidesTheMarqueeButKeepsAFloatingBlock) {
  Editor e;
  e.select(1, 1, 3, 3);
  e.s.hideSelection();
  EXPECT_FALSE(e.s.marquee());
  EXPECT_FALSE(e.s.isAvailable(Command::Copy));
  EXPECT_EQ(e.s.tool(), Tool::Region);

  // After the menu's cancel, a press anywhere still drops the block at the paste origin, 0,0,
  // although the press here lands at pixel 6.
  e.s.paste(ImageRaster(2, 2, kBlue));
  e.s.hideSelection();
  EXPECT_FALSE(e.s.marquee());
  ASSERT_TRUE(e.s.floatingBlock());
  e.s.press(e.g(6), e.g(6), kLeftButton);
  e.s.release(e.g(6), e.g(6), kLeftButton);
  EXPECT_EQ(e.px(0, 0), kBlue) << "the next press still places the block";
}

TEST(SessionSelection, ANewToolEndsTheSelection) {
  Editor e;
  e.select(1, 1, 3, 3);
  e.s.selectTool(Tool::Pencil);
  EXPECT_FALSE(e.s.marquee());
  EXPECT_FALSE(e.s.isAvailable(Command::Delete));
}

// ---- paste and the floating block ----------------------------------------------------------

TEST(SessionPaste, ABlockDraggedFiveCellsRightWritesItsOpaquePixelsThere) {
  Editor e;  // 32 x 32, cells of 10
  e.paint(6, 0, kRed);
  ImageRaster block(16, 16, kBlue);
  block.pset(1, 0, kGrey);  // a transparent pixel: the image keeps its red there
  const std::size_t before = e.entries();
  e.s.paste(block);
  ASSERT_TRUE(e.s.floatingBlock());
  // The frame is 16 cells of 10, plus the four extra units: 164.
  EXPECT_EQ(*e.s.marquee(), (GridRect{0, 0, 164, 164}));
  EXPECT_EQ(e.s.floatingBlockCell(), (PixelPos{0, 0}));
  EXPECT_EQ(e.entries(), before) << "the paste itself records nothing";
  // Grid point 170 lies past the 164-unit frame, so it is not over the block.
  EXPECT_TRUE(e.s.pointerOverFloatingBlock(50, 50));
  EXPECT_FALSE(e.s.pointerOverFloatingBlock(170, 50));

  e.s.press(e.g(3), e.g(3), kLeftButton);
  // Moving from cell 3 to cell 8 shifts the block by 5 cells.
  e.s.move(e.g(8), e.g(3), kLeftButton);
  EXPECT_FALSE(e.s.marquee()) << "the marquee hides while the block moves";
  EXPECT_EQ(e.s.floatingBlockCell(), (PixelPos{5, 0}));
  e.s.release(e.g(8), e.g(3), kLeftButton);

  EXPECT_FALSE(e.s.floatingBlock());
  EXPECT_EQ(e.entries(), before + 1);
  for (int x = 0; x < 32; ++x) {
    // The block covers columns 5 to 20. Its transparent pixel 1,0 falls on column 6, which keeps
    // the red painted there.
    const ColorRef expected = x == 6 ? kRed : (x >= 5 && x <= 20 ? kBlue : kGrey);
    EXPECT_EQ(e.px(x, 0), expected) << x;
  }
  EXPECT_EQ(e.px(20, 15), kBlue);
  EXPECT_EQ(e.px(21, 15), kGrey);
  EXPECT_EQ(e.px(5, 16), kGrey);
  EXPECT_TRUE(e.s.undo());
  // The single entry from the drop undoes straight to the image before the paste.
  EXPECT_EQ(e.px(5, 5), kGrey) << "undo right after the drop returns to the image before it";
}

TEST(SessionPaste, TheDropLandsWhereTheBlockWasLastDrawn) {
  // A 3 x 2 block grabbed at one pixel and released at another, on 32 x 32.
  struct Case {
    const char* what;
    PixelPos grab, release;
    PixelRect written;  // the blue pixels, clipped to the image
  } cases[] = {
      {"press and release without moving", {20, 20}, {20, 20}, {0, 0, 2, 1}},
      {"five cells right, three down", {1, 1}, {6, 4}, {5, 3, 7, 4}},
      {"over the right edge", {1, 1}, {31, 1}, {30, 0, 31, 1}},
      {"over the bottom edge", {0, 0}, {4, 31}, {4, 31, 6, 31}},
      // Grabbed at its last column and held at the first: two of its three
      // columns hang over the left edge.
      {"held past the left edge", {2, 0}, {0, 0}, {0, 0, 0, 1}},
      {"held past the top edge", {0, 1}, {0, 0}, {0, 0, 2, 0}},
      {"dropped with the pointer left of the grid", {0, 0}, {-1, 3}, {0, 3, 1, 4}},
      {"dropped with the pointer above the grid", {0, 0}, {3, -1}, {3, 0, 5, 0}},
  };
  for (const Case& c : cases) {
    Editor e;
    e.s.paste(ImageRaster(3, 2, kBlue));
    e.s.press(e.g(c.grab.x), e.g(c.grab.y), kLeftButton);
    e.s.move(e.g(c.release.x), e.g(c.release.y), kLeftButton);
    e.s.release(e.g(c.release.x), e.g(c.release.y), kLeftButton);
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        // Bounds are inclusive on both axes.
        const bool inside = x >= c.written.left && x <= c.written.right && y >= c.written.top && y <= c.written.bottom;
        ASSERT_EQ(e.px(x, y), inside ? kBlue : kGrey) << c.what << " at " << x << "," << y;
      }
  }
}

TEST(SessionPaste, TheGrabbedCellStaysUnderThePointerOnEverySide) {
  // A 3 x 2 block grabbed at its bottom-right pixel (2, 1), then dragged
  // step by step, one cell at a time, over one edge of the 32 x 32 grid. At
  // every step the block's cell plus the grabbed offset is the pointer's cell.
  struct Case {
    const char* what;
    PixelPos step;  // one cell per move
    int steps;
  } cases[] = {
      {"over the left edge", {-1, 0}, 8},
      {"over the top edge", {0, -1}, 8},
      {"over the right edge", {1, 0}, 34},
      {"over the bottom edge", {0, 1}, 34},
      {"over the top-left corner", {-1, -1}, 8},
  };
  for (const Case& c : cases) {
    Editor e;
    e.s.paste(ImageRaster(3, 2, kBlue));
    PixelPos pointer{2, 1};
    e.s.press(e.g(pointer.x), e.g(pointer.y), kLeftButton);
    // Steps continue past the point where the block leaves the grid. After 8 steps left, the
    // pointer is at -6 and the block at -8, so nothing lands on the drop.
    for (int i = 0; i < c.steps; ++i) {
      pointer = {pointer.x + c.step.x, pointer.y + c.step.y};
      e.s.move(e.g(pointer.x), e.g(pointer.y), kLeftButton);
      // The block cell may be negative or past 31; it is never clamped to the grid.
      ASSERT_EQ(e.s.floatingBlockCell(), (PixelPos{pointer.x - 2, pointer.y - 1}))
          << c.what << ", pointer at " << pointer.x << "," << pointer.y;
    }
    e.s.release(e.g(pointer.x), e.g(pointer.y), kLeftButton);
    // What lands is the part of the block at its last cell that lies on the image.
    const PixelPos at{pointer.x - 2, pointer.y - 1};
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        // A block wholly off the grid matches no pixel, so every pixel must stay grey.
        const bool inside = x >= at.x && x <= at.x + 2 && y >= at.y && y <= at.y + 1;
        ASSERT_EQ(e.px(x, y), inside ? kBlue : kGrey) << c.what << " at " << x << "," << y;
      }
  }
}

TEST(SessionPaste, ChoosingAnotherToolDiscardsTheBlock) {
  Editor e;
  const ImageRaster before = e.s.document().raster();
  const std::size_t entries = e.entries();
  e.s.paste(ImageRaster(2, 2, kBlue));
  // Switching tools throws the block away; the image and the history depth stay as they were.
  e.s.selectTool(Tool::Pencil);
  EXPECT_FALSE(e.s.floatingBlock());
  EXPECT_EQ(e.s.document().raster(), before);
  EXPECT_EQ(e.entries(), entries);
}

TEST(SessionPaste, NothingToPasteLeavesTheRegionToolAndNothingFloating) {
  Editor e;
  e.s.selectTool(Tool::Pencil);
  // Even with nothing to paste, the session still switches to the region tool.
  e.s.paste(std::nullopt);
  EXPECT_FALSE(e.s.floatingBlock());
  EXPECT_EQ(e.s.tool(), Tool::Region);
}

TEST(SessionPaste, CutWhileABlockFloatsActsOnTheLastSelectionAndEndsTheFloat) {
  Editor e;
  e.paint(2, 2, kRed);
  e.select(2, 2, 3, 3);
  e.s.paste(ImageRaster(2, 2, kBlue));
  ASSERT_TRUE(e.s.isAvailable(Command::Cut));
  // The cut takes the earlier selection 2,2 to 3,3, not the floating block, and ends the float
  // without placing it.
  const auto cut = e.s.cutSelection();
  ASSERT_TRUE(cut);
  EXPECT_EQ(static_cast<ColorRef>(cut->point(0, 0)), kRed);
  EXPECT_EQ(e.px(2, 2), kGrey);
  EXPECT_EQ(e.px(0, 0), kGrey) << "the block was never placed";
  EXPECT_FALSE(e.s.floatingBlock());
}

TEST(SessionPaste, AFilterWhileABlockFloatsChangesTheImageUnderItsMarqueeOnly) {
  Editor e;
  e.paint(0, 0, rgb(0, 0, 0));
  e.paint(5, 5, rgb(0, 0, 0));
  e.s.paste(ImageRaster(3, 3, kBlue));
  // Only the pixels under the block's frame, 0 to 2, are inverted, so 0,0 turns white and 5,5
  // stays black.
  e.s.applyEffect(Command::Inverse);
  EXPECT_EQ(e.px(0, 0), rgb(255, 255, 255));
  EXPECT_EQ(e.px(5, 5), rgb(0, 0, 0));
  ASSERT_TRUE(e.s.floatingBlock()) << "the block is not filtered and can still be placed";
  // The block itself is not filtered: dropping it afterwards writes blue at 0,0.
  e.s.press(e.g(1), e.g(1), kLeftButton);
  e.s.release(e.g(1), e.g(1), kLeftButton);
  EXPECT_EQ(e.px(0, 0), kBlue);
}

// ---- effects through the session -------------------------------------------------------------

TEST(SessionEffects, FiltersWorkOnTheSelectionAndKeepItsMarquee) {
  Editor e;
  e.paint(1, 1, rgb(0, 0, 0));
  e.paint(5, 5, rgb(0, 0, 0));
  e.select(0, 0, 2, 2);
  const std::size_t before = e.entries();
  e.s.applyEffect(Command::Inverse);
  EXPECT_EQ(e.px(1, 1), rgb(255, 255, 255));
  EXPECT_EQ(e.px(5, 5), rgb(0, 0, 0));
  EXPECT_EQ(e.entries(), before + 1);
  EXPECT_TRUE(e.s.marquee());
  // After the filter the marquee stays but the overlay is gone, and a second Inverse acts on the
  // same region.
  EXPECT_FALSE(e.s.selectionOverlay());
  e.s.applyEffect(Command::Inverse);  // the same region again
  EXPECT_EQ(e.px(1, 1), rgb(0, 0, 0));
}

TEST(SessionEffects, ATransformActsOnTheWholeImageAndHidesTheMarquee) {
  Editor e;
  e.paint(0, 0, kRed);
  e.select(0, 0, 2, 2);
  // A flip changes the whole image even while a selection is made, and it removes the marquee.
  e.s.applyEffect(Command::FlipHorizontal);
  EXPECT_EQ(e.px(31, 0), kRed);
  EXPECT_FALSE(e.s.marquee());
  EXPECT_TRUE(e.s.document().modified());
}

TEST(SessionEffects, QuarterTurnsOfAWideImageSwapItsSizeAndUndoRestoresIt) {
  Editor e;
  e.s.resizeImage(16, 8);
  e.paint(15, 0, kRed);  // top-right corner
  const std::size_t before = e.entries();
  // Turning a 16 x 8 image gives 8 x 16 and moves pixel 15,0 to 0,0. The expected cell width is 40
  // after the turn.
  e.s.applyEffect(Command::RotateLeft);
  EXPECT_EQ(e.s.document().width(), 8);
  EXPECT_EQ(e.s.document().height(), 16);
  EXPECT_EQ(e.px(0, 0), kRed) << "the top-right corner goes to the top left";
  EXPECT_EQ(e.entries(), before + 1);
  EXPECT_EQ(e.s.document().cellWidth(), 40);
  EXPECT_TRUE(e.s.undo());
  EXPECT_EQ(e.s.document().width(), 16);
  EXPECT_EQ(e.s.document().height(), 8);
  EXPECT_EQ(e.px(15, 0), kRed);
}

TEST(SessionEffects, ShiftsWrapAround) {
  Editor e;
  e.paint(0, 0, kRed);
  // Shifts wrap pixels around the edges: 0,0 moves to 31,0, then to 31,31. The opposite shifts
  // bring it back to 0,0.
  e.s.applyEffect(Command::MoveLeft);
  EXPECT_EQ(e.px(31, 0), kRed);
  e.s.applyEffect(Command::MoveUp);
  EXPECT_EQ(e.px(31, 31), kRed);
  e.s.applyEffect(Command::MoveRight);
  e.s.applyEffect(Command::MoveDown);
  EXPECT_EQ(e.px(0, 0), kRed);
}

}  // namespace
