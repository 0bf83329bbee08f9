#pragma once

#include <optional>

#include <QColor>
#include <QJsonObject>
#include <QList>
#include <QString>

namespace vantorel {

class MarketColors;

// One metric of a card: its muted label and its bold value.
struct BreakoutMetric
{
    QString key; // the episode's key it shows ("price", "event_count")
    QString label;
    QString value;

    friend bool operator==(const BreakoutMetric &, const BreakoutMetric &) = default;
};

// Everything a card shows, worked out once per answer so scrolling only places it.
struct BreakoutEpisodeView
{
    QString symbol;
    QString timeframe;
    bool up = false;          // "LONG" points up, anything else down
    QColor directionColor;
    QString directionText;    // empty: no direction chip
    QString statusText;
    QColor statusColor;
    QList<BreakoutMetric> metrics;
    QString detectedLine;     // "Detected at: …"
    QString confidence;       // one decimal, "—" when missing
};

BreakoutEpisodeView breakoutEpisodeView(const QJsonObject &episode, const MarketColors &colors);
// The cards of an answer, in its order; entries of "data" that are not objects are skipped.
QList<BreakoutEpisodeView> breakoutEpisodeViews(const std::optional<QJsonObject> &data, const MarketColors &colors);

} // namespace vantorel
