#pragma once

#include <QString>
#include <QStringView>

namespace vantorel {

enum class AppLanguage { English, Malay, SimplifiedChinese, TraditionalChinese };

// A locale as its tag names it; no subtag is guessed (so "zh_TW" has no script).
struct LocaleTag
{
    QString language;
    QString script;
    QString region;

    // Reads "zh", "zh_Hant", "zh-Hant-TW", "en_GB" and the like.
    static LocaleTag parse(const QString &tag);
    QString text() const;
};

// The language in force, set by the root application from the language setting. The catalogues
// read it through AppLocalizations; foundation's own screens pick their texts with pickText.
AppLanguage currentAppLanguage();
void setCurrentAppLanguage(AppLanguage language);

// "en", "ms", "zh" or "zh_Hant".
QString appLanguageLocaleName(AppLanguage language);
// One of four texts by the language; English for anything else.
QString pickText(AppLanguage language, QStringView en, QStringView ms, QStringView zh, QStringView zhHant);
// As pickText, in the language in force.
QString pickText(QStringView en, QStringView ms, QStringView zh, QStringView zhHant);
// A language code with deprecated subtags replaced ("in" becomes "id", "iw" becomes "he").
QString canonicalLanguageCode(const QString &code);

} // namespace vantorel
