/*
 * Checks the painting tools, button colour rules, shape commits, text stamping, key and
 * skin-button routing, tool traits, undo history and skin parsing. Each test builds its own
 * rasters, History or Skin and compares results with small pictures written inline as strings, so
 * no state passes between tests. The art helper turns a raster into those strings.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/edit/history.h"
#include "core/shell/skin.h"
#include "core/tools/commands.h"
#include "core/tools/paint_colors.h"
#include "core/tools/pixel_tools.h"
#include "core/tools/shapes.h"
#include "core/tools/text_stamp.h"
#include "core/tools/tool_selection.h"

using namespace quillet;

namespace {
// '.' background 0, '#' colour 1.
std::vector<std::string> art(const ImageRaster& r) {
  std::vector<std::string> rows;
  for (int y = 0; y < r.height(); ++y) {
    std::string row;
    // Any colour other than 0 or 1 shows as '+', so the flood test's colour 2 and the text test's
    // second stamp stay visible in the pictures.
    for (int x = 0; x < r.width(); ++x) row += r.point(x, y) == 0 ? '.' : r.point(x, y) == 1 ? '#' : '+';
    rows.push_back(row);
  }
  return rows;
}
using Art = std::vector<std::string>;
}  // namespace

// A brush of radius r paints the (2r+1)-square centred on its position, clipped to the raster. For
// example, at (0,0) with r=1 it covers -1..1 on each axis, and clipping leaves a 2x2 block; at
// (9,9) it misses the 5x5 raster entirely; r=4 at (2,2) covers -2..6 and so the whole raster.
TEST(Brush, SquaresAreClippedAtTheEdges) {
  struct Case { PixelPos at; int r; Art expected; };
  const Case cases[] = {
      {{0, 0}, 1, {"##...", "##...", ".....", ".....", "....."}},
      {{2, 2}, 0, {".....", ".....", "..#..", ".....", "....."}},
      {{2, 2}, 1, {".....", ".###.", ".###.", ".###.", "....."}},
      {{4, 4}, 2, {".....", ".....", "..###", "..###", "..###"}},
      {{2, 2}, 4, {"#####", "#####", "#####", "#####", "#####"}},
      {{9, 9}, 1, {".....", ".....", ".....", ".....", "....."}},
  };
  for (const auto& c : cases) {
    ImageRaster r(5, 5, 0);
    // The returned collection must be as large as the number of painted in-raster pixels, so
    // clipped-away squares and misses contribute nothing to it.
    const auto set = paintBrush(r, c.at, c.r, 1);
    EXPECT_EQ(art(r), c.expected) << c.at.x << "," << c.at.y << " r=" << c.r;
    int count = 0;
    for (const auto& row : c.expected) count += static_cast<int>(std::count(row.begin(), row.end(), '#'));
    EXPECT_EQ(static_cast<int>(set.size()), count);
  }
}

// The stroke stamps the brush along the line between the positions. With r=1 from (1,1) to (6,2),
// centres on row 1 reach x=3 and paint row 0 up to x=4, while centres on row 2 start at x=4 and
// paint row 3 from x=3.
TEST(Brush, AStrokeStepJoinsTheTwoPositions) {
  ImageRaster r(8, 3, 0);
  paintBrushLine(r, {0, 1}, {7, 1}, 0, 1);
  EXPECT_EQ(art(r), (Art{"........", "########", "........"}));
  ImageRaster thick(8, 4, 0);
  paintBrushLine(thick, {1, 1}, {6, 2}, 1, 1);
  EXPECT_EQ(art(thick), (Art{"#####...", "########", "########", "...#####"}));
  ImageRaster one(3, 3, 0);
  // Equal start and end positions still paint a single dab.
  paintBrushLine(one, {1, 1}, {1, 1}, 0, 1);
  EXPECT_EQ(art(one), (Art{"...", ".#.", "..."}));
}

// The first PaintColors field serves button 1 and the second serves any other button. In a button
// state, only 1 (left alone) picks the first colour; 3 and 2 pick the second. set(4, ...) writes
// the second colour.
TEST(PaintColors, ButtonRulesAndMoreColorsSubstitute) {
  PaintColors colors{10, 20};
  EXPECT_EQ(colors.forButton(1), 10u);
  EXPECT_EQ(colors.forButton(2), 20u);
  EXPECT_EQ(colors.forButton(4), 20u);
  EXPECT_EQ(colors.forButtonState(1), 10u);
  EXPECT_EQ(colors.forButtonState(3), 20u);  // left and right held: not "left alone"
  EXPECT_EQ(colors.forButtonState(2), 20u);
  colors.set(4, 30);
  EXPECT_EQ(colors.right, 30u);
  // The cases shown give rgb(196,196,196) when both arguments are equal and pass the first
  // argument through when they differ.
  EXPECT_EQ(moreColorsChoice(rgb(197, 197, 197), rgb(197, 197, 197)), rgb(196, 196, 196));
  EXPECT_EQ(moreColorsChoice(rgb(255, 0, 255), rgb(255, 0, 255)), rgb(196, 196, 196));
  EXPECT_EQ(moreColorsChoice(rgb(1, 2, 3), rgb(197, 197, 197)), rgb(1, 2, 3));
  EXPECT_EQ(kPaletteColors[12], 0x000000FFu);
  EXPECT_EQ(kPaletteColors[9], 0x00FF0000u);
}

// The grid is rendered with 10-pixel steps, so raster pixel (1,0) shows just right of the line at
// x=10. Picking at (5,5) reads cell (0,0), and picking on a normal line reads the cell beyond it.
TEST(Picker, TakesTheCellBeyondANormalGridLine) {
  ImageRaster r(32, 32, 0);
  r.pset(1, 0, rgb(255, 0, 0));  // right of the vertical line at x = 10
  r.pset(0, 1, rgb(0, 0, 255));  // below the horizontal line at y = 10
  GridPicture grid;
  grid.render(r, 10, 10, kStartTransparentColor, kStartTransparentColor);
  EXPECT_EQ(pickColorAt(grid, 5, 5), 0u);
  EXPECT_EQ(pickColorAt(grid, 10, 5), rgb(255, 0, 0));
  EXPECT_EQ(pickColorAt(grid, 5, 10), rgb(0, 0, 255));
  // Pink lines are not "normal": the picker takes the line's own colour.
  const ColorRef pink = rgb(255, 192, 255);
  grid.render(r, 10, 10, pink, kStartTransparentColor);
  EXPECT_EQ(pickColorAt(grid, 10, 5), pink);
}

// replaceColor returns the number of pixels changed. The 3x2 raster has six 5s, and one is
// overwritten with 6, giving 5. Replacing a colour with itself, or a colour that is absent,
// returns 0.
TEST(Changer, ReplacesExactlyOneColourEverywhere) {
  ImageRaster r(3, 2, 5);
  r.pset(1, 1, 6);
  EXPECT_EQ(replaceColor(r, 5, 7), 5);
  EXPECT_EQ(r.point(0, 0), 7);
  EXPECT_EQ(r.point(1, 1), 6);
  EXPECT_EQ(replaceColor(r, 7, 7), 0);
  EXPECT_EQ(replaceColor(r, 0x00004040, 1), 0);
}

// The fill starts from the colour under (0,0), which is 0, and the column of 1s at x=1 walls it
// in, so the right column keeps colour 0.
TEST(Flood, FillsFromThePixelsOwnColour) {
  ImageRaster r(3, 3, 0);
  r.pset(1, 0, 1);
  r.pset(1, 1, 1);
  r.pset(1, 2, 1);
  floodFillAt(r, {0, 0}, 2);
  EXPECT_EQ(art(r), (Art{"+#.", "+#.", "+#."}));
  floodFillAt(r, {5, 5}, 2);  // outside: nothing
  EXPECT_EQ(art(r), (Art{"+#.", "+#.", "+#."}));
}

// The expected raster is the raster's own line with the end pixel set explicitly, so a radius-0
// commitLine must include the end pixel whether or not line() draws it.
TEST(Shapes, LineWithSquarePenIncludesTheEnd) {
  ImageRaster r(7, 5, 0);
  commitLine(r, {2, 2}, {5, 3}, 0, 1);
  ImageRaster expected(7, 5, 0);
  expected.line(2, 2, 5, 3, 1);
  expected.pset(5, 3, 1);
  EXPECT_EQ(r, expected);
  ImageRaster dot(3, 3, 0);
  commitLine(dot, {1, 1}, {1, 1}, 0, 1);
  EXPECT_EQ(art(dot), (Art{"...", ".#.", "..."}));
  ImageRaster thick(6, 5, 0);
  // Radius 1 widens the horizontal line from (1,2) to (4,2) into rows 1..3, and the end squares
  // extend it to x=0 and x=5.
  commitLine(thick, {1, 2}, {4, 2}, 1, 1);
  EXPECT_EQ(art(thick), (Art{"......", "######", "######", "######", "......"}));
}

// A radius-1 outline of (4,4)-(8,8) is three pixels thick and centred on the border. It reaches 3
// and 9 on every side but leaves 2 and 10 untouched.
TEST(Shapes, RectangleOutlineThicknessAndFilledRectangle) {
  ImageRaster r(13, 13, 0);
  commitRect(r, {4, 4}, {8, 8}, 1, 1);
  for (int i = 3; i <= 9; ++i) {
    EXPECT_EQ(r.point(i, 3), 1);
    EXPECT_EQ(r.point(3, i), 1);
    EXPECT_EQ(r.point(i, 9), 1);
    EXPECT_EQ(r.point(9, i), 1);
  }
  EXPECT_EQ(r.point(6, 6), 0);  // the middle stays
  EXPECT_EQ(r.point(2, 6), 0);
  EXPECT_EQ(r.point(10, 6), 0);
  ImageRaster f(5, 4, 0);
  // The corners are given in reverse order, and the fill still covers x 1..3 and y 0..2, so corner
  // order does not matter.
  commitFilledRect(f, {3, 2}, {1, 0}, 1);
  EXPECT_EQ(art(f), (Art{".###.", ".###.", ".###.", "....."}));
  ImageRaster single(3, 3, 0);
  commitRect(single, {1, 1}, {1, 1}, 0, 1);
  EXPECT_EQ(art(single), (Art{"...", ".#.", "..."}));
}

// The width and height are halved into semi-axes around the start pixel. Width 2 and height 1 give
// semi-axes 1 and 0: a flat run from x=2 to x=4 on row 2.
TEST(Shapes, EllipseFollowsItsRubberBand) {
  // 2 wide, 1 high around the start pixel.
  ImageRaster small(7, 5, 0);
  EXPECT_TRUE(commitEllipse(small, {3, 2}, 2, 1, 0, 1, false));
  EXPECT_EQ(art(small), (Art{".......", ".......", "..###..", ".......", "......."}));
  // Tall ellipses get semi-axes w/2 and h/2 too.
  ImageRaster tall(9, 13, 0);
  // Width 4 and height 10 give semi-axes 2 and 5 around (4,6), so the top is y=1, the bottom is
  // y=11 and the left edge is x=2.
  EXPECT_TRUE(commitEllipse(tall, {4, 6}, 4, 10, 0, 1, true));
  EXPECT_EQ(tall.point(4, 1), 1);
  EXPECT_EQ(tall.point(4, 11), 1);
  EXPECT_EQ(tall.point(4, 0), 0);
  EXPECT_EQ(tall.point(2, 6), 1);
  EXPECT_EQ(tall.point(1, 6), 0);
  // No width or no height: nothing at all.
  ImageRaster none(5, 5, 0);
  EXPECT_FALSE(commitEllipse(none, {2, 2}, 0, 4, 0, 1, false));
  EXPECT_FALSE(commitEllipse(none, {2, 2}, 4, 0, 0, 1, true));
  EXPECT_FALSE(commitEllipse(none, {2, 2}, 1, 4, 1, 1, false));  // outline not wider than the brush radius
  // Each refused call returned false without writing a single pixel.
  EXPECT_EQ(none, ImageRaster(5, 5, 0));
}

// A 20x10 outline around (15,10) has semi-axes 10 and 5, and radius 1 should make the band 2r+1 =
// 3 pixels deep along each axis ray.
TEST(Shapes, ThickEllipseOutlineIsEvenAllAround) {
  const int r = 1;
  ImageRaster ring(31, 21, 0);
  ASSERT_TRUE(commitEllipse(ring, {15, 10}, 20, 10, r, 1, false));
  // The lambda walks from a raster edge in the given direction, first over background and then
  // over outline, and returns the outline's length.
  auto run = [&](int x0, int y0, int dx, int dy) {
    int n = 0;
    // Skip background, then count the outline's pixels along the ray.
    int x = x0, y = y0;
    while (ring.point(x, y) == 0) x += dx, y += dy;
    while (ring.point(x, y) == 1) ++n, x += dx, y += dy;
    return n;
  };
  EXPECT_EQ(run(0, 10, 1, 0), 2 * r + 1);   // left end
  EXPECT_EQ(run(30, 10, -1, 0), 2 * r + 1); // right end
  EXPECT_EQ(run(15, 0, 0, 1), 2 * r + 1);   // top
  EXPECT_EQ(run(15, 20, 0, -1), 2 * r + 1); // bottom
  EXPECT_EQ(ring.point(15, 10), 0);         // hollow
  ImageRaster plain(31, 21, 0), outline(31, 21, 0);
  commitEllipse(plain, {15, 10}, 20, 10, 0, 1, false);
  // The raster's own ellipse takes semi-axes directly, which confirms that commitEllipse halves
  // 20x10 into 10 and 5.
  outline.ellipse(15, 10, 10, 5, 1);
  EXPECT_EQ(plain, outline);  // r = 0 is the raster's own one-pixel ellipse
}

// The rectangle band is normalised from two corners: (50,40) and (20,70) give left 20, top 40 and
// a 30x30 size. The oval band is centred on its first point with size equal to the offsets: dx=20
// and dy=10 give left 50-10=40 and top 40-5=35.
TEST(Shapes, RubberBandGeometry) {
  RubberBand band;
  placeRectBand(band, 50, 40, 20, 70);
  EXPECT_DOUBLE_EQ(band.left, 20);
  EXPECT_DOUBLE_EQ(band.top, 40);
  EXPECT_DOUBLE_EQ(band.width, 30);
  EXPECT_DOUBLE_EQ(band.height, 30);
  placeOvalBand(band, 50, 40, 70, 50);
  EXPECT_DOUBLE_EQ(band.left, 40);
  EXPECT_DOUBLE_EQ(band.top, 35);
  EXPECT_DOUBLE_EQ(band.width, 20);
  EXPECT_DOUBLE_EQ(band.height, 10);
  EXPECT_TRUE(band.visible);
}

// The mask is placed with its top-left corner at (-1,-1), so only mask cell (1,1) lands inside, at
// (0,0). Zero mask cells never write.
TEST(Text, OnlyGlyphPixelsAreSetAndClipped) {
  ImageRaster r(4, 3, 0);
  const std::vector<std::uint8_t> mask = {1, 0, 1,  //
                                          0, 1, 0};
  stampMask(r, mask, 3, 2, -1, -1, 1);
  EXPECT_EQ(art(r), (Art{"#...", "....", "...."}));
  // At (1,1), mask row 0 sets (1,1) and (3,1), and mask row 1 sets (2,2), all in colour 2.
  stampMask(r, mask, 3, 2, 1, 1, 2);
  EXPECT_EQ(art(r), (Art{"#...", ".+.+", "..+."}));
  // A 3x5 mask needs 15 entries but holds only 6, so nothing is stamped.
  stampMask(r, mask, 3, 5, 0, 0, 1);  // a mask shorter than it claims is refused
  EXPECT_EQ(art(r), (Art{"#...", ".+.+", "..+."}));
}

// Plain letters select tools, and Shift selects the variants for P, R and C only. Ctrl or Alt on a
// letter gives None. Ctrl with an arrow moves, but adding Shift or dropping Ctrl gives None. Key
// codes outside the table, such as -5 or 100000, give None.
TEST(HotKeys, LettersOnKeyCodesWithShiftStates) {
  struct Case { int key; int shift; Command expected; };
  const Case cases[] = {
      {'P', 0, Command::Pencil},       {'P', kShiftBit, Command::Picker},  {'E', 0, Command::Eraser},
      {'F', 0, Command::Flood},        {'R', 0, Command::Rect},            {'R', kShiftBit, Command::FilledRect},
      {'C', 0, Command::Ellipse},      {'C', kShiftBit, Command::FilledEllipse}, {'L', 0, Command::Line},
      {'T', 0, Command::Text},         {'G', 0, Command::Changer},         {'I', 0, Command::Region},
      {'Y', 0, Command::Gray},         {'S', 0, Command::Inverse},         {'B', 0, Command::Blur},
      {'H', 0, Command::Sharp},        {'E', kShiftBit, Command::None},    {'P', kCtrlBit, Command::None},
      {'P', kAltBit, Command::None},   {'Q', 0, Command::None},            {kKeyF1, 0, Command::Pencil},
      {kKeyEscape, kCtrlBit | kShiftBit, Command::CancelSelect},           {kKeyRight, kCtrlBit, Command::MoveRight},
      {kKeyLeft, kCtrlBit, Command::MoveLeft},   {kKeyUp, kCtrlBit, Command::MoveUp},
      {kKeyDown, kCtrlBit, Command::MoveDown},   {kKeyRight, kCtrlBit | kShiftBit, Command::None},
      {kKeyRight, 0, Command::None},   {-5, 0, Command::None},             {100000, 0, Command::None},
  };
  for (const auto& c : cases) EXPECT_EQ(hotKeyCommand(c.key, c.shift), c.expected) << c.key << " " << c.shift;
}

// Names are matched case-sensitively and in full: a prefix or the empty string maps to None.
TEST(Routing, ButtonNamesMatchExactly) {
  EXPECT_EQ(skinButtonCommand("MoveU"), Command::MoveUp);
  EXPECT_EQ(skinButtonCommand("moveu"), Command::None);
  EXPECT_EQ(skinButtonCommand("Move"), Command::None);
  EXPECT_EQ(skinButtonCommand("Cut"), Command::Cut);
  EXPECT_EQ(skinButtonCommand("FilledEllipse"), Command::FilledEllipse);
  EXPECT_EQ(skinButtonCommand(""), Command::None);
  EXPECT_TRUE(isToolCommand(Command::Picker));
  EXPECT_FALSE(isToolCommand(Command::Gray));
}

// The loop checks that each of the twelve tool commands maps to a tool and back to the same
// command. Undo has no tool.
TEST(ToolSelection, TraitsAndCommands) {
  EXPECT_STREQ(toolTraits(Tool::FilledEllipse).buttonName, "cmdFillCircleDraw");
  EXPECT_TRUE(toolTraits(Tool::FilledEllipse).solidFill);
  EXPECT_EQ(toolTraits(Tool::Text).pointer, kPointerText);
  EXPECT_EQ(toolTraits(Tool::Eraser).pointer, kPointerEraser);
  EXPECT_EQ(toolTraits(Tool::Region).brushBox, BrushBox::Unchanged);
  EXPECT_EQ(toolTraits(Tool::Flood).brushBox, BrushBox::Hidden);
  EXPECT_FALSE(toolTraits(Tool::Picker).gridTakesFocus);
  EXPECT_EQ(toolForCommand(Command::Changer), Tool::Changer);
  EXPECT_EQ(toolForCommand(Command::Undo), std::nullopt);
  for (Command c : {Command::Pencil, Command::Eraser, Command::Line, Command::Flood, Command::FilledRect, Command::Rect,
                    Command::FilledEllipse, Command::Ellipse, Command::Text, Command::Region, Command::Changer,
                    Command::Picker}) {
    ASSERT_TRUE(toolForCommand(c).has_value());
    EXPECT_EQ(commandForTool(*toolForCommand(c)), c);
    EXPECT_TRUE(isToolCommand(c));
  }
}

// Undo needs at least two snapshots and returns the previous one. Because the 32x32 snapshot comes
// back after a 16x16 edit, undo restores size as well as content.
TEST(History, UndoRedoRestoreContentAndSize) {
  History h;
  const ImageRaster blank32(32, 32, kStartTransparentColor);
  h.record(blank32);
  EXPECT_FALSE(h.canUndo());
  EXPECT_FALSE(h.canRedo());
  EXPECT_EQ(h.undo(), nullptr);  // one entry cannot be undone

  ImageRaster small(16, 16, 0);
  small.pset(0, 0, 1);
  h.record(small);
  EXPECT_TRUE(h.canUndo());

  const ImageRaster* back = h.undo();
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(*back, blank32);
  EXPECT_FALSE(h.canUndo());
  EXPECT_TRUE(h.canRedo());

  const ImageRaster* forward = h.redo();
  ASSERT_NE(forward, nullptr);
  EXPECT_EQ(forward->width(), 16);
  EXPECT_EQ(forward->point(0, 0), 1);
  // At the newest snapshot there is nothing to redo, and redo returns nullptr.
  EXPECT_EQ(h.redo(), nullptr);
}

// After records a and b, undo returns a. Recording c then leaves b waiting in redo, redo brings b
// back, and a further undo reaches c. clear() empties both directions.
TEST(History, RedoAfterANewEditComesBackOnTop) {
  History h;
  ImageRaster a(4, 4, 0), b = a, c = a;
  b.pset(0, 0, 1);
  c.pset(1, 1, 2);
  h.record(a);
  h.record(b);
  ASSERT_EQ(*h.undo(), a);  // B waits in redo
  h.record(c);              // C on top of A
  EXPECT_TRUE(h.canRedo());  // a new record does not empty redo
  ASSERT_EQ(*h.redo(), b);  // B again
  ASSERT_EQ(*h.undo(), c);  // C can be reached with Undo
  h.clear();
  EXPECT_FALSE(h.canUndo());
  EXPECT_FALSE(h.canRedo());
  EXPECT_EQ(h.undo(), nullptr);
  EXPECT_EQ(h.undoDepth(), 0u);
}

TEST(Skin, ParsesElementsButtonsPicturesAndColours) {
  // One parse covers every line kind: comments, "color name #rrggbb", "key <char> <colour|none>",
  // elements, buttons with four numbers, and pictures closed by "end".
  const auto skin = Skin::parse(
      "# comment\ncolor panel #102030\ncolor bad #12\nkey . none\nkey k #000000\n"
      "element ToolBar\nbutton New 6 6 30 30\npicture\n.k\nk.\nend\nbutton Odd 1 2 3\n"
      "element ToolBox\nbutton Pencil 7 10 30 30\npicture\nkk\nk\nend\n");
  EXPECT_EQ(skin.color("panel", 0), rgb(0x10, 0x20, 0x30));
  // The colour "#12" is refused, so the lookup falls back to the default passed in.
  EXPECT_EQ(skin.color("bad", 7), 7u);
  const auto* bar = skin.element("ToolBar");
  ASSERT_NE(bar, nullptr);
  // "button Odd 1 2 3" has only three numbers and is dropped, leaving New as the only button.
  ASSERT_EQ(bar->buttons.size(), 1u);
  EXPECT_EQ(bar->buttons[0].name, "New");
  EXPECT_EQ(bar->buttons[0].picture.width, 2);
  // The '.' key maps to none, so that pixel has no value, while 'k' maps to colour 0.
  EXPECT_FALSE(bar->buttons[0].picture.pixels[0].has_value());
  EXPECT_EQ(bar->buttons[0].picture.pixels[1], ColorRef{0});
  const auto* box = skin.element("ToolBox");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->buttons[0].picture.width, 0);  // ragged rows: no picture
  // Element lookup is case-sensitive.
  EXPECT_EQ(skin.element("toolbar"), nullptr);
}

TEST(Skin, AnyBytesGiveASkin) {
  std::string junk;
  // The junk comes from a fixed formula, so the same bytes are parsed on every run.
  for (int i = 0; i < 5000; ++i) junk += static_cast<char>((i * 7919 + 13) % 256);
  const auto skin = Skin::parse("element ToolBar\nbutton A 1 1 1 1\npicture\n" + junk);
  EXPECT_EQ(skin.elements.size(), 1u);
  // Loading a missing file yields an empty skin rather than an error.
  EXPECT_TRUE(Skin::load("/nonexistent/qlet.skn").elements.empty());
}
