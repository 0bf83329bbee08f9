#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include <QtGlobal>

#include "market/market_candle.h"
#include "market/market_symbols.h"

namespace vantorel::standin {

// The random walk of one symbol. Day anchors (log price at each UTC midnight) and the first trade
// id of each day are made in order from the listing day; a day's minutes are a bridge between its
// two anchors, made when asked for and kept in a small cache.
class SymbolWalk final
{
public:
    static constexpr qint64 kMinuteMs = 60000;
    static constexpr qint64 kDayMinutes = 1440;

    enum class Venue { Futures, Spot };

    // Both venues of a symbol share the day anchors and the hours' volatility; their minutes and
    // trades are their own.
    SymbolWalk(const MarketSymbolSpec &spec, std::uint64_t seed, qint64 listingDay, Venue venue);

    const MarketSymbolSpec &spec() const { return m_spec; }
    std::uint64_t seed() const { return m_seed; }
    qint64 listingDay() const { return m_listingDay; }
    double tick() const { return m_tick; }
    double lot() const { return m_lot; }

    struct HourPlan
    {
        double volatility = 1; // times the symbol's normal minute volatility
        int shockMinute = -1; // a minute of the hour with a sharp move, or -1
        qint64 trades = 60; // at least one a minute
        qint64 fills = 60;  // the exchange's own trades that the hour's aggregate trades hold
    };
    HourPlan hourPlan(qint64 epochHour) const;
    // Trades of each minute of the hour; they add up to the plan's trades.
    std::vector<qint64> minuteTradeCounts(qint64 epochHour) const;

    // How the fills of an hour are spread over its aggregate trades, evenly and in id order, so
    // that any trade's first and last fill id follow from its id alone.
    struct FillSpread
    {
        qint64 firstTradeId = 0; // of the hour
        qint64 firstFillId = 0;
        qint64 trades = 1;
        qint64 extraFills = 0; // fills beyond one a trade

        void apply(MarketTrade &trade) const;
    };

    // The minute's own data: its candle (all its trades), the price before it, its volatility.
    struct Minute
    {
        MarketCandle candle;
        qint64 priceBefore = 0; // close of the minute before, in ticks
        double sigma = 0; // of the log price over the minute
        FillSpread fills; // of its hour
    };
    // The minute (epoch minutes) at or after the listing; generated with its whole day. The
    // reference holds until the next call that may make another day.
    const Minute &minute(qint64 epochMinute);

    // The candles of the day's 24 hours, made afresh without the cache. Safe on several threads
    // at once for days up to the one preparePlans was given.
    std::array<MarketCandle, 24> dayHours(qint64 day) const;
    void preparePlans(qint64 day) { extendPlans(day + 1); }

    // First trade id of the day (epoch days) and of the day after; extends the plans as needed.
    qint64 firstTradeIdOfDay(qint64 day);
    // The epoch minute holding the trade, or -1 before the listing.
    qint64 minuteOfTrade(qint64 id);

    // Every trade of the minute, in id order, each handed to visit(const MarketTrade &).
    template <typename Visit>
    void visitTrades(qint64 epochMinute, Visit &&visit);

private:
    struct DayPlan
    {
        double anchor = 0; // log price relative to the reference at the day's start
        qint64 firstTradeId = 0;
        qint64 firstFillId = 0;
    };
    struct DayBlock
    {
        qint64 day = -1;
        std::vector<Minute> minutes;
    };
    void extendPlans(qint64 day);
    const DayBlock &block(qint64 day);
    void fillBlock(qint64 day, DayBlock &out);
    void makeBlock(qint64 day, DayBlock &out) const; // the plans reach past the day
    double minuteSigma(const HourPlan &plan, int minuteOfHour) const;
    qint64 ticksOf(double logPrice) const;
    MarketTrade tradeAt(qint64 epochMinute, qint64 index, qint64 count, qint64 firstId, qint64 from, qint64 to,
                        double sigma, qint64 previous) const;

    const MarketSymbolSpec &m_spec;
    std::uint64_t m_seed; // of the anchors and the hours' volatility
    std::uint64_t m_venueSeed; // of the minutes and trades
    double m_tradesPerMinute;
    qint64 m_listingDay;
    double m_tick;
    double m_lot;
    double m_baseSigma; // of the log price over one normal minute
    std::vector<DayPlan> m_plans; // from the listing day, one more than the days covered
    std::deque<std::unique_ptr<DayBlock>> m_blocks; // most recently used first
};

template <typename Visit>
void SymbolWalk::visitTrades(qint64 epochMinute, Visit &&visit)
{
    const Minute &m = minute(epochMinute);
    const qint64 count = m.candle.trades;
    qint64 previous = m.priceBefore;
    for (qint64 i = 0; i < count; ++i) {
        MarketTrade trade
            = tradeAt(epochMinute, i, count, m.candle.firstTradeId, m.priceBefore, m.candle.close, m.sigma, previous);
        m.fills.apply(trade);
        previous = trade.price;
        visit(trade);
    }
}

} // namespace vantorel::standin
