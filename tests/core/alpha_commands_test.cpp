// Partly transparent pixels through every command that moves, copies,
// paints over or restores pixels: what each leaves of their alpha.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include "core/session/editor_session.h"

using namespace quillet;

namespace {

// The session's starting transparent colour. The expectations read a pixel of exactly this value
// as fully transparent: a cut hole, an erased pixel and the untouched background all compare equal
// to it.
constexpr ColorRef kGrey = kStartTransparentColor;
constexpr ColorRef kRed = rgb(255, 0, 0);
constexpr ColorRef kYellow = rgb(255, 255, 0);
constexpr ColorRef kGreen = rgb(0, 160, 0);
// The only partly transparent pixels in the picture, at alphas 100 and 200. Any command that drops
// or changes alpha shows up at their new positions.
const ColorRef kFaintRed = pixelWithAlpha(kRed, 100, kGrey);
const ColorRef kDeepBlue = pixelWithAlpha(rgb(0, 0, 255), 200, kGrey);

// A 32 x 32 session whose picture holds, on the transparent colour, the
// faint red at (2, 2), the deep blue at (3, 2) and an opaque green at (2, 3).
struct Editor {
  Editor() {
    s.start();
    ImageRaster r(32, 32, kGrey);
    r.pset(2, 2, kFaintRed);
    r.pset(3, 2, kDeepBlue);
    r.pset(2, 3, kGreen);
    s.openPicture(r, 32, 32, "");
  }
  // Maps a pixel index to the centre of its cell in document coordinates, so every press lands
  // well inside the cell. For example, with a cell width of 10, pixel 3 gives 35.
  double g(int px) const { return (px + 0.5) * s.document().cellWidth(); }
  // A press, a single move and a release, all with the left button. A click is the same gesture
  // with no distance between its ends.
  void drag(int x0, int y0, int x1, int y1) {
    s.press(g(x0), g(y0), kLeftButton);
    s.move(g(x1), g(y1), kLeftButton);
    s.release(g(x1), g(y1), kLeftButton);
  }
  void click(int x, int y) { drag(x, y, x, y); }
  // The region tool turns the dragged rectangle, inclusive of both corners, into the selection.
  // For example, select(2, 2, 3, 3) covers a 2 x 2 block holding both soft pixels, the green one
  // and one background pixel.
  void select(int x0, int y0, int x1, int y1) {
    s.selectTool(Tool::Region);
    drag(x0, y0, x1, y1);
  }
  // Pastes `block` and drops it with its top-left pixel at (x, y).
  void pasteAt(const ImageRaster& block, int x, int y) {
    s.paste(block);
    // The drag starts on the pasted block's top-left pixel at (0, 0), so the block ends with that
    // pixel at (x, y).
    drag(0, 0, x, y);  // let go, the block is written
  }
  const ImageRaster& picture() const { return s.document().raster(); }

  EditorSession s;
};

// A 2 x 1 block of the two partly transparent pixels, as pasted.
ImageRaster softBlock() {
  ImageRaster b(2, 1, kGrey);
  b.pset(0, 0, kFaintRed);
  b.pset(1, 0, kDeepBlue);
  return b;
}

// One pixel to check, compared as a whole value that includes its alpha.
struct Expected {
  int x, y;
  ColorRef pixel;
};

struct CommandCase {
  const char* name;
  // Runs the command and gives the pixels to check: the picture, or the
  // block a copy or cut returned.
  std::function<ImageRaster(Editor&)> run;
  std::vector<Expected> expected;
};

// Applies the command to the whole picture and returns the resulting picture for checking.
ImageRaster effect(Editor& e, Command c) {
  e.s.applyEffect(c);
  return e.picture();
}

// Each case gets a fresh Editor, so no history, selection, paint colour or tool carries over from
// an earlier case. A failure message names the case and the pixel.
void checkCases(const std::vector<CommandCase>& cases) {
  for (const CommandCase& c : cases) {
    Editor e;
    const ImageRaster result = c.run(e);
    for (const Expected& x : c.expected)
      EXPECT_EQ(result.point(x.x, x.y), static_cast<std::int64_t>(x.pixel)) << c.name << " at " << x.x << "," << x.y;
  }
}

}  // namespace

