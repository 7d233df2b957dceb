#pragma once
#include "core/document/geometry.h"

namespace quillet {

// What the editor session tells the windows. Each call names what changed,
// so a window repaints that and nothing else. All calls come after the
// session's state is consistent again.
class SessionObserver {
 public:
  virtual ~SessionObserver() = default;
  // The grid picture and the pixels changed inside these cells only.
  virtual void cellsChanged(const PixelRect& cells) { (void)cells; }
  // The whole grid picture and picture were redrawn.
  virtual void gridChanged() {}
  // The image's width or height changed (the grid follows in gridChanged).
  virtual void sizeChanged() {}
  // History or anything else a command's availability depends on.
  virtual void commandStatesChanged() {}
  virtual void rubberBandChanged() {}
  virtual void readoutsChanged() {}
  virtual void paintColorsChanged() {}
  virtual void transparentColorChanged() {}
  virtual void toolChanged() {}
  virtual void documentPathChanged() {}
  // A click of the text tool waits for its text (finishText answers it).
  virtual void textRequested() {}
  // The marquee, the selection overlay or a floating block changed.
  virtual void selectionChanged() {}
  // A message of the message table to show with an OK button.
  virtual void messageRequested(int messageId) { (void)messageId; }
  // A right click on a finished selection: its pop-up menu.
  virtual void selectionMenuRequested() {}
};

}  // namespace quillet
