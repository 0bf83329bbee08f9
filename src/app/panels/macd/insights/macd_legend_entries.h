#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

namespace vantorel {

class AppLocalizations;
class MarketColors;

// One entry of the panel's status-line legends, before it becomes a widget.
struct MacdLegendEntry
{
    enum class Marker { dot, square, eventLine };
    Marker marker = Marker::dot;
    QColor color;
    QString text;
    bool tooltip = false;
    QString key; // "macd-event-legend:" and the code for event entries, else empty

    friend bool operator==(const MacdLegendEntry &, const MacdLegendEntry &) = default;
};

// The MACD view's legend: one dot per profile key in its colour (grey when the key has none, as
// a key with spaces around it), the four chart markers, then the event lines.
QList<MacdLegendEntry> macdEventLegendEntries(const QStringList &profileKeys, const AppLocalizations &language,
                                              const MarketColors &colors);
// Bullish, Neutral and Bearish dots of the other two views.
QList<MacdLegendEntry> macdDirectionLegendEntries(const AppLocalizations &language, const MarketColors &colors);

} // namespace vantorel
