#include "platform/qt/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace quillet::platform {

QtTranslations::QtTranslations() = default;

QtTranslations::~QtTranslations() { remove(); }

void QtTranslations::remove() {
  if (translator_) QCoreApplication::removeTranslator(translator_.get());
  translator_.reset();
  locale_.clear();
}

bool QtTranslations::load(const QString& locale) {
  if (translator_ && locale == locale_) return true;
  remove();
  // Qt's texts are written in English: no file is needed for it.
  if (locale.isEmpty() || locale == QLatin1String("en")) return true;
  auto translator = std::make_unique<QTranslator>();
  // Through QLocale, "pt" also finds the only Portuguese file, qtbase_pt_BR.qm.
  if (!translator->load(QLocale(locale), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    return false;
  if (!QCoreApplication::installTranslator(translator.get())) return false;
  translator_ = std::move(translator);
  locale_ = locale;
  return true;
}

}  // namespace quillet::platform
