#pragma once

#include <functional>

#include <QJsonObject>
#include <QStringList>
#include <QTimeZone>

namespace vantorel::standin {

// What the published forecasts say of one symbol at one horizon, so the registry agrees with them.
struct RegistryOutcome
{
    bool promising = false;
    bool driftWarning = false;
};
using RegistryOutcomeOf = std::function<RegistryOutcome(const QString &symbol, int horizonMinutes)>;

// The answer of GET "/dashboard/market-forecast/registry": for each symbol its active model per
// horizon (30, 60 and 240 minutes), three recent versions and the registry events, times written
// in the zone; `counts` are totals over `data`. The same symbols and clock give the same answer.
QJsonObject forecastRegistryAnswer(const QStringList &symbols, qint64 nowMs, const QTimeZone &zone,
                                   const RegistryOutcomeOf &outcomeOf);

} // namespace vantorel::standin
