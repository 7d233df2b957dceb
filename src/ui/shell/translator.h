#pragma once
#include <QString>

#include "core/shell/profile_file.h"

class QWidget;

namespace quillet::ui {

// Gives a window the texts of a language file: its caption from the key
// named like the window, and each translatable control (labels, frames,
// buttons, text boxes, menus and menu items) from the key of its object name
// ("name_index" for control arrays). A key missing from the file keeps the
// control's built-in caption, and a file without the window's section leaves
// them all, so a broken language file never blanks a window; an empty value
// does empty the control. A control with a spoken (accessible) name set in
// code gets it from the key "<name>.Name" the same way. Windows owned by this one are left to their own
// sections.
void translateWindow(QWidget* window, const ProfileFile& file, const QString& section);

}  // namespace quillet::ui
