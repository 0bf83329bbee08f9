/*
 * Turns scanner readings, candles and strategy trades into the JSON pieces of the scanner views.
 * Each function works on its arguments alone; the only state kept between calls is in FunnelTally,
 * which is filled by add and then read by toJson. Readings and candles must come oldest first,
 * since the code finds candles by binary search, takes the last reading as the latest and moves
 * cursors forward only. Events are measured in their own direction, so a falling price is a gain
 * for a short.
 */
#include "backend/scanner_views.h"

#include <algorithm>
#include <numeric>
#include <set>

#include <QDateTime>
#include <QTimeZone>

#include "backend/scanner_readings.h"
#include "backend/scanner_values.h"
#include "backend/symbol_forms.h"
#include "market/market_symbols.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {
namespace {
constexpr qint64 kMinuteMs = 60000;
constexpr qint64 kFiveMinutesMs = 300000;
constexpr int kPriceDecimals = 8;
// One reading in this many has no record id: the history keeps most readings, not all.
constexpr qint64 kRecordGap = 13;

double price(double value)
{
    return roundedTo(value, kPriceDecimals);
}

// The close of the five-minute candle that closes at closeMs, if there is one.
const ScannerCandle *fiveMinuteClosingAt(std::span<const ScannerCandle> candles, qint64 closeMs)
{
    const qint64 open = closeMs - kFiveMinutesMs;
    // Only an exact match counts: with a gap in the candles the answer is null rather than a
    // neighbour, so no move is measured over the wrong span.
    const auto it = std::lower_bound(candles.begin(), candles.end(), open,
                                     [](const ScannerCandle &c, qint64 ms) { return c.openMs < ms; });
    return it != candles.end() && it->openMs == open ? &*it : nullptr;
}

double mean(const std::vector<double> &values)
{
    return values.empty() ? 0 : std::accumulate(values.begin(), values.end(), 0.0) / double(values.size());
}

double successRate(const std::vector<double> &returns)
{
    // A return of exactly 0 is no success: of 1, 0 and -1 one counts, which gives 33.3 %.
    const auto up = std::count_if(returns.begin(), returns.end(), [](double r) { return r > 0; });
    return returns.empty() ? 0 : 100.0 * double(up) / double(returns.size());
}
} // namespace

QJsonArray rotationMember(std::span<const CoinReadings> coins, const QTimeZone &zone, int maxColumns)
{
    // Times are gathered over all coins, so that the cells of every coin share the same columns.
    std::set<qint64> times;
    for (const CoinReadings &coin : coins) {
        for (const ScannerReading &r : coin.readings)
            times.insert(r.closeMs);
    }
    std::vector<qint64> all(times.begin(), times.end());
    std::set<qint64> columns;
    // Below 2 columns the even spacing would divide by maxColumns - 1, which is 0 for one column,
    // so every time is kept.
    if (qsizetype(all.size()) <= maxColumns || maxColumns < 2) {
        columns.insert(all.begin(), all.end());
    } else {
        const std::size_t last = all.size() - 1;
        // Spreads the indices from 0 to last, rounding to the nearest: 10 times in 4 columns give
        // 0, 3, 6 and 9. There are more times than columns here, so steps are longer than 1 and no
        // index repeats.
        for (int j = 0; j < maxColumns; ++j)
            columns.insert(all[std::size_t((std::size_t(j) * last + std::size_t(maxColumns - 1) / 2)
                                           / std::size_t(maxColumns - 1))]);
    }
    QJsonArray cells;
    for (const CoinReadings &coin : coins) {
        int events = 0;
        for (const ScannerReading &r : coin.readings) {
            // Counted before the column check, so events of readings left out carry over into the
            // coin's next cell: a skipped BREAKOUT and a kept CONFIRMED give 2.
            events += isBreakoutEvent(r) ? 1 : 0;
            if (!columns.contains(r.closeMs))
                continue;
            cells.append(QJsonObject{{u"symbol"_s, coin.symbol},
                                     {u"timestamp"_s, scannerTimeText(r.closeMs, zone)},
                                     {u"direction"_s, r.direction},
                                     {u"confidence"_s, roundedTo(r.confidence, 1)},
                                     {u"event_count"_s, events},
                                     {u"last_price"_s, price(r.close)},
                                     {u"support_level"_s, price(r.support)},
                                     {u"resistance_level"_s, price(r.resistance)}});
            events = 0;
        }
    }
    return cells;
}

