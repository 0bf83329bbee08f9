#pragma once

#include <vector>

#include <QDateTime>
#include <QVariantMap>

namespace vantorel::standin {

// The strategy trades of the stand-in's last 45 days up to now: the same trades at every start
// (fixed seed), their times counted back from now. Closed trades are spread evenly enough that
// every day of the last week holds several; a dozen are still open. Rows are keyed by column.
std::vector<QVariantMap> strategyTradeRows(const QDateTime &now);

} // namespace vantorel::standin
