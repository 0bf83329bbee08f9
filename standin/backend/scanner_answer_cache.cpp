/*
 * Keeps a short list of answers in order of use under one mutex: a hit moves its entry to the
 * back, an insert adds there, and the front is dropped first.
 */
#include "backend/scanner_answer_cache.h"

#include <algorithm>

namespace vantorel::standin {

std::optional<QJsonObject> ScannerAnswerCache::find(const QString &key)
{
    const std::lock_guard lock(m_mutex);
    const auto it = std::find_if(m_entries.begin(), m_entries.end(), [&key](const auto &e) { return e.first == key; });
    if (it == m_entries.end())
        return std::nullopt;
    std::pair<QString, QJsonObject> entry = std::move(*it);
    m_entries.erase(it);
    m_entries.push_back(std::move(entry));
    return m_entries.back().second;
}

void ScannerAnswerCache::insert(const QString &key, const QJsonObject &parts)
{
    const std::lock_guard lock(m_mutex);
    // Removing the old entry first keeps one entry per key.
    std::erase_if(m_entries, [&key](const auto &e) { return e.first == key; });
    m_entries.emplace_back(key, parts);
    while (m_entries.size() > kBound)
        m_entries.pop_front();
}

} // namespace vantorel::standin
