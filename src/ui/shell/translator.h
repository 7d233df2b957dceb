#pragma once
#include <QString>

#include "shell/profile_file.h"

class QWidget;

namespace quillet::ui {

// Gives a window the texts of a language file: its caption from the key
// named like the window, and each translatable control (labels, frames,
// buttons, text boxes, menus and menu items) from the key of its object name
// ("name_index" for control arrays). A key missing from a present section
// empties the control. A file without the window's section leaves the
// built-in captions, so a broken language file never blanks a window.
void translateWindow(QWidget* window, const ProfileFile& file, const QString& section);

}  // namespace quillet::ui