void FunnelTally::add(std::span<const ScannerReading> readings, std::span<const ScannerCandle> fiveMinute)
{
    static const QString kStages[] = {u"WATCH"_s, u"BREAKOUT"_s, u"CONFIRMED"_s, u"FAILED"_s};
    for (const ScannerReading &r : readings) {
        // Early warnings are counted apart from the stage, so one reading can raise two counters.
        if (const int side = sideOf(r.earlyWarningDirection))
            ++m_counts[side > 0 ? 0 : 1];
        const int side = sideOf(r.breakoutDirection);
        const auto stage = std::find(std::begin(kStages), std::end(kStages), r.status);
        if (side == 0 || stage == std::end(kStages))
            continue;
        // Pairs of long and short follow each other, with the early warnings at 0 and 1: a
        // CONFIRMED short goes to 2 + 2 * 2 + 1 = 7. The order of kStages must match the keys
        // after "early" in toJson, which reads the same slots.
        ++m_counts[2 + 2 * (stage - std::begin(kStages)) + (side > 0 ? 0 : 1)];
        // The close is the divisor below, so a reading without a positive one is counted but not
        // measured.
        if (r.status != u"BREAKOUT"_s || r.close <= 0)
            continue;
        for (std::size_t n = 0; n < std::size(kAfterMinutes); ++n) {
            // A candle not there yet, as after a recent breakout, adds no sample, so the sample
            // sizes of the three spans can differ. For a short, 100 falling to 98 gives +2.
            if (const ScannerCandle *later = fiveMinuteClosingAt(fiveMinute, r.closeMs + kAfterMinutes[n] * kMinuteMs))
                m_returns[n].push_back(side * (later->close - r.close) / r.close * 100);
        }
    }
}

void FunnelTally::add(const FunnelTally &other)
{
    for (std::size_t i = 0; i < std::size(m_counts); ++i)
        m_counts[i] += other.m_counts[i];
    // The single returns are joined, not the averages, so each event weighs the same in the total
    // whichever coin it came from.
    for (std::size_t n = 0; n < std::size(kAfterMinutes); ++n)
        m_returns[n].insert(m_returns[n].end(), other.m_returns[n].begin(), other.m_returns[n].end());
}

QJsonObject FunnelTally::toJson() const
{
    static const QString kKeys[] = {u"early"_s, u"watch"_s, u"breakout"_s, u"confirmed"_s, u"failed"_s};
    QJsonObject funnel;
    for (std::size_t s = 0; s < std::size(kKeys); ++s) {
        funnel.insert(kKeys[s] + u"_long_count"_s, m_counts[2 * s]);
        funnel.insert(kKeys[s] + u"_short_count"_s, m_counts[2 * s + 1]);
    }
    for (std::size_t n = 0; n < std::size(kAfterMinutes); ++n) {
        const std::vector<double> &returns = m_returns[n];
        QJsonObject after{{u"sample_size"_s, qint64(returns.size())}};
        if (!returns.empty()) {
            after.insert(u"success_rate"_s, roundedTo(successRate(returns), 1));
            after.insert(u"average_return_pct"_s, roundedTo(mean(returns), 2));
        }
        funnel.insert(u"follow_through_"_s + QString::number(kAfterMinutes[n]) + u'm', after);
    }
    return funnel;
}

