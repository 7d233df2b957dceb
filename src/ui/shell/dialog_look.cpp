#include "shell/dialog_look.h"

#include <QWidget>

#include "app/form_widgets.h"
#include "shell/localization.h"
#include "shell/skin.h"
#include "shell/translator.h"

namespace quillet::ui {

void prepareDialog(QWidget* dialog, const QString& section, const Localization& texts, const Skin& skin) {
  translateWindow(dialog, texts.profile(), section);
  dialog->setAutoFillBackground(true);
  setBoxColor(dialog, skin.color("window", 0xE4E4E4));
}

}  // namespace quillet::ui
