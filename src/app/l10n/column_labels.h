#pragma once

#include <optional>

#include <QHash>
#include <QString>

#include "l10n/app_localizations.h"

namespace vantorel {

// The header of a generic-table column (or the title of a table id) in the language: looked up as
// given, in lower case, then in lower case with runs of white space made "_"; a key outside the
// catalogue is shown in title case.
QString columnLabel(const AppLocalizations &language, const QString &key);
// The same for a screen's locale; a locale of another language reads the English labels.
QString columnLabel(const LocaleTag &locale, const QString &key);

// The catalogue key of a locale's language: "zh_Hant" for Chinese in the Hant script, else the
// canonical language code ("en", "ms", "zh", ...).
QString columnLabelLanguageKey(const LocaleTag &locale);
// One language's labels by column key; a language outside the catalogue gets the English ones.
const QHash<QString, QString> &columnLabelTable(const QString &languageKey);
// The three-step lookup in one language's labels; none when the key has no label.
std::optional<QString> lookupColumnLabel(const QString &languageKey, const QString &key);

// "entry_price" gives "Entry Price": "_" read as blanks, empty words dropped, each word's first
// character upper-cased and the rest kept.
QString titleCaseFromSnake(const QString &text);

} // namespace vantorel
