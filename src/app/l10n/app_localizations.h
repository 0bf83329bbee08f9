#pragma once

#include <exception>

#include <QByteArray>
#include <QString>
#include <QStringView>

#include "foundation/settings/app_language.h"

namespace vantorel {

class UnsupportedLocaleError final : public std::exception
{
public:
    explicit UnsupportedLocaleError(const LocaleTag &locale);
    const QString &message() const { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// The language switch of the application: one variant per language. Texts live where they are
// used, four forms side by side, and the variant picks one.
class AppLocalizations final
{
public:
    static const AppLocalizations &english();
    static const AppLocalizations &malay();
    static const AppLocalizations &simplifiedChinese();
    static const AppLocalizations &traditionalChinese();
    static const AppLocalizations &of(AppLanguage language);

    // The variant in force, set by the root application from the language setting.
    static const AppLocalizations &current();
    static void setCurrent(AppLanguage language);

    AppLanguage language() const { return m_language; }
    // "en", "ms", "zh" or "zh_Hant".
    QString localeName() const;

    // Simplified Chinese, Traditional Chinese, Malay, and English for anything else.
    QString pick(QStringView en, QStringView ms, QStringView zh, QStringView zhHant) const;
    // One Chinese text serves both scripts.
    QString pick(QStringView en, QStringView ms, QStringView zh) const;

    QString topBearishTitle(int count) const;
    QString topBullishTitle(int count) const;
    // A price alert's firing in words: "Your price alert: BTC rose to 65000.00".
    QString priceAlertRoseTo(const QString &symbol, const QString &price) const;
    QString priceAlertFellTo(const QString &symbol, const QString &price) const;

private:
    explicit AppLocalizations(AppLanguage language);
    AppLanguage m_language;
};

// The variant for a locale of English, Malay or Chinese; raises UnsupportedLocaleError otherwise.
const AppLocalizations &lookupAppLocalizations(const LocaleTag &locale);
// The delegate's support test: language "en", "ms" or "zh" in any script and region.
bool isSupportedLocale(const LocaleTag &locale);

} // namespace vantorel
