#pragma once
// Answers a modal dialog from inside its exec(): a test arranges the answer
// first, then does what opens the dialog.
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <functional>

#include "core/shell/profile_file.h"
#include "core/shell/skin.h"
#include "ui/shell/localization.h"

namespace quillet::ui::testing {

// Runs `act` once the dialog named `name` (any dialog of type D when the
// name is empty) is on the screen. A dialog `act`
// leaves open (a failed check returns early) is rejected, so a failing test
// ends instead of waiting in exec() for ever.
template <class D>
void whenShown(const QString& name, std::function<void(D*)> act, int triesLeft = 300) {
  QTimer::singleShot(10, qApp, [name, act, triesLeft] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      QPointer<D> d = qobject_cast<D*>(w);
      if (!d || (!name.isEmpty() && d->objectName() != name) || !d->isVisible()) continue;
      act(d);
      if (d && d->isVisible()) d->reject();
      return;
    }
    if (triesLeft > 0) whenShown<D>(name, act, triesLeft - 1);
  });
}

// A shipped language and the shipped skin, as the dialogs are prepared with.
struct ShippedLook {
  explicit ShippedLook(const QString& language = "English") {
    const std::string data = QUILLET_SOURCE_DIR "/data";
    texts.set(language, ProfileFile::load(data + "/Languages/" + language.toStdString() + ".ini"));
    skin = Skin::load(data + "/qlet.skn");
  }
  // The language file's text for a key, or "<missing>".
  QString entry(const char* section, const char* key) const {
    return QString::fromStdString(texts.profile().getString(section, key, "<missing>"));
  }
  Localization texts;
  Skin skin;
};

}  // namespace quillet::ui::testing
