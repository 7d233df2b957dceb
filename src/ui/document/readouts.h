#pragma once
#include <QLabel>

#include "core/document/color.h"
#include "ui/shell/localization.h"

namespace quillet::ui {

// The colour readout box (lblRGB): one form for the grid and the palette;
// `alpha` below 255 is shown for a partly transparent pixel.
inline void showColorReadout(QLabel* box, ColorRef c, const Localization& texts, int alpha = 255) {
  const std::string text =
      colorReadoutText(static_cast<std::int32_t>(c), texts.messages().text(msg::ColorNumberWords), alpha);
  box->setText(QString::fromStdString(text).replace("\r\n", "\n"));
}

}  // namespace quillet::ui
