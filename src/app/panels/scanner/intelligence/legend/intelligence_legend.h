#pragma once

#include <optional>

#include <QColor>
#include <QJsonObject>
#include <QList>
#include <QString>

#include "panels/scanner/intelligence/scanner_intelligence_state.h"

namespace vantorel {

// How one legend entry draws its swatch.
enum class LegendSwatch {
    Square,        // 10 × 10, radius 3, filled
    OutlineSquare, // the same, transparent with a 2 px border
    Line,          // 14 px wide, `size` thick
    Dots,          // one dot of radius `size` per colour
    Marker,        // one breakout marker of `status` per colour
    TradeEntry,    // the upward trade-entry triangle
};

struct LegendEntry
{
    LegendSwatch swatch = LegendSwatch::Square;
    QString label;
    QList<QColor> colors;
    double size = 0;
    QString status; // the marker's breakout status
    QString key;    // the entry's object name; empty for none
};

// The legend row of a view, in the language and rising colour in force; empty for a view
// without one (Summary, Outcomes, Breakout Lifecycle). The replay row shows "Trade entry" only
// when the answer's "trade_outcomes" holds a map.
QList<LegendEntry> viewLegendEntries(IntelligenceView view, const std::optional<QJsonObject> &data);
// The header's legend toggle: for Breakout Lifecycle, and for a view with a legend row.
bool legendAvailable(IntelligenceView view, const std::optional<QJsonObject> &data);

} // namespace vantorel
