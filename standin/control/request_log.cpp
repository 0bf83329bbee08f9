/*
 * Prints a line for each request and keeps recorded ones in a bounded queue that can be read out
 * as JSON, oldest first.
 */
#include "control/request_log.h"

#include <QJsonObject>

#include "console_output.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {
namespace {
// A decoded path may hold line breaks or other control characters; one request stays one line.
QString printable(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        // Each UTF-16 unit is judged alone, so a character outside the basic plane turns into two
        // question marks.
        if (!c.isPrint())
            c = u'?';
    }
    return out;
}
} // namespace

void RequestLog::record(const Entry &entry)
{
    Entry clean = entry;
    // The kept copy is cleaned too, so the JSON list shows the path as printed.
    clean.path = printable(entry.path);
    print(clean);
    m_entries.push_back(clean);
    // One entry is added per call, so removing one is enough to hold the limit.
    if (m_entries.size() > kMaxEntries)
        m_entries.pop_front();
}

void RequestLog::print(const Entry &entry) const
{
    const QString status = entry.status == 0 ? u"dropped"_s : QString::number(entry.status);
    printErrorLine(entry.server + u' ' + printable(entry.method) + u' ' + printable(entry.path) + u' ' + status);
}

QJsonArray RequestLog::toJson() const
{
    QJsonArray out;
    for (const Entry &entry : m_entries)
        out.append(QJsonObject{{u"server"_s, entry.server},
                               {u"method"_s, entry.method},
                               {u"path"_s, entry.path},
                               {u"status"_s, entry.status}});
    return out;
}

} // namespace vantorel::standin
