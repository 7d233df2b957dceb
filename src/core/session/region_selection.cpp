/*
 * Runs the selection states of the session's shared drag state. A region-tool press starts a
 * Selecting drag, and moves stretch its corners from the anchor. The release turns it into a
 * Selected marquee with an overlay and snapshots the framed pixels into last_ and picture_. Paste
 * instead puts a FloatingBlock there; a press grabs it, moves shift its frame cell by cell, and
 * the release stamps it into the raster. Edits go through doc_.edit, then the host's endEdit and
 * restartRegionTool, and each visible change ends in tellChanged.
 */
#include "core/session/region_selection.h"

#include "core/shell/message_table.h"

namespace quillet {

// Cell size and the whole grid's extent in grid units, handed to followPointer with every corner
// update: a 16 by 16 image with 3-unit cells gives {3, 3, 48, 48}.
GridFrame RegionSelection::gridFrame() const {
  return {doc_.cellWidth(), doc_.cellHeight(), doc_.width() * doc_.cellWidth(), doc_.height() * doc_.cellHeight()};
}

// Command states are told too, since Cut, Copy, Delete and Cancel Select depend on shownFrame and
// last_.
void RegionSelection::tellChanged() {
  tell([](SessionObserver& o) {
    o.selectionChanged();
    o.commandStatesChanged();
  });
}

// ---- the grid's mouse ------------------------------------------------------------

bool RegionSelection::grabFloatingBlock(double gridX, double gridY) {
  auto* floating = std::get_if<drag::FloatingBlock>(&drag_);
  if (!floating) return false;
  // grabX and grabY keep where inside the frame the pointer took hold, so move keeps the block
  // under the pointer at that spot; prev lets move reposition only when the pointer enters another
  // cell.
  floating->moving = true;
  floating->prev = gridToCell(gridX, gridY, doc_.cellWidth(), doc_.cellHeight());
  floating->grabX = roundHalfEven(gridX - floating->frame.left);
  floating->grabY = roundHalfEven(gridY - floating->frame.top);
  tellChanged();
  return true;
}

void RegionSelection::pressRegionTool(double gridX, double gridY, int button) {
  // Half-open hit test: the overlay's left and top edges count, its right and bottom edges do not.
  if (const auto shown = overlay(); shown && gridX >= shown->left && gridX < shown->left + shown->width &&
                                    gridY >= shown->top && gridY < shown->top + shown->height) {
    // The selected cells take the click: no new selection starts there.
    if (button == 2)
      tell([](SessionObserver& o) { o.selectionMenuRequested(); });
    else
      tell([](SessionObserver& o) { o.messageRequested(msg::RightClickSelection); });
    return;
  }
  // The anchor is the pressed pixel's corner in grid units: pixel (2, 1) with 3-unit cells gives
  // anchor (6, 3).
  const PixelPos at = gridToPixel(gridX, gridY, doc_.cellWidth(), doc_.cellHeight());
  const double anchorX = double(doc_.cellWidth()) * at.x;
  const double anchorY = double(doc_.cellHeight()) * at.y;
  // All four corners start at the anchor and shown is false, so a press with no move leaves no
  // marquee and finishSelection treats it as a click.
  drag_ = drag::Selecting{anchorX, anchorY, {anchorX, anchorY, anchorX, anchorY}, false};
  tellChanged();
}

bool RegionSelection::move(double gridX, double gridY) {
  if (auto* floating = std::get_if<drag::FloatingBlock>(&drag_)) {
    // A block not yet grabbed ignores the move, yet still claims it so no other tool acts on it.
    if (!floating->moving) return true;
    // Cells beyond the left and top edges count too, or the block would
    // stop following one cell before the pointer there.
    const PixelPos at = gridToCell(gridX, gridY, doc_.cellWidth(), doc_.cellHeight());
    if (at != floating->prev) {
      // The frame follows pointer minus grab offset: grabbed 5 units inside its left edge, a
      // pointer at 20 puts the left edge at 15.
      floating->frame.left = gridX - floating->grabX;
      floating->frame.top = gridY - floating->grabY;
      tellChanged();
    }
    floating->prev = at;
    return true;
  }
  if (auto* selecting = std::get_if<drag::Selecting>(&drag_)) {
    // The corners are worked out again from the fixed anchor on each move; the first move makes
    // the marquee shown.
    selecting->corners =
        followPointer(selecting->corners, selecting->anchorX, selecting->anchorY, gridX, gridY, gridFrame());
    selecting->shown = true;
    tellChanged();
    return true;
  }
  return false;
}

bool RegionSelection::release() {
  if (const auto* floating = std::get_if<drag::FloatingBlock>(&drag_)) {
    // A block that was never grabbed stays floating after the release.
    if (floating->moving) dropBlock(*floating);
    return true;
  }
  if (std::holds_alternative<drag::Selected>(drag_)) return true;  // a click on the overlay ended there
  if (const auto* selecting = std::get_if<drag::Selecting>(&drag_)) {
    finishSelection(*selecting);
    return true;
  }
  return false;
}

bool RegionSelection::abandon() {
  // Only the three selection states end here; Idle drops a floating block without stamping it,
  // while last_ and picture_ stay.
  if (!std::holds_alternative<drag::Selecting>(drag_) && !std::holds_alternative<drag::Selected>(drag_) &&
      !std::holds_alternative<drag::FloatingBlock>(drag_))
    return false;
  drag_ = drag::Idle{};
  tellChanged();
  return true;
}

void RegionSelection::finishSelection(const drag::Selecting& selecting) {
  // An unshown drag gives an empty rect, so its width of 0 takes the click branch; at least 2 grid
  // units each way are needed.
  const GridRect shown = selecting.shown ? marqueeOf(selecting.corners) : GridRect{};
  if (shown.width < 2 || shown.height < 2) {
    // A click without a drag selects nothing.
    host_.restartRegionTool();
    tell([](SessionObserver& o) { o.messageRequested(msg::SelectionTooSmall); });
    return;
  }
  // Copy and cut return this snapshot, not whatever the raster holds later.
  const PixelRect pixels = selectedPixels(shown, doc_.cellWidth(), doc_.cellHeight());
  last_ = pixels;
  picture_ = pixelsOf(doc_.raster(), pixels);
  drag_ = drag::Selected{frameAround(shown), shown, true};
  tellChanged();
}

// ---- what is shown ---------------------------------------------------------------

std::optional<GridRect> RegionSelection::shownFrame() const {
  // A finished selection always shows its frame; a floating block only until hide clears
  // frameShown.
  if (const auto* selected = std::get_if<drag::Selected>(&drag_)) return selected->frame;
  if (const auto* floating = std::get_if<drag::FloatingBlock>(&drag_))
    if (floating->frameShown) return floating->frame;
  return std::nullopt;
}

std::optional<GridRect> RegionSelection::marquee() const {
  if (const auto* selecting = std::get_if<drag::Selecting>(&drag_)) {
    if (selecting->shown) return marqueeOf(selecting->corners);
    return std::nullopt;
  }
  // A block being dragged shows without its marquee.
  if (const auto* floating = std::get_if<drag::FloatingBlock>(&drag_); floating && floating->moving)
    return std::nullopt;
  return shownFrame();
}

std::optional<GridRect> RegionSelection::overlay() const {
  if (const auto* selected = std::get_if<drag::Selected>(&drag_); selected && selected->overlayShown)
    return selected->overlay;
  return std::nullopt;
}

PixelPos RegionSelection::floatingBlockCell() const {
  const auto* floating = floatingBlock();
  // No floating block gives the default position.
  if (!floating) return {};
  // The block sits two grid units inside its marquee, which may lie partly
  // left of or above the grid.
  return gridToCell(floating->frame.left + 2, floating->frame.top + 2, doc_.cellWidth(), doc_.cellHeight());
}

bool RegionSelection::pointerOverFloatingBlock(double gridX, double gridY) const {
  const auto* floating = floatingBlock();
  // The frame's own edges do not count as over the block.
  return floating && floating->frame.containsStrictly(gridX, gridY);
}

// ---- commands ----------------------------------------------------------------------

void RegionSelection::selectAll() {
  // Any drag ends first; then a synthetic drag, already shown, runs from the origin, and
  // finishSelection makes the selection as a real release would.
  host_.restartRegionTool();
  // A drag from the first cell to far past the last one.
  constexpr double kFarPastTheGrid = 4825;
  drag::Selecting all{0, 0, {}, true};
  all.corners = followPointer(all.corners, 0, 0, kFarPastTheGrid, kFarPastTheGrid, gridFrame());
  finishSelection(all);
}

std::optional<ImageRaster> RegionSelection::copy() {
  if (!canEditSelection()) return std::nullopt;
  // The snapshot is taken before restartRegionTool changes the drag state; copying records the
  // state but leaves the modified flag alone.
  ImageRaster picture = picture_;
  host_.restartRegionTool();
  host_.recordAndShow();
  return picture;
}

std::optional<ImageRaster> RegionSelection::cut() {
  if (!canEditSelection()) return std::nullopt;
  ImageRaster picture = picture_;
  // The pixels are copied before erase fills their area.
  erase();
  return picture;
}

void RegionSelection::erase() {
  if (!canEditSelection()) return;
  // canEditSelection has proven last_ set; the original selection's pixels become the transparent
  // colour.
  const PixelRect r = *last_;
  doc_.edit([&](ImageRaster& img) { img.fillBox(r.left, r.top, r.right, r.bottom, doc_.transparentColor()); });
  host_.endEdit();
  host_.restartRegionTool();
}

void RegionSelection::hide() {
  // A finished selection goes away; a floating block keeps floating but loses its frame, so
  // canEditSelection turns false. Any other state sends no notice.
  if (std::holds_alternative<drag::Selected>(drag_)) {
    drag_ = drag::Idle{};
  } else if (auto* floating = std::get_if<drag::FloatingBlock>(&drag_)) {
    floating->frameShown = false;
  } else {
    return;
  }
  tellChanged();
}

void RegionSelection::paste(const std::optional<ImageRaster>& block) {
  // The document counts as modified even when the block turns out empty and nothing is pasted.
  doc_.setModified(true);
  host_.restartRegionTool();
  if (!block || block->width() <= 0 || block->height() <= 0) return;
  // A 2-unit border on each side around the block, at the grid's top left: a 5 by 4 block with
  // 3-unit cells gets a 19 by 16 frame.
  const GridRect frame{0, 0, double(doc_.cellWidth()) * block->width() + 4,
                       double(doc_.cellHeight()) * block->height() + 4};
  drag::FloatingBlock floating;
  floating.block = *block;
  // The transparent colour is fixed at paste time and used when the block is stamped.
  floating.transparent = doc_.transparentColor();
  floating.frame = frame;
  drag_ = std::move(floating);
  tellChanged();
}

void RegionSelection::dropBlock(const drag::FloatingBlock& floating) {
  // The stamp goes where the frame now lies, as floatingBlockCell works it out; restartRegionTool
  // then ends the floating state.
  const PixelPos at = floatingBlockCell();
  doc_.edit([&](ImageRaster& img) { stampBlock(img, floating.block, at.x, at.y, floating.transparent); });
  host_.endEdit();
  host_.restartRegionTool();
}

// ---- filters -----------------------------------------------------------------------

PixelRect RegionSelection::filterRegion() const {
  // With no shown frame the whole image is used, its right and bottom given as the last pixel
  // indices.
  const auto frame = shownFrame();
  return frame ? pixelsInsideFrame(*frame, doc_.cellWidth(), doc_.cellHeight())
               : PixelRect{0, 0, doc_.width() - 1, doc_.height() - 1};
}

void RegionSelection::filterApplied() {
  if (auto* selected = std::get_if<drag::Selected>(&drag_)) {
    // The frame stays, so the next filter works on the same region; a floating block is left as it
    // is.
    selected->overlayShown = false;
    tellChanged();
  }
}

}  // namespace quillet
