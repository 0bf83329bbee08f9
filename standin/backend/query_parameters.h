#pragma once

#include <optional>

#include <QString>
#include <QUrlQuery>

namespace vantorel::standin {

// A positive whole number, or the fallback when the parameter is absent; none when it is bad.
std::optional<int> positiveParameter(const QUrlQuery &query, const QString &name, int fallback);

} // namespace vantorel::standin
