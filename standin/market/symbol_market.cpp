/*
 * Answers questions about one symbol at a given moment by cutting the deterministic walk off at
 * nowMs. Candles are put together from whole cached hours where possible and from single minutes
 * elsewhere, and trades come from visiting the walk minute by minute. The hour cache is only a
 * shortcut, because hours can be rebuilt from the walk. prepareHours can fill it in bulk before a
 * long run of candle calls. Most methods change the caches, so one object must not be used from
 * several threads at once.
 */
#include "market/symbol_market.h"

#include <algorithm>
#include <cmath>

#include <QtConcurrent/QtConcurrentMap>

#include "market/market_random.h"

namespace vantorel::standin {
namespace {
constexpr qint64 kMinuteMs = SymbolWalk::kMinuteMs;
constexpr qint64 kHourMs = 60 * kMinuteMs;
// These draws share the walk's seed, so the numbers start at 101, apart from the walk's own 1 to
// 12. A number used twice would repeat the same random values.
enum Stream : std::uint64_t { kLiquidationCount = 101, kLiquidationPick, kLiquidationSize, kLiquidationOrder };

// Rounds towards minus infinity, where plain division rounds towards zero: floorDiv(-1, 60000) is
// -1, not 0.
qint64 floorDiv(qint64 a, qint64 b)
{
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}
} // namespace

SymbolMarket::SymbolMarket(const MarketSymbolSpec &spec, std::uint64_t seed, qint64 listingDay, SymbolWalk::Venue venue)
    : m_walk(spec, seed, listingDay, venue)
{
}

qint64 SymbolMarket::listedAtMs() const
{
    return m_walk.listingDay() * SymbolWalk::kDayMinutes * kMinuteMs;
}

MarketCandle SymbolMarket::minuteCandle(qint64 epochMinute, qint64 nowMs)
{
    const SymbolWalk::Minute &whole = m_walk.minute(epochMinute);
    // A minute is over once its last millisecond is reached: minute 10 is whole from nowMs =
    // 659999 on.
    if ((epochMinute + 1) * kMinuteMs - 1 <= nowMs)
        return whole.candle;
    // The forming minute: only the trades made so far.
    MarketCandle c;
    c.openTime = epochMinute * kMinuteMs;
    // Until the first trade the candle stays flat at the price before the minute, with no volume
    // and a firstTradeId of -1.
    c.open = c.high = c.low = c.close = whole.priceBefore;
    m_walk.visitTrades(epochMinute, [&c, nowMs](const MarketTrade &trade) {
        if (trade.time > nowMs)
            return;
        if (c.trades == 0) {
            c.open = c.high = c.low = trade.price;
            c.firstTradeId = trade.id;
        }
        c.high = std::max(c.high, trade.price);
        c.low = std::min(c.low, trade.price);
        // The last trade visited sets the close, so this relies on trades coming oldest first.
        c.close = trade.price;
        c.volume += trade.quantity;
        c.quoteVolume += trade.quantity * trade.price;
        if (!trade.buyerIsMaker) {
            c.takerBuyVolume += trade.quantity;
            c.takerBuyQuoteVolume += trade.quantity * trade.price;
        }
        ++c.trades;
        c.fills += trade.lastFillId - trade.firstFillId + 1;
    });
    return c;
}

// The caller must ask only for hours that are over. The candle is cached without a check against
// the time, so a forming hour would be kept with trades that have not happened yet.
MarketCandle SymbolMarket::hourCandle(qint64 epochHour)
{
    const auto found = m_hours.constFind(epochHour);
    if (found != m_hours.cend())
        return *found;
    MarketCandle c = m_walk.minute(epochHour * 60).candle;
    for (qint64 m = epochHour * 60 + 1; m < epochHour * 60 + 60; ++m)
        c.merge(m_walk.minute(m).candle);
    // The whole cache is dropped when full. This costs time but no data, as each hour can be made
    // again.
    if (m_hours.size() >= kHourCacheLimit)
        m_hours.clear();
    m_hours.insert(epochHour, c);
    return c;
}

void SymbolMarket::prepareHours(qint64 fromMs, qint64 toMs, qint64 nowMs)
{
    constexpr qint64 kDayMs = SymbolWalk::kDayMinutes * kMinuteMs;
    constexpr std::size_t kWorthThreads = 8;
    const qint64 firstDay = std::max(floorDiv(std::max(fromMs, listedAtMs()), kDayMs), m_walk.listingDay());
    // The last day counts only if it is wholly over: with nowMs = 86399999 the second term is
    // 86400000 / 86400000 - 1 = 0, so day 0 is included.
    const qint64 lastDay = std::min(floorDiv(toMs - 1, kDayMs), floorDiv(nowMs + 1, kDayMs) - 1);
    struct Day
    {
        qint64 day;
        std::array<MarketCandle, 24> hours;
    };
    std::vector<Day> missing;
    for (qint64 day = firstDay; day <= lastDay; ++day) {
        // Days are inserted whole below, so the first and last hour stand for the rest. If
        // hourCandle cached only those two, it makes the hours between them on demand.
        if (!m_hours.contains(day * 24) || !m_hours.contains(day * 24 + 23))
            missing.push_back(Day{day, {}});
    }
    // Returning early is harmless: hourCandle makes the hours when they are needed. Staying within
    // the limit also keeps this batch from overfilling the cache.
    if (missing.size() < kWorthThreads || m_hours.size() + qsizetype(missing.size()) * 24 > kHourCacheLimit)
        return;
    // The plans must exist before the threads start, because dayHours only reads them and cannot
    // add any. Growing them meanwhile could move them in memory under a reader.
    m_walk.preparePlans(lastDay);
    const SymbolWalk &walk = m_walk;
    // Each worker writes only to its own Day, and m_hours is touched again only after all of them
    // are done.
    QtConcurrent::blockingMap(missing, [&walk](Day &day) { day.hours = walk.dayHours(day.day); });
    for (const Day &day : missing) {
        for (int h = 0; h < 24; ++h)
            m_hours.insert(day.day * 24 + h, day.hours[std::size_t(h)]);
    }
}

std::optional<MarketCandle> SymbolMarket::candle(qint64 openMs, qint64 intervalMs, qint64 nowMs)
{
    if (openMs + intervalMs <= listedAtMs() || openMs > nowMs)
        return std::nullopt;
    // The end is capped at the close of the minute that holds nowMs. For an hour opening at 0 with
    // nowMs = 90000 it is 120000, so one whole minute and one forming minute are read.
    const qint64 end = std::min(openMs + intervalMs, floorDiv(nowMs, kMinuteMs) * kMinuteMs + kMinuteMs);
    std::optional<MarketCandle> out;
    for (qint64 at = std::max(openMs, listedAtMs()); at < end;) {
        MarketCandle part;
        // Whole hours that are over come from the hour cache; the rest minute by minute.
        if (at % kHourMs == 0 && at + kHourMs <= end && at + kHourMs - 1 <= nowMs) {
            part = hourCandle(at / kHourMs);
            at += kHourMs;
        } else {
            part = minuteCandle(at / kMinuteMs, nowMs);
            at += kMinuteMs;
        }
        if (out)
            out->merge(part);
        else
            out = part;
    }
    // When the listing falls inside the candle, the first part starts at the listing, so the
    // regular open time is put back.
    out->openTime = openMs;
    return out;
}

MarketTrade SymbolMarket::lastTrade(qint64 nowMs)
{
    // The walk gives each minute at least one trade, so the loop goes back one minute at most,
    // when the current minute's first trade is still to come.
    for (qint64 minute = floorDiv(nowMs, kMinuteMs); minute * kMinuteMs >= listedAtMs(); --minute) {
        std::optional<MarketTrade> last;
        m_walk.visitTrades(minute, [&last, nowMs](const MarketTrade &trade) {
            if (trade.time <= nowMs)
                last = trade;
        });
        if (last)
            return *last;
    }
    return {};
}

std::vector<MarketTrade> SymbolMarket::tradesFrom(qint64 fromId, int limit, qint64 nowMs)
{
    std::vector<MarketTrade> out;
    if (nowMs < listedAtMs())
        return out;
    const qint64 lastId = lastTrade(nowMs).id;
    fromId = std::max<qint64>(fromId, 0);
    // This has to come before minuteOfTrade, which adds day plans until it reaches the id and
    // would run far into the future for a large one.
    if (fromId > lastId)
        return out;
    for (qint64 minute = m_walk.minuteOfTrade(fromId); int(out.size()) < limit && minute * kMinuteMs <= nowMs;
         ++minute) {
        m_walk.visitTrades(minute, [&](const MarketTrade &trade) {
            // The first minute may begin before fromId and the last may run past nowMs, so each
            // trade is checked.
            if (trade.id >= fromId && trade.time <= nowMs && int(out.size()) < limit)
                out.push_back(trade);
        });
    }
    return out;
}

std::vector<MarketTrade> SymbolMarket::tradesBetween(qint64 startMs, qint64 endMs, int limit, qint64 nowMs)
{
    std::vector<MarketTrade> out;
    startMs = std::max(startMs, listedAtMs());
    endMs = std::min(endMs, nowMs);
    for (qint64 minute = floorDiv(startMs, kMinuteMs); int(out.size()) < limit && minute * kMinuteMs <= endMs;
         ++minute) {
        m_walk.visitTrades(minute, [&](const MarketTrade &trade) {
            if (trade.time >= startMs && trade.time <= endMs && int(out.size()) < limit)
                out.push_back(trade);
        });
    }
    return out;
}

qint64 SymbolMarket::priceAt(qint64 ms)
{
    ms = std::max(ms, listedAtMs());
    const qint64 minute = floorDiv(ms, kMinuteMs);
    // The price before the minute stands until its first trade. There is no nowMs here, so a time
    // in the future is answered from the walk too.
    qint64 price = m_walk.minute(minute).priceBefore;
    m_walk.visitTrades(minute, [&price, ms](const MarketTrade &trade) {
        if (trade.time <= ms)
            price = trade.price;
    });
    return price;
}

// More liquidations the further the minute moved against its normal volatility; a forced order
// mostly closes the side the move went against.
std::vector<MarketLiquidation> SymbolMarket::liquidations(qint64 epochMinute, qint64 nowMs)
{
    std::vector<MarketLiquidation> out;
    if (epochMinute * kMinuteMs < listedAtMs() || epochMinute * kMinuteMs > nowMs)
        return out;
    const SymbolWalk::Minute m = m_walk.minute(epochMinute);
    const std::uint64_t seed = m_walk.seed();
    const double move = std::log(double(m.candle.close) / double(m.priceBefore));
    const double normal = m_walk.spec().dailyVolatility / std::sqrt(double(SymbolWalk::kDayMinutes));
    const double z = std::abs(move) / normal;
    // With 12 trades a minute, a still minute expects about 0.09 liquidations and a move of three
    // times the normal size about 0.88.
    const double expected = 0.08 * (1.0 + z * z) * std::sqrt(m_walk.spec().tradesPerMinute / 10.0);
    // Adding a uniform draw before cutting off the fraction keeps the average: 0.88 becomes 1 in
    // 88% of minutes and 0 in the rest. The cap of 60 allows one for each second.
    const int count = std::min(60, int(expected + unitOf(hashOf(seed, kLiquidationCount, std::uint64_t(epochMinute)))));
    std::vector<int> seconds(60);
    for (int i = 0; i < 60; ++i)
        seconds[std::size_t(i)] = i;
    for (int i = 0; i < count; ++i) {
        // A partial shuffle: slot i swaps with a random slot from i to 59, so the first count
        // entries are distinct seconds.
        const int j = i + int(hashOf(seed, kLiquidationPick, std::uint64_t(epochMinute), std::uint64_t(i)) % (60 - i));
        std::swap(seconds[std::size_t(i)], seconds[std::size_t(j)]);
    }
    // Sorted times let the loop below stop at the first one after nowMs. The count and seconds do
    // not depend on nowMs, so a later call adds orders without changing earlier ones.
    std::sort(seconds.begin(), seconds.begin() + count);
    const double tick = m_walk.tick();
    for (int i = 0; i < count; ++i) {
        const std::uint64_t bits = hashOf(seed, kLiquidationSize, std::uint64_t(epochMinute), std::uint64_t(i));
        MarketLiquidation liquidation;
        liquidation.time = epochMinute * kMinuteMs + seconds[std::size_t(i)] * 1000 + qint64(bits % 1000);
        if (liquidation.time > nowMs)
            break;
        // The price lies on a straight line through the minute. At second 30, a move from 1000 to
        // 1120 ticks gives 1000 + 120 × 30.5 / 60 = 1061.
        const double share = (seconds[std::size_t(i)] + 0.5) / 60.0;
        liquidation.price
            = std::max<qint64>(1, std::llround(double(m.priceBefore) + double(m.candle.close - m.priceBefore) * share));
        // In a falling minute about 85% of the orders are sells; in a rising or flat one about 85%
        // are buys.
        liquidation.isSell = (unitOf(bits) < 0.85) == (move < 0);
        const double u = unitOf(mixBits(bits));
        // Notional runs from about 200 to 630,000, and squaring u keeps most orders small: the
        // median is near 1,500.
        const double notional = std::pow(10.0, 2.3 + 3.5 * u * u);
        liquidation.quantity
            = std::max<qint64>(1, std::llround(notional / (double(liquidation.price) * tick) / m_walk.lot()));
        // The order's limit lies past its fills, by a few tenths of a percent to one and a half;
        // about two orders in five are not filled in full.
        const std::uint64_t order = hashOf(seed, kLiquidationOrder, std::uint64_t(epochMinute), std::uint64_t(i));
        const double slip = 0.002 + 0.013 * unitOf(order);
        const qint64 away = std::max<qint64>(1, std::llround(double(liquidation.price) * slip));
        liquidation.orderPrice
            = liquidation.isSell ? std::max<qint64>(1, liquidation.price - away) : liquidation.price + away;
        const double unfilled = unitOf(mixBits(order));
        // For a filled quantity of 100, a draw of 0.25 adds 100 × 2 × 0.25 = 50, so the order was
        // for 150.
        liquidation.orderQuantity = liquidation.quantity
            + (unfilled < 0.4 ? std::max<qint64>(1, std::llround(double(liquidation.quantity) * 2.0 * unfilled)) : 0);
        out.push_back(liquidation);
    }
    return out;
}

} // namespace vantorel::standin
