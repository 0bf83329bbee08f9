/*
 * Reads timeframe texts such as "15m" and settles their length, their order and whether the
 * exchange must supply their candles. The functions keep no state beyond constant lists built on
 * first use. timeframesOffered and timeframeNeedsExchange share one short list, so a timeframe the
 * offer adds beyond the backend's own is also one that is fetched from the exchange. Unknown input
 * falls back to a default instead of failing.
 */
#include "chart/candles/chart_timeframes.h"

#include <algorithm>
#include <array>

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
constexpr std::chrono::minutes kFallbackDuration{5};
// Larger than the 10080 of "1w", so unknown texts sort after the whole table.
constexpr qint64 kUnknownTimeframeMinutes = 1'048'576;

struct TimeframeMinutes
{
    const char16_t *name;
    qint64 minutes;
};
constexpr std::array<TimeframeMinutes, 13> kTimeframeMinutes{{{u"1m", 1},
                                                              {u"3m", 3},
                                                              {u"5m", 5},
                                                              {u"15m", 15},
                                                              {u"30m", 30},
                                                              {u"1h", 60},
                                                              {u"2h", 120},
                                                              {u"4h", 240},
                                                              {u"6h", 360},
                                                              {u"8h", 480},
                                                              {u"12h", 720},
                                                              {u"1d", 1440},
                                                              {u"1w", 10080}}};

const QStringList &exchangeOnlyTimeframes()
{
    static const QStringList timeframes{u"1m"_s, u"3m"_s, u"5m"_s};
    return timeframes;
}
} // namespace

std::chrono::minutes parseTimeframeDuration(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.size() < 2)
        return kFallbackDuration;
    bool ok = false;
    // Dropping the last character leaves the count: "15m" gives 15, while "1.5h" leaves "1.5",
    // which is no whole number and ends in the fallback.
    const qint64 count = QStringView(trimmed).chopped(1).toLongLong(&ok);
    if (!ok || count <= 0)
        return kFallbackDuration;
    const QChar unit = trimmed.back();
    // Units are matched by case, so "15M" passes all three tests and gets the fallback.
    if (unit == u'm')
        return std::chrono::minutes(count);
    if (unit == u'h')
        return std::chrono::hours(count);
    if (unit == u'd')
        return std::chrono::days(count);
    return kFallbackDuration;
}

qint64 timeframeSortMinutes(const QString &timeframe)
{
    for (const TimeframeMinutes &known : kTimeframeMinutes) {
        if (timeframe == QStringView(known.name))
            return known.minutes;
    }
    return kUnknownTimeframeMinutes;
}

QStringList timeframesOffered(const QStringList &availableTimeframes)
{
    QStringList offered;
    for (const QString &timeframe : availableTimeframes + exchangeOnlyTimeframes()) {
        if (!offered.contains(timeframe))
            offered.append(timeframe);
    }
    // Unknown texts share one sort key, and the stable sort keeps them in the order given: "1h",
    // "x", "15m" becomes "1m", "3m", "5m", "15m", "1h", "x".
    std::stable_sort(offered.begin(), offered.end(), [](const QString &a, const QString &b) {
        return timeframeSortMinutes(a) < timeframeSortMinutes(b);
    });
    return offered;
}

bool timeframeNeedsExchange(const QString &timeframe, const QStringList &availableTimeframes, bool publicLive)
{
    if (publicLive)
        return true;
    // With a backend list of just "15m", "5m" needs the exchange but "2h" does not, as it is not
    // one of the short timeframes.
    return exchangeOnlyTimeframes().contains(timeframe) && !availableTimeframes.contains(timeframe);
}

QStringList readTextList(const QJsonValue &value)
{
    QStringList texts;
    for (const QJsonValue &item : value.toArray()) {
        // Going through QVariant turns numbers into text too, so 15 becomes "15"; null and nested
        // lists become empty and are dropped.
        QString text = item.toVariant().toString();
        if (!text.isEmpty())
            texts.append(std::move(text));
    }
    return texts;
}

const QStringList &publicLiveSymbols()
{
    static const QStringList symbols{u"BTC/USDT"_s, u"ETH/USDT"_s,  u"BNB/USDT"_s, u"SOL/USDT"_s,
                                     u"XRP/USDT"_s, u"DOGE/USDT"_s, u"ADA/USDT"_s, u"TRX/USDT"_s,
                                     u"LINK/USDT"_s, u"AVAX/USDT"_s, u"DOT/USDT"_s, u"LTC/USDT"_s};
    return symbols;
}

const QStringList &publicLiveTimeframes()
{
    static const QStringList timeframes{u"1m"_s, u"3m"_s, u"5m"_s, u"15m"_s, u"30m"_s, u"1h"_s,
                                        u"2h"_s, u"4h"_s, u"6h"_s, u"8h"_s,  u"12h"_s, u"1d"_s};
    return timeframes;
}

QString publicLiveSymbol(const QString &chartSymbol)
{
    return publicLiveSymbols().contains(chartSymbol) ? chartSymbol : u"BTC/USDT"_s;
}

QString publicLiveTimeframe(const QString &chartTimeframe)
{
    // The match is exact: "1w" is not on the live list and becomes "15m".
    return publicLiveTimeframes().contains(chartTimeframe) ? chartTimeframe : u"15m"_s;
}

} // namespace vantorel
