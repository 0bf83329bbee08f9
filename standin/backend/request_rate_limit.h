#pragma once

#include <deque>

#include <QHash>
#include <QString>

namespace vantorel::standin {

// At most `limit` requests per key (a peer address) within any `windowSeconds`; a refused
// request is not counted. Kept in memory only.
class RequestRateLimit final
{
public:
    RequestRateLimit(int limit, qint64 windowSeconds);

    // Counts the request and tells whether it is within the limit.
    bool admit(const QString &key, qint64 nowSeconds);
    void clear();

private:
    void forgetExpired(qint64 nowSeconds);

    int m_limit;
    qint64 m_windowSeconds;
    QHash<QString, std::deque<qint64>> m_admitted; // per key, oldest first
};

} // namespace vantorel::standin
