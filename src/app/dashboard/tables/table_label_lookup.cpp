/*
 * Finds the display label of a column or table id in the catalogue of a language. The id is
 * trimmed and then tried in ever looser spellings, and the caller's fallback is used when none of
 * them matches.
 */
#include "dashboard/tables/table_label_lookup.h"

#include <QRegularExpression>

#include "l10n/app_localizations.h"
#include "l10n/column_labels.h"

using namespace Qt::StringLiterals;

namespace vantorel {

std::optional<QString> lookupLooseKey(const QHash<QString, QString> &map, const QString &key)
{
    if (const auto it = map.constFind(key); it != map.constEnd())
        return *it;
    // Exact spelling wins over the looser ones. "Entry  Price" is tried as written, then as "entry
    // price", then as "entry_price".
    const QString lower = key.toLower();
    if (const auto it = map.constFind(lower); it != map.constEnd())
        return *it;
    static const QRegularExpression blanks(u"\\s+"_s);
    QString joined = lower;
    joined.replace(blanks, u"_"_s);
    if (const auto it = map.constFind(joined); it != map.constEnd())
        return *it;
    return std::nullopt;
}

QString localeLanguageKey(const LocaleTag &locale)
{
    return columnLabelLanguageKey(locale);
}

std::optional<QString> columnLabelOrDefault(const LocaleTag &locale, const QString &key,
                                            const std::optional<QString> &fallback)
{
    // Trimming has to happen here, because the lookup would turn a leading blank into "_" and miss
    // the key.
    const std::optional<QString> label = lookupLooseKey(columnLabelTable(localeLanguageKey(locale)), key.trimmed());
    return label ? label : fallback;
}

std::optional<QString> columnLabelOrDefault(const AppLocalizations &language, const QString &key,
                                            const std::optional<QString> &fallback)
{
    return columnLabelOrDefault(LocaleTag::parse(language.localeName()), key, fallback);
}

} // namespace vantorel
