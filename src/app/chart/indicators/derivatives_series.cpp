/*
 * Turns time-stamped exchange and backend points into one value per candle, and derives the
 * ranges, conditions and labels the derivatives panels show. marketStatsSeries and
 * derivativesSeries first check that the loaded result belongs to the chart's symbol and
 * timeframe, then pass its lists through alignSeriesToCandles and keep the outcome in the
 * IndicatorResultCache. Gaps are NaN, so code reading a series tests isfinite before using a
 * value. For open interest, oiScaleOf fixes a scale from the visible window, and the two label
 * functions use it to turn a plot height back into a value.
 */
#include "chart/indicators/derivatives_series.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include <QJsonArray>

#include "chart/chart_exchange_loads.h"
#include "chart/indicators/exchange_help_texts.h"
#include "chart/indicators/indicator_result_cache.h"
#include "chart/indicators/input_series.h"
#include "chart/price_pane_rules.h"
#include "foundation/clock.h"
#include "foundation/values/compact_number.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Starting from all gaps lets an early return still hand back one entry per candle.
std::vector<double> missingSeries(std::size_t count)
{
    return std::vector<double>(count, kNaN);
}

std::vector<double> scaled(std::vector<double> values, double factor)
{
    for (double &v : values)
        v *= factor; // NaN stays NaN
    return values;
}

// A "time_ms" that is a number or digits as text; 0 otherwise.
qint64 timeOf(const QJsonValue &value)
{
    if (value.isDouble())
        return static_cast<qint64>(value.toDouble());
    if (value.isString()) {
        bool ok = false;
        const qint64 parsed = value.toString().trimmed().toLongLong(&ok);
        return ok ? parsed : 0;
    }
    return 0;
}

} // namespace

// Walks candles and points side by side in a single pass. The point index moves only forward, so
// both must be in time order; a late point placed too early would hold up the ones behind it.
std::vector<double> alignSeriesToCandles(const CandleColumns &candles, const RatioHistory &points, qint64 toleranceMs)
{
    const std::size_t n = candles.size();
    std::vector<double> out = missingSeries(n);
    const qint64 interval = candleIntervalMs(candles);
    if (interval <= 0)
        return out;
    // −1 means that no point lies at or before the current close yet.
    qsizetype j = -1;
    for (std::size_t k = 0; k < n; ++k) {
        const qint64 close = static_cast<qint64>(candles.openTime[k]) + interval;
        while (j + 1 < points.size() && points.at(j + 1).time <= close)
            ++j;
        if (j < 0)
            continue;
        // The comparison is strict: with a tolerance of 300,000 ms a point 299,999 ms old counts
        // and one 300,000 ms old does not. The index stays where it is, so one point can fill
        // several candles in a row.
        if (close - points.at(j).time < toleranceMs)
            out[k] = points.at(j).value;
    }
    return out;
}

// Splits off the last character as the unit and reads the rest as a whole number. The unit is
// case-sensitive, so "1M" gives 0 while "1m" gives 1.
int timeframeMinutes(const QString &timeframe)
{
    if (timeframe.size() < 2)
        return 0;
    bool ok = false;
    const int number = timeframe.left(timeframe.size() - 1).toInt(&ok);
    if (!ok)
        return 0;
    switch (timeframe.back().unicode()) {
    case u'm':
        return number;
    case u'h':
        return number * 60;
    case u'd':
        return number * 1440;
    default:
        return 0;
    }
}

QString ratioPeriodForTimeframe(const QString &timeframe)
{
    static const std::array<QString, 9> periods{u"5m"_s, u"15m"_s, u"30m"_s, u"1h"_s, u"2h"_s,
                                                u"4h"_s, u"6h"_s,  u"12h"_s, u"1d"_s};
    const int minutes = timeframeMinutes(timeframe);
    QString result = periods.front();
    // The periods must stay in ascending order, since the last match wins. "8h" is 480 minutes:
    // 240 divides it, 360 and 720 do not, so the result is "4h". An unreadable timeframe has 0
    // minutes and keeps "5m".
    for (const QString &period : periods) {
        const int c = timeframeMinutes(period);
        if (minutes > 0 && c <= minutes && minutes % c == 0)
            result = period;
    }
    return result;
}

qint64 exchangeHistoryCutoffMs()
{
    return Clock::nowEpochMs() - kExchangeHistoryMs;
}

