#pragma once

#include <QString>

namespace vantorel {

// The enumerators' names are also the guide tab keys the panel reports.
enum class StrategySignalCategory { mega, superSignal, upcoming };
enum class StrategySignalSort { strongest, newest, symbol };

// The value names ("superSignal") and the text forms ("StrategySignalCategory.mega",
// "StrategySignalSort.newest").
QString strategySignalCategoryName(StrategySignalCategory category);
QString strategySignalSortName(StrategySignalSort sort);
QString strategySignalCategoryText(StrategySignalCategory category);
QString strategySignalSortText(StrategySignalSort sort);

// The Strategic Opportunity panel's choices; the dashboard keeps them across re-creations and
// hands them to the full-screen copy.
struct StrategySignalFilter
{
    bool tradeReadyOnly = false;
    int minimumStrength = 0;
    QString direction = QStringLiteral("ALL");
    QString symbol = QStringLiteral("ALL");
    StrategySignalCategory category = StrategySignalCategory::upcoming;
    StrategySignalSort sort = StrategySignalSort::strongest;

    friend bool operator==(const StrategySignalFilter &, const StrategySignalFilter &) = default;
};

} // namespace vantorel
