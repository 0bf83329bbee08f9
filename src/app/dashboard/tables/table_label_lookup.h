#pragma once

#include <optional>

#include <QHash>
#include <QString>

#include "foundation/settings/app_language.h"

namespace vantorel {

class AppLocalizations;

// The value under the key; else under it lower-cased; else lower-cased with runs of white space
// made "_"; else none.
std::optional<QString> lookupLooseKey(const QHash<QString, QString> &map, const QString &key);
// "zh_Hant" for Chinese in the Hant script, else the canonical language code.
QString localeLanguageKey(const LocaleTag &locale);
// The column-label catalogue's label of a column or table id (key trimmed) in the language, the
// English labels for a language the catalogue lacks; the fallback when none matches.
std::optional<QString> columnLabelOrDefault(const LocaleTag &locale, const QString &key,
                                            const std::optional<QString> &fallback);
std::optional<QString> columnLabelOrDefault(const AppLocalizations &language, const QString &key,
                                            const std::optional<QString> &fallback);

} // namespace vantorel
