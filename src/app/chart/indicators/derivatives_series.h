#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <QJsonObject>
#include <QList>
#include <QString>

#include "chart/base/chart_units.h"
#include "chart/base/series_buffer.h"
#include "chart/indicators/candle_columns.h"
#include "chart/market/exchange_market_records.h"
#include "foundation/settings/app_language.h"

namespace vantorel {

class ChartExchangeLoads;
class IndicatorResultCache;

// The derivatives panels' per-candle series and the rules they are read by. A missing value is
// NaN.

// Cache key "market-stats": the long/short ratios and the basis, one entry per candle.
struct MarketStatsSeries
{
    std::vector<double> globalRatio;
    std::vector<double> basisPercent;
    std::vector<double> topAccountRatio;
    std::vector<double> topPositionRatio;
};

// Cache key "derivatives": funding in percent per settlement and open interest in contracts.
struct DerivativesSeries
{
    std::vector<double> fundingPercent;
    std::vector<double> openInterest;
    // fundingPercent split by sign for the two colours; 0 counts as positive.
    std::vector<double> fundingPositive;
    std::vector<double> fundingNegative;
};

// The history the exchange keeps of its ratios and basis: 30 days less one hour.
inline constexpr qint64 kExchangeHistoryMs = 2'588'400'000;
inline constexpr qint64 kDerivativesLoadBucketMs = 300'000;
inline constexpr qint64 kPremiumIndexBucketMs = 60'000;
// How many candle intervals before the last candle the backend history reaches.
inline constexpr qint64 kBackendHistoryIntervals = 1'399;
inline constexpr qint64 kOpenInterestToleranceMs = 300'000;
inline constexpr qint64 kFundingToleranceMs = 86'400'000;

// Per candle, the latest point at or before its close (open + interval) when that point is less
// than tolerance older than the close; NaN otherwise, and everywhere when the interval is not
// positive. Points are sorted by time.
std::vector<double> alignSeriesToCandles(const CandleColumns &candles, const RatioHistory &points, qint64 toleranceMs);

// "15m" is 15, "4h" 240, "1d" 1440; 0 for another unit or a number that does not read.
int timeframeMinutes(const QString &timeframe);
// The longest of 5m, 15m, 30m, 1h, 2h, 4h, 6h, 12h, 1d that divides the timeframe; "5m" when none.
QString ratioPeriodForTimeframe(const QString &timeframe);
// Now less the exchange's history, in epoch ms.
qint64 exchangeHistoryCutoffMs();

// "Binance keeps 30 days · data from " and the first candle with data, when the readout candle
// lies before that candle and closed before the exchange's history begins; else none.
// timestampAt gives a candle's "timestamp" text.
std::optional<QString> exchangeHistoryNotice(const std::function<QString(int)> &timestampAt,
                                             const CandleColumns &candles, int readoutIndex,
                                             const std::vector<double> &series, AppLanguage language);

// The backend answer's list of (time, value) points: items whose value field is a JSON number,
// "time_ms" a number or numeric text (else 0), sorted by time.
RatioHistory derivativesPoints(const QJsonObject &answer, const QString &list, const QString &valueField);

// The panels' series, computed once per cache generation from the loads' results that belong to
// the payload's symbol and timeframe; all NaN otherwise.
std::shared_ptr<const MarketStatsSeries> marketStatsSeries(IndicatorResultCache &cache, const QList<QJsonObject> &rows,
                                                           const ChartExchangeLoads &loads);
std::shared_ptr<const DerivativesSeries> derivativesSeries(IndicatorResultCache &cache, const QList<QJsonObject> &rows,
                                                           const ChartExchangeLoads &loads);

// The settlement interval of the loaded funding: 1, 2, 4 or 8 hours, nearest to the median of the
// last six gaps (the smaller on a tie); 8 with fewer than two times.
int fundingIntervalHours(const std::optional<QJsonObject> &derivativesData);

// "0%", or the signed value with 2, 3 or 4 decimals by its size, trailing zeros dropped, and "%".
QString formatPercentAxisLabel(double value);
// "<1m", "45m", "3h 5m".
QString formatTimeLeft(qint64 ms);
// (−m, m): the largest finite magnitude in the window times 1.16, at least 0.01.
std::pair<double, double> symmetricValueRange(IndexRange window, const SeriesBuffer &series);

// How price and open interest moved together from candle k − 1 to k.
enum class OiCondition { PriceUpOiUp, PriceDownOiUp, PriceUpOiDown, PriceDownOiDown };
// None unless 0 < k < n, both open interests exist and differ and both closes differ.
std::optional<OiCondition> oiConditionAt(const std::vector<double> &closes, const std::vector<double> &openInterest,
                                         int k);

// The open-interest panel's two-band scale: the open interest in 0.6..1, its change around 0.2.
struct OiScale
{
    double lo = 0;
    double span = 1;
    double changeScale = 1;
    // Whether the window holds open interest and changes at all, and whether its open interest
    // is one value as the labels print it (then only the line's own height is labelled).
    bool hasOpenInterest = true;
    bool flat = false;
    bool hasChange = true;
    bool operator==(const OiScale &) const = default;
};
// The scale over the window's open interest: the panel value range of its values, and 1.1 times
// the widest change from one candle to the next.
OiScale oiScaleOf(IndexRange window, const std::vector<double> &openInterest);
// The axis text at plot height y: the open interest from 0.59 up, nothing in the gap between the
// bands, the signed change (or "0") from 0.41 down. A band without values, or a flat one, is
// labelled only where its line lies.
QString oiAxisLabel(double y, const OiScale &scale);
// The pointer's text: the value at any height of a band.
QString oiPointerLabel(double y, const OiScale &scale);

} // namespace vantorel
