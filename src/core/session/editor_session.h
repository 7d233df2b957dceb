#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/document/document.h"
#include "core/document/grid_picture.h"
#include "core/edit/history.h"
#include "core/edit/selection.h"
#include "core/io/file_origin.h"
#include "core/io/icon_set.h"
#include "core/session/drag_state.h"
#include "core/session/keyboard_cursor.h"
#include "core/session/region_selection.h"
#include "core/session/session_observer.h"
#include "core/tools/commands.h"
#include "core/tools/paint_colors.h"
#include "core/tools/shapes.h"
#include "core/tools/tool_selection.h"

namespace quillet {

// Rendered text: non-zero mask bytes are glyph pixels.
struct TextStamp {
  std::vector<std::uint8_t> mask;
  int width = 0;
  int height = 0;
  ColorRef color = 0;
};

// What lies under the mouse on the grid.
struct Readouts {
  bool shown = false;  // false: both readouts blank
  double gridX = 0;
  double gridY = 0;
  // What the grid shows there (a line's colour on a line); over a partly
  // transparent pixel, that pixel's own colour and its alpha (255 otherwise).
  ColorRef color = 0;
  int alpha = 255;
};

// The icon or cursor file the document's image was opened from, kept while
// that file holds other images: a save can then keep them.
struct SourceIconFile {
  std::vector<std::uint8_t> bytes;  // the whole file as read (or last written)
  std::size_t editedIndex = 0;      // the directory entry the document edits
  std::string path;                 // where the bytes came from
};

// The picture the document was imported from (the chosen area of it), kept
// so an icon set makes each size from it rather than from the document's
// few pixels; a drawing also renders the area at any size.
struct SourcePicture {
  RgbaImage picture;
  DrawingRenderer drawing;  // empty unless the picture is a drawing
};

// The editor's behaviour, free of any window: the document with its grid
// picture, the current tool and drag, the history, the paint colours and
// what each command may do now. Windows feed it the user's actions in grid
// units and repaint what the observer is told changed. Selections, the
// clipboard's pixels and a pasted block are RegionSelection's, which this
// delegates to.
class EditorSession : private RegionSelection::Host {
 public:
  EditorSession();
  // The selection keeps references into the session.
  EditorSession(const EditorSession&) = delete;
  EditorSession& operator=(const EditorSession&) = delete;

  void setObserver(SessionObserver* observer) { observer_ = observer; }

  // The blank 32 x 32 start document in the transparent colour, recorded as
  // the first history entry, with the pencil as the tool.
  void start();

  const Document& document() const { return doc_; }
  const History& history() const { return history_; }
  const GridPicture& grid() const { return grid_; }
  const RubberBand& rubberBand() const { return band_; }
  const PaintColors& paintColors() const { return colors_; }
  const Readouts& readouts() const { return readouts_; }
  const DragState& dragState() const { return drag_; }
  Tool tool() const { return tool_; }
  int brushRadius() const { return brushRadius_; }
  // Bits per pixel an icon is saved with.
  int saveBitDepth() const { return saveBitDepth_; }

  // Stretches the image to a new size and records it; the modified flag
  // stays as it was.
  void resizeImage(int width, int height);

  // Files.
  // A blank image of the current size in the transparent colour, untitled;
  // the history starts again from it.
  void newImage();
  // A picture read from a file becomes the document: `width` x `height`,
  // the picture drawn at its own size from the top-left corner and the
  // transparent colour wherever it does not reach; the pencil; not modified.
  // The document path becomes `savePath` and its hot spot `hotSpot` (a
  // cursor's). It is a document of its own, however it came in: the history
  // starts afresh from it, so Undo never brings back the one before under
  // this file's name.
  void openPicture(const ImageRaster& picture, int width, int height, std::string savePath,
                   std::optional<PixelPos> hotSpot = std::nullopt);
  // The file just written, read back so the editor shows what was saved (the
  // colours of a low bit depth): drawn over the document at its own size, or
  // stretched to it when larger. The history keeps what was drawn.
  void showSaved(const ImageRaster& picture);
  void setSaveBitDepth(int depth);
  // The image's hot spot: the one read from the opened cursor, or the one
  // last saved with it; nothing for a new image or one opened from another
  // kind of file.
  const std::optional<PixelPos>& hotSpot() const { return hotSpot_; }
  void setHotSpot(std::optional<PixelPos> hotSpot) { hotSpot_ = hotSpot; }
  // The document now has a file at `path`: it is the path Save writes to.
  void setDocumentPath(std::string path);
  void markSaved() { doc_.setModified(false); }
  // The file the image came from with its other images; New and every open
  // forget it, so whoever opens a file with several images sets it after.
  const std::optional<SourceIconFile>& sourceIconFile() const { return sourceIconFile_; }
  void setSourceIconFile(std::optional<SourceIconFile> source) { sourceIconFile_ = std::move(source); }
  // The file the document was read from or last saved to, as it was then;
  // forgotten, like the icon file, by New and every open.
  const std::optional<FileOrigin>& origin() const { return origin_; }
  void setOrigin(std::optional<FileOrigin> origin) { origin_ = std::move(origin); }
  // Forgotten, like the icon file, whenever another picture comes in.
  const std::optional<SourcePicture>& sourcePicture() const { return sourcePicture_; }
  void setSourcePicture(std::optional<SourcePicture> source) { sourcePicture_ = std::move(source); }

