/*
 * Plans the series a scanner view needs and later builds the view's JSON from them. scannerAsks
 * writes one flat list and scannerViewMembers finds each result by its position alone, so a change
 * to the order or number of asks must be made in both. The first n entries are the coins' readings
 * at the answer timeframe; what follows depends on the view. Both passes work out the timeframes
 * and the trade coins again from the query, so they must be given the same one.
 */
#include "backend/scanner_view_members.h"

#include <algorithm>

#include <QJsonArray>

#include "backend/scanner_follow_through.h"
#include "backend/scanner_readings.h"
#include "backend/scanner_views.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {
namespace {
constexpr qint64 kFiveMinutesMs = 300000;
constexpr int kRotationColumns = 288;
// How far before the window the replay looks for the start of an episode, in candles.
constexpr int kEpisodeLookback = 48;

// The model's timeframes that the answer offers, shortest first.
QStringList offeredTimeframes(const ScannerViewQuery &q)
{
    // Walking the model's list rather than the query's gives a fixed order, and drops any name the
    // model does not know.
    QStringList list;
    for (const QString &timeframe : ScannerReadings::timeframes()) {
        if (q.timeframes.contains(timeframe))
            list.append(timeframe);
    }
    return list;
}

// From which time a series holds at least its latest reading besides the window's.
qint64 latestFrom(const ScannerViewQuery &q, const QString &timeframe)
{
    // A candle that closed less than one length ago opened less than two lengths ago, hence the 2.
    // With one-hour candles and a 30-minute window the start moves back to two hours before nowMs.
    return std::min(q.fromMs, q.nowMs - 2 * ScannerReadings::timeframeMs(timeframe));
}

// The coins with trade outcomes, in the answer's order ("" for every coin), and from when
// their five-minute candles give the prices at the entries.
std::vector<std::pair<QString, qint64>> tradeCoins(const ScannerViewQuery &q, const QString &only)
{
    std::vector<std::pair<QString, qint64>> coins;
    if (!q.trades)
        return coins;
    for (const QString &symbol : q.symbols) {
        if (!only.isEmpty() && symbol != only)
            continue;
        qint64 from = q.fromMs;
        bool any = false;
        for (const QVariantMap &trade : *q.trades) {
            if (isTradeOutcome(trade, symbol, q.fromMs)) {
                any = true;
                // An open trade may have been entered before the window, so the start moves back.
                // An entry at 10:04 needs the candle from 9:55 to 10:00, which two candles back
                // (9:54) covers and one (9:59) would not.
                from = std::min(from, tradeEntryMs(trade) - 2 * kFiveMinutesMs);
            }
        }
        if (any)
            coins.emplace_back(symbol, from);
    }
    return coins;
}

QJsonArray tradeOutcomes(const ScannerViewQuery &q, const QString &only, const QList<ScannerSeries> &results,
                         qsizetype firstCandles)
{
    if (!q.trades)
        return {};
    // The same call as in scannerAsks, so a coin's place in this list is also its place among the
    // candle series from firstCandles on.
    const std::vector<std::pair<QString, qint64>> coins = tradeCoins(q, only);
    const auto priceAt = [&](const QString &symbol, qint64 ms) {
        const auto coin = std::find_if(coins.begin(), coins.end(), [&](const auto &c) { return c.first == symbol; });
        // A trade of a coin outside q.symbols has no series; the 0 makes tradeOutcomesMember keep
        // its seeded prices.
        if (coin == coins.end())
            return 0.0;
        const std::vector<ScannerCandle> &candles = results[firstCandles + (coin - coins.begin())].candles;
        // The last candle closed by then.
        const auto after = std::upper_bound(candles.begin(), candles.end(), ms, [](qint64 t, const ScannerCandle &c) {
            // Compares with the close time, and a candle closing exactly at the entry counts: at
            // 10:05:00 the price is that of the candle opened at 10:00.
            return t < c.openMs + kFiveMinutesMs;
        });
        return after == candles.begin() ? 0.0 : std::prev(after)->close;
    };
    return tradeOutcomesMember(*q.trades, only, q.fromMs, q.zone, priceAt);
}

QJsonObject funnelMembers(const ScannerViewQuery &q, const QList<ScannerSeries> &results)
{
    const qsizetype n = q.symbols.size();
    FunnelTally all;
    QJsonObject bySymbol;
    for (qsizetype i = 0; i < n; ++i) {
        // A coin without readings gets no entry in the map by coin and adds nothing to the total.
        if (results[i].readings.empty())
            continue;
        FunnelTally coin;
        coin.add(results[i].readings, results[n + i].candles);
        all.add(coin);
        bySymbol.insert(q.symbols[i], coin.toJson());
    }
    return QJsonObject{{u"funnel"_s, all.toJson()}, {u"funnel_by_symbol"_s, bySymbol}};
}

QJsonObject replayMembers(const ScannerViewQuery &q, const QList<ScannerSeries> &results)
{
    const qsizetype n = q.symbols.size();
    const ScannerSeries &withLookback = results[n];
    const std::span<const ScannerCandle> fiveMinute = results[n + 1].candles;
    // Rounded down to a five-minute boundary: 10:07 becomes 10:05, the latest moment at which a
    // candle can have closed.
    const qint64 asOfMs = q.nowMs / kFiveMinutesMs * kFiveMinutesMs;
    const FollowThrough followThrough
        = followThroughOf(q.symbol, q.timeframe, withLookback.readings, q.fromMs, fiveMinute, asOfMs);

    const QStringList timeframes = offeredTimeframes(q);
    std::vector<std::pair<QString, std::span<const ScannerReading>>> others;
    for (qsizetype t = 0; t < timeframes.size(); ++t)
        others.emplace_back(timeframes[t], std::span<const ScannerReading>(results[n + 2 + t].readings));
    // The readings before the window served only to find episode starts; the rows begin with the
    // first one that closed after fromMs, and are empty if there is none.
    const auto inWindow = std::find_if(withLookback.readings.begin(), withLookback.readings.end(),
                                       [&q](const ScannerReading &r) { return r.closeMs > q.fromMs; });
    ReplayInputs inputs;
    inputs.symbol = q.symbol;
    inputs.timeframe = q.timeframe;
    // Each coin takes a block of 16 codes, one per timeframe: coin 3 with timeframe 2, both
    // counted from 0, gives 50.
    inputs.seriesCode = int(ScannerReadings::symbols(q.nowMs).indexOf(q.symbol)) * 16
                        + int(ScannerReadings::timeframes().indexOf(q.timeframe));
    inputs.readings = std::span<const ScannerReading>(withLookback.readings)
                          .subspan(std::size_t(inWindow - withLookback.readings.begin()));
    inputs.others = others;
    inputs.followThrough = &followThrough.byReading;
    return QJsonObject{{u"replay"_s, replayMember(inputs, q.zone)},
                       {u"follow_through_episodes"_s, followThrough.episodes},
                       {u"follow_through_summary"_s, followThrough.summary},
                       {u"trade_outcomes"_s, tradeOutcomes(q, q.symbol, results, n + 2 + timeframes.size())}};
}
} // namespace

