/*
 * Turns decoded JSON answers of the exchange into typed records, or into none when an answer
 * cannot be used. The parsers read prices, volumes and times through exchangeDecimal and
 * exchangeInteger, then add their own finiteness and range checks. Candles are strict: one bad row
 * rejects the answer, and klineFault judges each candle once it is built. Taker volumes, ticker
 * prices and ratio points can drop single entries instead. Lists with a time are sorted ascending
 * before they are returned, so the order sent does not matter. No state is kept between calls.
 */
#include "chart/market/exchange_converters.h"

#include <algorithm>
#include <cmath>

#include <QJsonArray>
#include <QJsonObject>

#include "foundation/clock.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// A candle needs the open time at item 0 and five numbers at items 1 to 5, hence 6 items; a taker
// row is read up to item 10, hence 11.
constexpr qsizetype kKlineItems = 6;
constexpr qsizetype kTakerItems = 11;
constexpr qsizetype kQuoteVolumeItem = 7;
constexpr qsizetype kTradesItem = 8;
constexpr qsizetype kTakerBuyQuoteItem = 10;
// Epoch times far beyond any real one are not times.
constexpr double kLargestTime = 9.0e15;
// 2017-01-01 UTC: the exchange has no candle before it.
constexpr qint64 kFirstCandleMs = 1'483'228'800'000;
constexpr qint64 kLatestAheadMs = 86'400'000;

// A value as text: whole numbers without a point, so that only a true integer reads as one.
QString textOf(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isDouble()) {
        // The limit keeps the cast within qint64 and lies below 2^53, where a double holds each
        // whole number exactly. 42.0 gives "42", while 12.5 gives "12.5", which a later integer
        // parse refuses.
        const double number = value.toDouble();
        if (std::isfinite(number) && std::trunc(number) == number && std::abs(number) < kLargestTime)
            return QString::number(static_cast<qint64>(number));
        return QString::number(number, 'g', 17);
    }
    if (value.isBool())
        return value.toBool() ? u"true"_s : u"false"_s;
    return u"null"_s;
}

template <typename T, typename Key>
void sortAscending(QList<T> &items, Key key)
{
    // Stable, so entries with the same time keep the order in which they were sent; duplicates are
    // not removed.
    std::stable_sort(items.begin(), items.end(), [&](const T &a, const T &b) { return key(a) < key(b); });
}
} // namespace

std::optional<double> exchangeDecimal(const QJsonValue &value)
{
    if (value.isDouble())
        return value.toDouble();
    if (!value.isString())
        return std::nullopt;
    bool ok = false;
    // Spaces around the number are allowed, other text is not: " 1.5 " gives 1.5, while "1.5x" and
    // an empty text give none.
    const double number = value.toString().trimmed().toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return number;
}

std::optional<qint64> exchangeInteger(const QJsonValue &value)
{
    const std::optional<double> number = exchangeDecimal(value);
    // Casting NaN, an infinity or a number outside qint64 is undefined, so these are refused
    // before the cast. The fraction is then cut towards zero: "1500.9" gives 1500 and -1.5 gives
    // -1.
    if (!number || !std::isfinite(*number) || std::abs(*number) >= kLargestTime)
        return std::nullopt;
    return static_cast<qint64>(std::trunc(*number));
}

std::optional<int> exchangeHeaderInteger(const QByteArray &value)
{
    bool ok = false;
    const int number = value.trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return number;
}

std::optional<QList<ExchangeKline>> parseFuturesKlines(const QJsonValue &body)
{
    if (!body.isArray())
        return std::nullopt;
    const QJsonArray rows = body.toArray();
    // Read once, so that all rows of an answer are judged against the same moment.
    const qint64 nowMs = Clock::nowEpochMs();
    QList<ExchangeKline> klines;
    klines.reserve(rows.size());
    for (const QJsonValue &rowValue : rows) {
        const QJsonArray row = rowValue.toArray();
        if (!rowValue.isArray() || row.size() < kKlineItems)
            return std::nullopt;
        const std::optional<qint64> openTime = exchangeInteger(row.at(0));
        if (!openTime)
            return std::nullopt;
        double values[5] = {};
        // Item n lands in values[n - 1]: open, high, low, close and volume at 0 to 4.
        for (qsizetype item = 1; item < kKlineItems; ++item) {
            const std::optional<double> value = exchangeDecimal(row.at(item));
            // A candle with a price that is not finite would break every scale drawn from it.
            if (!value || !std::isfinite(*value))
                return std::nullopt;
            values[item - 1] = *value;
        }
        const ExchangeKline kline{.openTime = *openTime, .open = values[0], .high = values[1], .low = values[2],
                                  .close = values[3], .volume = values[4]};
        // One absurd candle would be drawn and scale the whole pane: the answer is broken.
        if (klineFault(kline, nowMs))
            return std::nullopt;
        klines.append(kline);
    }
    sortAscending(klines, [](const ExchangeKline &k) { return k.openTime; });
    return klines;
}

// The tests run in order and the first one that fails names the fault. Volume is not judged here.
std::optional<KlineFault> klineFault(const ExchangeKline &kline, qint64 nowMs)
{
    if (kline.openTime < kFirstCandleMs)
        return KlineFault::TooEarly;
    if (kline.openTime > nowMs + kLatestAheadMs)
        return KlineFault::TooLate;
    // Negated as a whole so that a NaN price, for which every such comparison is false, counts as
    // a fault too.
    if (!(kline.open > 0 && kline.high > 0 && kline.low > 0 && kline.close > 0))
        return KlineFault::NotPositive;
    if (kline.high < kline.low)
        return KlineFault::HighBelowLow;
    // Relies on low not being above high, as tested just before. With low 10 and high 12, an open
    // of 13 is a fault and an open of 12 is not.
    if (kline.open < kline.low || kline.open > kline.high || kline.close < kline.low || kline.close > kline.high)
        return KlineFault::OutsideRange;
    return std::nullopt;
}

