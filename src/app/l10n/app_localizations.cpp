#include "l10n/app_localizations.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
AppLanguage &currentLanguage()
{
    static AppLanguage value = AppLanguage::English;
    return value;
}
} // namespace

LocaleTag LocaleTag::parse(const QString &tag)
{
    LocaleTag result;
    const QStringList parts = tag.trimmed().split(QRegularExpression(u"[-_]"_s), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return result;
    result.language = parts.at(0).toLower();
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QString &part = parts.at(i);
        if (part.size() == 4 && result.script.isEmpty() && result.region.isEmpty())
            result.script = part.left(1).toUpper() + part.mid(1).toLower();
        else if ((part.size() == 2 || part.size() == 3) && result.region.isEmpty())
            result.region = part.toUpper();
    }
    return result;
}

QString LocaleTag::text() const
{
    QString out = language;
    if (!script.isEmpty())
        out += u'_' + script;
    if (!region.isEmpty())
        out += u'_' + region;
    return out;
}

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
    case AppLanguage::English: break;
    }
    return english();
}

const AppLocalizations &AppLocalizations::current()
{
    return of(currentLanguage());
}

void AppLocalizations::setCurrent(AppLanguage language)
{
    currentLanguage() = language;
}

QString AppLocalizations::localeName() const
{
    switch (m_language) {
    case AppLanguage::Malay: return u"ms"_s;
    case AppLanguage::SimplifiedChinese: return u"zh"_s;
    case AppLanguage::TraditionalChinese: return u"zh_Hant"_s;
    case AppLanguage::English: break;
    }
    return u"en"_s;
}

QString AppLocalizations::pick(QStringView en, QStringView ms, QStringView zh, QStringView zhHant) const
{
    switch (m_language) {
    case AppLanguage::SimplifiedChinese: return zh.toString();
    case AppLanguage::TraditionalChinese: return zhHant.toString();
    case AppLanguage::Malay: return ms.toString();
    case AppLanguage::English: break;
    }
    return en.toString();
}

QString AppLocalizations::pick(QStringView en, QStringView ms, QStringView zh) const
{
    return pick(en, ms, zh, zh);
}

QString AppLocalizations::topBearishTitle(int count) const
{
    const QString n = QString::number(count);
    return pick(u"Top Bearish (", u"Menurun Teratas (", u"看跌排名 (") + n + u')';
}

QString AppLocalizations::topBullishTitle(int count) const
{
    const QString n = QString::number(count);
    return pick(u"Top Bullish (", u"Menaik Teratas (", u"看涨排名 (", u"看漲排名 (") + n + u')';
}

QString canonicalLanguageCode(const QString &code)
{
    static const QHash<QString, QString> deprecated{
        {u"in"_s, u"id"_s}, {u"iw"_s, u"he"_s}, {u"ji"_s, u"yi"_s}, {u"jw"_s, u"jv"_s},
        {u"mo"_s, u"ro"_s}, {u"sh"_s, u"sr"_s}, {u"tl"_s, u"fil"_s}, {u"zsm"_s, u"ms"_s},
        {u"cmn"_s, u"zh"_s}, {u"zlm"_s, u"ms"_s},
    };
    const QString lower = code.toLower();
    return deprecated.value(lower, lower);
}

bool isSupportedLocale(const LocaleTag &locale)
{
    const QString code = canonicalLanguageCode(locale.language);
    return code == u"en"_s || code == u"ms"_s || code == u"zh"_s;
}

const AppLocalizations &lookupAppLocalizations(const LocaleTag &locale)
{
    const QString code = canonicalLanguageCode(locale.language);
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
