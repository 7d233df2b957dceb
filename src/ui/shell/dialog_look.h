#pragma once
#include <QString>
#include <Qt>

class QPushButton;
class QRadioButton;
class QWidget;

namespace quillet {
struct Skin;
}

namespace quillet::ui {

class Localization;

// The frame of every dialog of one size: a title and a close box, and no
// minimise or maximise box for a window manager to add (the customize hint
// makes it take exactly these).
inline constexpr Qt::WindowFlags kFixedDialogFlags =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;

// The width a window manager's title bar needs for `title` beside its close
// box and the window's icon, in the desktop's title font.
int titleBarWidth(const QString& title);

// The width a push button needs to show its caption whole, in its own font:
// the text, its frame and the style's margins.
int buttonWidthFor(const QPushButton* button);

// What every dialog does each time it is shown: the current language's
// texts from its own section, and the skin's look.
void prepareDialog(QWidget* dialog, const QString& section, const Localization& texts, const Skin& skin);

// Enter presses the focused push button, and `ok` wherever else the focus
// is in its dialog, as the desktop's dialogs do.
void makeOkTheDefault(QPushButton* ok);

// Tab into a group of options lands on its chosen one, as the desktop's
// dialogs do. Called each time the dialog opens, after its choices are set;
// gives back the chosen option of the dialog's first group (where a dialog
// that opens on its options starts), or nullptr when no group has one.
QRadioButton* tabToChosenOptions(QWidget* dialog);

}  // namespace quillet::ui
