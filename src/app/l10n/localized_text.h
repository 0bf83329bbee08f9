#pragma once

#include <initializer_list>
#include <span>
#include <utility>

#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>

#include "l10n/app_localizations.h"

namespace vantorel {

// One text in the four languages. Every form is written out, also where two languages agree, so
// that a missing translation is an empty form that the catalogue check finds.
struct LocalizedText
{
    QStringView en;
    QStringView ms;
    QStringView zh;
    QStringView zhHant;

    QString in(const AppLocalizations &language) const { return language.pick(en, ms, zh, zhHant); }
};

// A catalogue row: a code or sentence key and its text. "{name}" in a text marks an inserted value.
struct CatalogueEntry
{
    QStringView key;
    LocalizedText text;
};

using CatalogueSpan = std::span<const CatalogueEntry>;

// Finds rows by exact key through a hash built once per catalogue.
class CatalogueIndex final
{
public:
    explicit CatalogueIndex(CatalogueSpan entries);

    const CatalogueEntry *find(QStringView key) const;
    // The text of the row, or null when the key has none.
    const LocalizedText *text(QStringView key) const;

private:
    QHash<QStringView, const CatalogueEntry *> m_byKey;
};

using TemplateValues = std::initializer_list<std::pair<QStringView, QString>>;

// Replaces every "{name}" by its value in one pass, so an inserted value is never read as a marker.
// A marker without a value stays as written.
QString fillTemplate(QStringView pattern, TemplateValues values);

// The marker names of a text, in order of appearance.
QStringList templateMarkers(QStringView pattern);

} // namespace vantorel