std::optional<QString> exchangeHistoryNotice(const std::function<QString(int)> &timestampAt,
                                             const CandleColumns &candles, int readoutIndex,
                                             const std::vector<double> &series, AppLanguage language)
{
    const auto found = std::find_if(series.begin(), series.end(), [](double v) { return std::isfinite(v); });
    if (found == series.end())
        return std::nullopt;
    const int first = static_cast<int>(found - series.begin());
    const int r = readoutIndex;
    // From the first value onward there is nothing to explain. The last test covers a series
    // longer than the candles, where timestampAt would be asked for a candle that does not exist.
    if (r < 0 || r >= first || std::size_t(first) >= candles.size())
        return std::nullopt;
    // A candle that closed after the cutoff lacks its value for some other reason, so the history
    // limit is not given as the cause.
    const qint64 close = static_cast<qint64>(candles.openTime[std::size_t(r)]) + candleIntervalMs(candles);
    if (close >= exchangeHistoryCutoffMs())
        return std::nullopt;
    return exchangeHelpText::historyNoticePrefix(language)
           + shortCandleTime(timestampAt(first), true);
}

RatioHistory derivativesPoints(const QJsonObject &answer, const QString &list, const QString &valueField)
{
    RatioHistory points;
    for (const QJsonValue &item : answer.value(list).toArray()) {
        const QJsonObject map = item.toObject();
        const QJsonValue value = map.value(valueField);
        // A non-object item turns into an empty object above, so the item itself is tested here as
        // well.
        if (!item.isObject() || !value.isDouble() || !std::isfinite(value.toDouble()))
            continue;
        // An unreadable time becomes 0, the start of 1970; the point sorts to the front, and the
        // tolerance keeps it away from present-day candles.
        points.append(RatioPoint{timeOf(map.value(u"time_ms"_s)), value.toDouble()});
    }
    // alignSeriesToCandles needs this order. Points with equal times keep the answer's order, and
    // the last of them is the one a candle gets.
    std::stable_sort(points.begin(), points.end(),
                     [](const RatioPoint &a, const RatioPoint &b) { return a.time < b.time; });
    return points;
}

