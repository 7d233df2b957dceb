#include "ui/shell/language_controller.h"

#include <QComboBox>
#include <QIcon>
#include <QImageReader>
#include <QMainWindow>
#include <QPixmap>
#include <QSignalBlocker>

#include "ui/app/form_widgets.h"
#include "ui/app/main_form.h"
#include "core/shell/language.h"
#include "ui/shell/localization.h"
#include "core/shell/settings_keys.h"
#include "ui/shell/skin_panel.h"
#include "ui/shell/translator.h"
#include "core/tools/commands.h"

namespace quillet::ui {

LanguageController::LanguageController(UiContext& ui, QMainWindow* window, QString dataDir)
    : ui_(ui), window_(window), dataDir_(std::move(dataDir)) {
  QComboBox* chooser = ui.form.languageBox;
  new WheelNeedsFocus(chooser);
  connect(chooser, &QComboBox::currentIndexChanged, this, &LanguageController::choose);

  // Tooltips are looked up each time the pointer rests on a button, so they
  // follow the language; "Help" and unknown names keep the skin's own.
  for (SkinPanel* panel : {ui.form.toolBar, ui.form.toolBox}) {
    connect(panel, &SkinPanel::pointerRestedOnButton, this, [this, panel](const QString& name) {
      if (name == "Help" || skinButtonCommand(name.toStdString()) == Command::None) return;
      panel->setButtonToolTip(name, QString::fromStdString(tooltipFor(ui_.texts.profile(), name.toStdString())));
    });
    // Screen readers get the tooltip's words at once, without the pointer.
    panel->setSpokenNameSource([this](const QString& name) {
      return QString::fromStdString(tooltipFor(ui_.texts.profile(), name.toStdString()));
    });
    connect(&ui.texts, &Localization::changed, panel, &SkinPanel::announceSpokenNames);
  }
}

void LanguageController::loadStoredLanguage() {
  const QString stored = ui_.services.settings->get(settings::kDialogSection, settings::kLang, kDefaultLanguage);
  fillChooser(stored);
  apply(stored);
}

void LanguageController::fillChooser(const QString& current) {
  QComboBox* chooser = ui_.form.languageBox;
  const QSignalBlocker block(chooser);  // filling is not a user's choice
  chooser->clear();
  const auto languages = listLanguages((dataDir_ + "/Languages").toStdString());
  for (const auto& lang : languages) {
    QIcon flag;
    if (lang.flagPath)
      flag = QIcon(QPixmap::fromImage(QImageReader(QString::fromStdString(lang.flagPath->string())).read()));
    chooser->addItem(flag, QString::fromStdString(lang.name));
  }
  chooser->setCurrentIndex(chooserIndexFor(languages, current.toStdString()));
}

void LanguageController::choose(int index) {
  QComboBox* chooser = ui_.form.languageBox;
  if (index < 0 || index >= chooser->count()) return;
  const QString language = chooser->itemText(index);
  apply(language);
  ui_.services.settings->save(settings::kDialogSection, settings::kLang, language);
  chooser->update();
}

void LanguageController::apply(const QString& language) {
  const auto path = languageFilePath(dataDir_.toStdString(), language.toStdString());
  ProfileFile profile = ProfileFile::load(path);
  translateWindow(window_, profile, "Form1");
  // Message boxes and standard dialogs speak the same language.
  if (ui_.services.toolkitTexts)
    ui_.services.toolkitTexts->useLocale(QString::fromStdString(localeForLanguage(language.toStdString())));
  // Last: whoever shows the document's own texts rewrites them over the
  // file's sample values.
  ui_.texts.set(language, std::move(profile));
}

}  // namespace quillet::ui
