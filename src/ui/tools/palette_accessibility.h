#pragma once
#include <QString>

namespace quillet::ui {

// Assistive technology sees the palette (pic16Color) as one list of 16
// named colours, each pressable with either paint colour, and "More Colors"
// (cmdMore) as a button with a second action for the right paint colour.
// Installs the interfaces once per process; later calls do nothing.
void installPaletteAccessibility();

// The custom action that sets the right paint colour, next to "press" which
// sets the left one. Action names are never translated; the words shown for
// it are the widget property kRightColorActionText, kept in the language.
inline const QString kRightColorAction = QStringLiteral("setRightColor");
inline constexpr const char* kRightColorActionText = "quilletRightColorActionText";

}  // namespace quillet::ui
