#pragma once

#include <vector>

#include <QDateTime>
#include <QString>
#include <QVariantMap>

namespace vantorel::standin {

// The few fixed rows of a public generic table, keyed by column; none for an unknown id.
std::vector<QVariantMap> publicTableRows(const QString &tableId, const QDateTime &now);

} // namespace vantorel::standin
