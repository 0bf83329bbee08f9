#pragma once

#include <deque>
#include <mutex>
#include <optional>
#include <utility>

#include <QJsonObject>
#include <QString>

namespace vantorel::standin {

// The worked-out parts of the last few Scanner Intelligence answers, by everything they depend
// on (view, coin, timeframe, window, zone, lists and the last closed five-minute candle), so that
// the refreshes of a panel cost nothing until a candle closes. Safe on several threads.
class ScannerAnswerCache final
{
public:
    static constexpr std::size_t kBound = 8;

    std::optional<QJsonObject> find(const QString &key);
    void insert(const QString &key, const QJsonObject &parts);

private:
    std::mutex m_mutex;
    std::deque<std::pair<QString, QJsonObject>> m_entries; // the most recently used last
};

} // namespace vantorel::standin
