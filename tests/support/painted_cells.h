#pragma once
#include <string>
#include <vector>

#include "core/session/editor_session.h"

namespace quillet::testing {

// The document's pixels that differ from `background`, as "x,y" strings in
// reading order: what a test drew, compared as one list.
inline std::vector<std::string> paintedCells(const EditorSession& s, ColorRef background) {
  std::vector<std::string> out;
  const ImageRaster& raster = s.document().raster();
  for (int y = 0; y < s.document().height(); ++y)
    for (int x = 0; x < s.document().width(); ++x)
      if (static_cast<ColorRef>(raster.point(x, y)) != background)
        out.push_back(std::to_string(x) + "," + std::to_string(y));
  return out;
}

}  // namespace quillet::testing
