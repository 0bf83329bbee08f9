/*
 * Works out the wait before the next connection attempt from the attempts so far, how long the
 * last connection lasted and a random factor. An uptime counts only if markConnected() was called
 * before the nextDelay() that follows the loss.
 */
#include "chart/market/reconnect_backoff.h"

#include <algorithm>
#include <cmath>

#include <QRandomGenerator>

namespace vantorel {
namespace {
constexpr double kJitter = 0.2;
constexpr int kLargestDoubling = 16;
constexpr qint64 kStableConnectionMs = 30'000;
} // namespace

ReconnectBackoff::ReconnectBackoff(std::chrono::milliseconds baseDelay, std::chrono::milliseconds maxDelay,
                                   Clock::Source clock, RandomSource random)
    : m_baseDelay(baseDelay)
    , m_maxDelay(maxDelay)
    , m_clock(clock ? std::move(clock) : Clock::Source(&Clock::now))
    , m_random(random ? std::move(random) : RandomSource([] { return QRandomGenerator::global()->generateDouble(); }))
{
}

std::chrono::milliseconds ReconnectBackoff::nextDelay()
{
    if (m_connectedAt) {
        const qint64 upFor = m_connectedAt->msecsTo(m_clock());
        // The uptime is used once, so later failed retries cannot reset the count with it again.
        m_connectedAt.reset();
        if (upFor >= kStableConnectionMs)
            m_attempts = 0;
    }
    // Capping the shift at 16 keeps the product from overflowing however many attempts pile up.
    const qint64 doubled = m_baseDelay.count() * (qint64(1) << std::min(m_attempts, kLargestDoubling));
    const qint64 raw = std::min<qint64>(m_maxDelay.count(), doubled);
    const double u = m_random();
    // Three attempts with the defaults give raw = 16,000; u = 0.75 makes the factor 1.1 and the
    // wait 17,600 ms. The jitter follows the cap, so a 60 s wait can reach 72 s.
    const qint64 delay = std::llround(double(raw) * (1.0 + kJitter * (2.0 * u - 1.0)));
    ++m_attempts;
    return std::chrono::milliseconds(delay);
}

void ReconnectBackoff::reset()
{
    m_attempts = 0;
    m_connectedAt.reset();
}

void ReconnectBackoff::markConnected()
{
    m_connectedAt = m_clock();
}

} // namespace vantorel
