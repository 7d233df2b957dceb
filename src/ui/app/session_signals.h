#pragma once
#include <QObject>

#include "core/session/session_observer.h"

namespace quillet::ui {

// The session's one observer on the window side: each report becomes a
// signal, so every controller listens to what concerns it and no other.
class SessionSignals : public QObject, public SessionObserver {
  Q_OBJECT
 public:
  using QObject::QObject;

  void cellsChanged(const PixelRect& cells) override { emit cellsRepainted(cells.left, cells.top, cells.right, cells.bottom); }
  void gridChanged() override { emit gridRepainted(); }
  void sizeChanged() override { emit sizeChangedSignal(); }
  void commandStatesChanged() override { emit commandStatesChangedSignal(); }
  void rubberBandChanged() override { emit rubberBandMoved(); }
  void readoutsChanged() override { emit readoutsChangedSignal(); }
  void paintColorsChanged() override { emit paintColorsChangedSignal(); }
  void transparentColorChanged() override { emit transparentColorChangedSignal(); }
  void toolChanged() override { emit toolChangedSignal(); }
  void documentPathChanged() override { emit documentPathChangedSignal(); }
  void textRequested() override { emit textRequestedSignal(); }
  void selectionChanged() override { emit selectionChangedSignal(); }
  void messageRequested(int messageId) override { emit messageRequestedSignal(messageId); }
  void selectionMenuRequested() override { emit selectionMenuRequestedSignal(); }

 signals:
  void cellsRepainted(int left, int top, int right, int bottom);
  void gridRepainted();
  void sizeChangedSignal();
  void commandStatesChangedSignal();
  void rubberBandMoved();
  void readoutsChangedSignal();
  void paintColorsChangedSignal();
  void transparentColorChangedSignal();
  void toolChangedSignal();
  void documentPathChangedSignal();
  void textRequestedSignal();
  void selectionChangedSignal();
  void messageRequestedSignal(int messageId);
  void selectionMenuRequestedSignal();
};

}  // namespace quillet::ui