TEST(AlphaThroughCommands, MovingCopyingPaintingAndHistory) {
  // On the 32 x 32 picture, a horizontal flip sends x to 31 - x (2 to 29, 3 to 28). Turning left
  // sends (x, y) to (y, 31 - x), so (3, 2) goes to (2, 28). Turning right sends (x, y) to (31 - y,
  // x), so (2, 3) goes to (28, 2). Each shift moves by one pixel.
  const std::vector<CommandCase> cases = {
      {"flip horizontally",
       [](Editor& e) { return effect(e, Command::FlipHorizontal); },
       {{29, 2, kFaintRed}, {28, 2, kDeepBlue}, {29, 3, kGreen}, {2, 2, kGrey}}},
      {"flip vertically",
       [](Editor& e) { return effect(e, Command::FlipVertical); },
       {{2, 29, kFaintRed}, {3, 29, kDeepBlue}, {2, 28, kGreen}}},
      {"turn left",
       [](Editor& e) { return effect(e, Command::RotateLeft); },
       {{2, 29, kFaintRed}, {2, 28, kDeepBlue}, {3, 29, kGreen}}},
      {"turn right",
       [](Editor& e) { return effect(e, Command::RotateRight); },
       {{29, 2, kFaintRed}, {29, 3, kDeepBlue}, {28, 2, kGreen}}},
      {"shift up", [](Editor& e) { return effect(e, Command::MoveUp); }, {{2, 1, kFaintRed}, {3, 1, kDeepBlue}}},
      {"shift down",
       [](Editor& e) { return effect(e, Command::MoveDown); },
       {{2, 3, kFaintRed}, {3, 3, kDeepBlue}, {2, 4, kGreen}}},
      {"shift left", [](Editor& e) { return effect(e, Command::MoveLeft); }, {{1, 2, kFaintRed}, {2, 2, kDeepBlue}}},
      {"shift right", [](Editor& e) { return effect(e, Command::MoveRight); }, {{3, 2, kFaintRed}, {4, 2, kDeepBlue}}},
      {"undo of a flip",
       [](Editor& e) {
         // The undo must restore the soft pixels exactly and clear the flipped copy at (29, 2).
         e.s.applyEffect(Command::FlipHorizontal);
         e.s.undo();
         return e.picture();
       },
       {{2, 2, kFaintRed}, {3, 2, kDeepBlue}, {29, 2, kGrey}}},
      {"redo of a flip",
       [](Editor& e) {
         e.s.applyEffect(Command::FlipHorizontal);
         e.s.undo();
         e.s.redo();
         return e.picture();
       },
       {{29, 2, kFaintRed}, {28, 2, kDeepBlue}}},
      {"copy: the copied block",
       [](Editor& e) {
         // The copied block starts at (2, 2), so the faint red lands at (0, 0) and the green at
         // (0, 1). If no block comes back, value_or gives an empty raster, so the checks fail
         // instead of dereferencing nothing.
         e.select(2, 2, 3, 3);
         return e.s.copySelection().value_or(ImageRaster());
       },
       {{0, 0, kFaintRed}, {1, 0, kDeepBlue}, {0, 1, kGreen}, {1, 1, kGrey}}},
      {"copy: the picture stays",
       [](Editor& e) {
         e.select(2, 2, 3, 3);
         e.s.copySelection();
         return e.picture();
       },
       {{2, 2, kFaintRed}, {3, 2, kDeepBlue}}},
      {"cut: the cut block",
       [](Editor& e) {
         // Only the row y = 2 is selected, so the green at (2, 3) must survive the cut.
         e.select(2, 2, 3, 2);
         return e.s.cutSelection().value_or(ImageRaster());
       },
       {{0, 0, kFaintRed}, {1, 0, kDeepBlue}}},
      {"cut: the hole left is transparent",
       [](Editor& e) {
         e.select(2, 2, 3, 2);
         e.s.cutSelection();
         return e.picture();
       },
       {{2, 2, kGrey}, {3, 2, kGrey}, {2, 3, kGreen}}},
      {"delete",
       [](Editor& e) {
         // A one-pixel selection: the deleted pixel turns transparent and its neighbour keeps its
         // alpha.
         e.select(2, 2, 2, 2);
         e.s.deleteSelection();
         return e.picture();
       },
       {{2, 2, kGrey}, {3, 2, kDeepBlue}}},
      {"paste and drop",
       [](Editor& e) {
         // The paste cases choose the region tool themselves; the move case needs no such call
         // because select has already chosen it.
         e.s.selectTool(Tool::Region);
         e.pasteAt(softBlock(), 10, 12);
         return e.picture();
       },
       {{10, 12, kFaintRed}, {11, 12, kDeepBlue}}},
      {"paste and drop over opaque pixels replaces them",
       [](Editor& e) {
         // The block lands on the opaque green at (2, 3) and on (3, 3). The soft pixels replace
         // what lies under them instead of blending over it.
         e.s.selectTool(Tool::Region);
         e.pasteAt(softBlock(), 2, 3);
         return e.picture();
       },
       {{2, 3, kFaintRed}, {3, 3, kDeepBlue}}},
      {"move: cut, paste and drop elsewhere",
       [](Editor& e) {
         // The cut block is pasted back elsewhere. The hole at (2, 2) must stay transparent, and
         // the block must keep both alphas.
         e.select(2, 2, 3, 2);
         const auto block = e.s.cutSelection();
         e.pasteAt(*block, 20, 20);
         return e.picture();
       },
       {{20, 20, kFaintRed}, {21, 20, kDeepBlue}, {2, 2, kGrey}}},
      {"undo of a drop",
       [](Editor& e) {
         // Undoing the drop brings back the green at (2, 3) that the block had replaced.
         e.s.selectTool(Tool::Region);
         e.pasteAt(softBlock(), 2, 3);
         e.s.undo();
         return e.picture();
       },
       {{2, 2, kFaintRed}, {3, 2, kDeepBlue}, {2, 3, kGreen}}},
      {"icon size stretch to 64 x 64",
       [](Editor& e) {
         // Each pixel becomes a 2 x 2 square: (2, 2) covers (4, 4) to (5, 5), (3, 2) starts at (6,
         // 4) and (2, 3) starts at (4, 6).
         e.s.resizeImage(64, 64);
         return e.picture();
       },
       {{4, 4, kFaintRed}, {5, 5, kFaintRed}, {6, 4, kDeepBlue}, {4, 6, kGreen}}},
      {"undo of a resize",
       [](Editor& e) {
         // Shrinking to 16 x 16 and undoing must give back the 32 x 32 pixels with their alphas.
         e.s.resizeImage(16, 16);
         e.s.undo();
         return e.picture();
       },
       {{2, 2, kFaintRed}, {3, 2, kDeepBlue}}},
      {"the pencil paints opaque",
       [](Editor& e) {
         // The paint colour is set for the left button, because drag and click press that button.
         e.s.setPaintColor(kLeftButton, kYellow);
         e.s.selectTool(Tool::Pencil);
         e.click(2, 2);
         return e.picture();
       },
       {{2, 2, kYellow}, {3, 2, kDeepBlue}}},
      {"the eraser makes alpha 0",
       [](Editor& e) {
         // Only the clicked pixel is erased; the faint red beside it keeps its alpha.
         e.s.selectTool(Tool::Eraser);
         e.click(3, 2);
         return e.picture();
       },
       {{3, 2, kGrey}, {2, 2, kFaintRed}}},
      {"a line paints opaque",
       [](Editor& e) {
         e.s.setPaintColor(kLeftButton, kYellow);
         e.s.selectTool(Tool::Line);
         e.drag(2, 2, 3, 2);
         return e.picture();
       },
       {{2, 2, kYellow}, {3, 2, kYellow}}},
      {"a flood fills the one partly transparent surface, opaque",
       [](Editor& e) {
         // The faint red pixel differs from every neighbour, so the fill covers that pixel alone.
         // The blue, the green and the background at (5, 5) must stay as they are.
         e.s.setPaintColor(kLeftButton, kYellow);
         e.s.selectTool(Tool::Flood);
         e.click(2, 2);
         return e.picture();
       },
       {{2, 2, kYellow}, {3, 2, kDeepBlue}, {2, 3, kGreen}, {5, 5, kGrey}}},
      {"undo of the pencil",
       [](Editor& e) {
         e.s.selectTool(Tool::Pencil);
         e.click(2, 2);
         e.s.undo();
         return e.picture();
       },
       {{2, 2, kFaintRed}}},
      {"undo twice, then redo",
       [](Editor& e) {
         // The redo brings back only the shift right, so the soft pixels sit one place to the
         // right and are not flipped.
         e.s.applyEffect(Command::MoveRight);
         e.s.applyEffect(Command::FlipVertical);
         e.s.undo();
         e.s.undo();
         e.s.redo();
         return e.picture();
       },
       {{3, 2, kFaintRed}, {4, 2, kDeepBlue}}},
  };
  checkCases(cases);
}

