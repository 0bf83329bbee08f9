/*
 * Shares feeds between users by counting them, and ties the running ones to the application's
 * lifecycle. acquire() finds or makes the feed under its normalised symbol, marks it most recent
 * and starts it for its first user; release() pauses it after the last and then trims idle ones.
 * Each acquire() therefore needs one release(), and a released pointer may no longer be used,
 * since trim() can delete its feed.
 */
#include "chart/market/agg_trade_feed_hub.h"

#include "chart/market/agg_trade_feed.h"
#include "chart/market/agg_trade_stream.h"
#include "chart/market/agg_trade_urls.h"

namespace vantorel {

AggTradeFeedHub &AggTradeFeedHub::instance()
{
    static AggTradeFeedHub hub;
    return hub;
}

AggTradeFeedHub::AggTradeFeedHub(FeedFactory factory, AppLifecycle *lifecycle, QObject *parent)
    : QObject(parent)
    , m_factory(std::move(factory))
    , m_lifecycle(lifecycle ? lifecycle : &AppLifecycle::instance())
{
    if (!m_factory)
        m_factory = [](const QString &symbol) { return new AggTradeFeed(symbol, new AggTradeStream()); };
}

AggTradeFeedHub::~AggTradeFeedHub()
{
    for (const auto &[key, feed] : m_feeds) {
        feed->stream().dispose();
        feed->dispose();
    }
}

AggTradeFeed *AggTradeFeedHub::feedOf(const QString &symbol) const
{
    const auto found = m_feeds.find(futuresSymbol(symbol));
    return found == m_feeds.end() ? nullptr : found->second;
}

AggTradeFeed *AggTradeFeedHub::acquire(const QString &symbol)
{
    if (!m_observingLifecycle && m_lifecycle) {
        m_observingLifecycle = true;
        connect(m_lifecycle, &AppLifecycle::changed, this, &AggTradeFeedHub::onAppLifecycleChanged);
    }
    const QString key = futuresSymbol(symbol);
    // A reference into the map: a new key starts as null and the factory's feed is stored straight
    // into its entry.
    AggTradeFeed *&feed = m_feeds[key];
    if (!feed) {
        feed = m_factory(symbol);
        feed->setParent(this);
    }
    m_recency.removeAll(key);
    m_recency.append(key);
    // The count rises even while the hub is paused, so a feed acquired in the background is
    // started by the next Resumed.
    if (feed->m_refCount++ == 0 && !m_paused)
        feed->start();
    return feed;
}

void AggTradeFeedHub::release(AggTradeFeed *feed)
{
    if (!feed || feed->m_refCount <= 0)
        return;
    if (--feed->m_refCount == 0)
        feed->pause();
    trim();
}

void AggTradeFeedHub::trim()
{
    // Drops the least recently acquired symbol that has no users. With six remembered and the
    // oldest in use, the next idle one goes; when all six are in use, the list stays above the
    // limit.
    while (m_recency.size() > kRememberedSymbols) {
        qsizetype idle = -1;
        for (qsizetype i = 0; i < m_recency.size(); ++i) {
            const auto found = m_feeds.find(m_recency[i]);
            if (found == m_feeds.end() || found->second->refCount() <= 0) {
                idle = i;
                break;
            }
        }
        if (idle < 0)
            return;
        const QString key = m_recency.takeAt(idle);
        const auto found = m_feeds.find(key);
        if (found == m_feeds.end())
            continue;
        AggTradeFeed *gone = found->second;
        m_feeds.erase(found);
        gone->stream().dispose();
        gone->dispose();
        // A back-fill of it may still be waiting on the network; it finds the feed gone.
        gone->deleteLater();
    }
}

void AggTradeFeedHub::onAppLifecycleChanged(AppLifecycleState state)
{
    switch (state) {
    case AppLifecycleState::Resumed:
        // Without a preceding pause there is nothing to restart: feeds in use are running already.
        if (!m_paused)
            return;
        m_paused = false;
        for (const auto &[key, feed] : m_feeds) {
            if (feed->refCount() > 0)
                feed->start();
        }
        break;
    // Several of these states may follow one another; only the first pauses the feeds. Feeds
    // without users are skipped, as release() has paused them.
    case AppLifecycleState::Paused:
    case AppLifecycleState::Hidden:
    case AppLifecycleState::Detached:
        if (m_paused)
            return;
        m_paused = true;
        for (const auto &[key, feed] : m_feeds) {
            if (feed->refCount() > 0)
                feed->pause();
        }
        break;
    // Feeds keep running, since losing focus alone does not end their use.
    case AppLifecycleState::Inactive:
        break;
    }
}

} // namespace vantorel
