/*
 * Generates a demo history of strategy trades, closed ones spread over the 45 days before `now`
 * and a dozen still open. strategyTradeRows picks the exit times, makeTrade draws each trade from
 * one shared generator, and after sorting by entry the rows get their ids and the engine columns.
 * The generator's seed is fixed, so the same `now` gives the same rows. Each draw depends on those
 * before it, so adding, dropping or reordering one changes the trades that follow.
 */
#include "storage/strategy_trade_seed.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

using namespace Qt::StringLiterals;

namespace vantorel::standin {
namespace {
constexpr int kDays = 45;
constexpr int kClosedPerRecentDay = 8;
constexpr int kRecentDays = 7;
constexpr int kOpenTrades = 12;
constexpr qint64 kDaySeconds = 24 * 3600;

struct CoinModel
{
    QString symbol;
    double price; // a typical price, the walk moves around it
};

struct TimeframeModel
{
    QString name;
    int minutes;
};

const CoinModel kCoins[] = {
    {u"BTCUSDT"_s, 64250}, {u"ETHUSDT"_s, 3180}, {u"SOLUSDT"_s, 146.2}, {u"BNBUSDT"_s, 585},
    {u"XRPUSDT"_s, 0.524}, {u"DOGEUSDT"_s, 0.1284}, {u"ADAUSDT"_s, 0.447}, {u"AVAXUSDT"_s, 27.6},
    {u"LINKUSDT"_s, 14.35},
};
const TimeframeModel kTimeframes[] = {{u"5m"_s, 5}, {u"15m"_s, 15}, {u"1h"_s, 60}, {u"4h"_s, 240}};
// The first two move their stop along with the price.
const QString kStrategies[] = {u"EMA Trend"_s, u"Range Breakout"_s, u"MACD Cross"_s, u"RSI Reversal"_s};

// Raw engine output only: the standard distributions differ between libraries.
class SeedRandom
{
public:
    // Dividing a 32-bit output by 2^32 gives 0 up to but not including 1, so below(n) stays within
    // 0 to n - 1. An output of 2147483648 gives 0.5, and below(9) then gives 4.
    double unit() { return double(m_engine()) / 4294967296.0; }
    int below(int n) { return int(unit() * n); }

private:
    std::mt19937 m_engine{20240611u};
};

double roundTo(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    return std::round(value * scale) / scale;
}

int priceDecimals(double price)
{
    return price >= 1000 ? 1 : price >= 100 ? 2 : price >= 1 ? 3 : 5;
}

// Two slow waves per coin, so prices drift over the weeks without wandering off.
double priceAt(const CoinModel &coin, int coinIndex, const QDateTime &time)
{
    const double days = double(time.toSecsSinceEpoch()) / kDaySeconds;
    const double phase = coinIndex * 1.7;
    // The swings add up to at most 8 percent, so 64250 stays between 59110 and 69390. The phase
    // differs per coin, which keeps the coins from moving in step.
    return coin.price * (1.0 + 0.06 * std::sin(2 * std::numbers::pi * days / 17.0 + phase)
                         + 0.02 * std::sin(2 * std::numbers::pi * days / 3.1 + 2 * phase));
}

QString iso(const QDateTime &time)
{
    return time.toUTC().toString(Qt::ISODate);
}

// Keeps the entry as a QDateTime beside the row, where it is already text, for sorting.
struct Trade
{
    QDateTime entry;
    QVariantMap row;
};

// An invalid exitOrNull makes an open trade. `index` is the order of generation, not the later id.
Trade makeTrade(SeedRandom &random, const QDateTime &exitOrNull, const QDateTime &now, int index)
{
    const int coinIndex = random.below(int(std::size(kCoins)));
    const CoinModel &coin = kCoins[coinIndex];
    const TimeframeModel &timeframe = kTimeframes[random.below(int(std::size(kTimeframes)))];
    const int strategyIndex = random.below(int(std::size(kStrategies)));
    const bool isOpen = !exitOrNull.isValid();
    // Held for 2 to 25 candles: 10 to 125 minutes on 5m, 8 to 100 hours on 4h. Open trades draw
    // this too without using it; their entry lies 1 minute to 72 hours back.
    const qint64 heldSeconds = qint64(timeframe.minutes) * 60 * (2 + random.below(24));
    const QDateTime entry = isOpen ? now.addSecs(-qint64(random.below(72 * 60)) * 60 - 60)
                                   : exitOrNull.addSecs(-heldSeconds);

    // Taken from the coin's typical price, so all rows of a coin share one precision even as its
    // price drifts.
    const int decimals = priceDecimals(coin.price);
    const double sign = random.unit() < 0.55 ? 1.0 : -1.0;
    const double entryPrice = roundTo(priceAt(coin, coinIndex, entry) * (1 + (random.unit() - 0.5) * 0.006), decimals);
    const double risk = entryPrice * (0.004 + 0.012 * random.unit());
    // A price that many risks from the entry, positive multiples being in the trade's favour. With
    // entry 3180 and risk 31.8, a long has its stop at 3148.2 and first target at 3227.7; a short
    // has them at 3211.8 and 3132.3.
    const auto level = [&](double multiple) { return roundTo(entryPrice + sign * multiple * risk, decimals); };

    // Signals come from the candle that closed just before the entry; a few rows predate the column.
    const qint64 candleSeconds = qint64(timeframe.minutes) * 60;
    // Rounds down to the running candle's start, then steps back one. On 15m (900 s) an entry at
    // second 10000 gives 9900, then 9000: the open of the candle that ended at 9900.
    const qint64 candleOpen = entry.toSecsSinceEpoch() / candleSeconds * candleSeconds - candleSeconds;
    const bool hasSignalTime = index % 25 != 7;

    QString symbol = coin.symbol;
    // Some ETH rows carry the slashed spelling, so readers meet both forms. The extra draw happens
    // only for this coin.
    if (symbol == u"ETHUSDT"_s && random.unit() < 0.3)
        symbol = u"ETH/USDT"_s;
    QVariantMap row{
        {u"symbol"_s, symbol},
        {u"timeframe"_s, timeframe.name},
        {u"strategy"_s, kStrategies[strategyIndex]},
        {u"direction"_s, sign > 0 ? u"LONG"_s : u"SHORT"_s},
        {u"status"_s, isOpen ? u"open"_s : u"closed"_s},
        {u"entry_price"_s, entryPrice},
        {u"sl"_s, level(-1.0)},
        {u"tp"_s, level(1.5)},
        {u"tp2"_s, level(2.5)},
        {u"tp3"_s, level(4.0)},
        {u"trailing_sl"_s, strategyIndex < 2 ? QVariant(level(-0.4)) : QVariant()},
        {u"signal_candle_time"_s,
         hasSignalTime ? QVariant(iso(QDateTime::fromSecsSinceEpoch(candleOpen, Qt::UTC))) : QVariant()},
        {u"entry_time"_s, iso(entry)},
        {u"exit_price"_s, QVariant()},
        {u"exit_time"_s, QVariant()},
        {u"pnl"_s, QVariant()},
        {u"pnl_pct"_s, QVariant()},
        {u"created_at"_s, iso(entry.addSecs(-random.below(90)))},
    };
    if (!isOpen) {
        // Stopped out, one of the three targets, or closed by hand somewhere near the entry.
        const double outcome = random.unit();
        // The thresholds are cumulative: 38 percent stopped out, 24, 13 and 5 percent at the three
        // targets, and the last 20 percent within 0.8 risks of the entry.
        const double exitPrice = outcome < 0.38   ? level(-1.0)
                                 : outcome < 0.62 ? level(1.5)
                                 : outcome < 0.75 ? level(2.5)
                                 : outcome < 0.80 ? level(4.0)
                                                  : level((random.unit() * 2 - 1) * 0.8);
        // The sign makes a falling price a gain for a short. A long from 3180 to 3227.7 gives 1.5
        // percent, and a notional of 600 then earns 9.
        const double pnlPct = roundTo(sign * (exitPrice - entryPrice) / entryPrice * 100, 2);
        const double notional = 200 + 100 * random.below(9);
        row.insert(u"exit_price"_s, exitPrice);
        row.insert(u"exit_time"_s, iso(exitOrNull));
        row.insert(u"pnl_pct"_s, pnlPct);
        row.insert(u"pnl"_s, roundTo(notional * sign * (exitPrice - entryPrice) / entryPrice, 2));
    }
    return {entry, row};
}
// What the engine noted at the entry, taken from the row's place so the trades' own random
// stream stays as it was.
void addEngineColumns(QVariantMap &row, int index)
{
    static const QString kEntryTypes[] = {u"multi"_s, u"reversal"_s, u"td9"_s, u"live_signal"_s, u"manual"_s};
    static const QString kRegimes[] = {u"TRENDING"_s, u"RANGING"_s, u"HIGH_VOLATILITY"_s, u"TRENDING"_s};
    // 37 shares no factor with 100, so any 100 consecutive rows take each value from 0 to 99 once:
    // places 1, 2, 3 give 37, 74, 11.
    const int spread = (index * 37) % 100;
    const bool isLong = row.value(u"direction"_s).toString() == u"LONG"_s;
    // The score on the trade's side is always the higher: a long gets bull 55 to 94 against bear
    // 10 to 39, a short bull 15 to 49 against bear 50 to 94.
    const double bull = isLong ? 55 + spread % 40 : 15 + spread % 35;
    const double bear = isLong ? 10 + spread % 30 : 50 + spread % 45;
    const double entry = row.value(u"entry_price"_s).toDouble();
    const double sl = row.value(u"sl"_s).toDouble();
    const double tp = row.value(u"tp"_s).toDouble();
    const double risk = std::abs(entry - sl);
    row.insert(u"entry_type"_s, kEntryTypes[index % std::size(kEntryTypes)]);
    row.insert(u"position_size"_s, roundTo(100.0 + 50.0 * (index % 7), 2));
    row.insert(u"confidence_score"_s, roundTo(40.0 + spread * 0.55, 1));
    // Places 5, 16, 27 and so on have no regime. TRENDING is listed twice to come up twice as
    // often.
    row.insert(u"market_regime"_s, index % 11 == 5 ? QVariant() : QVariant(kRegimes[index % std::size(kRegimes)]));
    row.insert(u"bull_score"_s, bull);
    row.insert(u"bear_score"_s, bear);
    // Reward per unit of risk, about 1.5 because the first target is set at 1.5 risks; null guards
    // the division when rounding leaves no distance to the stop.
    row.insert(u"reward"_s, risk > 0 ? QVariant(roundTo(std::abs(tp - entry) / risk, 2)) : QVariant());
    row.insert(u"strategy_version"_s, QString(u"v3."_s + QString::number(index % 4)));
    row.insert(u"planned_risk"_s, roundTo(risk, 6));
    row.insert(u"entry_context_json"_s,
               QString(u"{\"bull_score\": "_s + QString::number(bull) + u", \"bear_score\": "_s + QString::number(bear)
                       + u", \"source\": \"engine\"}"_s));
}
} // namespace

// Yields 258 to 372 rows: 56 closed in the recent 7 days, 5 to 8 on each of the 38 before, and 12
// open.
std::vector<QVariantMap> strategyTradeRows(const QDateTime &now)
{
    SeedRandom random;
    std::vector<Trade> trades;
    int index = 0;
    for (int day = 0; day < kDays; ++day) {
        const int count = day < kRecentDays ? kClosedPerRecentDay : 5 + random.below(4);
        // One trade per equal slot of the day, so no stretch of the day stays empty.
        const qint64 slot = kDaySeconds / count;
        for (int i = 0; i < count; ++i) {
            // The newest slot's trade closed only minutes ago, so today has one almost always.
            const qint64 intoSlot = day == 0 && i == 0 ? 120 + random.below(300) : qint64(random.unit() * slot);
            // Days count back from `now`, not from midnight. With 8 trades a slot is 10800 s, so
            // day 1, slot 2 ends 108000 to 118799 s ago.
            const QDateTime exit = now.addSecs(-(day * kDaySeconds + i * slot + intoSlot));
            trades.push_back(makeTrade(random, exit, now, index++));
        }
    }
    for (int i = 0; i < kOpenTrades; ++i)
        trades.push_back(makeTrade(random, QDateTime(), now, index++));

    // Ids follow the entries, as an autoincrement would have given them.
    std::stable_sort(trades.begin(), trades.end(), [](const Trade &a, const Trade &b) { return a.entry < b.entry; });
    std::vector<QVariantMap> rows;
    rows.reserve(trades.size());
    for (std::size_t i = 0; i < trades.size(); ++i) {
        // The engine columns read the place in entry order, so they too wait until after the sort.
        trades[i].row.insert(u"id"_s, qint64(i + 1));
        addEngineColumns(trades[i].row, int(i));
        rows.push_back(trades[i].row);
    }
    return rows;
}

} // namespace vantorel::standin
