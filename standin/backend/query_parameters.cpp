/*
 * Reads one positive whole number from a query; "0", "-3", "abc" and a present but empty value all
 * give none.
 */
#include "backend/query_parameters.h"

namespace vantorel::standin {

std::optional<int> positiveParameter(const QUrlQuery &query, const QString &name, int fallback)
{
    if (!query.hasQueryItem(name))
        return fallback;
    bool ok = false;
    const int value = query.queryItemValue(name, QUrl::FullyDecoded).toInt(&ok);
    return ok && value > 0 ? std::optional(value) : std::nullopt;
}

} // namespace vantorel::standin
