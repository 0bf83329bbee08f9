/*
 * Holds the open trades' column keys in one fixed order and computes the height of the box around
 * their table.
 */
#include "dashboard/home/open_trades_layout.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace vantorel {

const QStringList &openTradesColumnKeys()
{
    static const QStringList keys{u"id"_s,          u"symbol"_s,         u"timeframe"_s,      u"direction"_s,
                                  u"entry_type"_s,  u"entry_price"_s,    u"entry_time"_s,     u"position_size"_s,
                                  u"confidence_score"_s, u"market_regime"_s, u"bull_score"_s, u"bear_score"_s,
                                  u"status"_s};
    return keys;
}

QString openTradesColumnKey(OpenTradesColumn column)
{
    return openTradesColumnKeys().at(static_cast<int>(column));
}

int openTradesBoxHeight(int rows, int screenWidth, int screenHeight)
{
    const int minimum = screenWidth >= 600 ? 118 : 104;
    const int maximum = screenHeight >= 600 ? 380 : screenHeight / 2;
    // Three rows at 1000 by 800 give 3 * 42 + 58 = 184, and ten give 478, cut to 380. The inner
    // max keeps the cap from dropping below the minimum: a height of 200 halves to 100, so 118
    // wins.
    return std::max(minimum, std::min(rows * 42 + 58, std::max(minimum, maximum)));
}

} // namespace vantorel