  // Tools. Choosing a tool first ends whatever the mouse was doing: a held
  // stroke or colour change is recorded as finished, a shape drag is dropped.
  void selectTool(Tool tool);
  void setBrushRadius(int radius);

  // The grid's mouse, in grid units; buttons as PaintColors counts them.
  void press(double gridX, double gridY, int button);
  void move(double gridX, double gridY, int buttonState);
  void release(double gridX, double gridY, int button);
  // The readouts alone (the mouse moved without a tool acting).
  void hover(double gridX, double gridY);
  void clearReadouts();
  // Ends what a press started and no release finished: a stroke or a colour
  // change is recorded as it stands, a shape or a selection being dragged is
  // dropped, a grabbed floating block is dropped where it is. A finished
  // selection, a resting block and a text waiting for its words stay.
  void abortPress();

  // The grid's keyboard cell cursor, which drives the press / move / release
  // above from the keys.
  KeyboardCursor& keyboard() { return keyboard_; }
  const KeyboardCursor& keyboard() const { return keyboard_; }

  // Answers textRequested: draws the text (nullopt: cancelled) and records.
  void finishText(const std::optional<TextStamp>& text);

  bool undo();
  bool redo();

  // Palette.
  void setPaintColor(int button, ColorRef c);
  // A colour from the colour chooser: never the transparent colour, and the
  // eraser becomes the pencil.
  void chooseMoreColor(int button, ColorRef chosen);
  void setTransparentColor(ColorRef c);

  // Selection and clipboard. The region tool (selectTool(Tool::Region))
  // drags out selections with press / move / release.
  // The marquee on the grid, when one is shown.
  std::optional<GridRect> marquee() const { return selection_.marquee(); }
  // The overlay over a finished selection's cells, when shown.
  std::optional<GridRect> selectionOverlay() const { return selection_.overlay(); }
  // The block a paste left floating, if any, and the cell its top-left
  // pixel is drawn at (left of or above the grid when it hangs over).
  const drag::FloatingBlock* floatingBlock() const { return selection_.floatingBlock(); }
  PixelPos floatingBlockCell() const { return selection_.floatingBlockCell(); }
  // Whether the pointer is over a floating block's marquee (the hand pointer).
  bool pointerOverFloatingBlock(double gridX, double gridY) const {
    return selection_.pointerOverFloatingBlock(gridX, gridY);
  }
  // The last selection's pixels, kept until the next selection is made.
  const std::optional<PixelRect>& lastSelection() const { return selection_.lastSelection(); }
  // The region tool with every pixel of the image selected.
  void selectAll() { selection_.selectAll(); }
  // The selected pixels as they were when the selection was made, for the
  // clipboard; the selection ends. Copy records the unchanged image.
  std::optional<ImageRaster> copySelection() { return selection_.copy(); }
  std::optional<ImageRaster> cutSelection() { return selection_.cut(); }
  // The selected pixels become transparent; the selection ends.
  void deleteSelection() { selection_.erase(); }
  // Hides the marquee and the overlay: the region tool stays, and a
  // floating block can still be dragged into place.
  void hideSelection() { selection_.hide(); }
  // Starts the region tool afresh with `block` floating at the grid's
  // top-left corner (nothing floats without one). Counts as an edit
  // already; the drop records it.
  void paste(const std::optional<ImageRaster>& block) { selection_.paste(block); }
  // A transform (flips, quarter turns, shifts) of the whole image, or a
  // filter (Gray, Inverse, Blur, Sharp) of the selection or the whole image.
  void applyEffect(Command effect);

  void setClipboardHasImage(bool hasImage);

  // Whether a command can act now (Undo with something to undo, ...).
  // Commands with no condition of their own are always available.
  bool isAvailable(Command command) const;

 private:
  // RegionSelection::Host
  void restartRegionTool() override { selectTool(Tool::Region); }
  void endEdit() override;
  void recordAndShow() override;
  SessionObserver* observer() const override { return observer_; }

  void endDrag();
  void repaint();
  void paintStroke(PixelPos from, PixelPos to, ColorRef c);
  void commitShape(double gridX, double gridY, int button, const drag::Shape& shape);
  void restore(const ImageRaster& picture);
  PixelPos pixelAt(double gridX, double gridY) const;
  // The document's pixel whose cell (not a grid line) lies there, when it
  // is partly transparent: the grid shows it blended, not as it is.
  std::optional<ColorRef> partlyTransparentPixelAt(double gridX, double gridY) const;

  template <class Notify>
  void tell(Notify&& notify) {
    if (observer_) notify(*observer_);
  }

  Document doc_;
  History history_;
  GridPicture grid_;
  RubberBand band_;
  PaintColors colors_;
  Readouts readouts_;
  DragState drag_;
  Tool tool_ = Tool::Pencil;
  int brushRadius_ = 0;
  int saveBitDepth_ = 8;
  bool clipboardHasImage_ = false;
  std::optional<SourceIconFile> sourceIconFile_;
  std::optional<SourcePicture> sourcePicture_;
  std::optional<PixelPos> hotSpot_;
  std::optional<FileOrigin> origin_;
  RegionSelection selection_{doc_, drag_, *this};
  KeyboardCursor keyboard_{*this};
  int shownWidth_ = 0;  // the size the grid was last drawn at
  int shownHeight_ = 0;
  SessionObserver* observer_ = nullptr;
};

}  // namespace quillet
