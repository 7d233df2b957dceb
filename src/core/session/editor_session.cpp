#include "core/session/editor_session.h"

#include <algorithm>

#include "core/edit/filters.h"
#include "core/edit/transforms.h"
#include "core/shell/message_table.h"
#include "core/tools/pixel_tools.h"
#include "core/tools/text_stamp.h"

namespace quillet {

EditorSession::EditorSession() { repaint(); }

void EditorSession::start() {
  drag_ = drag::Idle{};
  band_.visible = false;
  doc_.reset(kStartImageSize, kStartImageSize);
  repaint();
  history_.clear();
  history_.record(doc_.raster());
  tell([](SessionObserver& o) { o.commandStatesChanged(); });
  selectTool(Tool::Pencil);
  doc_.setModified(false);
}

void EditorSession::resizeImage(int width, int height) {
  endDrag();
  // The last selection's cells mean nothing on a grid of another size.
  selection_.reset();
  doc_.resize(width, height);
  // A new size is recorded like an edit but does not count as one: the
  // modified flag stays as it was.
  recordAndShow();
}

void EditorSession::newImage() {
  endDrag();
  drag_ = drag::Idle{};
  selection_.reset();
  doc_.reset(doc_.width(), doc_.height());
  history_.clear();
  setDocumentPath({});
  selectTool(Tool::Pencil);
  history_.record(doc_.raster());
  repaint();
  tell([](SessionObserver& o) { o.commandStatesChanged(); });
  doc_.setModified(false);
}

void EditorSession::openPicture(const ImageRaster& picture, int width, int height, std::string savePath,
                                bool clearHistory) {
  endDrag();
  // A text click still waiting for its words belongs to the old picture.
  drag_ = drag::Idle{};
  selection_.reset();
  ImageRaster opened(std::clamp(width, kMinImageSize, kMaxImageSize), std::clamp(height, kMinImageSize, kMaxImageSize),
                     doc_.transparentColor());
  opened.paintStretched(picture, 0, 0, picture.width(), picture.height());
  doc_.replace(opened);
  repaint();
  setDocumentPath(std::move(savePath));
  selectTool(Tool::Pencil);
  if (clearHistory) history_.clear();
  history_.record(doc_.raster());
  tell([](SessionObserver& o) { o.commandStatesChanged(); });
  doc_.setModified(false);
}

void EditorSession::showSaved(const ImageRaster& picture) {
  const int w = doc_.width();
  const int h = doc_.height();
  doc_.edit([&](ImageRaster& r) {
    if (picture.width() > w || picture.height() > h) {
      r.paintStretched(picture, 0, 0, w, h);
    } else {
      r.clear(doc_.transparentColor());
      r.paintStretched(picture, 0, 0, picture.width(), picture.height());
    }
  });
  repaint();
}

void EditorSession::setSaveBitDepth(int depth) {
  if (depth == 1 || depth == 4 || depth == 8 || depth == 24) saveBitDepth_ = depth;
}

void EditorSession::setDocumentPath(std::string path) {
  doc_.setPath(std::move(path));
  tell([](SessionObserver& o) { o.documentPathChanged(); });
}

PixelPos EditorSession::pixelAt(double gridX, double gridY) const {
  return gridToPixel(gridX, gridY, doc_.cellWidth(), doc_.cellHeight());
}

// ---- tools -------------------------------------------------------------------

void EditorSession::endDrag() {
  if (std::holds_alternative<drag::Stroke>(drag_) || std::holds_alternative<drag::ColorChange>(drag_)) {
    // Its pixels are already in the picture: finish it like a release would,
    // so the history holds it once.
    drag_ = drag::Idle{};
    endEdit();
  } else if (std::holds_alternative<drag::Shape>(drag_)) {
    drag_ = drag::Idle{};
  } else if (std::holds_alternative<drag::Selecting>(drag_) || std::holds_alternative<drag::Selected>(drag_) ||
             std::holds_alternative<drag::FloatingBlock>(drag_)) {
    // A selection ends, and a block never dropped leaves the image as it was.
    drag_ = drag::Idle{};
    tellSelectionChanged();
  }
  if (band_.visible) {
    band_.visible = false;
    tell([](SessionObserver& o) { o.rubberBandChanged(); });
  }
}

void EditorSession::selectTool(Tool tool) {
  endDrag();
  tool_ = tool;
  const ToolTraits traits = toolTraits(tool);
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

void EditorSession::setBrushRadius(int radius) { brushRadius_ = std::clamp(radius, 0, 4); }

// ---- the grid's mouse ----------------------------------------------------------

void EditorSession::press(double gridX, double gridY, int button) {
  if (std::holds_alternative<drag::TextPlacement>(drag_)) return;  // the text is still being asked for
  band_.lineWidthDevice = (2 * brushRadius_ + 1) * doc_.cellWidth();
  const PixelPos at = pixelAt(gridX, gridY);
  if (auto* floating = std::get_if<drag::FloatingBlock>(&drag_)) {
    // Any press on the grid grabs a floating block.
    floating->moving = true;
    floating->prev = gridToCell(gridX, gridY, doc_.cellWidth(), doc_.cellHeight());
    floating->grabX = roundHalfEven(gridX - floating->frame.left);
    floating->grabY = roundHalfEven(gridY - floating->frame.top);
    tellSelectionChanged();
    return;
  }
  const ColorRef c = colors_.forButton(button);
  switch (tool_) {
    case Tool::Changer: {
      doc_.setModified(true);
      const ColorRef old = grid_.colorAt(gridX, gridY);
      doc_.edit([&](ImageRaster& r) { replaceColor(r, old, c); });
      drag_ = drag::ColorChange{};
      return;
    }
    case Tool::Region: {
      if (const auto overlay = selectionOverlay(); overlay && gridX >= overlay->left &&
                                                   gridX < overlay->left + overlay->width && gridY >= overlay->top &&
                                                   gridY < overlay->top + overlay->height) {
        // The selected cells take the click: no new selection starts there.
        if (button == 2)
          tell([](SessionObserver& o) { o.selectionMenuRequested(); });
        else
          tell([](SessionObserver& o) { o.messageRequested(msg::RightClickSelection); });
        return;
      }
      const double anchorX = double(doc_.cellWidth()) * at.x;
      const double anchorY = double(doc_.cellHeight()) * at.y;
      drag_ = drag::Selecting{anchorX, anchorY, {anchorX, anchorY, anchorX, anchorY}, false};
      tellSelectionChanged();
      return;
    }
    case Tool::Picker: setPaintColor(button, pickColorAt(grid_, gridX, gridY)); return;
    case Tool::Text:
      doc_.setModified(true);
      drag_ = drag::TextPlacement{at, c};
      tell([](SessionObserver& o) { o.textRequested(); });
      return;
    case Tool::Flood:
      doc_.setModified(true);
      doc_.edit([&](ImageRaster& r) { floodFillAt(r, at, c); });
      endEdit();
      return;
    case Tool::Line:
    case Tool::Rect:
    case Tool::FilledRect:
    case Tool::Ellipse:
    case Tool::FilledEllipse: drag_ = drag::Shape{gridX, gridY}; return;
    case Tool::Pencil:
    case Tool::Eraser:
      doc_.setModified(true);
      drag_ = drag::Stroke{at};
      paintStroke(at, at, tool_ == Tool::Eraser ? doc_.transparentColor() : c);
      return;
  }
}

void EditorSession::move(double gridX, double gridY, int buttonState) {
  hover(gridX, gridY);
  if (auto* floating = std::get_if<drag::FloatingBlock>(&drag_)) {
    if (!floating->moving) return;
    // Cells beyond the left and top edges count too, or the block would
    // stop following one cell before the pointer there.
    const PixelPos at = gridToCell(gridX, gridY, doc_.cellWidth(), doc_.cellHeight());
    if (at != floating->prev) {
      floating->frame.left = gridX - floating->grabX;
      floating->frame.top = gridY - floating->grabY;
      tellSelectionChanged();
    }
    floating->prev = at;
    return;
  }
  if (auto* selecting = std::get_if<drag::Selecting>(&drag_)) {
    selecting->corners =
        followPointer(selecting->corners, selecting->anchorX, selecting->anchorY, gridX, gridY, gridFrame());
    selecting->shown = true;
    tellSelectionChanged();
    return;
  }
  const ColorRef c = colors_.forButtonState(buttonState);
  if (const auto* shape = std::get_if<drag::Shape>(&drag_)) {
    switch (tool_) {
      case Tool::Line: placeLineBand(band_, shape->startX, shape->startY, gridX, gridY); break;
      case Tool::Rect:
      case Tool::FilledRect: placeRectBand(band_, shape->startX, shape->startY, gridX, gridY); break;
      default: placeOvalBand(band_, shape->startX, shape->startY, gridX, gridY); break;
    }
    band_.color = c;
    tell([](SessionObserver& o) { o.rubberBandChanged(); });
  } else if (auto* stroke = std::get_if<drag::Stroke>(&drag_)) {
    doc_.setModified(true);
    const PixelPos at = pixelAt(gridX, gridY);
    const PixelPos from = stroke->last;
    stroke->last = at;
    paintStroke(from, at, tool_ == Tool::Eraser ? doc_.transparentColor() : c);
  }
}

void EditorSession::release(double gridX, double gridY, int button) {
  if (const auto* floating = std::get_if<drag::FloatingBlock>(&drag_)) {
    if (floating->moving) dropBlock(*floating);
    return;
  }
  if (std::holds_alternative<drag::Selected>(drag_)) return;  // a click on the overlay ended there
  if (const auto* selecting = std::get_if<drag::Selecting>(&drag_)) {
    finishSelection(*selecting);
    return;
  }
  const DragState ended = drag_;
  if (std::holds_alternative<drag::TextPlacement>(ended)) return;
  drag_ = drag::Idle{};
  if (const auto* shape = std::get_if<drag::Shape>(&ended)) {
    commitShape(gridX, gridY, button, *shape);
  } else if (std::holds_alternative<drag::Stroke>(ended) || std::holds_alternative<drag::ColorChange>(ended)) {
    endEdit();
  }
}

void EditorSession::paintStroke(PixelPos from, PixelPos to, ColorRef c) {
  const auto pixels = doc_.edit([&](ImageRaster& r) { return paintBrushLine(r, from, to, brushRadius_, c); });
  if (pixels.empty()) return;
  PixelRect dirty{pixels.front().x, pixels.front().y, pixels.front().x, pixels.front().y};
  for (const PixelPos& p : pixels) {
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

// ---- selection, clipboard and paste ---------------------------------------------

GridFrame EditorSession::gridFrame() const {
  return {doc_.cellWidth(), doc_.cellHeight(), doc_.width() * doc_.cellWidth(), doc_.height() * doc_.cellHeight()};
}

void EditorSession::tellSelectionChanged() {
  tell([](SessionObserver& o) {
    o.selectionChanged();
    o.commandStatesChanged();
  });
}

void EditorSession::finishSelection(const drag::Selecting& selecting) {
  const GridRect marquee = selecting.shown ? marqueeOf(selecting.corners) : GridRect{};
  if (marquee.width < 2 || marquee.height < 2) {
    // A click without a drag selects nothing.
    selectTool(Tool::Region);
    tell([](SessionObserver& o) { o.messageRequested(msg::SelectionTooSmall); });
    return;
  }
  const PixelRect pixels = selectedPixels(marquee, doc_.cellWidth(), doc_.cellHeight());
  selection_ = pixels;
  selectionPicture_ = pixelsOf(doc_.raster(), pixels);
  drag_ = drag::Selected{frameAround(marquee), marquee, true};
  tellSelectionChanged();
}

void EditorSession::selectAll() {
  selectTool(Tool::Region);
  // A drag from the first cell to far past the last one.
  constexpr double kFarPastTheGrid = 4825;
  drag::Selecting all{0, 0, {}, true};
  all.corners = followPointer(all.corners, 0, 0, kFarPastTheGrid, kFarPastTheGrid, gridFrame());
  finishSelection(all);
}

std::optional<GridRect> EditorSession::shownFrame() const {
  if (const auto* selected = std::get_if<drag::Selected>(&drag_)) return selected->frame;
  if (const auto* floating = std::get_if<drag::FloatingBlock>(&drag_))
    if (floating->frameShown) return floating->frame;
  return std::nullopt;
}

std::optional<GridRect> EditorSession::marquee() const {
  if (const auto* selecting = std::get_if<drag::Selecting>(&drag_)) {
    if (selecting->shown) return marqueeOf(selecting->corners);
    return std::nullopt;
  }
  // A block being dragged shows without its marquee.
  if (const auto* floating = std::get_if<drag::FloatingBlock>(&drag_); floating && floating->moving)
    return std::nullopt;
  return shownFrame();
}

std::optional<GridRect> EditorSession::selectionOverlay() const {
  if (const auto* selected = std::get_if<drag::Selected>(&drag_); selected && selected->overlayShown)
    return selected->overlay;
  return std::nullopt;
}

PixelPos EditorSession::floatingBlockCell() const {
  const auto* floating = floatingBlock();
  if (!floating) return {};
  // The block sits two grid units inside its marquee, which may lie partly
  // left of or above the grid.
  return gridToCell(floating->frame.left + 2, floating->frame.top + 2, doc_.cellWidth(), doc_.cellHeight());
}

bool EditorSession::pointerOverFloatingBlock(double gridX, double gridY) const {
  const auto* floating = floatingBlock();
  return floating && floating->frame.containsStrictly(gridX, gridY);
}

std::optional<ImageRaster> EditorSession::copySelection() {
  if (!isAvailable(Command::Copy)) return std::nullopt;
  ImageRaster picture = selectionPicture_;
  selectTool(Tool::Region);
  recordAndShow();
  return picture;
}

std::optional<ImageRaster> EditorSession::cutSelection() {
  if (!isAvailable(Command::Cut)) return std::nullopt;
  ImageRaster picture = selectionPicture_;
  deleteSelection();
  return picture;
}

void EditorSession::deleteSelection() {
  if (!isAvailable(Command::Delete)) return;
  const PixelRect r = *selection_;
  doc_.edit([&](ImageRaster& img) { img.fillBox(r.left, r.top, r.right, r.bottom, doc_.transparentColor()); });
  endEdit();
  selectTool(Tool::Region);
}

void EditorSession::hideSelection() {
  if (std::holds_alternative<drag::Selected>(drag_)) {
    drag_ = drag::Idle{};
  } else if (auto* floating = std::get_if<drag::FloatingBlock>(&drag_)) {
    floating->frameShown = false;
  } else {
    return;
  }
  tellSelectionChanged();
}

void EditorSession::paste(const std::optional<ImageRaster>& block) {
  doc_.setModified(true);
  selectTool(Tool::Region);
  if (!block || block->width() <= 0 || block->height() <= 0) return;
  const GridRect frame{0, 0, double(doc_.cellWidth()) * block->width() + 4,
                       double(doc_.cellHeight()) * block->height() + 4};
  drag::FloatingBlock floating;
  floating.block = *block;
  floating.transparent = doc_.transparentColor();
  floating.frame = frame;
  drag_ = std::move(floating);
  tellSelectionChanged();
}

void EditorSession::dropBlock(const drag::FloatingBlock& floating) {
  const PixelPos at = floatingBlockCell();
  doc_.edit([&](ImageRaster& img) { stampBlock(img, floating.block, at.x, at.y, floating.transparent); });
  endEdit();
  selectTool(Tool::Region);
}

// ---- effects -----------------------------------------------------------------------

void EditorSession::applyEffect(Command effect) {
  const ImageRaster& img = doc_.raster();
  const auto transform = [&](ImageRaster moved) {
    // Transforms act on the whole image: the selection's marquee goes first.
    hideSelection();
    doc_.replace(moved);
    endEdit();
  };
  switch (effect) {
    case Command::FlipHorizontal: return transform(flippedHorizontally(img));
    case Command::FlipVertical: return transform(flippedVertically(img));
    case Command::RotateLeft: return transform(turnedLeft(img));
    case Command::RotateRight: return transform(turnedRight(img));
    case Command::MoveUp: return transform(shiftedCyclic(img, 0, -1));
    case Command::MoveDown: return transform(shiftedCyclic(img, 0, 1));
    case Command::MoveLeft: return transform(shiftedCyclic(img, -1, 0));
    case Command::MoveRight: return transform(shiftedCyclic(img, 1, 0));
    default: break;
  }
  // Filters work on what the marquee frames, or on the whole image.
  const auto frame = shownFrame();
  const PixelRect region = frame ? pixelsInsideFrame(*frame, doc_.cellWidth(), doc_.cellHeight())
                                 : PixelRect{0, 0, doc_.width() - 1, doc_.height() - 1};
  const ColorRef transparent = doc_.transparentColor();
  switch (effect) {
    case Command::Gray: doc_.edit([&](ImageRaster& r) { applyGray(r, region); }); break;
    case Command::Inverse: doc_.edit([&](ImageRaster& r) { applyInverse(r, region, transparent); }); break;
    case Command::Blur: doc_.edit([&](ImageRaster& r) { applyBlur(r, region); }); break;
    case Command::Sharp: doc_.edit([&](ImageRaster& r) { applySharp(r, region, transparent); }); break;
    default: return;
  }
  // The marquee stays for the next filter; the overlay goes.
  if (auto* selected = std::get_if<drag::Selected>(&drag_)) {
    selected->overlayShown = false;
    tellSelectionChanged();
  }
  endEdit();
}

// ---- text ------------------------------------------------------------------------

void EditorSession::finishText(const std::optional<TextStamp>& text) {
  const auto* placement = std::get_if<drag::TextPlacement>(&drag_);
  if (!placement) return;
  const PixelPos at = placement->at;
  drag_ = drag::Idle{};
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
  history_.record(doc_.raster());
  repaint();
  tell([](SessionObserver& o) { o.commandStatesChanged(); });
}

void EditorSession::repaint() {
  const bool resized = shownWidth_ != doc_.width() || shownHeight_ != doc_.height();
  shownWidth_ = doc_.width();
  shownHeight_ = doc_.height();
  grid_.render(doc_.raster(), doc_.cellWidth(), doc_.cellHeight(), doc_.gridBackground());
  tell([&](SessionObserver& o) {
    if (resized) o.sizeChanged();
    o.gridChanged();
  });
}

void EditorSession::restore(const ImageRaster& picture) {
  doc_.replace(picture);
  repaint();
  tell([](SessionObserver& o) { o.commandStatesChanged(); });
}

bool EditorSession::undo() {
  const ImageRaster* picture = history_.undo();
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
  tell([](SessionObserver& o) { o.transparentColorChanged(); });
}

void EditorSession::hover(double gridX, double gridY) {
  const bool inside = gridX >= 0 && gridY >= 0 && gridX < grid_.unitsWide() && gridY < grid_.unitsHigh();
  readouts_ = inside ? Readouts{true, gridX, gridY, grid_.colorAt(gridX, gridY)} : Readouts{};
  tell([](SessionObserver& o) { o.readoutsChanged(); });
}

void EditorSession::clearReadouts() {
  readouts_ = Readouts{};
  tell([](SessionObserver& o) { o.readoutsChanged(); });
}

void EditorSession::setClipboardHasImage(bool hasImage) {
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
    // The marquee is shown and a selection was made (a block pasted before
    // any selection leaves nothing to cut).
    case Command::Cut:
    case Command::Copy:
    case Command::Delete: return selection_.has_value() && shownFrame().has_value();
    case Command::CancelSelect: return shownFrame().has_value();
    default: return true;
  }
}

}  // namespace quillet
