#pragma once

#include <span>
#include <unordered_map>

#include <QJsonObject>
#include <QString>

namespace vantorel::standin {

struct ScannerCandle;
struct ScannerReading;

// What the price did after the first confirmation of each distinct confirmed breakout, measured
// on closed five-minute candles against barriers at +1 and -1 ATR (the answer timeframe's ATR14,
// frozen at the first confirmation) in the signal's direction, over 30, 60 and 240 minutes.
struct FollowThrough
{
    static constexpr int kWindowMinutes[] = {30, 60, 240};
    // A summary entry with fewer eligible episodes is marked as a small sample.
    static constexpr int kSmallSample = 10;

    QJsonObject episodes; // by episode id: the measured episodes that started in the window
    QJsonObject summary;  // {"as_of_ms", "episodes", "windows": one per direction and window}
    // The "follow_through" of each confirmed reading in the window, by its close time.
    std::unordered_map<qint64, QJsonObject> byReading;
};

// One window of an episode: {"minutes", "status", "mature", "observed_until_ms",
// "first_touch_at_ms", "directional_return_pct", "mfe_atr", "mae_atr", "level_reclaimed_at_ms"}
// (the times only when there is one). Status: CONTINUED or REVERSED for the barrier touched
// first, AMBIGUOUS for both in one candle, UNRESOLVED for neither; PENDING while the window runs
// past asOfMs (the close of the last closed candle), DATA_GAP for a missing candle, NO_REFERENCE
// without a price or ATR. `side` is +1 for LONG and -1 for SHORT; `fiveMinute` is in time order.
QJsonObject measureFollowThroughWindow(int minutes, int side, double reference, double atr, double level,
                                       qint64 confirmedMs, std::span<const ScannerCandle> fiveMinute, qint64 asOfMs);

// The episodes of one coin's readings at one timeframe. `readings` may start before windowFromMs:
// an episode lasts while the closes stay beyond its breakout level, and a later confirmation in the
// same direction meanwhile belongs to it; one that started before the window is LEFT_CENSORED.
// When the window holds two episodes or more and none started before it, the first one counts as
// of unknown origin (LEFT_CENSORED too), so that every replay shows that case.
FollowThrough followThroughOf(const QString &symbol, const QString &timeframe,
                              std::span<const ScannerReading> readings, qint64 windowFromMs,
                              std::span<const ScannerCandle> fiveMinute, qint64 asOfMs);

} // namespace vantorel::standin
