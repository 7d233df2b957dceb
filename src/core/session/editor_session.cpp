/*
 * Turns grid-unit mouse actions and commands into changes to the document, the grid picture, the
 * rubber band and the history, and reports each change through tell, which does nothing while no
 * observer is set. A press chooses a drag state by tool, moves advance it, and a release, endDrag
 * or abortPress ends it. Edits go through doc_.edit and finish in endEdit, which sets the modified
 * flag and records a history entry. Selections and floating blocks go to RegionSelection, which
 * calls back into endEdit, recordAndShow and restartRegionTool. repaint redraws the whole grid,
 * while paintStroke fills single cells.
 */
#include "core/session/editor_session.h"

#include <algorithm>

#include "core/edit/filters.h"
#include "core/edit/transforms.h"
#include "core/tools/pixel_tools.h"
#include "core/tools/text_stamp.h"

namespace quillet {

// Runs while observer_ is still null, so the grid matches the document but no notifications go
// out.
EditorSession::EditorSession() { repaint(); }

void EditorSession::start() {
  // The drag is made Idle before selectTool's endDrag runs, so a stroke in progress is dropped
  // rather than recorded into the new history.
  drag_ = drag::Idle{};
  band_.visible = false;
  doc_.reset(kStartImageSize, kStartImageSize);
  repaint();
  // The history is emptied and then given the blank raster, so Undo can never step past the start
  // document.
  history_.clear();
  history_.record(doc_.raster());
  tell([](SessionObserver& o) { o.commandStatesChanged(); });
  selectTool(Tool::Pencil);
  // Reset last, after every step above that might set it.
  doc_.setModified(false);
}

void EditorSession::resizeImage(int width, int height) {
  // A held stroke is recorded at the old size before the stretch, so it is not lost.
  endDrag();
  // The last selection's cells mean nothing on a grid of another size.
  selection_.forgetLastSelection();
  doc_.resize(width, height);
  // A new size is recorded like an edit but does not count as one: the
  // modified flag stays as it was.
  recordAndShow();
}

void EditorSession::newImage() {
  endDrag();
  drag_ = drag::Idle{};
  selection_.forgetLastSelection();
  sourceIconFile_.reset();
  sourcePicture_.reset();
  hotSpot_.reset();
  origin_.reset();
  // Keeps the current width and height; only the pixels and settings start over.
  doc_.reset(doc_.width(), doc_.height());
  history_.clear();
  // An empty path is the untitled state, and observers hear documentPathChanged.
  setDocumentPath({});
  selectTool(Tool::Pencil);
  history_.record(doc_.raster());
  repaint();
  tell([](SessionObserver& o) { o.commandStatesChanged(); });
  doc_.setModified(false);
}

void EditorSession::openPicture(const ImageRaster& picture, int width, int height, std::string savePath,
                                std::optional<PixelPos> hotSpot) {
  endDrag();
  // A text click still waiting for its words belongs to the old picture.
  drag_ = drag::Idle{};
  selection_.forgetLastSelection();
  sourceIconFile_.reset();
  sourcePicture_.reset();
  hotSpot_ = hotSpot;
  origin_.reset();
  // Each side is clamped to kMinImageSize..kMaxImageSize. The canvas starts in the transparent
  // colour, which shows wherever the picture does not reach.
  ImageRaster opened(std::clamp(width, kMinImageSize, kMaxImageSize), std::clamp(height, kMinImageSize, kMaxImageSize),
                     doc_.transparentColor());
  opened.paintStretched(picture, 0, 0, picture.width(), picture.height());
  doc_.replace(opened);
  repaint();
  setDocumentPath(std::move(savePath));
  selectTool(Tool::Pencil);
  history_.clear();
  history_.record(doc_.raster());
  tell([](SessionObserver& o) { o.commandStatesChanged(); });
  doc_.setModified(false);
}

// Nothing is recorded here, so Undo still returns to what was drawn before the save.
void EditorSession::showSaved(const ImageRaster& picture) {
  const int w = doc_.width();
  const int h = doc_.height();
  doc_.edit([&](ImageRaster& r) {
    // Larger on either side: stretched to fill the document. For example, 48x32 onto 32x32 is
    // squeezed to 32x32.
    if (picture.width() > w || picture.height() > h) {
      r.paintStretched(picture, 0, 0, w, h);
    } else {
      // Smaller or equal: the document is cleared first so no drawn pixels remain outside the
      // saved picture. For example, 16x16 is drawn at 16x16 in the top-left corner.
      r.clear(doc_.transparentColor());
      r.paintStretched(picture, 0, 0, picture.width(), picture.height());
    }
  });
  repaint();
}

void EditorSession::setSaveBitDepth(int depth) {
  // Any other depth is ignored and the previous one stays.
  if (depth == 1 || depth == 4 || depth == 8 || depth == 24 || depth == 32) saveBitDepth_ = depth;
}

void EditorSession::setDocumentPath(std::string path) {
  doc_.setPath(std::move(path));
  tell([](SessionObserver& o) { o.documentPathChanged(); });
}

PixelPos EditorSession::pixelAt(double gridX, double gridY) const {
  return gridToPixel(gridX, gridY, doc_.cellWidth(), doc_.cellHeight());
}

std::optional<ColorRef> EditorSession::partlyTransparentPixelAt(double gridX, double gridY) const {
  // Over a grid line the grid shows the line itself, so no pixel is reported.
  if (grid_.isLineColumn(gridToDevice(gridX, grid_.unitsWide())) ||
      grid_.isLineRow(gridToDevice(gridY, grid_.unitsHigh())))
    return std::nullopt;
  const PixelPos at = pixelAt(gridX, gridY);
  const std::int64_t pixel = doc_.raster().point(at.x, at.y);
  // A negative value from point means there is no pixel there.
  if (pixel < 0 || !isPartlyTransparent(static_cast<ColorRef>(pixel))) return std::nullopt;
  return static_cast<ColorRef>(pixel);
}

// ---- tools -------------------------------------------------------------------

void EditorSession::endDrag() {
  // The rubber band stays drawn until the visibility check below clears it.
  if (std::holds_alternative<drag::Stroke>(drag_) || std::holds_alternative<drag::ColorChange>(drag_)) {
    // Its pixels are already in the picture: finish it like a release would,
    // so the history holds it once.
    drag_ = drag::Idle{};
    endEdit();
  } else if (std::holds_alternative<drag::Shape>(drag_)) {
    drag_ = drag::Idle{};
  } else {
    // Every other state, Idle and a waiting text included, is handed to the selection.
    selection_.abandon();
  }
  // Observers are told only when a band was actually shown.
  if (band_.visible) {
    band_.visible = false;
    tell([](SessionObserver& o) { o.rubberBandChanged(); });
  }
}

void EditorSession::selectTool(Tool tool) {
  endDrag();
  tool_ = tool;
  const ToolTraits traits = toolTraits(tool);
  // Only the rectangle and ellipse tools set the band's kind and fill here; every other tool
  // leaves band_ as it was.
  switch (tool) {
    case Tool::Ellipse:
    case Tool::FilledEllipse:
      band_.kind = RubberBand::Kind::Oval;
      band_.filled = traits.solidFill;
      break;
    case Tool::Rect:
    case Tool::FilledRect:
      band_.kind = RubberBand::Kind::Rect;
      band_.filled = traits.solidFill;
      break;
    default: break;
  }
  tell([](SessionObserver& o) {
    o.toolChanged();
    o.commandStatesChanged();
  });
}

// A radius of 0 to 4 gives a brush 1 to 9 pixels across (2r+1).
void EditorSession::setBrushRadius(int radius) { brushRadius_ = std::clamp(radius, 0, 4); }

// ---- the grid's mouse ----------------------------------------------------------

void EditorSession::press(double gridX, double gridY, int button) {
  if (std::holds_alternative<drag::TextPlacement>(drag_)) return;  // the text is still being asked for
  // Set on each press so a radius change shows in the next band. For example, radius 2 with 8-unit
  // cells gives 5*8 = 40.
  band_.lineWidthDevice = (2 * brushRadius_ + 1) * doc_.cellWidth();
  // Any press on the grid grabs a floating block.
  if (selection_.grabFloatingBlock(gridX, gridY)) return;
  const PixelPos at = pixelAt(gridX, gridY);
  const ColorRef c = colors_.forButton(button);
  switch (tool_) {
    case Tool::Changer: {
      doc_.setModified(true);
      // A partly transparent pixel changes with every pixel of its colour
      // and alpha, and keeps that alpha.
      const std::optional<ColorRef> partial = partlyTransparentPixelAt(gridX, gridY);
      // Without a partly transparent pixel, the colour the grid shows there is the one replaced.
      const ColorRef old = partial ? *partial : grid_.colorAt(gridX, gridY);
      // For example, a pixel at alpha 128 changed to red becomes red at alpha 128. Changed to the
      // transparent colour, it becomes that colour outright.
      const ColorRef changed = partial && c != doc_.transparentColor()
                                   ? pixelWithAlpha(c, alphaOf(old, doc_.transparentColor()), doc_.transparentColor())
                                   : c;
      doc_.edit([&](ImageRaster& r) { replaceColor(r, old, changed); });
      // The replacement is already in the picture; the release or endDrag records it once.
      drag_ = drag::ColorChange{};
      return;
    }
    case Tool::Region: selection_.pressRegionTool(gridX, gridY, button); return;
    case Tool::Picker: {
      // Paint colours are opaque: a partly transparent pixel gives its own
      // colour, not the blend the grid shows.
      const std::optional<ColorRef> partial = partlyTransparentPixelAt(gridX, gridY);
      // Picking neither edits nor starts a drag.
      setPaintColor(button, partial ? colorPart(*partial) : pickColorAt(grid_, gridX, gridY));
      return;
    }
    case Tool::Text:
      // The click alone counts as a change. press ignores further clicks until finishText answers.
      doc_.setModified(true);
      drag_ = drag::TextPlacement{at, c};
      tell([](SessionObserver& o) { o.textRequested(); });
      return;
    case Tool::Flood:
      doc_.setModified(true);
      // A fill needs no drag and is recorded at once.
      doc_.edit([&](ImageRaster& r) { floodFillAt(r, at, c); });
      endEdit();
      return;
    case Tool::Line:
    case Tool::Rect:
    case Tool::FilledRect:
    case Tool::Ellipse:
    // The start is kept in grid units, not pixels, so the band begins exactly at the press point.
    case Tool::FilledEllipse: drag_ = drag::Shape{gridX, gridY}; return;
    case Tool::Pencil:
    case Tool::Eraser:
      doc_.setModified(true);
      drag_ = drag::Stroke{at};
      // Paints the pressed pixel at once, so a click with no move still leaves a mark.
      paintStroke(at, at, tool_ == Tool::Eraser ? doc_.transparentColor() : c);
      return;
  }
}

void EditorSession::move(double gridX, double gridY, int buttonState) {
  // Runs first, so the readouts follow the pointer even when the selection takes the move.
  hover(gridX, gridY);
  // True when the selection handled the move; no tool acts then.
  if (selection_.move(gridX, gridY)) return;
  const ColorRef c = colors_.forButtonState(buttonState);
  if (const auto* shape = std::get_if<drag::Shape>(&drag_)) {
    switch (tool_) {
      case Tool::Line: placeLineBand(band_, shape->startX, shape->startY, gridX, gridY); break;
      case Tool::Rect:
      case Tool::FilledRect: placeRectBand(band_, shape->startX, shape->startY, gridX, gridY); break;
      // Both ellipse tools.
      default: placeOvalBand(band_, shape->startX, shape->startY, gridX, gridY); break;
    }
    band_.color = c;
    tell([](SessionObserver& o) { o.rubberBandChanged(); });
  } else if (auto* stroke = std::get_if<drag::Stroke>(&drag_)) {
    doc_.setModified(true);
    const PixelPos at = pixelAt(gridX, gridY);
    const PixelPos from = stroke->last;
    stroke->last = at;
    // Joins the last pixel to the current one, so a fast move leaves no gaps between events.
    paintStroke(from, at, tool_ == Tool::Eraser ? doc_.transparentColor() : c);
  }
}

void EditorSession::release(double gridX, double gridY, int button) {
  if (selection_.release()) return;
  // A copy is taken so the shape can still be read after drag_ becomes Idle.
  const DragState ended = drag_;
  // The release of the click that asked for text must not drop the waiting text.
  if (std::holds_alternative<drag::TextPlacement>(ended)) return;
  drag_ = drag::Idle{};
  if (const auto* shape = std::get_if<drag::Shape>(&ended)) {
    commitShape(gridX, gridY, button, *shape);
  } else if (std::holds_alternative<drag::Stroke>(ended) || std::holds_alternative<drag::ColorChange>(ended)) {
    endEdit();
  }
}

void EditorSession::abortPress() {
  // Only a block being dragged is dropped; a resting block stays as it is.
  if (const auto* floating = std::get_if<drag::FloatingBlock>(&drag_)) {
    if (floating->moving) selection_.release();
    return;
  }
  // Idle, Selected and TextPlacement are left untouched.
  if (std::holds_alternative<drag::Stroke>(drag_) || std::holds_alternative<drag::ColorChange>(drag_) ||
      std::holds_alternative<drag::Shape>(drag_) || std::holds_alternative<drag::Selecting>(drag_))
    endDrag();
}

void EditorSession::paintStroke(PixelPos from, PixelPos to, ColorRef c) {
  // No history entry is made per segment; the stroke is recorded once when it ends.
  const auto pixels = doc_.edit([&](ImageRaster& r) { return paintBrushLine(r, from, to, brushRadius_, c); });
  if (pixels.empty()) return;
  // Grows a bounding box over the painted pixels. For (3,5), (4,5) and (5,6) it gives left 3,
  // right 5, top 5, bottom 6.
  PixelRect dirty{pixels.front().x, pixels.front().y, pixels.front().x, pixels.front().y};
  for (const PixelPos& p : pixels) {
    // Only these cells are redrawn, not the whole grid.
    grid_.fillCellInterior(p.x, p.y, c);
    dirty.left = std::min(dirty.left, p.x);
    dirty.right = std::max(dirty.right, p.x);
    dirty.top = std::min(dirty.top, p.y);
    dirty.bottom = std::max(dirty.bottom, p.y);
  }
  tell([&](SessionObserver& o) { o.cellsChanged(dirty); });
}

void EditorSession::commitShape(double gridX, double gridY, int button, const drag::Shape& shape) {
  doc_.setModified(true);
  const ColorRef c = colors_.forButton(button);
  const PixelPos start = pixelAt(shape.startX, shape.startY);
  const PixelPos end = pixelAt(gridX, gridY);
  const int r = brushRadius_;
  bool drawn = true;
  switch (tool_) {
    case Tool::Line: doc_.edit([&](ImageRaster& img) { commitLine(img, start, end, r, c); }); break;
    case Tool::Rect: doc_.edit([&](ImageRaster& img) { commitRect(img, start, end, r, c); }); break;
    // The filled rectangle ignores the brush radius.
    case Tool::FilledRect: doc_.edit([&](ImageRaster& img) { commitFilledRect(img, start, end, c); }); break;
    case Tool::Ellipse:
    case Tool::FilledEllipse: {
      // The band's size in pixels, whatever drag last gave it that size.
      const int w = static_cast<int>(roundHalfEven(band_.width)) / doc_.cellWidth();
      const int h = static_cast<int>(roundHalfEven(band_.height)) / doc_.cellHeight();
      const bool filled = tool_ == Tool::FilledEllipse;
      drawn = doc_.edit([&](ImageRaster& img) { return commitEllipse(img, start, w, h, r, c, filled); });
      break;
    }
    default: drawn = false; break;
  }
  band_.visible = false;
  tell([](SessionObserver& o) { o.rubberBandChanged(); });
  if (drawn) endEdit();  // an ellipse with no size draws and records nothing
}

// ---- effects -----------------------------------------------------------------------

void EditorSession::applyEffect(Command effect) {
  const ImageRaster& img = doc_.raster();
  // Takes the new raster by value, and each transform builds a new raster from img before replace.
  const auto transform = [&](ImageRaster moved) {
    // Transforms act on the whole image: the selection's marquee goes first.
    selection_.hide();
    doc_.replace(moved);
    endEdit();
  };
  switch (effect) {
    case Command::FlipHorizontal: return transform(flippedHorizontally(img));
    case Command::FlipVertical: return transform(flippedVertically(img));
    case Command::RotateLeft: return transform(turnedLeft(img));
    case Command::RotateRight: return transform(turnedRight(img));
    // The shifts move the image by one pixel and wrap around.
    case Command::MoveUp: return transform(shiftedCyclic(img, 0, -1));
    case Command::MoveDown: return transform(shiftedCyclic(img, 0, 1));
    case Command::MoveLeft: return transform(shiftedCyclic(img, -1, 0));
    case Command::MoveRight: return transform(shiftedCyclic(img, 1, 0));
    default: break;
  }
  // Filters work on what the marquee frames, or on the whole image.
  const PixelRect region = selection_.filterRegion();
  const ColorRef transparent = doc_.transparentColor();
  switch (effect) {
    case Command::Gray: doc_.edit([&](ImageRaster& r) { applyGray(r, region); }); break;
    case Command::Inverse: doc_.edit([&](ImageRaster& r) { applyInverse(r, region, transparent); }); break;
    case Command::Blur: doc_.edit([&](ImageRaster& r) { applyBlur(r, region, transparent); }); break;
    case Command::Sharp: doc_.edit([&](ImageRaster& r) { applySharp(r, region, transparent); }); break;
    // Unknown commands return without recording anything.
    default: return;
  }
  // Called after the edit, before the entry is recorded.
  selection_.filterApplied();
  endEdit();
}

// ---- text ------------------------------------------------------------------------

void EditorSession::finishText(const std::optional<TextStamp>& text) {
  // Acts only while a text click is waiting; a stray call does nothing.
  const auto* placement = std::get_if<drag::TextPlacement>(&drag_);
  if (!placement) return;
  const PixelPos at = placement->at;
  drag_ = drag::Idle{};
  // The mask-size check keeps stampMask inside the mask. A 5x7 text needs at least 35 bytes.
  if (text && text->width > 0 && text->height > 0 &&
      text->mask.size() >= static_cast<std::size_t>(text->width) * static_cast<std::size_t>(text->height)) {
    // The text's top-left corner lies one pixel left of and two above the click.
    doc_.edit([&](ImageRaster& r) { stampMask(r, text->mask, text->width, text->height, at.x - 1, at.y - 2, text->color); });
  }
  // A cancelled text still counts as an edit, as the click already did.
  endEdit();
}

// ---- the end of every edit, and the history ---------------------------------------

void EditorSession::endEdit() {
  doc_.setModified(true);
  recordAndShow();
}

void EditorSession::recordAndShow() {
  // Records before telling observers, so commandStatesChanged sees Undo available.
  history_.record(doc_.raster());
  repaint();
  tell([](SessionObserver& o) { o.commandStatesChanged(); });
}

void EditorSession::repaint() {
  // Compared before the shown size is updated. The first repaint compares against 0x0.
  const bool resized = shownWidth_ != doc_.width() || shownHeight_ != doc_.height();
  shownWidth_ = doc_.width();
  shownHeight_ = doc_.height();
  grid_.render(doc_.raster(), doc_.cellWidth(), doc_.cellHeight(), doc_.gridBackground(), doc_.transparentColor());
  tell([&](SessionObserver& o) {
    if (resized) o.sizeChanged();
    o.gridChanged();
  });
}

void EditorSession::restore(const ImageRaster& picture) {
  // History has already moved its position, so nothing is recorded and the modified flag is left
  // alone.
  doc_.replace(picture);
  repaint();
  tell([](SessionObserver& o) { o.commandStatesChanged(); });
}

bool EditorSession::undo() {
  const ImageRaster* picture = history_.undo();
  // Null from the history means there is nothing to undo, and nothing changes.
  if (!picture) return false;
  restore(*picture);
  return true;
}

bool EditorSession::redo() {
  const ImageRaster* picture = history_.redo();
  if (!picture) return false;
  restore(*picture);
  return true;
}

// ---- palette and readouts ---------------------------------------------------------

void EditorSession::setPaintColor(int button, ColorRef c) {
  colors_.set(button, c);
  tell([](SessionObserver& o) { o.paintColorsChanged(); });
}

void EditorSession::chooseMoreColor(int button, ColorRef chosen) {
  setPaintColor(button, moreColorsChoice(chosen, doc_.transparentColor()));
  // The eraser turns into the pencil; the tool box keeps showing the eraser.
  if (tool_ == Tool::Eraser) tool_ = Tool::Pencil;
}

void EditorSession::setTransparentColor(ColorRef c) {
  doc_.setTransparentColor(c);
  // Partly transparent pixels are shown over the transparent colour.
  const auto& pixels = doc_.raster().pixels();
  // Only partly transparent pixels are drawn blended over this colour, so the grid is redrawn only
  // when one exists.
  if (std::any_of(pixels.begin(), pixels.end(), isPartlyTransparent)) repaint();
  tell([](SessionObserver& o) { o.transparentColorChanged(); });
}

void EditorSession::hover(double gridX, double gridY) {
  // Bounds are in grid units, taken from the grid picture rather than from the image's pixel size.
  const bool inside = gridX >= 0 && gridY >= 0 && gridX < grid_.unitsWide() && gridY < grid_.unitsHigh();
  readouts_ = inside ? Readouts{true, gridX, gridY, grid_.colorAt(gridX, gridY), 255} : Readouts{};
  // The grid shows a partly transparent pixel blended; the readout tells
  // the pixel itself.
  if (inside) {
    if (const auto pixel = partlyTransparentPixelAt(gridX, gridY)) {
      readouts_.color = colorPart(*pixel);
      readouts_.alpha = alphaOf(*pixel, doc_.transparentColor());
    }
  }
  tell([](SessionObserver& o) { o.readoutsChanged(); });
}

void EditorSession::clearReadouts() {
  readouts_ = Readouts{};
  tell([](SessionObserver& o) { o.readoutsChanged(); });
}

void EditorSession::setClipboardHasImage(bool hasImage) {
  // Observers hear only a real change.
  if (clipboardHasImage_ == hasImage) return;
  clipboardHasImage_ = hasImage;
  tell([](SessionObserver& o) { o.commandStatesChanged(); });
}

bool EditorSession::isAvailable(Command command) const {
  switch (command) {
    case Command::Undo: return history_.canUndo();
    case Command::Redo: return history_.canRedo();
    case Command::Paste: return clipboardHasImage_;
    case Command::ClearClipboard: return clipboardHasImage_;
    case Command::Cut:
    case Command::Copy:
    // Cut, Copy and Delete share the selection's one condition.
    case Command::Delete: return selection_.canEditSelection();
    case Command::CancelSelect: return selection_.isShown();
    default: return true;
  }
}

}  // namespace quillet
