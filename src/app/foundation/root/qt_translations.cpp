/*
 * Swaps Qt's own widget texts to match the application's language. A call first removes the
 * previous language's translator, then loads and installs the new one if the language has a locale
 * name and its file is found. A function-local static owns the one installed translator between
 * calls.
 */
#include "foundation/root/qt_translations.h"

#include <memory>

#include <QCoreApplication>
#include <QEvent>
#include <QLibraryInfo>
#include <QTranslator>

#include "foundation/debug_log.h"
#include "foundation/settings/app_language.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
std::unique_ptr<QTranslator> &installed()
{
    static std::unique_ptr<QTranslator> translator;
    return translator;
}

QString qtLocaleName(AppLanguage language)
{
    switch (language) {
    case AppLanguage::SimplifiedChinese: return u"zh_CN"_s;
    case AppLanguage::TraditionalChinese: return u"zh_TW"_s;
    case AppLanguage::Malay: return u"ms"_s;
    case AppLanguage::English: break;
    }
    return {};
}
} // namespace

void applyQtTranslations(AppLanguage language)
{
    // Qt tells the widgets of a language change only when a translator comes or goes; between
    // Malay and English none does, so the change is announced here in every case.
    const bool hadTranslator = installed() != nullptr;
    if (installed()) {
        QCoreApplication::removeTranslator(installed().get());
        installed().reset();
    }
    const QString locale = qtLocaleName(language);
    if (!locale.isEmpty()) {
        auto translator = std::make_unique<QTranslator>();
        const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
        if (translator->load(u"qtbase_"_s + locale, folder)) {
            // Qt does not take ownership of an installed translator, so the pointer moves into
            // installed() to outlive this call.
            QCoreApplication::installTranslator(translator.get());
            installed() = std::move(translator);
        } else if (language != AppLanguage::Malay) {
            debugLog(u"Qt's own texts for "_s + locale + u" were not found in "_s + folder);
        }
    }
    // Removing or installing a translator already sends LanguageChange, so the event is sent by
    // hand only if neither happened, as from English to Malay without a Malay file.
    if (!hadTranslator && !installed() && QCoreApplication::instance()) {
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(QCoreApplication::instance(), &change);
    }
}

} // namespace vantorel
