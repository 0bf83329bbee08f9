/*
 * Turns the loosely typed JSON of a stored SMC overlay into plain values that drawing code can
 * use. Two tolerant readers take numbers out of JSON, a binary search maps times to candle
 * indices, and placeSmcSetup combines both into one placement per setup. Around that, smcSetupsFor
 * picks the setups that belong to a symbol and timeframe, smcOverlayWindow derives the range and
 * key of a load, and smcBadgeState reduces the overlay to a badge. The functions share no state,
 * but the index search relies on ascending open times and does not check for it.
 */
#include "chart/indicators/smc/smc_overlay_data.h"

#include <cmath>

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace vantorel {

// A JSON number loses its fraction toward zero, so 12.9 reads as 12, while the text "12.9" is
// absent because toLongLong takes whole numbers only. Spaces around the text are ignored.
std::optional<qint64> readSmcInt(const QJsonValue &value)
{
    if (value.isDouble()) {
        const double v = value.toDouble();
        if (!std::isfinite(v))
            return std::nullopt;
        return static_cast<qint64>(v);
    }
    if (value.isString()) {
        bool ok = false;
        const qint64 v = value.toString().trimmed().toLongLong(&ok);
        if (ok)
            return v;
    }
    return std::nullopt;
}

std::optional<double> readSmcReal(const QJsonValue &value)
{
    if (value.isDouble())
        return std::isfinite(value.toDouble()) ? std::optional(value.toDouble()) : std::nullopt;
    if (value.isString()) {
        bool ok = false;
        const double v = value.toString().trimmed().toDouble(&ok);
        if (ok && std::isfinite(v))
            return v;
    }
    return std::nullopt;
}

std::optional<int> candleIndexAtOrBefore(const std::vector<qint64> &openTimes, std::optional<qint64> t)
{
    // With these cases gone, index 0 satisfies the condition, so the search below needs no "not
    // found" result.
    if (!t || openTimes.empty() || *t < openTimes.front())
        return std::nullopt;
    int low = 0;
    int high = static_cast<int>(openTimes.size()) - 1;
    while (low < high) {
        // Rounding up keeps the loop moving: with low 0 and high 1, rounding down would give mid 0
        // and low = mid would repeat forever. For opens 100, 200, 300, 400 and t = 250, mid 2 is
        // too late, so high becomes 1; then mid 1 fits, low becomes 1 and the result is 1.
        const int mid = (low + high + 1) / 2;
        if (openTimes[static_cast<std::size_t>(mid)] <= *t)
            low = mid;
        else
            high = mid - 1;
    }
    return low;
}

std::optional<SmcSetupPlacement> placeSmcSetup(const QJsonObject &setup, const std::vector<qint64> &openTimes)
{
    const std::optional<int> signal = candleIndexAtOrBefore(openTimes, readSmcInt(setup.value(u"signal_time_ms"_s)));
    const std::optional<double> limit = readSmcReal(setup.value(u"limit"_s));
    const std::optional<double> stop = readSmcReal(setup.value(u"stop"_s));
    const std::optional<double> target = readSmcReal(setup.value(u"target"_s));
    // These four carry the entry, stop and target lines, so a setup without one of them is dropped
    // whole. The fields read further down are optional and stay empty on their own.
    if (!signal || !limit || !stop || !target)
        return std::nullopt;
    SmcSetupPlacement p;
    p.isLong = setup.value(u"direction"_s).toString() == u"LONG"_s;
    const QJsonValue status = setup.value(u"status"_s);
    p.status = status.isString() ? status.toString() : u"PENDING"_s;
    p.signal = *signal;
    p.limit = *limit;
    p.stop = *stop;
    p.target = *target;
    p.exitPrice = readSmcReal(setup.value(u"exit_price"_s));
    // The end is the exit time if there is one, else the expiry time, but only for an EXPIRED
    // setup; a pending setup's expiry does not shorten it.
    std::optional<qint64> endTime = readSmcInt(setup.value(u"exit_time_ms"_s));
    if (!endTime && p.status == u"EXPIRED"_s)
        endTime = readSmcInt(setup.value(u"expires_time_ms"_s));
    // The signal was found, so openTimes is not empty and size - 1 is a valid index.
    p.end = candleIndexAtOrBefore(openTimes, endTime).value_or(static_cast<int>(openTimes.size()) - 1);
    const auto indexOf = [&](const QString &key) { return candleIndexAtOrBefore(openTimes, readSmcInt(setup.value(key))); };
    p.orderBlock = indexOf(u"order_block_time_ms"_s);
    p.gap = indexOf(u"gap_time_ms"_s);
    p.gapLow = readSmcReal(setup.value(u"gap_low"_s));
    p.gapHigh = readSmcReal(setup.value(u"gap_high"_s));
    p.breakSwing = indexOf(u"break_swing_time_ms"_s);
    p.breakLevel = readSmcReal(setup.value(u"break_level"_s));
    p.sweep = indexOf(u"sweep_time_ms"_s);
    p.sweepPrice = readSmcReal(setup.value(u"sweep_price"_s));
    return p;
}

std::vector<qint64> smcCandleTimes(const CandleColumns &candles)
{
    // The open times are whole numbers already (0 where unreadable).
    return std::vector<qint64>(candles.openTime.begin(), candles.openTime.end());
}

std::optional<SmcOverlayWindow> smcOverlayWindow(const QString &symbol, const QString &timeframe,
                                                 const std::vector<qint64> &openTimes, qint64 nowMs)
{
    // The spacing of the last two candles stands for the length of the last one: opens 0, 60000
    // and 120000 give an end of 180000. Fewer than two candles give 0, which the next check
    // refuses.
    const qint64 interval = openTimes.size() < 2 ? 0 : openTimes.back() - openTimes[openTimes.size() - 2];
    if (symbol.isEmpty() || timeframe.isEmpty() || interval <= 0)
        return std::nullopt;
    SmcOverlayWindow w;
    w.startMs = openTimes.front();
    w.endMs = openTimes.back() + interval;
    // Whole minutes keep the key equal for calls within the same minute and change it in the next,
    // even when the candles stay the same.
    const qint64 minute = nowMs / 60000;
    w.key = symbol + u'|' + timeframe + u'|' + QString::number(w.startMs) + u'|' + QString::number(w.endMs) + u'|' +
            QString::number(minute);
    return w;
}

QList<QJsonObject> smcSetupsFor(const std::optional<QJsonObject> &overlay, const QString &symbol,
                                const QString &timeframe)
{
    QList<QJsonObject> out;
    // The tag check keeps setups loaded for one chart from being placed on the candles of another.
    if (!overlay || overlay->value(u"_for"_s).toString() != symbol + u'|' + timeframe)
        return out;
    for (const QJsonValue &entry : overlay->value(u"setups"_s).toArray()) {
        if (entry.isObject())
            out.append(entry.toObject());
    }
    return out;
}

SmcBadgeState smcBadgeState(const std::optional<QJsonObject> &overlay)
{
    // Only a literal false means unsupported; a missing key or another type counts as supported.
    const bool supported = !overlay || overlay->value(u"supported"_s) != QJsonValue(false);
    if (!supported)
        return {SmcBadgeState::Text::Unsupported, SmcBadgeTone::Neutral};
    if (!overlay)
        return {SmcBadgeState::Text::Plain, SmcBadgeTone::Neutral};
    // The reverse default applies here: only a literal true counts as tested, so a missing flag
    // shows as not tested.
    const bool tested = overlay->value(u"tested"_s) == QJsonValue(true);
    return tested ? SmcBadgeState{SmcBadgeState::Text::Tested, SmcBadgeTone::Tested}
                  : SmcBadgeState{SmcBadgeState::Text::NotTested, SmcBadgeTone::NotTested};
}

} // namespace vantorel
