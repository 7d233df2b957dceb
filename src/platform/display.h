/*
 * Reports the primary screen's width, height and bits per pixel through an abstract interface.
 */
#pragma once

namespace quillet::platform {

struct DisplayInfo {
  int width = 0;
  int height = 0;
  int bitsPerPixel = 0;
};

class Display {
 public:
  virtual ~Display() = default;
  virtual DisplayInfo primary() const = 0;
};

}  // namespace quillet::platform
