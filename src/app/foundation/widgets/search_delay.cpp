/*
 * Turns a burst of restart() calls into one run of the stored callback: each call rearms a
 * single-shot timer, whose timeout reaches the callback through onElapsed().
 */
#include "foundation/widgets/search_delay.h"

namespace vantorel {

SearchDelay::SearchDelay(std::function<void()> search, QObject *parent)
    : QObject(parent)
    , m_search(std::move(search))
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(kDelayMs);
    connect(&m_timer, &QTimer::timeout, this, &SearchDelay::onElapsed);
}

void SearchDelay::restart()
{
    m_timer.start();
}

void SearchDelay::cancel()
{
    m_timer.stop();
}

void SearchDelay::onElapsed()
{
    // A direct call can come while the timer still runs; stopping it keeps the later timeout from
    // running the search a second time.
    m_timer.stop();
    if (m_search)
        m_search();
}

} // namespace vantorel
