#pragma once
#include <QString>

class QWidget;

namespace quillet {
struct Skin;
}

namespace quillet::ui {

class Localization;

// What every dialog does each time it is shown: the current language's
// texts from its own section, and the skin's look.
void prepareDialog(QWidget* dialog, const QString& section, const Localization& texts, const Skin& skin);

}  // namespace quillet::ui
