/*
 * Covers the time in which a full load has failed or not yet answered: it tells whether a payload
 * fits a choice, which symbols and timeframes to offer meanwhile, and when to try again.
 * CandleLoadRetry only signals due(); whoever listens starts the load and reports back through
 * failed() or answered().
 */
#include "chart/candles/candle_load_retry.h"

#include "chart/candles/chart_timeframes.h"

using namespace Qt::StringLiterals;

namespace vantorel {

bool payloadShowsChoice(const QJsonObject &payload, const CandleChoice &choice)
{
    const auto same = [&payload](const char16_t *key, const std::optional<QString> &wanted) {
        // A key absent from the payload reads as an empty text, so it doesn't match a choice that
        // is set.
        return !wanted || wanted->isEmpty() || payload.value(QStringView(key)).toString() == *wanted;
    };
    return same(u"symbol", choice.symbol) && same(u"timeframe", choice.timeframe);
}

QStringList offeredSymbolsWithout(const QStringList &lastSymbols, const std::optional<QString> &chosen)
{
    QStringList symbols = lastSymbols.isEmpty() ? publicLiveSymbols() : lastSymbols;
    if (chosen && !chosen->isEmpty() && !symbols.contains(*chosen))
        symbols.prepend(*chosen);
    return symbols;
}

QStringList offeredTimeframesWithout(const QStringList &availableTimeframes, const std::optional<QString> &chosen)
{
    QStringList known = availableTimeframes.isEmpty() ? publicLiveTimeframes() : availableTimeframes;
    if (chosen && !chosen->isEmpty())
        known.append(*chosen);
    return timeframesOffered(known);
}

CandleLoadRetry::CandleLoadRetry(std::chrono::milliseconds base, std::chrono::milliseconds longest,
                                 ReconnectBackoff::RandomSource random, QObject *parent)
    : QObject(parent), m_backoff(base, longest, &Clock::now, std::move(random))
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &CandleLoadRetry::due);
}

std::chrono::milliseconds CandleLoadRetry::failed()
{
    const std::chrono::milliseconds wait = m_backoff.nextDelay();
    // Starting a running timer restarts it, so at most one retry is pending.
    m_timer.start(wait);
    return wait;
}

void CandleLoadRetry::answered()
{
    m_timer.stop();
    m_backoff.reset();
}

void CandleLoadRetry::cancel()
{
    // The back-off is left as it is: if this load fails too, the waits go on growing. Only
    // answered() resets them.
    m_timer.stop();
}

} // namespace vantorel
