#pragma once

#include <optional>

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>

#include "foundation/settings/app_language.h"

namespace vantorel {

struct HeatmapCounts
{
    int bullish = 0;
    int bearish = 0;
    int neutral = 0;

    int total() const { return bullish + bearish + neutral; }
    bool operator==(const HeatmapCounts &) const = default;
};

// The heat map's readings of one timeframe; any trend other than bullish or bearish (in any
// case) is neutral, and a missing one too.
HeatmapCounts countHeatmapSides(const std::optional<QJsonObject> &marketPulse, const QString &timeframe);

enum class BriefLean { none, mostlyBullish, mostlyBearish, mostlyNeutral, leaningBullish, leaningBearish, mixed };
BriefLean classifyBriefLean(const HeatmapCounts &counts);
// "BriefLean." and the value's name.
QString briefLeanName(BriefLean lean);

enum class BriefSentence { noReadings, aboutEven, moreBullish, moreBearish };
BriefSentence briefSentenceOf(const HeatmapCounts &counts);
// The sentence with the counts as placeholders: a name ("b", "s", "n") between two NUL characters.
QString briefSentenceTemplate(BriefSentence sentence, const QString &timeframe, AppLanguage language);

struct TemplateSpan
{
    QString text; // plain text, or empty for a placeholder
    QString name; // the placeholder's name, empty for plain text

    bool operator==(const TemplateSpan &) const = default;
};
// The template cut at every NUL: plain pieces (empty ones dropped) and placeholder names.
QList<TemplateSpan> placeholderSpans(const QString &templateText);
// The same cut, joined with the values as plain text (a name without a value gives nothing).
QString fillPlaceholders(const QString &templateText, const QHash<QString, QString> &values);
QHash<QString, QString> countValues(const HeatmapCounts &counts);

} // namespace vantorel
