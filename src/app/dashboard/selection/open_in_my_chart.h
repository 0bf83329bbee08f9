#pragma once

#include <optional>

#include <QCoroTask>
#include <QString>

namespace vantorel {

// Opens the coin in the dashboard's chart section from wherever the user is: the screens above
// the dashboard close, then the dashboard opens the chart on the pair. Nothing happens for "ALL",
// an empty symbol or while no dashboard can show the chart. A blank timeframe keeps the chart's own.
QCoro::Task<> openInMyChart(QString symbol, std::optional<QString> timeframe = std::nullopt);

} // namespace vantorel
