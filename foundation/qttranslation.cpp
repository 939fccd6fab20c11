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

namespace {

// The key names Qt writes beside menu items ("Del", "Num++"), from the
// Message file where Qt's own translation of a language lacks them.
constexpr const char* KeyNames[] = {TrNoop("Del"), TrNoop("Ins"), TrNoop("Num")};

class TKeyNameTranslator : public QTranslator {
public:
  QString translate(const char* context, const char* sourceText, const char* disambiguation, int n) const override {
    if (qstrcmp(context, "QShortcut") != 0 || !sourceText) return QString();
    for (const char* key : KeyNames)
      if (qstrcmp(sourceText, key) == 0) {
        const std::string text = Translate(key);
        return text == key ? QString() : QString::fromStdString(text);
      }
    return QString();
  }
  bool isEmpty() const override { return false; }
};

}  // namespace

void ApplyQtTranslation(const TLanguage& language) {
  static std::unique_ptr<QTranslator> installed;
  static std::unique_ptr<TKeyNameTranslator> keyNames;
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
  // Asked before Qt's (the last installed is asked first); it answers only
  // where the Message file has a text.
  if (keyNames) QCoreApplication::removeTranslator(keyNames.get());
  keyNames = std::make_unique<TKeyNameTranslator>();
  QCoreApplication::installTranslator(keyNames.get());
}
