/*
 * Provides one fixed object per language and lets it choose between texts passed side by side. The
 * objects are created on first use and handed out by reference, so callers can keep such a
 * reference for the life of the program. The language in force is not stored here: current() asks
 * the application setting each time. The locale functions at the end map a locale tag to one of
 * the same four objects or refuse it.
 */
#include "l10n/app_localizations.h"

#include <QHash>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace vantorel {
// The second member is converted from the first, so m_message must stay declared before m_utf8.
// The bytes are kept as a member because what() returns a pointer into them.
UnsupportedLocaleError::UnsupportedLocaleError(const LocaleTag &locale)
    : m_message(u"AppLocalizations.delegate failed to load unsupported locale \""_s + locale.text()
                + u"\". This is likely an issue with the localizations generation tool. Please file an issue on "
                  u"GitHub with a reproducible sample app and the gen-l10n configuration that was used."_s)
    , m_utf8(m_message.toUtf8())
{
}

AppLocalizations::AppLocalizations(AppLanguage language)
    : m_language(language)
{
}

const AppLocalizations &AppLocalizations::english()
{
    static const AppLocalizations value(AppLanguage::English);
    return value;
}

const AppLocalizations &AppLocalizations::malay()
{
    static const AppLocalizations value(AppLanguage::Malay);
    return value;
}

const AppLocalizations &AppLocalizations::simplifiedChinese()
{
    static const AppLocalizations value(AppLanguage::SimplifiedChinese);
    return value;
}

const AppLocalizations &AppLocalizations::traditionalChinese()
{
    static const AppLocalizations value(AppLanguage::TraditionalChinese);
    return value;
}

const AppLocalizations &AppLocalizations::of(AppLanguage language)
{
    switch (language) {
    case AppLanguage::Malay: return malay();
    case AppLanguage::SimplifiedChinese: return simplifiedChinese();
    case AppLanguage::TraditionalChinese: return traditionalChinese();
    // English leaves the switch and shares the last return with any value outside the enumeration.
    case AppLanguage::English: break;
    }
    return english();
}

// Looks the language up on every call, so a reference taken before setCurrent keeps showing the
// former language.
const AppLocalizations &AppLocalizations::current()
{
    return of(currentAppLanguage());
}

void AppLocalizations::setCurrent(AppLanguage language)
{
    setCurrentAppLanguage(language);
}

QString AppLocalizations::localeName() const
{
    return appLanguageLocaleName(m_language);
}

QString AppLocalizations::pick(QStringView en, QStringView ms, QStringView zh, QStringView zhHant) const
{
    return pickText(m_language, en, ms, zh, zhHant);
}

// Passes the one Chinese text for both scripts, so it fits only wording that is written the same
// in each.
QString AppLocalizations::pick(QStringView en, QStringView ms, QStringView zh) const
{
    return pick(en, ms, zh, zh);
}

QString AppLocalizations::priceAlertRoseTo(const QString &symbol, const QString &price) const
{
    // pick takes views, so each joined text is made a real QString that lives until the call has
    // returned its own copy. All four are built although one is used.
    return pick(QString(u"Your price alert: "_s + symbol + u" rose to "_s + price),
                QString(u"Amaran harga anda: "_s + symbol + u" naik ke "_s + price),
                QString(u"您的价格提醒："_s + symbol + u" 升至 "_s + price),
                QString(u"您的價格提醒："_s + symbol + u" 升至 "_s + price));
}

QString AppLocalizations::priceAlertFellTo(const QString &symbol, const QString &price) const
{
    return pick(QString(u"Your price alert: "_s + symbol + u" fell to "_s + price),
                QString(u"Amaran harga anda: "_s + symbol + u" turun ke "_s + price),
                QString(u"您的价格提醒："_s + symbol + u" 跌至 "_s + price),
                QString(u"您的價格提醒："_s + symbol + u" 跌至 "_s + price));
}

QString AppLocalizations::topBearishTitle(int count) const
{
    const QString n = QString::number(count);
    // The picked text ends with an open bracket and the number closes it: 5 gives "Top Bearish
    // (5)". The Chinese wording is the same in both scripts, so three forms are enough.
    return pick(u"Top Bearish (", u"Menurun Teratas (", u"看跌排名 (") + n + u')';
}

QString AppLocalizations::topBullishTitle(int count) const
{
    const QString n = QString::number(count);
    // Four forms are needed here because the word for rising is written differently in the two
    // Chinese scripts.
    return pick(u"Top Bullish (", u"Menaik Teratas (", u"看涨排名 (", u"看漲排名 (") + n + u')';
}

bool isSupportedLocale(const LocaleTag &locale)
{
    // These three codes must match the ones lookupAppLocalizations accepts, or a locale reported
    // as supported would make it throw.
    const QString code = canonicalLanguageCode(locale.language);
    return code == u"en"_s || code == u"ms"_s || code == u"zh"_s;
}

const AppLocalizations &lookupAppLocalizations(const LocaleTag &locale)
{
    const QString code = canonicalLanguageCode(locale.language);
    // Has to come before the plain "zh" test, which would otherwise take Traditional Chinese too.
    // Only the script decides, and it is compared with exact letter case.
    if (code == u"zh"_s && locale.script == u"Hant"_s)
        return AppLocalizations::traditionalChinese();
    if (code == u"en"_s)
        return AppLocalizations::english();
    if (code == u"ms"_s)
        return AppLocalizations::malay();
    if (code == u"zh"_s)
        return AppLocalizations::simplifiedChinese();
    throw UnsupportedLocaleError(locale);
}

} // namespace vantorel
