#include "qttranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

#include "language.h"

std::string QtTranslationLocale(const TLanguage& language) {
  std::string locale;
  language.LookupText("Native", "Locale", locale);
  return locale;
}

void ApplyQtTranslation(const TLanguage& language) {
  static std::unique_ptr<QTranslator> installed;
  if (installed) {
    QCoreApplication::removeTranslator(installed.get());
    installed.reset();
  }
  const std::string locale = QtTranslationLocale(language);
  if (locale.empty()) return;
  auto translator = std::make_unique<QTranslator>();
  if (!translator->load(QStringLiteral("qtbase_") + QString::fromStdString(locale),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    return;
  QCoreApplication::installTranslator(translator.get());
  installed = std::move(translator);
}
