/*
 * Orders timeframe texts and measures them against a window of hours. Both sortTimeframes
 * overloads end in the text one, whose ascending order largestFittingTimeframe depends on.
 */
#include "panels/scanner/scanner_timeframes.h"

#include <algorithm>
#include <chrono>

#include <QJsonValue>
#include <QSet>

#include "alerts/stringify_value.h"
#include "chart/candles/chart_timeframes.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
constexpr int kCandlesInWindow = 12;

// The rank is the position in the list, 0 for "5m" to 9 for "1d"; any other text gets 10 and so
// sorts behind them. The match is exact, so "1H" is not "1h".
int timeframeRank(const QString &timeframe)
{
    static const QStringList order{u"5m"_s, u"15m"_s, u"30m"_s, u"1h"_s, u"2h"_s,
                                   u"4h"_s, u"6h"_s,  u"8h"_s,  u"12h"_s, u"1d"_s};
    const qsizetype rank = order.indexOf(timeframe);
    return rank < 0 ? int(order.size()) : int(rank);
}
} // namespace

QStringList sortTimeframes(const QJsonArray &values)
{
    QStringList texts;
    texts.reserve(values.size());
    // Null becomes the empty text here so that the text overload drops it.
    for (const QJsonValue &value : values)
        texts.append(value.isNull() || value.isUndefined() ? QString() : stringifyValue(QVariant(value)));
    return sortTimeframes(texts);
}

QStringList sortTimeframes(const QStringList &values)
{
    QStringList sorted;
    QSet<QString> seen;
    for (const QString &value : values) {
        if (value.isEmpty() || seen.contains(value))
            continue;
        seen.insert(value);
        sorted.append(value);
    }
    // Repeats are already gone and equal ranks fall back to the text, so the result does not
    // depend on the input order: "3m", "1h", "5m", "1h" gives "5m", "1h", "3m".
    std::stable_sort(sorted.begin(), sorted.end(), [](const QString &a, const QString &b) {
        const int rankA = timeframeRank(a);
        const int rankB = timeframeRank(b);
        return rankA != rankB ? rankA < rankB : a < b;
    });
    return sorted;
}

bool timeframeFitsWindow(const QString &timeframe, int windowHours)
{
    const std::chrono::seconds window = std::chrono::hours(windowHours);
    // For "4h" the 12 candles span 48 hours, so a window of 48 fits and one of 47 does not.
    return window >= kCandlesInWindow * std::chrono::seconds(parseTimeframeDuration(timeframe));
}

// Each fit overwrites the one before, so the last in sorted order wins: with 24 hours, "1h", "2h"
// and "4h" give "2h", since "4h" needs 48.
std::optional<QString> largestFittingTimeframe(const QStringList &timeframes, int windowHours)
{
    std::optional<QString> largest;
    for (const QString &timeframe : sortTimeframes(timeframes)) {
        if (timeframeFitsWindow(timeframe, windowHours))
            largest = timeframe;
    }
    return largest;
}

// 72 gives "3d" and 50 gives "50h"; 24 stays "24h" although it is a whole day.
QString windowLengthLabel(int hours)
{
    if (hours < 48 || hours % 24 != 0)
        return QString::number(hours) + u'h';
    return QString::number(hours / 24) + u'd';
}

} // namespace vantorel
