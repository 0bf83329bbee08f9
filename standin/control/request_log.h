#pragma once

#include <deque>

#include <QJsonArray>
#include <QString>

namespace vantorel::standin {

// Server, method, path and status of each request, printed to standard error as it happens.
// It takes the path alone: queries, headers and bodies (where tokens, passwords and codes
// travel) never reach it.
class RequestLog final
{
public:
    struct Entry
    {
        QString server;
        QString method;
        QString path;
        int status = 0; // 0: the connection was dropped without an answer
    };

    // Printed and kept for "/control/log".
    void record(const Entry &entry);
    // Printed only (the control listener's own requests).
    void print(const Entry &entry) const;
    QJsonArray toJson() const;

private:
    static constexpr std::size_t kMaxEntries = 10000;
    std::deque<Entry> m_entries;
};

} // namespace vantorel::standin
