#pragma once

#include <QString>

namespace vantorel {

// The enumerators' names are also the guide tab keys the panel reports.
enum class StrategySignalCategory { mega, superSignal, upcoming };
enum class StrategySignalSort { strongest, newest, symbol };

// The Strategic Opportunity panel's choices; the dashboard keeps them across re-creations and
// hands them to the full-screen copy.
struct StrategySignalFilter
{
    bool tradeReadyOnly = false;
    int minimumStrength = 0;
    QString symbol = QStringLiteral("ALL");
    QString direction = QStringLiteral("ALL");
    StrategySignalCategory category = StrategySignalCategory::upcoming;
    StrategySignalSort sort = StrategySignalSort::strongest;

    friend bool operator==(const StrategySignalFilter &, const StrategySignalFilter &) = default;
};

} // namespace vantorel
