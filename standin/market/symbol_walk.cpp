/*
 * Makes a symbol's prices and trades from hashes of its seed, in layers. Day plans form a chain of
 * anchors (log prices relative to the reference) and running trade and fill ids; hour plans give
 * volatility and trade counts; a day block then bends a minute walk between two anchors and builds
 * candles from single trades. Plans grow one day at a time from the listing, while blocks are made
 * when needed and kept in a small cache. The const methods only read the plans, so those must
 * reach one day past the day asked for.
 */
#include "market/symbol_walk.h"

#include <algorithm>
#include <cmath>

#include "market/market_random.h"

namespace vantorel::standin {
namespace {
// Hash streams, one per kind of draw.
enum Stream : std::uint64_t {
    // The order fixes each number, and the numbers go into the hashes, so moving an entry changes
    // the market's whole history.
    kRegime = 1, kHour, kShock, kCount, kAnchor, kStep, kWeight, kTrade, kSize, kStart, kFill, kRetailPrice
};

constexpr double kReversion = 0.01; // per day, towards the reference price
// Each day is about 150 KB; a symbol rarely needs more than a few days at a time.
constexpr std::size_t kBlockCache = 8;
// The scale applies to sigma, so a shock minute has 36 times the variance of its neighbours.
constexpr int kShockScale = 6;

// Mixes in the name one character at a time, so that symbols sharing a seed get different walks.
// The name must end in a zero character.
std::uint64_t symbolKey(const MarketSymbolSpec &spec)
{
    std::uint64_t key = 1469598103934665603ULL;
    for (const char16_t *c = spec.name; *c; ++c)
        key = (key ^ std::uint64_t(*c)) * 1099511628211ULL;
    return key;
}

qint64 floorDiv(qint64 a, qint64 b)
{
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}
} // namespace

// Both venues take day anchors and hourly volatility from m_seed, while minute steps, trade counts
// and trades use m_venueSeed. Spot and futures therefore differ within a day but meet again at
// each day's end. Spot trades at 0.6 of the futures rate.
SymbolWalk::SymbolWalk(const MarketSymbolSpec &spec, std::uint64_t seed, qint64 listingDay, Venue venue)
    : m_spec(spec)
    , m_seed(mixBits(seed ^ symbolKey(spec)))
    , m_venueSeed(venue == Venue::Futures ? m_seed : mixBits(m_seed ^ 0x5350u))
    , m_tradesPerMinute(spec.tradesPerMinute * (venue == Venue::Futures ? 1.0 : 0.6))
    , m_listingDay(listingDay)
    , m_tick(std::pow(10.0, -spec.priceDecimals))
    , m_lot(std::pow(10.0, -spec.quantityDecimals))
    , m_baseSigma(spec.dailyVolatility / std::sqrt(double(kDayMinutes)))
{
    // A fresh listing starts away from its reference, as listings do.
    const double start = spec.listedDaysAgo > 0 ? 0.3 * normalOf(hashOf(m_seed, kStart)) : 0.0;
    // Entry i belongs to day m_listingDay + i. This first entry also keeps the list from being
    // empty, which the calls to back() need.
    m_plans.push_back(DayPlan{start, 0});
}

// Depends on nothing but the seeds and the hour. extendPlans, minuteTradeCounts and makeBlock each
// call it again and must get the same plan, or trade ids would stop matching the trades.
SymbolWalk::HourPlan SymbolWalk::hourPlan(qint64 epochHour) const
{
    const qint64 day = floorDiv(epochHour, 24);
    const double regime = unitOf(hashOf(m_seed, kRegime, std::uint64_t(day)));
    // About 35% of days are calm, 45% normal, 15% lively and 5% wild.
    const double dayFactor = regime < 0.35 ? 0.6 : regime < 0.8 ? 1.0 : regime < 0.95 ? 1.7 : 2.8;
    const int hourOfDay = int(epochHour - day * 24);
    // Busier while Europe and America overlap.
    const double diurnal = 0.8 + 0.4 * std::exp(-std::pow((hourOfDay - 14.5) / 3.5, 2.0));
    HourPlan plan;
    plan.volatility = dayFactor * diurnal * (0.75 + 0.5 * unitOf(hashOf(m_seed, kHour, std::uint64_t(epochHour))));
    const std::uint64_t shock = hashOf(m_seed, kShock, std::uint64_t(epochHour));
    // The chance of a shock runs from 2.4% an hour on a calm day to 11.2% on a wild one.
    if (unitOf(shock) < 0.04 * dayFactor)
        plan.shockMinute = int((shock >> 7) % 60);
    const double busy = std::pow(plan.volatility, 0.8) * (plan.shockMinute >= 0 ? 1.3 : 1.0)
        * (0.8 + 0.4 * unitOf(hashOf(m_venueSeed, kCount, std::uint64_t(epochHour))));
    // At least 60, because minuteTradeCounts gives each minute one trade before it shares out the
    // rest.
    plan.trades = std::max<qint64>(60, std::llround(60.0 * m_tradesPerMinute * busy));
    // Several fills of one taker order at one price make one aggregate trade: from a few more
    // fills than trades in a calm hour to about twice as many in a busy one.
    const double more = 0.15 + 0.9 * unitOf(hashOf(m_venueSeed, kFill, std::uint64_t(epochHour))) * std::min(busy, 1.5);
    plan.fills = plan.trades + std::llround(double(plan.trades) * more);
    return plan;
}

std::vector<qint64> SymbolWalk::minuteTradeCounts(qint64 epochHour) const
{
    const HourPlan plan = hourPlan(epochHour);
    std::vector<double> weights(60);
    double total = 0;
    for (int m = 0; m < 60; ++m) {
        weights[m] = 0.4 + unitOf(hashOf(m_venueSeed, kWeight, std::uint64_t(epochHour * 60 + m)))
            + (m == plan.shockMinute ? 4.0 : 0.0);
        total += weights[m];
    }
    // Shares of what is above one a minute, by cumulative weight, so they add up exactly.
    const qint64 extra = plan.trades - 60;
    std::vector<qint64> counts(60);
    double cumulative = 0;
    qint64 given = 0;
    for (int m = 0; m < 60; ++m) {
        cumulative += weights[m];
        // Rounding the running total rather than each share loses nothing: with 40 extra trades
        // and half the weight passed, 20 have been given out. The last minute takes what is left,
        // whatever the floating-point error.
        const qint64 upTo = m == 59 ? extra : qint64(std::floor(double(extra) * cumulative / total));
        counts[m] = 1 + (upTo - given);
        given = upTo;
    }
    return counts;
}

double SymbolWalk::minuteSigma(const HourPlan &plan, int minuteOfHour) const
{
    return m_baseSigma * plan.volatility * (minuteOfHour == plan.shockMinute ? kShockScale : 1);
}

// Adds plans one by one, since each needs the anchor and ids of the day before. A far-off day
// therefore costs 24 hour plans for each day not planned yet.
void SymbolWalk::extendPlans(qint64 day)
{
    while (m_listingDay + qint64(m_plans.size()) - 1 < day) {
        const qint64 last = m_listingDay + qint64(m_plans.size()) - 1;
        double variance = 0;
        qint64 trades = 0;
        qint64 fills = 0;
        for (qint64 h = last * 24; h < last * 24 + 24; ++h) {
            const HourPlan plan = hourPlan(h);
            const double sigma = m_baseSigma * plan.volatility;
            // With a shock, 59 normal minutes and one of 36 times the variance make 95, which is
            // 60 + 35.
            variance += sigma * sigma * (60 + (plan.shockMinute >= 0 ? kShockScale * kShockScale - 1 : 0));
            trades += plan.trades;
            fills += plan.fills;
        }
        const DayPlan &previous = m_plans.back();
        const double step = std::sqrt(variance) * normalOf(hashOf(m_seed, kAnchor, std::uint64_t(last)));
        // The anchor keeps 99% of its distance from the reference before the random step: 0.3
        // becomes 0.297 plus the step.
        m_plans.push_back(DayPlan{previous.anchor * (1 - kReversion) + step, previous.firstTradeId + trades,
                                  previous.firstFillId + fills});
    }
}

qint64 SymbolWalk::firstTradeIdOfDay(qint64 day)
{
    if (day <= m_listingDay)
        return 0;
    extendPlans(day);
    return m_plans[std::size_t(day - m_listingDay)].firstTradeId;
}

qint64 SymbolWalk::minuteOfTrade(qint64 id)
{
    if (id < 0)
        return -1;
    // Days are added until one ends past the id; then a search over the plans.
    while (m_plans.back().firstTradeId <= id)
        extendPlans(m_listingDay + qint64(m_plans.size()));
    // Finds the first day that starts past the id; the id lies in the day before. With starts 0,
    // 100000 and 210000, id 150000 finds the third entry and so belongs to the second day.
    const auto after = std::upper_bound(m_plans.begin(), m_plans.end(), id,
                                        [](qint64 value, const DayPlan &plan) { return value < plan.firstTradeId; });
    const qint64 day = m_listingDay + qint64(after - m_plans.begin()) - 1;
    qint64 first = m_plans[std::size_t(day - m_listingDay)].firstTradeId;
    for (qint64 h = day * 24; h < day * 24 + 24; ++h) {
        const HourPlan plan = hourPlan(h);
        if (id >= first + plan.trades) {
            first += plan.trades;
            continue;
        }
        // Minute counts are made only for the hour that holds the id; earlier hours are skipped by
        // their totals.
        const std::vector<qint64> counts = minuteTradeCounts(h);
        for (int m = 0; m < 60; ++m) {
            if (id < first + counts[m])
                return h * 60 + m;
            first += counts[m];
        }
    }
    return -1;
}

qint64 SymbolWalk::ticksOf(double logPrice) const
{
    // At least one tick, so that callers can divide by a price or take its logarithm.
    return std::max<qint64>(1, std::llround(m_spec.referencePrice * std::exp(logPrice) / m_tick));
}

// The reference points into a cached block and holds only until that block is refilled for another
// day. The minute must not lie before the listing day, which has no plan.
const SymbolWalk::Minute &SymbolWalk::minute(qint64 epochMinute)
{
    const qint64 day = floorDiv(epochMinute, kDayMinutes);
    return block(day).minutes[std::size_t(epochMinute - day * kDayMinutes)];
}

const SymbolWalk::DayBlock &SymbolWalk::block(qint64 day)
{
    const auto found = std::find_if(m_blocks.begin(), m_blocks.end(),
                                    [day](const std::unique_ptr<DayBlock> &b) { return b->day == day; });
    if (found != m_blocks.end()) {
        if (found != m_blocks.begin())
            std::rotate(m_blocks.begin(), found, found + 1);
        return *m_blocks.front();
    }
    // The least recently used block is refilled: fresh memory for every day costs more than the day.
    std::unique_ptr<DayBlock> reused;
    if (m_blocks.size() >= kBlockCache) {
        reused = std::move(m_blocks.back());
        m_blocks.pop_back();
    } else {
        reused = std::make_unique<DayBlock>();
    }
    fillBlock(day, *reused);
    m_blocks.push_front(std::move(reused));
    return *m_blocks.front();
}

void SymbolWalk::fillBlock(qint64 day, DayBlock &out)
{
    // makeBlock needs the next day's anchor as its target. Growing the plans here lets makeBlock
    // stay const.
    extendPlans(day + 1);
    makeBlock(day, out);
}

// Works on a block of its own and leaves the cache alone, so several threads can run it at once.
// The plans through day + 1 must already exist.
std::array<MarketCandle, 24> SymbolWalk::dayHours(qint64 day) const
{
    DayBlock block;
    makeBlock(day, block);
    std::array<MarketCandle, 24> hours;
    for (int h = 0; h < 24; ++h) {
        hours[std::size_t(h)] = block.minutes[std::size_t(h * 60)].candle;
        for (int m = 1; m < 60; ++m)
            hours[std::size_t(h)].merge(block.minutes[std::size_t(h * 60 + m)].candle);
    }
    return hours;
}

void SymbolWalk::makeBlock(qint64 day, DayBlock &out) const
{
    const DayPlan &plan = m_plans[std::size_t(day - m_listingDay)];
    const double target = m_plans[std::size_t(day - m_listingDay) + 1].anchor - plan.anchor;

    // A walk over the day's minutes, bent so that it ends on the next day's anchor: each minute
    // takes a share of the correction in proportion to its variance.
    std::vector<double> walk(kDayMinutes + 1, 0.0);
    std::vector<double> variance(kDayMinutes + 1, 0.0);
    std::vector<double> sigmas(kDayMinutes);
    std::vector<std::vector<qint64>> counts(24);
    for (int h = 0; h < 24; ++h) {
        const qint64 hour = day * 24 + h;
        const HourPlan hp = hourPlan(hour);
        counts[h] = minuteTradeCounts(hour);
        for (int m = 0; m < 60; ++m) {
            const int i = h * 60 + m;
            sigmas[i] = minuteSigma(hp, m);
            walk[i + 1] = walk[i] + sigmas[i] * normalOf(hashOf(m_venueSeed, kStep, std::uint64_t(hour * 60 + m)));
            variance[i + 1] = variance[i] + sigmas[i] * sigmas[i];
        }
    }
    out.day = day;
    out.minutes.assign(kDayMinutes, Minute{});
    const double miss = walk[kDayMinutes] - target;
    qint64 firstId = plan.firstTradeId;
    qint64 before = ticksOf(plan.anchor);
    FillSpread spread;
    spread.firstFillId = plan.firstFillId;
    for (int i = 0; i < kDayMinutes; ++i) {
        if (i % 60 == 0) {
            const HourPlan hp = hourPlan(day * 24 + i / 60);
            // Uses the finished hour's counts to step past its fills, so it must run before they
            // are overwritten below.
            if (i > 0)
                spread.firstFillId += spread.trades + spread.extraFills;
            spread.firstTradeId = firstId;
            spread.trades = hp.trades;
            spread.extraFills = hp.fills - hp.trades;
        }
        // If the raw walk ends at 0.03 and the target is 0.01, the miss is 0.02: a minute with
        // half the day's variance behind it is moved down by 0.01, the last one by the full 0.02.
        const double logClose = plan.anchor + walk[i + 1] - miss * variance[i + 1] / variance[kDayMinutes];
        // The last close is taken from the target itself, so that it meets the price the next day
        // starts from.
        const qint64 close = i + 1 == kDayMinutes ? ticksOf(plan.anchor + target) : ticksOf(logClose);
        const qint64 epochMinute = day * kDayMinutes + i;
        const qint64 count = counts[std::size_t(i / 60)][std::size_t(i % 60)];
        Minute &m = out.minutes[std::size_t(i)];
        m.priceBefore = before;
        m.sigma = sigmas[std::size_t(i)];
        m.fills = spread;
        MarketCandle &c = m.candle;
        c.openTime = epochMinute * kMinuteMs;
        c.firstTradeId = firstId;
        c.trades = count;
        qint64 previous = before;
        for (qint64 t = 0; t < count; ++t) {
            // The previous price is passed along because tradeAt picks the taker's side from the
            // price change.
            MarketTrade trade = tradeAt(epochMinute, t, count, firstId, before, close, m.sigma, previous);
            spread.apply(trade);
            c.fills += trade.lastFillId - trade.firstFillId + 1;
            previous = trade.price;
            if (t == 0)
                c.open = c.high = c.low = trade.price;
            c.high = std::max(c.high, trade.price);
            c.low = std::min(c.low, trade.price);
            c.volume += trade.quantity;
            c.quoteVolume += trade.quantity * trade.price;
            if (!trade.buyerIsMaker) {
                c.takerBuyVolume += trade.quantity;
                c.takerBuyQuoteVolume += trade.quantity * trade.price;
            }
        }
        // Already the price of the last trade, which tradeAt sets to the close.
        c.close = close;
        firstId += count;
        before = close;
    }
}

// The trades of a minute walk from the price before it to its close, with noise that vanishes at
// both ends; sizes are spread over the powers of ten of notional, most of them small.
MarketTrade SymbolWalk::tradeAt(qint64 epochMinute, qint64 index, qint64 count, qint64 firstId, qint64 from, qint64 to,
                                double sigma, qint64 previous) const
{
    // Draws depend on the minute and index alone, so a single trade can be made again without the
    // ones before it, given the same counts and prices.
    const std::uint64_t bits = hashOf(m_venueSeed, kTrade, std::uint64_t(epochMinute), std::uint64_t(index));
    const std::uint64_t sizeBits = hashOf(m_venueSeed, kSize, std::uint64_t(epochMinute), std::uint64_t(index));
    MarketTrade trade;
    trade.id = firstId + index;
    // Each trade falls in its own slice of the minute, which keeps times in id order. With 4
    // trades, index 2 and a draw of 0.5 give 60000 × 2.5 / 4 = 37500 ms.
    trade.time = epochMinute * kMinuteMs + qint64(std::floor(60000.0 * (double(index) + unitOf(bits)) / double(count)));
    const double share = double(index + 1) / double(count);
    if (index + 1 == count) {
        trade.price = to;
    } else {
        const double spread = sigma * double(from) * 0.8 * std::sqrt(share * (1 - share));
        const double base = double(from) + double(to - from) * share;
        trade.price = std::max<qint64>(1, std::llround(base + spread * normalOf(mixBits(bits))));
    }
    // A lower price means a seller took the buyer's order. At an unchanged price one random bit
    // decides.
    trade.buyerIsMaker = trade.price < previous || (trade.price == previous && (bits & 1));
    const double u = unitOf(sizeBits);
    // The factor is the natural logarithm of 10, so this is 10 to the power 1 + 5.3u³: from 10 up
    // to about 2 million, with a median near 46.
    const double notional = std::exp(2.302585092994046 * (1.0 + 5.3 * u * u * u));
    trade.quantity = std::max<qint64>(1, std::llround(notional / (double(trade.price) * m_tick) / m_lot));
    // Now and then part of the quantity met retail price improvement orders, which the
    // normal quantity leaves out.
    const std::uint64_t rpiBits = hashOf(m_venueSeed, kRetailPrice, std::uint64_t(epochMinute), std::uint64_t(index));
    trade.normalQuantity = unitOf(rpiBits) < 0.12
        ? trade.quantity - std::llround(double(trade.quantity) * unitOf(mixBits(rpiBits)))
        : trade.quantity;
    return trade;
}

// Shares an hour's extra fills evenly, with no gap or overlap between trades. With 4 trades and 6
// extra fills from id 0, the ranges are 0–1, 2–4, 5–6 and 7–9. The trade must belong to the hour
// this spread was set for.
void SymbolWalk::FillSpread::apply(MarketTrade &trade) const
{
    const qint64 j = trade.id - firstTradeId;
    const qint64 before = extraFills * j / trades;
    const qint64 through = extraFills * (j + 1) / trades;
    trade.firstFillId = firstFillId + j + before;
    trade.lastFillId = firstFillId + j + through;
}

} // namespace vantorel::standin