// The tolerance below is the longer of the candle and the ratio period, plus 1 ms because the
// alignment compares with "less than". On "1m" candles the period is "5m", so 300,001 ms lets a
// point exactly five minutes old count.
std::shared_ptr<const MarketStatsSeries> marketStatsSeries(IndicatorResultCache &cache, const QList<QJsonObject> &rows,
                                                           const ChartExchangeLoads &loads)
{
    return cache.cachedIndicator<MarketStatsSeries>(u"market-stats"_s, [&] {
        const auto candles = candleColumns(cache, rows);
        const std::size_t n = candles->size();
        MarketStatsSeries out{missingSeries(n), missingSeries(n), missingSeries(n), missingSeries(n)};
        const QString timeframe = loads.payloadTimeframe();
        const std::optional<MarketStats> &stats = loads.marketStats;
        // After a switch of symbol or timeframe, a result still held for the former chart fails
        // this test, and the panels show gaps instead of another market's values.
        if (!stats || timeframe.isEmpty()
            || stats->forKey != ChartExchangeLoads::forKey(loads.payloadSymbol(), timeframe))
            return out;
        // A point up to one period or one candle old still counts.
        const qint64 tolerance = std::max<qint64>(candleIntervalMs(*candles),
                                                  qint64(timeframeMinutes(ratioPeriodForTimeframe(timeframe))) * 60'000)
                                 + 1;
        // Basis and ratios are optional separately, so one that is absent leaves just its own
        // series as gaps. The basis is a fraction: 0.0005 becomes 0.05 percent.
        if (stats->basis)
            out.basisPercent = scaled(alignSeriesToCandles(*candles, *stats->basis, tolerance), 100.0);
        if (stats->ratios) {
            out.globalRatio = alignSeriesToCandles(*candles, stats->ratios->globalAccounts, tolerance);
            out.topAccountRatio = alignSeriesToCandles(*candles, stats->ratios->topAccounts, tolerance);
            out.topPositionRatio = alignSeriesToCandles(*candles, stats->ratios->topPositions, tolerance);
        }
        return out;
    });
}

std::shared_ptr<const DerivativesSeries> derivativesSeries(IndicatorResultCache &cache, const QList<QJsonObject> &rows,
                                                           const ChartExchangeLoads &loads)
{
    return cache.cachedIndicator<DerivativesSeries>(u"derivatives"_s, [&] {
        const auto candles = candleColumns(cache, rows);
        const std::size_t n = candles->size();
        DerivativesSeries out{missingSeries(n), missingSeries(n), missingSeries(n), missingSeries(n)};
        const qint64 interval = candleIntervalMs(*candles);
        const std::optional<QJsonObject> &data = loads.derivativesData;
        if (!data || interval <= 0
            || data->value(u"_for"_s).toString()
                   != ChartExchangeLoads::forKey(loads.payloadSymbol(), loads.payloadTimeframe()))
            return out;
        // Candles shorter than five minutes still accept a point up to almost five minutes old;
        // longer candles accept one up to almost their own length.
        out.openInterest = alignSeriesToCandles(*candles, derivativesPoints(*data, u"open_interest"_s, u"value"_s),
                                                std::max(interval, kOpenInterestToleranceMs));
        // Funding settles only a few times a day, so a rate is carried forward for up to a day,
        // whatever the timeframe.
        out.fundingPercent = scaled(
            alignSeriesToCandles(*candles, derivativesPoints(*data, u"funding"_s, u"rate"_s), kFundingToleranceMs),
            100.0);
        for (std::size_t i = 0; i < n; ++i) {
            // Reads the scaled percentage, so this split has to follow the assignment above. At
            // each candle at most one of the two series gets a value.
            const double v = out.fundingPercent[i];
            if (std::isfinite(v))
                (v >= 0 ? out.fundingPositive : out.fundingNegative)[i] = v;
        }
        return out;
    });
}

// Works the interval out from the spacing of the funding times, with 8 hours as the fallback when
// nothing can be measured.
int fundingIntervalHours(const std::optional<QJsonObject> &derivativesData)
{
    if (!derivativesData)
        return 8;
    std::vector<double> times;
    for (const QJsonValue &item : derivativesData->value(u"funding"_s).toArray()) {
        const QJsonValue time = item.toObject().value(u"time_ms"_s);
        if (time.isDouble())
            times.push_back(time.toDouble());
    }
    std::sort(times.begin(), times.end());
    if (times.size() < 2)
        return 8;
    std::vector<double> gaps;
    // Index i stands for the gap between times i − 1 and i. Ten times start at 4 and give six
    // gaps; six times start at 1 and give five.
    const std::size_t from = std::max<std::size_t>(1, times.size() >= 6 ? times.size() - 6 : 1);
    for (std::size_t i = from; i < times.size(); ++i)
        gaps.push_back((times[i] - times[i - 1]) / 3'600'000.0);
    std::sort(gaps.begin(), gaps.end());
    // For an even count this takes the upper of the two middle gaps. Gaps of 4, 8, 8, 8, 8 and 8
    // hours give 8, so a single odd gap does not change the result.
    const double median = gaps[gaps.size() / 2];
    int best = 1;
    for (const int hours : {1, 2, 4, 8}) {
        // The strict comparison keeps the earlier, smaller choice on a tie: a median of 6 is 2
        // away from both 4 and 8, and 4 stays.
        if (std::abs(hours - median) < std::abs(best - median))
            best = hours;
    }
    return best;
}

QString formatPercentAxisLabel(double value)
{
    const double magnitude = std::abs(value);
    if (value == 0 || magnitude < 0.0000001)
        return u"0%"_s;
    // Smaller values get more decimals to stay distinguishable: 0.05 is written "0.0500" and
    // trimmed to "0.05", while 2 goes from "2.00" to "2".
    const int decimals = magnitude >= 1 ? 2 : magnitude >= 0.1 ? 3 : 4;
    QString text = QString::number(value, 'f', decimals);
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    return text + u'%';
}

QString formatTimeLeft(qint64 ms)
{
    // A time already past is negative and also reads "<1m". Further down, parts of a minute are
    // dropped: 11,100,000 ms is 185 minutes, or "3h 5m".
    if (ms < 60'000)
        return u"<1m"_s;
    const qint64 minutes = ms / 60'000;
    if (minutes < 60)
        return QString::number(minutes) + u'm';
    return QString::number(minutes / 60) + u"h "_s + QString::number(minutes % 60) + u'm';
}

// The window is clamped to the series, so it may reach past either end. A null series, or one
// without finite values there, gives the least range.
std::pair<double, double> symmetricValueRange(IndexRange window, const SeriesBuffer &series)
{
    double largest = 0;
    if (series) {
        const int last = std::min(window.last, static_cast<int>(series->size()) - 1);
        for (int i = std::max(window.first, 0); i <= last; ++i) {
            const double v = (*series)[std::size_t(i)];
            if (std::isfinite(v))
                largest = std::max(largest, std::abs(v));
        }
    }
    // A largest magnitude of 0.05 gives ±0.058. The floor of 0.01 keeps the range from shrinking
    // to zero height.
    const double m = std::max(largest * 1.16, 0.01);
    return {-m, m};
}

std::optional<OiCondition> oiConditionAt(const std::vector<double> &closes, const std::vector<double> &openInterest,
                                         int k)
{
    // The two series may differ in length; only candles present in both are compared.
    const int n = static_cast<int>(std::min(closes.size(), openInterest.size()));
    if (k <= 0 || k >= n)
        return std::nullopt;
    const double before = openInterest[std::size_t(k - 1)];
    const double now = openInterest[std::size_t(k)];
    const double closeBefore = closes[std::size_t(k - 1)];
    const double close = closes[std::size_t(k)];
    if (!std::isfinite(before) || !std::isfinite(now) || before == now || closeBefore == close)
        return std::nullopt;
    const bool oiUp = before < now;
    const bool priceUp = closeBefore < close;
    if (priceUp)
        return oiUp ? OiCondition::PriceUpOiUp : OiCondition::PriceUpOiDown;
    return oiUp ? OiCondition::PriceDownOiUp : OiCondition::PriceDownOiDown;
}

// Finds the window's extremes and its widest one-candle change in one pass. lo starts at infinity
// and stays there if no finite value turns up, which is how hasOpenInterest is set.
OiScale oiScaleOf(IndexRange window, const std::vector<double> &openInterest)
{
    OiScale scale;
    double lo = std::numeric_limits<double>::infinity();
    double hi = -lo;
    double widest = 0;
    const int last = std::min(window.last, static_cast<int>(openInterest.size()) - 1);
    for (int i = std::max(window.first, 0); i <= last; ++i) {
        const double v = openInterest[std::size_t(i)];
        if (!std::isfinite(v))
            continue;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        // The window's first candle is compared with the one before it, even though that one lies
        // outside the window.
        const double before = i > 0 ? openInterest[std::size_t(i - 1)] : std::nan("");
        if (std::isfinite(before))
            widest = std::max(widest, std::abs(v - before));
    }
    scale.hasOpenInterest = std::isfinite(lo);
    if (scale.hasOpenInterest) {
        // As the panels' value range pads: a flat series sits in the middle of its band.
        const double pad = hi != lo ? 0.08 * (hi - lo) : std::max(0.01 * std::abs(lo), 1.0);
        // Values from 100 to 200 are padded by 8 to 92 and a span of 116. A flat 500 is padded by
        // 5 to 495 and a span of 10, which puts its line at height 0.8, the middle of the band.
        scale.lo = lo - pad;
        scale.span = hi - lo + 2 * pad;
        // Flat is judged by the printed text, so slightly different values that would give
        // identical labels count as flat too.
        scale.flat = formatCompactNumber(lo) == formatCompactNumber(hi);
    }
    scale.hasChange = widest > 0;
    // Without any change the scale is 1.1 instead of 0, which keeps it usable as a divisor.
    scale.changeScale = 1.1 * (widest == 0 ? 1 : widest);
    return scale;
}

// Reverses the two-band layout. With lo 92 and span 116, height 0.8 reads 92 + 0.5 × 116 = 150.
// The limits 0.59 and 0.41 leave a little room for rounding at the band edges 0.6 and 0.4.
QString oiPointerLabel(double y, const OiScale &scale)
{
    if (y >= 0.59) {
        double v = scale.lo + (y - 0.6) / 0.4 * scale.span;
        // Label heights are multiples of a step; what they leave of zero is rounding.
        if (std::abs(v) < 1e-9 * scale.span)
            v = 0;
        return formatCompactNumber(v);
    }
    if (y > 0.41)
        return {};
    // Height 0.2 is no change, and 0.4 and 0 are plus and minus the full scale; with a changeScale
    // of 220, height 0.3 reads +110.
    const double x = (y - 0.2) / 0.2 * scale.changeScale;
    if (std::abs(x) < 0.01 * scale.changeScale)
        return u"0"_s;
    // Only the plus is added here; a negative number carries its own sign.
    return (x > 0 ? u"+"_s : QString()) + formatCompactNumber(x);
}

QString oiAxisLabel(double y, const OiScale &scale)
{
    // Within half a label step of the line's height.
    constexpr double kNear = 0.05;
    if (y >= 0.59) {
        if (!scale.hasOpenInterest || (scale.flat && std::abs(y - 0.8) >= kNear))
            return {};
        // A flat series is read at 0.8 itself rather than at the label's height, so the text is
        // the line's value. A label at 0.82 is near enough to show it, one at 0.86 stays empty.
        return oiPointerLabel(scale.flat ? 0.8 : y, scale);
    }
    if (y <= 0.41 && !scale.hasChange)
        return std::abs(y - 0.2) < kNear ? u"0"_s : QString();
    return oiPointerLabel(y, scale);
}

} // namespace vantorel