QJsonObject confluenceRow(const QString &symbol, const QString &timeframe, std::span<const ScannerReading> readings,
                          qint64 windowFromMs, const QTimeZone &zone)
{
    if (readings.empty())
        return {};
    int early = 0;
    int breakouts = 0;
    for (const ScannerReading &r : readings) {
        // The caller may pass older readings so that there is a latest one; those can set the
        // direction but are not counted. A close exactly at windowFromMs is outside.
        if (r.closeMs <= windowFromMs)
            continue;
        early += r.earlyWarningDirection.isEmpty() ? 0 : 1;
        breakouts += r.status == u"BREAKOUT"_s ? 1 : 0;
    }
    const ScannerReading &latest = readings.back();
    return QJsonObject{{u"symbol"_s, symbol},
                       {u"timeframe"_s, timeframe},
                       {u"direction"_s, latest.direction},
                       {u"confidence"_s, roundedTo(latest.confidence, 1)},
                       {u"early_warning"_s, early},
                       {u"breakout"_s, breakouts},
                       {u"last_observed_at"_s, scannerTimeText(latest.closeMs, zone)}};
}

void appendOutcomeRows(QJsonArray &rows, const QString &symbol, const QString &timeframe,
                       std::span<const ScannerReading> readings, std::span<const ScannerCandle> candles)
{
    static const QString kTypes[] = {u"EARLY_WARNING"_s, u"BREAKOUT"_s, u"CONFIRMED"_s, u"FAILED"_s};
    struct Samples
    {
        std::vector<double> returns;
        std::vector<double> favourable;
        std::vector<double> adverse;
    };
    Samples samples[std::size(kTypes)][2];
    for (const ScannerReading &r : readings) {
        const auto at = std::lower_bound(candles.begin(), candles.end(), r.openMs,
                                         [](const ScannerCandle &c, qint64 ms) { return c.openMs < ms; });
        // The reading's own candle must be there with all kOutcomeCandles after it: at index 10
        // the span needs at least 17 candles. Events too recent for that are left out rather than
        // measured over a shorter stretch.
        if (at == candles.end() || at->openMs != r.openMs || candles.end() - at <= kOutcomeCandles || r.close <= 0)
            continue;
        const auto measure = [&](std::size_t type, int side) {
            if (side == 0)
                return;
            Samples &s = samples[type][side > 0 ? 0 : 1];
            // Both start at 0, so the favourable move is never below 0 and the adverse one never
            // above. From 100 with a high of 104 and a low of 97, a long gets 4 and -3, a short 3
            // and -4.
            double best = 0;
            double worst = 0;
            for (auto c = at + 1; c <= at + kOutcomeCandles; ++c) {
                best = std::max(best, side > 0 ? c->high - r.close : r.close - c->low);
                worst = std::min(worst, side > 0 ? c->low - r.close : r.close - c->high);
            }
            s.returns.push_back(side * ((at + kOutcomeCandles)->close - r.close) / r.close * 100);
            s.favourable.push_back(best / r.close * 100);
            s.adverse.push_back(worst / r.close * 100);
        };
        if (!r.earlyWarningDirection.isEmpty())
            measure(0, sideOf(r.earlyWarningDirection));
        // The search skips kTypes[0], as early warnings come from their own field above; a status
        // such as WATCH is not found and gives no sample.
        const auto type = std::find(std::begin(kTypes) + 1, std::end(kTypes), r.status);
        if (type != std::end(kTypes))
            measure(std::size_t(type - std::begin(kTypes)), sideOf(r.breakoutDirection));
    }
    for (std::size_t t = 0; t < std::size(kTypes); ++t) {
        for (int slot = 0; slot < 2; ++slot) {
            const Samples &s = samples[t][slot];
            if (s.returns.empty())
                continue;
            rows.append(QJsonObject{{u"symbol"_s, symbol},
                                    {u"timeframe"_s, timeframe},
                                    {u"event_type"_s, kTypes[t]},
                                    {u"direction"_s, slot == 0 ? u"LONG"_s : u"SHORT"_s},
                                    {u"sample_size"_s, qint64(s.returns.size())},
                                    {u"success_rate"_s, roundedTo(successRate(s.returns), 1)},
                                    {u"average_return_pct"_s, roundedTo(mean(s.returns), 2)},
                                    {u"maximum_favorable_excursion_pct"_s, roundedTo(mean(s.favourable), 2)},
                                    {u"maximum_adverse_excursion_pct"_s, roundedTo(mean(s.adverse), 2)}});
        }
    }
}