QList<ScannerSeriesAsk> scannerAsks(const ScannerViewQuery &q)
{
    QList<ScannerSeriesAsk> asks;
    for (const QString &symbol : q.symbols)
        asks.append(ScannerSeriesAsk{symbol, q.timeframe, q.fromMs, false});
    const QStringList timeframes = offeredTimeframes(q);
    if (q.view == u"funnel"_s) {
        for (const QString &symbol : q.symbols)
            asks.append(ScannerSeriesAsk{symbol, u"5m"_s, q.fromMs, true});
    } else if (q.view == u"replay"_s) {
        const qint64 lookback = kEpisodeLookback * ScannerReadings::timeframeMs(q.timeframe);
        asks.append(ScannerSeriesAsk{q.symbol, q.timeframe, q.fromMs - lookback, false});
        asks.append(ScannerSeriesAsk{q.symbol, u"5m"_s, q.fromMs, true});
        // latestFrom, since a long timeframe may have no reading inside a short window and could
        // then never count as agreeing.
        for (const QString &timeframe : timeframes)
            asks.append(ScannerSeriesAsk{q.symbol, timeframe, latestFrom(q, timeframe), false});
        for (const auto &[symbol, from] : tradeCoins(q, q.symbol))
            asks.append(ScannerSeriesAsk{symbol, u"5m"_s, from, true});
    } else if (q.view == u"confluence"_s || q.view == u"outcomes"_s) {
        const bool outcomes = q.view == u"outcomes"_s;
        // Coin by coin, then timeframe by timeframe, which is the order the index in
        // scannerViewMembers assumes. Confluence needs a latest reading even from before the
        // window; outcomes measures the window's events alone.
        for (const QString &symbol : q.symbols) {
            for (const QString &timeframe : timeframes)
                asks.append(ScannerSeriesAsk{symbol, timeframe, outcomes ? q.fromMs : latestFrom(q, timeframe),
                                             outcomes});
        }
        if (outcomes) {
            for (const auto &[symbol, from] : tradeCoins(q, QString()))
                asks.append(ScannerSeriesAsk{symbol, u"5m"_s, from, true});
        }
    }
    return asks;
}

QJsonObject scannerViewMembers(const ScannerViewQuery &q, const QList<ScannerSeries> &results)
{
    const qsizetype n = q.symbols.size();
    if (q.view == u"rotation"_s) {
        std::vector<CoinReadings> coins;
        for (qsizetype i = 0; i < n; ++i)
            coins.push_back(CoinReadings{q.symbols[i], results[i].readings});
        return QJsonObject{{u"rotation"_s, rotationMember(coins, q.zone, kRotationColumns)}};
    }
    if (q.view == u"funnel"_s)
        return funnelMembers(q, results);
    if (q.view == u"replay"_s)
        return replayMembers(q, results);
    if (q.view == u"confluence"_s || q.view == u"outcomes"_s) {
        const QStringList timeframes = offeredTimeframes(q);
        QJsonArray rows;
        for (qsizetype s = 0; s < n; ++s) {
            for (qsizetype t = 0; t < timeframes.size(); ++t) {
                // With 3 coins and 4 timeframes, the second coin's third timeframe is at 3 + 1 * 4
                // + 2 = 9.
                const ScannerSeries &series = results[n + s * timeframes.size() + t];
                if (q.view == u"outcomes"_s) {
                    appendOutcomeRows(rows, q.symbols[s], timeframes[t], series.readings, series.candles);
                } else if (const QJsonObject row
                           = confluenceRow(q.symbols[s], timeframes[t], series.readings, q.fromMs, q.zone);
                           !row.isEmpty()) {
                    rows.append(row);
                }
            }
        }
        if (q.view == u"confluence"_s)
            return QJsonObject{{u"confluence"_s, rows}};
        return QJsonObject{{u"outcome_analytics"_s, rows},
                           {u"trade_outcomes"_s, tradeOutcomes(q, QString(), results, n + n * timeframes.size())}};
    }
    return {};
}

} // namespace vantorel::standin
