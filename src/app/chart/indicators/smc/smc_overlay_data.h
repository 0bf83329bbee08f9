#pragma once

#include <optional>
#include <vector>

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include "chart/indicators/candle_columns.h"

namespace vantorel {

// SMC numbers arrive as JSON numbers or numeric text; anything else is absent.
std::optional<qint64> readSmcInt(const QJsonValue &value);
std::optional<double> readSmcReal(const QJsonValue &value);

// The largest index whose open time is at most t; none without t, without times or before the
// first. Times ascend; a time after the last maps to the last index.
std::optional<int> candleIndexAtOrBefore(const std::vector<qint64> &openTimes, std::optional<qint64> t);

// One drawable setup of the overlay, its times already turned into candle indices.
struct SmcSetupPlacement
{
    bool isLong = false;
    // "PENDING" when the backend sent none.
    QString status;
    int signal = 0;
    int end = 0;
    double limit = 0;
    double stop = 0;
    double target = 0;
    std::optional<double> exitPrice;
    std::optional<int> orderBlock;
    std::optional<int> gap;
    std::optional<double> gapLow;
    std::optional<double> gapHigh;
    std::optional<int> breakSwing;
    std::optional<double> breakLevel;
    std::optional<int> sweep;
    std::optional<double> sweepPrice;
};

// None when the signal time (or its candle), the limit, the stop or the target is absent. An open
// setup ends at the last candle.
std::optional<SmcSetupPlacement> placeSmcSetup(const QJsonObject &setup, const std::vector<qint64> &openTimes);

// Each candle's open time as an integer, 0 when its row's did not parse.
std::vector<qint64> smcCandleTimes(const CandleColumns &candles);

// The load key of an overlay request: symbol, timeframe, first open, end of the last candle and
// the wall-clock minute, joined by "|"; none without a symbol, a timeframe or a positive spacing.
struct SmcOverlayWindow
{
    qint64 startMs = 0;
    qint64 endMs = 0;
    QString key;
};
std::optional<SmcOverlayWindow> smcOverlayWindow(const QString &symbol, const QString &timeframe,
                                                 const std::vector<qint64> &openTimes, qint64 nowMs);

// The setups of a stored overlay when its "_for" tag is symbol|timeframe; object entries only.
QList<QJsonObject> smcSetupsFor(const std::optional<QJsonObject> &overlay, const QString &symbol,
                                const QString &timeframe);

// What the badge shows, from whatever overlay is stored.
enum class SmcBadgeTone { Neutral, Tested, NotTested };
struct SmcBadgeState
{
    enum class Text { Unsupported, Plain, Tested, NotTested };
    Text text = Text::Plain;
    SmcBadgeTone tone = SmcBadgeTone::Neutral;
    bool operator==(const SmcBadgeState &) const = default;
};
SmcBadgeState smcBadgeState(const std::optional<QJsonObject> &overlay);

} // namespace vantorel
