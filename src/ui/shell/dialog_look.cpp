#include "ui/shell/dialog_look.h"

#include <QWidget>

#include "ui/app/form_widgets.h"
#include "ui/shell/localization.h"
#include "core/shell/skin.h"
#include "ui/shell/translator.h"

namespace quillet::ui {

void prepareDialog(QWidget* dialog, const QString& section, const Localization& texts, const Skin& skin) {
  translateWindow(dialog, texts.profile(), section);
  dialog->setAutoFillBackground(true);
  setBoxColor(dialog, skin.color("window", 0xE4E4E4));
}

}  // namespace quillet::ui
