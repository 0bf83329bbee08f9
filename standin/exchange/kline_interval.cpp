/*
 * Works out where candles open and which opens a request gets. A KlineInterval is either a fixed
 * step with an offset from the epoch or, with step 0, calendar months in UTC. klineOpens walks
 * from open to open through nextOpen and previousOpen, so it needs no knowledge of which kind it
 * has.
 */
#include "exchange/kline_interval.h"

#include <algorithm>
#include <array>

#include <QDate>
#include <QDateTime>
#include <QTimeZone>

using namespace Qt::StringLiterals;

namespace vantorel::standin {
namespace {
constexpr qint64 kMinuteMs = 60000;
constexpr qint64 kDayMs = 1440 * kMinuteMs;
// Epoch day 0 was a Thursday; the first Monday came four days later.
constexpr qint64 kMondayOffsetMs = 4 * kDayMs;

struct FixedInterval
{
    const char16_t *name;
    qint64 minutes;
};
constexpr std::array<FixedInterval, 13> kFixed{{{u"1m", 1},
                                                {u"3m", 3},
                                                {u"5m", 5},
                                                {u"15m", 15},
                                                {u"30m", 30},
                                                {u"1h", 60},
                                                {u"2h", 120},
                                                {u"4h", 240},
                                                {u"6h", 360},
                                                {u"8h", 480},
                                                {u"12h", 720},
                                                {u"1d", 1440},
                                                {u"3d", 3 * 1440}}};

// Division rounded down, where C++ rounds toward zero: -1 by 7 gives 0 - 1 = -1. openOf needs this
// for times before its offset, such as the first days of 1970 for weeks. The divisor must not be
// 0.
qint64 floorDiv(qint64 a, qint64 b)
{
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

QDateTime utcOf(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc());
}

qint64 monthStartMs(int year, int month)
{
    return QDateTime(QDate(year, month, 1), QTime(0, 0), QTimeZone::utc()).toMSecsSinceEpoch();
}
} // namespace

// The 1440 bound leaves out "3d", which is in the table for the exchange's klines alone.
int klineIntervalMinutes(const QString &interval)
{
    for (const FixedInterval &known : kFixed) {
        if (known.minutes <= 1440 && interval == QStringView(known.name))
            return int(known.minutes);
    }
    return 0;
}

KlineInterval::KlineInterval(qint64 stepMs, qint64 offsetMs)
    : m_stepMs(stepMs)
    , m_offsetMs(offsetMs)
{
}

// Case matters: "1m" is a minute and "1M" a month.
std::optional<KlineInterval> KlineInterval::parse(const QString &name)
{
    for (const FixedInterval &known : kFixed) {
        if (name == QStringView(known.name))
            return fixed(known.minutes * kMinuteMs);
    }
    if (name == u"1w"_s)
        return fixed(7 * kDayMs, kMondayOffsetMs);
    if (name == u"1M"_s)
        return months();
    return std::nullopt;
}

KlineInterval KlineInterval::fixed(qint64 stepMs, qint64 offsetMs)
{
    return KlineInterval(stepMs, offsetMs);
}

// Step 0 is the mark for months that the other methods test, so a fixed interval needs a step
// above 0.
KlineInterval KlineInterval::months()
{
    return KlineInterval(0, 0);
}

// For weeks, epoch day 7, a Thursday, is 3 days past the offset, which floors to 0 weeks and gives
// day 4, the Monday before.
qint64 KlineInterval::openOf(qint64 ms) const
{
    if (m_stepMs > 0)
        return floorDiv(ms - m_offsetMs, m_stepMs) * m_stepMs + m_offsetMs;
    const QDate day = utcOf(ms).date();
    return monthStartMs(day.year(), day.month());
}

// Expects a real open: a fixed step is simply added, so an unaligned time stays unaligned. For
// months, December leads to January of the next year.
qint64 KlineInterval::nextOpen(qint64 open) const
{
    if (m_stepMs > 0)
        return open + m_stepMs;
    const QDate next = utcOf(open).date().addMonths(1);
    return monthStartMs(next.year(), next.month());
}

qint64 KlineInterval::previousOpen(qint64 open) const
{
    if (m_stepMs > 0)
        return open - m_stepMs;
    const QDate previous = utcOf(open).date().addMonths(-1);
    return monthStartMs(previous.year(), previous.month());
}

std::vector<qint64> klineOpens(const KlineInterval &interval, qint64 earliest, qint64 newest, qint64 limit,
                               std::optional<qint64> startTime, std::optional<qint64> endTime)
{
    std::vector<qint64> opens;
    // This candle may open before earliest itself; it still counts, because it holds that time.
    const qint64 first = interval.openOf(earliest);
    const qint64 last = interval.openOf(newest);
    if (startTime) {
        // A start inside a candle moves on to the next open: 10:07 with "5m" falls in the 10:05
        // candle, so the page begins at 10:10.
        qint64 open = interval.openOf(*startTime);
        if (open < *startTime)
            open = interval.nextOpen(open);
        // An end before the start leaves the loop below without a pass, and the result is empty.
        const qint64 upTo = endTime ? std::min(last, interval.openOf(*endTime)) : last;
        for (open = std::max(open, first); open <= upTo && qint64(opens.size()) < limit; open = interval.nextOpen(open))
            opens.push_back(open);
        return opens;
    }
    // Walks back from the newest open, since months have no fixed length to multiply by the limit.
    qint64 open = endTime ? std::min(last, interval.openOf(*endTime)) : last;
    for (; open >= first && qint64(opens.size()) < limit; open = interval.previousOpen(open))
        opens.push_back(open);
    // Collected newest first, but callers expect oldest first.
    std::reverse(opens.begin(), opens.end());
    return opens;
}

} // namespace vantorel::standin
