#pragma once

#include <optional>

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include "foundation/settings/app_language.h"

namespace vantorel {

struct GuideNote
{
    QString title;
    QString text;
};

struct GuideField
{
    QString name;
    QString meaning;
    QString howToUse;
};

// A note on one view of a panel, under the key the panel reports for it.
struct GuideTab
{
    QString key;
    GuideNote note;
};

// The "How to read" text of one panel in one language.
struct PanelGuide
{
    QString summary;
    QString flow;
    QList<GuideNote> steps;
    QList<GuideField> fields;
    QString cryptoNote;
    QString stocksNote;
    QList<GuideTab> tabs; // in the panel's order

    const GuideNote *tab(const QString &key) const;
};

// Language key ("en", "ms", "zh", "zh_Hant") -> guide id -> guide.
using PanelGuideCatalogue = QHash<QString, QHash<QString, PanelGuide>>;

// The guides shipped with the application, read from their resources on first use.
const PanelGuideCatalogue &panelGuideCatalogue();
// One language's resource: {"guides": {id: {summary, flow, steps, fields, crypto, stocks, tabs}}}.
// Anything malformed is skipped, never fatal.
QHash<QString, PanelGuide> parsePanelGuides(const QByteArray &json);

// "zh_Hant" for Chinese in the Traditional script, else the language code.
QString guideLanguageKey(const LocaleTag &locale);
// The locale's entry, else the English one, else none.
std::optional<PanelGuide> lookupPanelGuide(const LocaleTag &locale, const QString &guideId);
std::optional<PanelGuide> lookupPanelGuide(const PanelGuideCatalogue &catalogue, const LocaleTag &locale,
                                           const QString &guideId);
// The app's language as a locale.
LocaleTag currentGuideLocale();

} // namespace vantorel