// The filters on partly transparent pixels: Gray and Inverse keep alpha,
// Blur and Sharp work on premultiplied colours. A 2 x 2 filter block of one
// colour at alphas 100 and 200 keeps that colour whatever the rounding;
// Blur moves each alpha half way to the mean 150, Sharp as far away again.
// Disabled until the filters carry alpha; enable with them.
TEST(AlphaThroughCommands, TheFilters) {
  // A colour with equal red and blue, so averaging pixels of this one colour at different alphas
  // gives the same colour back.
  const ColorRef magenta = rgb(255, 0, 255);
  const auto at = [](ColorRef c, int alpha) { return pixelWithAlpha(c, alpha, kGrey); };
  // Opens a fresh picture in the same session, replacing the Editor's default one. The top row of
  // a 2 x 2 block has alpha 100 and the bottom row alpha 200, so the mean is 150.
  const auto block = [&](Editor& e) {
    ImageRaster r(32, 32, kGrey);
    r.pset(4, 4, at(magenta, 100));
    r.pset(5, 4, at(magenta, 100));
    r.pset(4, 5, at(magenta, 200));
    r.pset(5, 5, at(magenta, 200));
    e.s.openPicture(r, 32, 32, "");
  };
  // Gray turns (255, 0, 0) into (85, 85, 85), since 255 / 3 = 85, and Inverse into (0, 255, 255);
  // both keep alpha 100. Blur takes alpha 100 to 125 and 200 to 175. Sharp takes them to 50 and
  // 250.
  const std::vector<CommandCase> cases = {
      {"gray", [](Editor& e) { return effect(e, Command::Gray); }, {{2, 2, at(rgb(85, 85, 85), 100)}}},
      {"inverse", [](Editor& e) { return effect(e, Command::Inverse); }, {{2, 2, at(rgb(0, 255, 255), 100)}}},
      {"blur",
       [&](Editor& e) {
         block(e);
         return effect(e, Command::Blur);
       },
       {{4, 4, at(magenta, 125)}, {5, 4, at(magenta, 125)}, {4, 5, at(magenta, 175)}, {5, 5, at(magenta, 175)}}},
      {"sharp",
       [&](Editor& e) {
         block(e);
         return effect(e, Command::Sharp);
       },
       {{4, 4, at(magenta, 50)}, {5, 4, at(magenta, 50)}, {4, 5, at(magenta, 250)}, {5, 5, at(magenta, 250)}}},
  };
  checkCases(cases);
}