std::optional<QList<TakerVolumeBar>> parseTakerVolumes(const QJsonValue &body)
{
    if (!body.isArray())
        return std::nullopt;
    const QJsonArray rows = body.toArray();
    QList<TakerVolumeBar> bars;
    bars.reserve(rows.size());
    for (const QJsonValue &rowValue : rows) {
        const QJsonArray row = rowValue.toArray();
        if (!rowValue.isArray() || row.size() < kTakerItems)
            return std::nullopt;
        const std::optional<qint64> openTime = exchangeInteger(row.at(0));
        const std::optional<double> quoteVolume = exchangeDecimal(row.at(kQuoteVolumeItem));
        const std::optional<double> takerBuy = exchangeDecimal(row.at(kTakerBuyQuoteItem));
        // A field that cannot be read as a number rejects the whole answer, whereas one that reads
        // as infinite or NaN only drops its row below.
        if (!openTime || !quoteVolume || !takerBuy)
            return std::nullopt;
        if (!std::isfinite(*quoteVolume) || !std::isfinite(*takerBuy))
            continue;
        bool tradesOk = false;
        // The trade count is optional: a missing, fractional or unreadable one becomes 0 and the
        // row stays.
        const qint64 trades = textOf(row.at(kTradesItem)).toLongLong(&tradesOk);
        // The seller side is what remains of the total: 100 in all with 60 bought gives 40 sold. A
        // buy volume above the total gives 0 rather than a negative bar.
        const double sell = *quoteVolume - *takerBuy;
        bars.append(TakerVolumeBar{.openTime = *openTime, .takerBuyQuoteVolume = *takerBuy,
                     .takerSellQuoteVolume = sell > 0 ? sell : 0.0, .trades = tradesOk ? trades : 0});
    }
    sortAscending(bars, [](const TakerVolumeBar &b) { return b.openTime; });
    return bars;
}

std::optional<TickerPrices> parseTickerPrices(const QJsonValue &body)
{
    if (!body.isArray())
        return std::nullopt;
    TickerPrices prices;
    // A bad element costs only itself, so an array without one usable price gives an empty result,
    // not none.
    for (const QJsonValue &element : body.toArray()) {
        const QJsonObject ticker = element.toObject();
        const QJsonValue symbol = ticker.value(u"symbol"_s);
        if (!element.isObject() || !symbol.isString())
            continue;
        const std::optional<double> price = exchangeDecimal(ticker.value(u"price"_s));
        if (!price || !std::isfinite(*price))
            continue;
        prices.insert(symbol.toString(), *price);
    }
    return prices;
}

std::optional<PremiumIndexReading> parsePremiumIndex(const QJsonValue &body)
{
    if (!body.isObject())
        return std::nullopt;
    const QJsonObject index = body.toObject();
    const std::optional<double> rate = exchangeDecimal(index.value(u"lastFundingRate"_s));
    const QJsonValue nextFundingValue = index.value(u"nextFundingTime"_s);
    const std::optional<qint64> nextFunding = exchangeInteger(nextFundingValue);
    // A missing field reads as none and rejects the answer; so does a funding time of 0 or below.
    if (!rate || !std::isfinite(*rate) || !nextFunding || !(exchangeDecimal(nextFundingValue).value_or(0) > 0))
        return std::nullopt;
    return PremiumIndexReading{.nextFundingTime = *nextFunding, .lastFundingRate = *rate};
}

std::optional<RatioHistory> parseRatioPoints(const QJsonValue &body, const RatioExtractor &extractor)
{
    if (!body.isArray())
        return std::nullopt;
    const QJsonArray elements = body.toArray();
    RatioHistory points;
    for (const QJsonValue &element : elements) {
        if (!element.isObject())
            continue;
        const QJsonObject object = element.toObject();
        const std::optional<qint64> time = exchangeInteger(object.value(u"timestamp"_s));
        if (!time)
            continue;
        // The extractor decides which field holds the value, as longShortRatioOf does; the time
        // comes from "timestamp" in each case.
        const std::optional<double> value = extractor(object);
        if (!value || !std::isfinite(*value))
            continue;
        points.append(RatioPoint{.time = *time, .value = *value});
    }
    // Points were sent but none could be read: a broken answer, not an empty history.
    if (points.isEmpty() && !elements.isEmpty())
        return std::nullopt;
    sortAscending(points, [](const RatioPoint &p) { return p.time; });
    return points;
}

std::optional<double> longShortRatioOf(const QJsonObject &element)
{
    return exchangeDecimal(element.value(u"longShortRatio"_s));
}

int ratioPeriodMinutes(const QString &period)
{
    if (period.size() < 2)
        return 0;
    const QChar unit = period.back();
    bool ok = false;
    // "4h" splits into 4 and 'h' and gives 240; "1d" gives 1440. The unit is case-sensitive, so
    // "1H" gives 0.
    const int count = QStringView(period).chopped(1).toInt(&ok);
    if (!ok)
        return 0;
    // Periods beyond a few years are no period of the exchange; 0 keeps the arithmetic safe.
    constexpr int kLargestCount = 100'000;
    // At the limit, 100,000 days make 144,000,000 minutes, which still fits an int.
    if (count > kLargestCount || count < -kLargestCount)
        return 0;
    if (unit == u'm')
        return count;
    if (unit == u'h')
        return count * 60;
    if (unit == u'd')
        return count * 1440;
    return 0;
}

} // namespace vantorel
