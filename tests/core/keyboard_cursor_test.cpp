/*
 * Drives an EditorSession through its keyboard cursor and checks the pixels, history entries and
 * observer calls that result. Editor wraps a started session with a Recorder as its observer and
 * feeds Key values to keyDown or keyUp. Each parameterised KeyboardDrawing case picks a tool,
 * replays keys, and compares the painted cells in reading order and the number of new undo
 * entries. The other tests cover how a keyboard press meets mouse presses, focus loss, tool
 * changes, image resizing and a floating block.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "core/session/editor_session.h"
#include "support/painted_cells.h"

using namespace quillet;

namespace {

// kGrey is the colour a fresh image holds, so a pixel still equal to it has not been painted.
constexpr ColorRef kGrey = kStartTransparentColor;
constexpr ColorRef kBlue = rgb(0, 0, 255);

// Counts the two observer callbacks the tests check: requests for text and changes of the rubber
// band.
struct Recorder : SessionObserver {
  void textRequested() override { ++texts; }
  void rubberBandChanged() override { ++bands; }
  int texts = 0, bands = 0;
};

// One key event on the grid.
struct Key {
  GridKey key;
  bool down = true;
  bool shift = false;
  bool ctrl = false;
  bool repeat = false;
};

// Aggregate initialisation fills key, down, shift, ctrl and repeat in that order, so shifted sets
// down and shift, and ctrl sets down and ctrl.
Key down(GridKey k) { return {k}; }
Key up(GridKey k) { return {k, false}; }
Key shifted(GridKey k) { return {k, true, true}; }
Key ctrl(GridKey k) { return {k, true, false, true}; }
// Marks an auto-repeat event, which reaches the keyboard as the repeat flag on both key down and
// key up.
Key repeated(Key k) {
  k.repeat = true;
  return k;
}

// A started 32 x 32 session driven by keys.
struct Editor {
  Editor() {
    s.start();
    s.setObserver(&seen);
  }
  // Down events pass their shift, ctrl and repeat flags to keyDown; up events pass only the repeat
  // flag to keyUp.
  void keys(const std::vector<Key>& sequence) {
    for (const Key& k : sequence) {
      if (k.down)
        s.keyboard().keyDown(k.key, k.shift, k.ctrl, k.repeat);
      else
        s.keyboard().keyUp(k.key, k.repeat);
    }
  }
  ColorRef px(int x, int y) const { return static_cast<ColorRef>(s.document().raster().point(x, y)); }
  std::size_t entries() const { return s.history().undoDepth(); }
  // The painted cells as "x,y" strings, measured against the kGrey background.
  std::vector<std::string> painted() const { return quillet::testing::paintedCells(s, kGrey); }
  // The grid coordinate of the centre of cell x: for x = 5 it is 5.5 cell widths, the form that
  // placeAtGrid, press and move take.
  double gx(int x) const { return (x + 0.5) * s.document().cellWidth(); }
  double gy(int y) const { return (y + 0.5) * s.document().cellHeight(); }

  EditorSession s;
  Recorder seen;
};

const Key kSpace = down(GridKey::Space);
const Key kSpaceUp = up(GridKey::Space);
const Key kLeft = down(GridKey::Left);
const Key kRight = down(GridKey::Right);
const Key kUp = down(GridKey::Up);
const Key kDown = down(GridKey::Down);

struct KeyCase {
  const char* name;
  Tool tool;
  std::vector<Key> keys;
  std::vector<std::string> painted;  // pixels in reading order
  std::size_t newEntries;            // history entries the keys recorded
};

// Lets gtest name a case by its name field instead of printing its bytes.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

// Both ends are inclusive: row(0, 0, 4) gives "0,0" through "4,0", five cells.
std::vector<std::string> row(int y, int fromX, int toX) {
  std::vector<std::string> out;
  for (int x = fromX; x <= toX; ++x) out.push_back(std::to_string(x) + "," + std::to_string(y));
  return out;
}

std::vector<std::string> joined(std::vector<std::vector<std::string>> parts) {
  std::vector<std::string> out;
  for (auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

class KeyboardDrawing : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyboardDrawing, PaintsWhatTheKeysSay) {
  const KeyCase& c = GetParam();
  Editor e;
  e.s.selectTool(c.tool);
  // Entries are counted from before the keys, so only what the keys record is compared.
  const std::size_t before = e.entries();
  e.keys(c.keys);
  EXPECT_EQ(e.painted(), c.painted);
  EXPECT_EQ(e.entries() - before, c.newEntries);
  // At the end of each sequence, every press must be over and nothing left held.
  EXPECT_FALSE(e.s.keyboard().busy());
}

const Key kEnd = down(GridKey::End);
const Key kHome = down(GridKey::Home);

// ShiftArrowsMoveFour goes to 4,0, then 4,4, then left to 3,4; on the End row Shift+Right stays
// clamped at 31; PageDownAndUp paints 1,31 then 1,0, listed in reading order, with one entry each;
// Shift+Right while Space is held strokes all five cells 0,0 to 4,0; auto-repeated Space events
// neither end nor start a press, so one stroke remains; the outline from 0,0 to 2,2 leaves 1,1
// unpainted; a dropped shape records no entry, while the eraser records one.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyboardDrawing,
    ::testing::Values(
        KeyCase{"SpaceIsAClickAtTheTopLeftCell", Tool::Pencil, {kSpace, kSpaceUp}, {"0,0"}, 1},
        KeyCase{"ArrowsMoveOneCell", Tool::Pencil, {kRight, kRight, kDown, kSpace, kSpaceUp}, {"2,1"}, 1},
        KeyCase{"ShiftArrowsMoveFour",
                Tool::Pencil,
                {shifted(GridKey::Right), shifted(GridKey::Down), kLeft, kSpace, kSpaceUp},
                {"3,4"},
                1},
        KeyCase{"ClampedAtTheTopLeft", Tool::Pencil, {kLeft, kUp, shifted(GridKey::Up), kSpace, kSpaceUp}, {"0,0"}, 1},
        KeyCase{"EndAndShiftRightStayOnTheRow",
                Tool::Pencil,
                {kDown, kEnd, shifted(GridKey::Right), kSpace, kSpaceUp},
                {"31,1"},
                1},
        KeyCase{"HomeGoesToTheRowStart", Tool::Pencil, {kDown, kRight, kRight, kHome, kSpace, kSpaceUp}, {"0,1"}, 1},
        KeyCase{"CtrlEndIsTheLastCell", Tool::Pencil, {ctrl(GridKey::End), kSpace, kSpaceUp}, {"31,31"}, 1},
        KeyCase{"CtrlHomeIsTheFirstCell",
                Tool::Pencil,
                {ctrl(GridKey::End), ctrl(GridKey::Home), kSpace, kSpaceUp},
                {"0,0"},
                1},
        KeyCase{"PageDownAndUpGoToTheColumnEnds",
                Tool::Pencil,
                {kRight, down(GridKey::PageDown), kSpace, kSpaceUp, down(GridKey::PageUp), kSpace, kSpaceUp},
                {"1,0", "1,31"},
                2},
        KeyCase{"CtrlArrowsAreNotTheCursors", Tool::Pencil, {ctrl(GridKey::Right), kSpace, kSpaceUp}, {"0,0"}, 1},
        KeyCase{"HeldSpaceDrawsAStroke",
                Tool::Pencil,
                {kRight, kSpace, kRight, kRight, kDown, kSpaceUp},
                {"1,0", "2,0", "3,0", "3,1"},
                1},
        KeyCase{"ArrowsAfterTheReleaseDoNotDraw", Tool::Pencil, {kSpace, kSpaceUp, kRight, kRight}, {"0,0"}, 1},
        KeyCase{"ShiftArrowsDrawFourCellsWhileHeld", Tool::Pencil, {kSpace, shifted(GridKey::Right), kSpaceUp},
                row(0, 0, 4), 1},
        KeyCase{"AutoRepeatedPairsNeitherEndNorStartAPress",
                Tool::Pencil,
                {kSpace, repeated(kSpaceUp), repeated(kSpace), kRight, repeated(kSpaceUp), repeated(kSpace), kRight,
                 kSpaceUp},
                row(0, 0, 2),
                1},
        KeyCase{"ALineFromOneSpaceToTheNext", Tool::Line, {kSpace, kSpaceUp, kRight, kRight, kRight, kSpace, kSpaceUp},
                row(0, 0, 3), 1},
        KeyCase{"AutoRepeatDoesNotEndALine",
                Tool::Line,
                {kSpace, repeated(kSpaceUp), repeated(kSpace), repeated(kSpaceUp), kSpaceUp, kRight, kRight, kSpace,
                 kSpaceUp},
                row(0, 0, 2),
                1},
        KeyCase{"AFilledRectangle",
                Tool::FilledRect,
                {kRight, kDown, kSpace, kSpaceUp, kRight, kRight, kDown, kSpace, kSpaceUp},
                joined({row(1, 1, 3), row(2, 1, 3)}),
                1},
        KeyCase{"ARectangleOutline",
                Tool::Rect,
                {kSpace, kSpaceUp, kRight, kRight, kDown, kDown, kSpace, kSpaceUp},
                {"0,0", "1,0", "2,0", "0,1", "2,1", "0,2", "1,2", "2,2"},
                1},
        KeyCase{"EscapeDropsAPendingShape",
                Tool::Line,
                {kSpace, kSpaceUp, kRight, kRight, down(GridKey::Escape), kRight},
                {},
                0},
        KeyCase{"AShapeAfterEscapeStartsAtTheCursor",
                Tool::Line,
                {kSpace, kSpaceUp, kRight, down(GridKey::Escape), kRight, kSpace, kSpaceUp, kRight, kSpace, kSpaceUp},
                row(0, 2, 3),
                1},
        KeyCase{"FloodFillsAtTheCursor", Tool::Flood, {kSpace, kSpaceUp},
                [] {
                  // The flood on a blank image reaches every cell, so all 32 rows of 32 cells are
                  // expected, 1024 strings.
                  std::vector<std::vector<std::string>> rows;
                  for (int y = 0; y < 32; ++y) rows.push_back(row(y, 0, 31));
                  return joined(rows);
                }(),
                1},
        KeyCase{"TheEraserLeavesNothingOnABlankImage", Tool::Eraser, {kSpace, kRight, kSpaceUp}, {}, 1}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

// Shift with Space paints with the right button's colour, so cell 1,0 turns blue.
TEST(KeyboardCursor, ShiftSpacePaintsWithTheRightColour) {
  Editor e;
  e.s.setPaintColor(kRightButton, kBlue);
  e.keys({kRight, shifted(GridKey::Space), up(GridKey::Space)});
  EXPECT_EQ(e.px(1, 0), kBlue);
}

// With the Picker, Space sets the left colour and Shift+Space the right colour, each from the cell
// under the cursor.
TEST(KeyboardCursor, PickerTakesTheCellsColourForEitherButton) {
  Editor e;
  e.s.setPaintColor(kRightButton, kBlue);
  e.keys({kRight, shifted(GridKey::Space), up(GridKey::Space)});  // a blue pixel at 1,0
  e.s.selectTool(Tool::Picker);
  e.keys({kSpace, kSpaceUp});  // the blue under the cursor for the left button
  EXPECT_EQ(e.s.paintColors().left, kBlue);
  e.keys({kLeft, shifted(GridKey::Space), up(GridKey::Space)});  // the grey at 0,0 for the right
  EXPECT_EQ(e.s.paintColors().right, kGrey);
}

// The Changer clicked at 0,0 also recolours 1,0, which held the same colour, while the grey 2,0
// stays as it was.
TEST(KeyboardCursor, ChangerRecolours) {
  Editor e;
  e.keys({kSpace, kRight, kSpaceUp});  // red at 0,0 and 1,0
  e.s.setPaintColor(kLeftButton, kBlue);
  e.s.selectTool(Tool::Changer);
  e.keys({kSpace, kSpaceUp});
  EXPECT_EQ(e.px(0, 0), kBlue);
  EXPECT_EQ(e.px(1, 0), kBlue);
  EXPECT_EQ(e.px(2, 0), kGrey);
}

// The Text tool asks the observer for words once and leaves a TextPlacement drag at the cursor
// cell 2,1.
TEST(KeyboardCursor, TextAsksForItsWordsAtTheCursor) {
  Editor e;
  e.s.selectTool(Tool::Text);
  e.keys({kRight, kRight, kDown, kSpace, kSpaceUp});
  EXPECT_EQ(e.seen.texts, 1);
  const auto* placement = std::get_if<drag::TextPlacement>(&e.s.dragState());
  ASSERT_NE(placement, nullptr);
  EXPECT_EQ(placement->at, (PixelPos{2, 1}));
}

// A region, like a shape, takes two Space presses: the first leaves it pending, the second sets
// the selection from cell 1,1 to 3,3 and makes Copy available.
TEST(KeyboardCursor, ARegionSelectionFromOneSpaceToTheNext) {
  Editor e;
  e.s.selectTool(Tool::Region);
  e.keys({kRight, kDown, kSpace, kSpaceUp});
  EXPECT_TRUE(e.s.keyboard().shapePending());
  e.keys({kRight, kRight, kDown, kDown, kSpace, kSpaceUp});
  EXPECT_FALSE(e.s.keyboard().shapePending());
  ASSERT_TRUE(e.s.lastSelection().has_value());
  EXPECT_EQ(*e.s.lastSelection(), (PixelRect{1, 1, 3, 3}));
  EXPECT_TRUE(e.s.isAvailable(Command::Copy));
}

// keyDown returns true when it used the key; here Escape clears the marquee, the selection and the
// drag.
TEST(KeyboardCursor, EscapeDropsAPendingSelection) {
  Editor e;
  e.s.selectTool(Tool::Region);
  e.keys({kSpace, kSpaceUp, kRight, kRight});
  ASSERT_TRUE(e.s.marquee().has_value());
  EXPECT_TRUE(e.s.keyboard().keyDown(GridKey::Escape, false, false, false));
  EXPECT_FALSE(e.s.marquee().has_value());
  EXPECT_FALSE(e.s.lastSelection().has_value());
  EXPECT_TRUE(std::holds_alternative<drag::Idle>(e.s.dragState()));
}

// With nothing pending, Escape returns false, and so does Ctrl+Right, which also leaves the cursor
// at 0,0; a plain arrow returns true.
TEST(KeyboardCursor, EscapeWithNothingPendingIsLeftToTheHotKey) {
  Editor e;
  EXPECT_FALSE(e.s.keyboard().keyDown(GridKey::Escape, false, false, false));
  EXPECT_FALSE(e.s.keyboard().keyDown(GridKey::Right, false, true, false));
  EXPECT_EQ(e.s.keyboard().cell(), (PixelPos{0, 0}));
  EXPECT_TRUE(e.s.keyboard().keyDown(GridKey::Right, false, false, false));
}

// Each arrow after the first Space notifies the rubber band once and widens it past one cell; the
// second Space hides it.
TEST(KeyboardCursor, TheRubberBandFollowsTheCursorFromTheFirstSpace) {
  Editor e;
  e.s.selectTool(Tool::FilledRect);
  e.keys({kSpace, kSpaceUp});
  EXPECT_TRUE(e.s.rubberBand().visible);
  const int bandsAtStart = e.seen.bands;
  e.keys({kRight, kRight});
  EXPECT_EQ(e.seen.bands, bandsAtStart + 2);
  EXPECT_GT(e.s.rubberBand().width, e.s.document().cellWidth());
  e.keys({kSpace, kSpaceUp});
  EXPECT_FALSE(e.s.rubberBand().visible);
}

// Changing tools drops the pending line unpainted, so the only painted cell is the pencil's dot at
// 1,0, where the cursor had moved.
TEST(KeyboardCursor, ChoosingAnotherToolEndsAPendingShape) {
  Editor e;
  e.s.selectTool(Tool::Line);
  e.keys({kSpace, kSpaceUp, kRight});
  ASSERT_TRUE(e.s.keyboard().shapePending());
  e.s.selectTool(Tool::Pencil);
  EXPECT_FALSE(e.s.keyboard().shapePending());
  EXPECT_FALSE(e.s.keyboard().busy());
  // The next Space is a new press of the new tool, not the end of the line.
  e.keys({kSpace, kSpaceUp});
  EXPECT_EQ(e.painted(), std::vector<std::string>{"1,0"});
}

// After the cursor moves to cell 2,1, the readout text shows it as "3,2"; clearReadouts followed
// by showReadouts brings the same text back.
TEST(KeyboardCursor, ReadoutsFollowTheCursor) {
  Editor e;
  e.keys({kRight, kRight, kDown});
  const Readouts& r = e.s.readouts();
  ASSERT_TRUE(r.shown);
  EXPECT_EQ(positionReadoutText(r.gridX, r.gridY, 10, 10, "Pos"), "Pos (X,Y) is 3,2");
  EXPECT_EQ(r.color, kGrey);
  e.s.clearReadouts();
  e.s.keyboard().showReadouts();
  EXPECT_TRUE(e.s.readouts().shown);
  EXPECT_EQ(positionReadoutText(e.s.readouts().gridX, e.s.readouts().gridY, 10, 10, "Pos"), "Pos (X,Y) is 3,2");
}

// Resizing clamps the cursor from 31,31 to the new last cell 15,7, and later painting and moves
// start from there.
TEST(KeyboardCursor, KeepsInsideASmallerImage) {
  Editor e;
  e.keys({ctrl(GridKey::End)});
  EXPECT_EQ(e.s.keyboard().cell(), (PixelPos{31, 31}));
  e.s.resizeImage(16, 8);
  EXPECT_EQ(e.s.keyboard().cell(), (PixelPos{15, 7}));
  e.keys({kSpace, kSpaceUp});
  EXPECT_EQ(e.painted(), std::vector<std::string>{"15,7"});
  e.keys({kLeft});
  EXPECT_EQ(e.s.keyboard().cell(), (PixelPos{14, 7}));
}

// For each size, two steps back from the last cell give cell size - 2, and the grid coordinates
// the cursor keeps must map back to that cell through gridToPixel.
TEST(KeyboardCursor, TheCentreOfAnOddCellStaysInIt) {
  for (int size : {7, 24, 33, 48, 64}) {
    Editor e;
    e.s.resizeImage(size, size);
    e.keys({ctrl(GridKey::End), kLeft, kUp});
    const Document& doc = e.s.document();
    const PixelPos at = gridToPixel(e.s.keyboard().gridX(), e.s.keyboard().gridY(), doc.cellWidth(), doc.cellHeight());
    EXPECT_EQ(at, (PixelPos{doc.width() - 2, doc.height() - 2})) << size;
  }
}

// placeAtGrid moves the cursor to the cell under a grid point; a negative coordinate, or one past
// the 32 cells such as cell 40, leaves it where it was.
TEST(KeyboardCursor, TheMousePlacesTheCursor) {
  Editor e;
  e.s.keyboard().placeAtGrid(e.gx(5), e.gy(7));
  EXPECT_EQ(e.s.keyboard().cell(), (PixelPos{5, 7}));
  e.s.keyboard().placeAtGrid(-3, e.gy(1));  // off the image: stays
  e.s.keyboard().placeAtGrid(e.gx(40), e.gy(1));
  EXPECT_EQ(e.s.keyboard().cell(), (PixelPos{5, 7}));
}

// yieldToMouse ends the held stroke and records it once; the mouse click adds the second entry,
// and the Space release that follows finds no press to end.
TEST(KeyboardCursor, AMousePressEndsAHeldKeyPress) {
  Editor e;
  const std::size_t before = e.entries();
  e.keys({kSpace, kRight});
  ASSERT_TRUE(e.s.keyboard().busy());
  e.s.keyboard().yieldToMouse();
  EXPECT_FALSE(e.s.keyboard().busy());
  EXPECT_EQ(e.entries(), before + 1);  // the stroke, recorded once
  e.s.press(e.gx(5), e.gy(5), kLeftButton);
  e.s.release(e.gx(5), e.gy(5), kLeftButton);
  e.keys({kSpaceUp});  // the late key release does nothing more
  EXPECT_EQ(e.entries(), before + 2);
  EXPECT_EQ(e.painted(), (std::vector<std::string>{"0,0", "1,0", "5,5"}));
}

TEST(KeyboardCursor, AMousePressDropsAPendingShape) {
  Editor e;
  e.s.selectTool(Tool::Line);
  e.keys({kSpace, kSpaceUp, kRight, kRight});
  e.s.keyboard().yieldToMouse();
  EXPECT_FALSE(e.s.rubberBand().visible);
  EXPECT_TRUE(std::holds_alternative<drag::Idle>(e.s.dragState()));
  EXPECT_TRUE(e.painted().empty());
}

// Space while the mouse holds a stroke records that stroke from 5,5 to 6,5 and starts a key stroke
// at 0,0; later mouse moves and the release draw nothing, so 7,6 stays grey.
TEST(KeyboardCursor, SpaceEndsWhatTheMouseHolds) {
  Editor e;
  const std::size_t before = e.entries();
  e.s.press(e.gx(5), e.gy(5), kLeftButton);
  e.s.move(e.gx(6), e.gy(5), kLeftButton);
  e.keys({kSpace});  // the mouse's stroke is recorded, the keys start their own
  EXPECT_EQ(e.entries(), before + 1);
  e.s.move(e.gx(9), e.gy(9), kLeftButton);  // would have joined on had the stroke lived
  e.keys({kSpaceUp});
  e.s.release(e.gx(9), e.gy(9), kLeftButton);  // the late mouse release does nothing
  EXPECT_EQ(e.entries(), before + 2);
  EXPECT_EQ(e.px(7, 6), kGrey);
  EXPECT_NE(e.px(0, 0), kGrey);
}

// focusLost(false) ends the held press and records it; the arrow and release that follow draw
// nothing more.
TEST(KeyboardCursor, LosingTheFocusReleasesAHeldPress) {
  Editor e;
  const std::size_t before = e.entries();
  e.keys({kSpace, kRight});
  e.s.keyboard().focusLost(false);
  EXPECT_FALSE(e.s.keyboard().busy());
  EXPECT_EQ(e.entries(), before + 1);
  e.keys({kRight, kSpaceUp});
  EXPECT_EQ(e.painted(), (std::vector<std::string>{"0,0", "1,0"}));
}

// focusLost(true) keeps a pending line, while focusLost(false) drops it and hides its rubber band.
TEST(KeyboardCursor, APendingShapeOutlivesAMenuButNotATab) {
  Editor e;
  e.s.selectTool(Tool::Line);
  e.keys({kSpace, kSpaceUp, kRight});
  e.s.keyboard().focusLost(true);
  EXPECT_TRUE(e.s.keyboard().shapePending());
  e.s.keyboard().focusLost(false);
  EXPECT_FALSE(e.s.keyboard().shapePending());
  EXPECT_FALSE(e.s.rubberBand().visible);
}

// Space picks up the pasted 2 x 2 block, the arrows carry it two right and one down, and the
// release drops it into the image, leaving 2,1 to 3,2 blue and 0,0 grey.
TEST(KeyboardCursor, AFloatingBlockIsDraggedWhileSpaceIsHeld) {
  Editor e;
  ImageRaster block(2, 2, kBlue);
  e.s.paste(block);
  ASSERT_NE(e.s.floatingBlock(), nullptr);
  e.keys({kSpace, kRight, kRight, kDown, kSpaceUp});
  EXPECT_EQ(e.s.floatingBlock(), nullptr);  // dropped
  EXPECT_EQ(e.px(2, 1), kBlue);
  EXPECT_EQ(e.px(3, 2), kBlue);
  EXPECT_EQ(e.px(0, 0), kGrey);
}

}  // namespace
