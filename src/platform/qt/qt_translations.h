#pragma once
#include <QString>
#include <memory>

#include "platform/toolkit_texts.h"

class QTranslator;

namespace quillet::platform {

// Qt's own texts (message box buttons, the standard dialogs) in the program's
// language, from the translations Qt ships: qtbase_<locale>.qm in Qt's
// translations folder (Debian package qt6-translations-l10n).
//
// Keep one object for the application's lifetime and call load() whenever a
// language is taken, at start and on each switch, with the locale the core
// gives for the language file's name:
//   translations.load(QString::fromStdString(localeForLanguage(name.toStdString())));
// load() replaces the translation it installed before. For "" and "en" it
// only removes that one, so Qt's built-in English shows; for a locale Qt has
// no translation of it does the same and returns false. Message boxes opened
// afterwards show the new texts. Needs a QCoreApplication.
class QtTranslations final : public ToolkitTexts {
 public:
  QtTranslations();
  ~QtTranslations();  // removes the translation it installed
  QtTranslations(const QtTranslations&) = delete;
  QtTranslations& operator=(const QtTranslations&) = delete;

  bool load(const QString& locale);
  bool useLocale(const QString& locale) override { return load(locale); }
  // The locale whose translation is installed; "" while Qt's texts are English.
  QString locale() const { return locale_; }

 private:
  void remove();

  std::unique_ptr<QTranslator> translator_;
  QString locale_;
};

}  // namespace quillet::platform
