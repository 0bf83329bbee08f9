#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoroTask>

namespace vantorel {

// What a dialog knows of one selection's request.
struct DialogRequestEntry
{
    bool finished = false;
    std::optional<QJsonObject> answer; // finished without it: failed
};

// One request per key for the life of a dialog: pending or finished, never cancelled. Asking
// again for a known key starts nothing; refresh(key) forgets it so the next ask sends anew.
// Answers that arrive after the cache is gone are dropped.
template<typename Key>
class DialogRequestCache final
{
public:
    using Fetch = std::function<QCoro::Task<QJsonObject>(const Key &)>;

    DialogRequestCache(Fetch fetch, std::function<void()> onChanged)
        : m_fetch(std::move(fetch))
        , m_onChanged(std::move(onChanged))
        , m_alive(std::make_shared<bool>(true))
    {
    }
    ~DialogRequestCache() { *m_alive = false; }
    DialogRequestCache(const DialogRequestCache &) = delete;
    DialogRequestCache &operator=(const DialogRequestCache &) = delete;

    // The entry for the key, starting its request when there is none.
    const DialogRequestEntry &request(const Key &key)
    {
        auto it = m_entries.find(key);
        if (it == m_entries.end()) {
            it = m_entries.insert(key, std::make_shared<DialogRequestEntry>());
            QCoro::Task<> started = run(key, it.value());
        }
        return *it.value();
    }
    void refresh(const Key &key) { m_entries.remove(key); }
    bool contains(const Key &key) const { return m_entries.contains(key); }

private:
    QCoro::Task<> run(Key key, std::shared_ptr<DialogRequestEntry> entry)
    {
        const std::shared_ptr<bool> alive = m_alive;
        std::optional<QJsonObject> answer;
        try {
            QCoro::Task<QJsonObject> fetch = m_fetch(key);
            answer = co_await std::move(fetch);
        } catch (...) {
        }
        entry->finished = true;
        entry->answer = std::move(answer);
        // A refreshed key's old request finishes into an entry nobody holds.
        if (*alive && m_entries.value(key) == entry && m_onChanged)
            m_onChanged();
    }

    Fetch m_fetch;
    std::function<void()> m_onChanged;
    std::shared_ptr<bool> m_alive;
    QHash<Key, std::shared_ptr<DialogRequestEntry>> m_entries;
};

} // namespace vantorel
