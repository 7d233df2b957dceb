#pragma once
#include <optional>

#include "core/document/document.h"
#include "core/edit/selection.h"
#include "core/session/drag_state.h"
#include "core/session/session_observer.h"

namespace quillet {

// The region tool's selections, the copy of the selected pixels the
// clipboard gets, and a pasted block floating over the grid until it is
// dropped: the selection states of the session's one drag state. The session
// owns the document, the drag state and the observer and hands them in; what
// ends an edit or restarts the tool it does itself, through the host.
class RegionSelection {
 public:
  // What the selection asks of the session it belongs to.
  class Host {
   public:
    // Starts the region tool afresh: whatever the mouse was doing ends.
    virtual void restartRegionTool() = 0;
    // The document changed: modified, recorded and repainted.
    virtual void endEdit() = 0;
    // Recorded and repainted, the modified flag as it was.
    virtual void recordAndShow() = 0;
    virtual SessionObserver* observer() const = 0;

   protected:
    ~Host() = default;
  };

  RegionSelection(Document& doc, DragState& drag, Host& host) : doc_(doc), drag_(drag), host_(host) {}
  RegionSelection(const RegionSelection&) = delete;
  RegionSelection& operator=(const RegionSelection&) = delete;

  // The grid's mouse. Each answers whether the event was the selection's.
  // A press anywhere grabs a floating block, whatever the tool.
  bool grabFloatingBlock(double gridX, double gridY);
  // A press of the region tool: a new selection starts, or the overlay of a
  // finished one takes the click.
  void pressRegionTool(double gridX, double gridY, int button);
  bool move(double gridX, double gridY);
  bool release();
  // Another tool, a new size or picture: a selection ends, and a block never
  // dropped leaves the image as it was. Whether one was there.
  bool abandon();
  // The last selection's pixels mean nothing on another picture.
  void forgetLastSelection() { last_.reset(); }

  std::optional<GridRect> marquee() const;
  std::optional<GridRect> overlay() const;
  const drag::FloatingBlock* floatingBlock() const { return std::get_if<drag::FloatingBlock>(&drag_); }
  PixelPos floatingBlockCell() const;
  bool pointerOverFloatingBlock(double gridX, double gridY) const;
  const std::optional<PixelRect>& lastSelection() const { return last_; }

  void selectAll();
  std::optional<ImageRaster> copy();
  std::optional<ImageRaster> cut();
  void erase();
  void hide();
  void paste(const std::optional<ImageRaster>& block);

  // The pixels a filter works on: what the marquee frames, or the whole image.
  PixelRect filterRegion() const;
  // After a filter the marquee stays for the next one; the overlay goes.
  void filterApplied();

  // Cut, Copy and Delete: the marquee is shown and a selection was made (a
  // block pasted before any selection leaves nothing to cut).
  bool canEditSelection() const { return last_.has_value() && shownFrame().has_value(); }
  // Cancel Select: a marquee to hide.
  bool isShown() const { return shownFrame().has_value(); }

 private:
  void finishSelection(const drag::Selecting& selecting);
  void dropBlock(const drag::FloatingBlock& floating);
  // The marquee of a finished selection or a floating block, when shown.
  std::optional<GridRect> shownFrame() const;
  GridFrame gridFrame() const;
  void tellChanged();
  template <class Notify>
  void tell(Notify&& notify) const {
    if (SessionObserver* o = host_.observer()) notify(*o);
  }

  Document& doc_;
  DragState& drag_;
  Host& host_;
  // The last selection's pixels and the image there when it was made.
  std::optional<PixelRect> last_;
  ImageRaster picture_;
};

}  // namespace quillet
