/*
 * Splits locale tags into subtags, holds the language in force for the whole process and picks
 * among four translations by it. Setting the language only replaces the held value and notifies
 * nobody. Texts picked earlier therefore stay in their old language until they are picked again.
 */
#include "foundation/settings/app_language.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// Reader and setter share this one reference; the value is created at the first call, so the order
// of static initialisation does not matter.
AppLanguage &currentLanguage()
{
    static AppLanguage value = AppLanguage::English;
    return value;
}
} // namespace

LocaleTag LocaleTag::parse(const QString &tag)
{
    LocaleTag result;
    // Empty parts are skipped, so "zh--TW" reads like "zh-TW", and a tag of separators alone gives
    // an empty locale.
    const QStringList parts = tag.trimmed().split(QRegularExpression(u"[-_]"_s), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return result;
    result.language = parts.at(0).toLower();
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QString &part = parts.at(i);
        // Length and position decide: "zh-hant-tw" gives zh, Hant, TW. A script counts only before
        // the region, the first match of each kind wins, and parts that fit neither are dropped.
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

AppLanguage currentAppLanguage()
{
    return currentLanguage();
}

void setCurrentAppLanguage(AppLanguage language)
{
    currentLanguage() = language;
}

QString appLanguageLocaleName(AppLanguage language)
{
    switch (language) {
    case AppLanguage::Malay: return u"ms"_s;
    case AppLanguage::SimplifiedChinese: return u"zh"_s;
    case AppLanguage::TraditionalChinese: return u"zh_Hant"_s;
    // English leaves the switch for the shared return, which also catches values outside the
    // enumeration.
    case AppLanguage::English: break;
    }
    return u"en"_s;
}

QString pickText(AppLanguage language, QStringView en, QStringView ms, QStringView zh, QStringView zhHant)
{
    switch (language) {
    case AppLanguage::SimplifiedChinese: return zh.toString();
    case AppLanguage::TraditionalChinese: return zhHant.toString();
    case AppLanguage::Malay: return ms.toString();
    case AppLanguage::English: break;
    }
    return en.toString();
}

QString pickText(QStringView en, QStringView ms, QStringView zh, QStringView zhHant)
{
    return pickText(currentLanguage(), en, ms, zh, zhHant);
}

QString canonicalLanguageCode(const QString &code)
{
    static const QHash<QString, QString> deprecated{
        {u"in"_s, u"id"_s}, {u"iw"_s, u"he"_s}, {u"ji"_s, u"yi"_s}, {u"jw"_s, u"jv"_s},
        {u"mo"_s, u"ro"_s}, {u"sh"_s, u"sr"_s}, {u"tl"_s, u"fil"_s}, {u"zsm"_s, u"ms"_s},
        {u"cmn"_s, u"zh"_s}, {u"zlm"_s, u"ms"_s},
    };
    // The table holds lower-case codes and matches the whole code, so "IW" gives "he", and an
    // unlisted code comes back in lower case.
    const QString lower = code.toLower();
    return deprecated.value(lower, lower);
}

} // namespace vantorel
