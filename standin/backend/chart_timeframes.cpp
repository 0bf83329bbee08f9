/*
 * Keeps the list of backend timeframes and maps a chart timeframe to the exchange interval of the
 * same text.
 */
#include "backend/chart_timeframes.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {

const QStringList &backendCandleTimeframes()
{
    static const QStringList timeframes{u"15m"_s, u"30m"_s, u"1h"_s,  u"2h"_s, u"4h"_s,
                                        u"6h"_s,  u"8h"_s,  u"12h"_s, u"1d"_s, u"1w"_s};
    return timeframes;
}

std::optional<KlineInterval> chartTimeframeInterval(const QString &timeframe)
{
    static const QStringList exchangeOnly{u"1m"_s, u"3m"_s, u"5m"_s};
    // Both lists are checked before parsing, so "3d" gives none whatever the parser itself
    // accepts.
    if (!backendCandleTimeframes().contains(timeframe) && !exchangeOnly.contains(timeframe))
        return std::nullopt;
    return KlineInterval::parse(timeframe);
}

} // namespace vantorel::standin
