/*
 * Loads candles and computes levels once per key, so that callers can read a pending entry now and
 * the finished one later. levelsFor starts compute, which fills the entry and emits completed with
 * its key. clear raises m_generation, and a computation started under an older number ends without
 * storing or signalling.
 */
#include "alerts/brief/brief_levels_cache.h"

#include <QPointer>

#include "foundation/debug_log.h"
#include "foundation/net/api_error.h"

using namespace Qt::StringLiterals;

namespace vantorel {

BriefLevelsCache::BriefLevelsCache(CandleLoader loader, QObject *parent)
    : QObject(parent)
    , m_loader(std::move(loader))
{
}

QString BriefLevelsCache::keyOf(const QString &symbol, const QString &timeframe)
{
    return symbol + u'|' + timeframe;
}

const BriefLevelsCache::Entry &BriefLevelsCache::levelsFor(const QString &symbol, const QString &timeframe)
{
    const QString key = keyOf(symbol, timeframe);
    auto found = m_entries.find(key);
    if (found != m_entries.end())
        return *found;
    // Stored before compute starts, so a second request meanwhile finds this entry and starts no
    // second load.
    m_entries.insert(key, Entry{});
    compute(symbol, timeframe, m_generation);
    return m_entries[key];
}

const BriefLevelsCache::Entry *BriefLevelsCache::find(const QString &symbol, const QString &timeframe) const
{
    const auto found = m_entries.constFind(keyOf(symbol, timeframe));
    return found == m_entries.cend() ? nullptr : &*found;
}

void BriefLevelsCache::clear()
{
    ++m_generation;
    m_entries.clear();
}

QCoro::Task<> BriefLevelsCache::compute(QString symbol, QString timeframe, quint64 generation)
{
    QPointer self(this);
    std::optional<BriefLevels> levels;
    try {
        QJsonObject payload;
        if (m_loader) {
            QCoro::Task<QJsonObject> load = m_loader(symbol, timeframe);
            payload = co_await load;
        }
        levels = computeBriefLevels(payload, symbol);
    } catch (const std::exception &error) {
        debugLog(u"Unable to load "_s + symbol + u" for Market Brief: "_s + failureText(error));
    }
    // The wait may outlive the cache, so self is tested before the member m_generation is read.
    if (!self || generation != m_generation)
        co_return;
    const QString key = keyOf(symbol, timeframe);
    m_entries[key] = Entry{.done = true, .levels = levels};
    Q_EMIT completed(key);
}

} // namespace vantorel
