#pragma once
#include <QWidget>
#include <array>

class QFrame;

namespace quillet::ui {

// The keyboard's place on the palette: which of the 16 swatches the arrow
// keys have reached, drawn as a ring over that swatch while the palette has
// the focus. The ring is black, white and black, so one of its rings stands
// out on any colour.
class SwatchFocusMark : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kColumns = 4;
  static constexpr int kCount = 16;

  SwatchFocusMark(QWidget* palette, const std::array<QFrame*, kCount>& swatches);

  int current() const { return current_; }
  QFrame* swatch(int i) const { return swatches_[static_cast<std::size_t>(i)]; }
  int indexOf(const QObject* swatch) const;
  // Moves the mark to swatch `i` (kept within the palette).
  void setCurrent(int i);
  // The swatch `i` reached from the current one by a step of `dx` columns
  // and `dy` rows; steps stop at the palette's edges.
  int stepped(int dx, int dy) const;
  // Follows the palette's focus: shown while it has it.
  void followFocus();

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  void tellFocus() const;

  std::array<QFrame*, kCount> swatches_;
  int current_ = 0;
};

// The mark of a palette, if it has one.
SwatchFocusMark* swatchFocusMarkOf(const QWidget* palette);

}  // namespace quillet::ui