QJsonArray replayMember(const ReplayInputs &in, const QTimeZone &zone)
{
    const qint64 step = ScannerReadings::timeframeMs(in.timeframe);
    std::vector<std::size_t> next(in.others.size(), 0); // per timeframe: the first reading not yet closed
    QJsonArray rows;
    for (const ScannerReading &r : in.readings) {
        QJsonObject row{{u"symbol"_s, in.symbol},
                        {u"timeframe"_s, in.timeframe},
                        {u"timestamp"_s, scannerTimeText(r.closeMs, zone)},
                        {u"direction"_s, r.direction},
                        {u"price"_s, price(r.close)},
                        {u"confidence_score"_s, roundedTo(r.confidence, 1)},
                        {u"support_level"_s, price(r.support)},
                        {u"resistance_level"_s, price(r.resistance)},
                        {u"ema_tag"_s, r.emaTag},
                        {u"macd_tag"_s, r.macdTag},
                        {u"rsi_tag"_s, r.rsiTag},
                        {u"kdj_tag"_s, r.kdjTag},
                        {u"bbi_tag"_s, r.bbiTag}};
        // The candle's running number decides: 5, 18 and 31 get no id. The id joins the opening
        // minute and the series code, so minute 1000 with code 50 gives 10000050; ids stay
        // distinct as long as codes are from 0 to 9999.
        if (step > 0 && (r.openMs / step) % kRecordGap != 5)
            row.insert(u"id"_s, (r.openMs / kMinuteMs) * 10000 + in.seriesCode);
        if (!r.earlyWarningDirection.isEmpty())
            row.insert(u"early_warning_direction"_s, r.earlyWarningDirection);
        if (!r.status.isEmpty()) {
            row.insert(u"breakout_status"_s, r.status);
            row.insert(u"breakout_direction"_s, r.breakoutDirection);
            row.insert(u"breakout_level"_s, price(r.breakoutLevel));
            if (!r.breakoutReason.isEmpty())
                row.insert(u"breakout_reason"_s, r.breakoutReason);
        }
        if (isBreakoutEvent(r)) {
            row.insert(u"breakout_volume_ratio"_s, roundedTo(r.volumeRatio, 2));
            row.insert(u"breakout_atr_ratio"_s, roundedTo(r.atrRatio, 2));
        }
        // A NEUTRAL row has no such key, and the cursors stay behind; the loop catches up at the
        // next directed row.
        if (r.direction != u"NEUTRAL"_s) {
            QJsonArray agreeing;
            for (std::size_t t = 0; t < in.others.size(); ++t) {
                const std::span<const ScannerReading> other = in.others[t].second;
                // Each cursor only moves forward, which is why in.readings must be oldest first. A
                // reading closing at the same moment already counts, so the row's own timeframe
                // can be among the agreeing ones.
                while (next[t] < other.size() && other[next[t]].closeMs <= r.closeMs)
                    ++next[t];
                if (next[t] > 0 && other[next[t] - 1].direction == r.direction)
                    agreeing.append(in.others[t].first);
            }
            row.insert(u"contributing_timeframes"_s, agreeing);
        }
        if (in.followThrough) {
            if (const auto it = in.followThrough->find(r.closeMs); it != in.followThrough->end())
                row.insert(u"follow_through"_s, it->second);
        }
        rows.append(row);
    }
    return rows;
}

bool isTradeOutcome(const QVariantMap &trade, const QString &symbol, qint64 fromMs)
{
    // Trades may carry another form of the symbol, so it is converted before it is compared.
    if (!symbol.isEmpty() && exchangeSymbolOf(trade.value(u"symbol"_s).toString()) != symbol)
        return false;
    // An open trade passes however old its entry is. tradeCoins uses this same test, so the
    // candles asked for match the trades shown.
    return trade.value(u"status"_s).toString() == u"open"_s || tradeEntryMs(trade) > fromMs;
}

