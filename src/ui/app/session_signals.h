#pragma once
#include <QObject>

#include "core/session/session_observer.h"

namespace quillet::ui {

// The session's one observer on the window side: each report becomes a
// signal of the same name, so every controller listens to what concerns it
// and no other.
class SessionSignals : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

  // What the session is given as its observer.
  SessionObserver* observer() { return &relay_; }

 signals:
  void cellsChanged(int left, int top, int right, int bottom);
  void gridChanged();
  void sizeChanged();
  void commandStatesChanged();
  void rubberBandChanged();
  void readoutsChanged();
  void paintColorsChanged();
  void transparentColorChanged();
  void toolChanged();
  void documentPathChanged();
  void textRequested();
  void selectionChanged();
  void messageRequested(int messageId);
  void selectionMenuRequested();

 private:
  class Relay : public SessionObserver {
   public:
    explicit Relay(SessionSignals& to) : to_(to) {}
    void cellsChanged(const PixelRect& c) override { emit to_.cellsChanged(c.left, c.top, c.right, c.bottom); }
    void gridChanged() override { emit to_.gridChanged(); }
    void sizeChanged() override { emit to_.sizeChanged(); }
    void commandStatesChanged() override { emit to_.commandStatesChanged(); }
    void rubberBandChanged() override { emit to_.rubberBandChanged(); }
    void readoutsChanged() override { emit to_.readoutsChanged(); }
    void paintColorsChanged() override { emit to_.paintColorsChanged(); }
    void transparentColorChanged() override { emit to_.transparentColorChanged(); }
    void toolChanged() override { emit to_.toolChanged(); }
    void documentPathChanged() override { emit to_.documentPathChanged(); }
    void textRequested() override { emit to_.textRequested(); }
    void selectionChanged() override { emit to_.selectionChanged(); }
    void messageRequested(int messageId) override { emit to_.messageRequested(messageId); }
    void selectionMenuRequested() override { emit to_.selectionMenuRequested(); }

   private:
    SessionSignals& to_;
  };
  Relay relay_{*this};
};

}  // namespace quillet::ui
