/*
 * Finds a header by name, ignoring case; the first match wins, and none gives an empty array.
 */
#include "foundation/net/http_response.h"

namespace vantorel {

QByteArray HttpResponse::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

} // namespace vantorel