qint64 tradeEntryMs(const QVariantMap &trade)
{
    // Qt reads a text without an offset as local time.
    return QDateTime::fromString(trade.value(u"entry_time"_s).toString(), Qt::ISODate).toMSecsSinceEpoch();
}

QJsonArray tradeOutcomesMember(const std::vector<QVariantMap> &trades, const QString &symbol, qint64 fromMs,
                               const QTimeZone &zone, const PriceAt &priceAt)
{
    const auto timeOf = [&zone](const QVariant &iso) {
        const QDateTime time = QDateTime::fromString(iso.toString(), Qt::ISODate);
        // A missing or unreadable time becomes a JSON null instead of a made-up moment.
        return time.isValid() ? QJsonValue(scannerTimeText(time.toMSecsSinceEpoch(), zone)) : QJsonValue();
    };
    QJsonArray rows;
    for (const QVariantMap &trade : trades) {
        if (!isTradeOutcome(trade, symbol, fromMs))
            continue;
        const QString tradeSymbol = trade.value(u"symbol"_s).toString();
        const QString coin = exchangeSymbolOf(tradeSymbol);
        const double seededEntry = trade.value(u"entry_price"_s).toDouble();
        const double marketEntry = priceAt ? priceAt(coin, tradeEntryMs(trade)) : 0;
        // One factor for the whole trade keeps the distances in percent: an entry of 100 with sl
        // 95, moved to a market price of 200, gets sl 190. Without a usable price on either side
        // it stays 1.
        const double factor = marketEntry > 0 && seededEntry > 0 ? marketEntry / seededEntry : 1;
        const MarketSymbolSpec *spec = findMarketSymbol(coin);
        const int decimals = spec ? spec->priceDecimals : kPriceDecimals;
        const auto moved = [&](const QString &key) { return roundedTo(trade.value(key).toDouble() * factor, decimals); };
        const bool open = trade.value(u"status"_s).toString() == u"open"_s;
        QJsonObject row{{u"id"_s, trade.value(u"id"_s).toLongLong()},
                        {u"symbol"_s, tradeSymbol},
                        {u"timeframe"_s, trade.value(u"timeframe"_s).toString()},
                        {u"strategy"_s, trade.value(u"strategy"_s).toString()},
                        {u"direction"_s, trade.value(u"direction"_s).toString()},
                        {u"status"_s, open ? u"OPEN"_s : u"CLOSED"_s},
                        {u"entry_time"_s, timeOf(trade.value(u"entry_time"_s))},
                        {u"entry_price"_s, moved(u"entry_price"_s)},
                        {u"sl"_s, moved(u"sl"_s)},
                        {u"tp"_s, moved(u"tp"_s)}};
        if (!open) {
            // The reason is worked out from the seeded numbers, before moving and rounding, as the
            // tests need exact equality. The order matters: an exit equal to both sl and a target
            // counts as SL_HIT, and a trailing stop is named only when no fixed level matches.
            const double exit = trade.value(u"exit_price"_s).toDouble();
            QString reason = u"MANUAL"_s;
            if (exit == trade.value(u"sl"_s).toDouble())
                reason = u"SL_HIT"_s;
            else if (exit == trade.value(u"tp"_s).toDouble() || exit == trade.value(u"tp2"_s).toDouble()
                     || exit == trade.value(u"tp3"_s).toDouble())
                reason = u"TP_HIT"_s;
            else if (trade.value(u"trailing_sl"_s).isValid())
                reason = u"TRAILING_SL_HIT"_s;
            row.insert(u"exit_time"_s, timeOf(trade.value(u"exit_time"_s)));
            row.insert(u"exit_price"_s, moved(u"exit_price"_s));
            row.insert(u"exit_reason"_s, reason);
            row.insert(u"pnl"_s, trade.value(u"pnl"_s).toDouble());
            row.insert(u"pnl_pct"_s, trade.value(u"pnl_pct"_s).toDouble());
        }
        rows.append(row);
    }
    return rows;
}

} // namespace vantorel::standin
