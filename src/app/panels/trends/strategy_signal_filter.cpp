/*
 * Maps the enumerators to fixed texts: the name functions pick a word, and the text functions put
 * the type's name in front of it. In both switches the last case breaks to the return below, so a
 * value outside the enumerators also gives "upcoming" or "strongest".
 */
#include "panels/trends/strategy_signal_filter.h"

using namespace Qt::StringLiterals;

namespace vantorel {

QString strategySignalCategoryName(StrategySignalCategory category)
{
    switch (category) {
    case StrategySignalCategory::mega:
        return u"mega"_s;
    case StrategySignalCategory::superSignal:
        return u"superSignal"_s;
    case StrategySignalCategory::upcoming:
        break;
    }
    return u"upcoming"_s;
}

QString strategySignalSortName(StrategySignalSort sort)
{
    switch (sort) {
    case StrategySignalSort::newest:
        return u"newest"_s;
    case StrategySignalSort::symbol:
        return u"symbol"_s;
    case StrategySignalSort::strongest:
        break;
    }
    return u"strongest"_s;
}

QString strategySignalCategoryText(StrategySignalCategory category)
{
    return u"StrategySignalCategory."_s + strategySignalCategoryName(category);
}

QString strategySignalSortText(StrategySignalSort sort)
{
    return u"StrategySignalSort."_s + strategySignalSortName(sort);
}

} // namespace vantorel
