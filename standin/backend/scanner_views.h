#pragma once

#include <functional>
#include <span>
#include <unordered_map>
#include <vector>

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QVariantMap>

class QTimeZone;

namespace vantorel::standin {

struct ScannerCandle;
struct ScannerReading;

// One coin's readings at one timeframe, oldest first.
struct CoinReadings
{
    QString symbol;
    std::span<const ScannerReading> readings;
};

// The members of the Scanner Intelligence answer that its views read, each a pure function of
// the readings (and candles) given.

// "rotation": every coin's readings as cells {"symbol", "timestamp", "direction", "confidence",
// "event_count", "last_price", "support_level", "resistance_level"}, coin by coin. Above
// maxColumns distinct times, that many are taken evenly (the first and the last among them); a
// cell's "event_count" counts the breakout events (BREAKOUT, CONFIRMED, FAILED) of its coin since
// the column before.
QJsonArray rotationMember(std::span<const CoinReadings> coins, const QTimeZone &zone, int maxColumns = 288);

// The counts of one funnel map: events by stage and side, and the move 15, 30 and 60 minutes
// after each BREAKOUT reading measured on the coin's closed five-minute candles.
class FunnelTally final
{
public:
    static constexpr int kAfterMinutes[] = {15, 30, 60};

    void add(std::span<const ScannerReading> readings, std::span<const ScannerCandle> fiveMinute);
    void add(const FunnelTally &other);
    // {"early_long_count", "early_short_count", ..., "failed_short_count", "follow_through_15m":
    // {"sample_size", "success_rate" (% of moves above 0, 1 decimal), "average_return_pct"
    // (2 decimals)}, "follow_through_30m", "follow_through_60m"}; without samples only the size.
    QJsonObject toJson() const;

private:
    int m_counts[10] = {};
    std::vector<double> m_returns[std::size(kAfterMinutes)];
};

// One "confluence" row of a coin and timeframe: {"symbol", "timeframe", "direction" and
// "confidence" of the latest reading, "early_warning" and "breakout" counted over the readings
// that closed after windowFromMs, "last_observed_at"}; empty without readings.
QJsonObject confluenceRow(const QString &symbol, const QString &timeframe, std::span<const ScannerReading> readings,
                          qint64 windowFromMs, const QTimeZone &zone);

// The "outcome_analytics" rows of a coin and timeframe, one per event type (EARLY_WARNING,
// BREAKOUT, CONFIRMED, FAILED) and direction with samples: each event of the window measured over
// the kOutcomeCandles candles after it, in its direction: {"symbol", "timeframe", "event_type",
// "direction", "sample_size", "success_rate" (%), "average_return_pct",
// "maximum_favorable_excursion_pct", "maximum_adverse_excursion_pct" (0 or below)}.
constexpr int kOutcomeCandles = 6;
void appendOutcomeRows(QJsonArray &rows, const QString &symbol, const QString &timeframe,
                       std::span<const ScannerReading> readings, std::span<const ScannerCandle> candles);

// The "replay" rows of one coin: its readings with the keys the replay reads. `others` are the
// coin's readings at each timeframe, for "contributing_timeframes" (those whose latest reading by
// then has the row's direction); `followThrough` gives the "follow_through" of confirmed rows by
// close time. `seriesCode` makes the record ids of this coin and timeframe.
struct ReplayInputs
{
    QString symbol;
    QString timeframe;
    int seriesCode = 0;
    std::span<const ScannerReading> readings;
    std::span<const std::pair<QString, std::span<const ScannerReading>>> others;
    const std::unordered_map<qint64, QJsonObject> *followThrough = nullptr;
};
QJsonArray replayMember(const ReplayInputs &inputs, const QTimeZone &zone);

// "trade_outcomes": the strategy trades (strategyTradeRows) of the coin (every coin for an empty
// one) entered after fromMs, and every open one, oldest entry first, times in the zone. The
// seeded prices follow their own walk, so each trade's prices are moved by one factor to the
// market's price at its entry (`priceAt`: the price of a coin in exchange form at a time, 0 when
// unknown, which keeps the seeded prices); returns in percent and PnL stay as seeded.
using PriceAt = std::function<double(const QString &exchangeSymbol, qint64 ms)>;
bool isTradeOutcome(const QVariantMap &trade, const QString &symbol, qint64 fromMs);
qint64 tradeEntryMs(const QVariantMap &trade);
QJsonArray tradeOutcomesMember(const std::vector<QVariantMap> &trades, const QString &symbol, qint64 fromMs,
                               const QTimeZone &zone, const PriceAt &priceAt);

} // namespace vantorel::standin
