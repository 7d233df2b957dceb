#pragma once
#include <QRect>

namespace quillet::ui {

// Window layouts are drawn up in twips; a pixel is 15 of them.
constexpr int kTwipsPerPixel = 15;
constexpr int px(int twips) { return twips / kTwipsPerPixel; }
inline QRect twipsRect(int left, int top, int width, int height) {
  return QRect(px(left), px(top), px(width), px(height));
}

}  // namespace quillet::ui
