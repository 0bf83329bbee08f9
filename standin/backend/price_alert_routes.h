#pragma once

#include <memory>

#include <QtGlobal>

namespace vantorel::standin {

class Database;
class RouteTable;
class SyntheticMarket;
struct BackendContext;

// What the control listener may change about the price alerts while the stand-in runs.
struct PriceAlertRules
{
    int limitPerSymbol = 10;
    qint64 clockOffsetMs = 0; // added to the wall clock: the firing stamps and the daily rearm

    qint64 nowMs() const;
};

// "/users/me/price-alerts" for the bearer's account: GET {"alerts", "limit_per_symbol"}; POST
// creates (200, the alert) with refusals over the limit per coin (400
// "price_alert_limit_reached"), for an enabled duplicate (409 "price_alert_duplicate") and for a
// target that is no positive number (422 "price_alert_invalid_target"); DELETE "?symbol=" answers
// {}. Under "/{id}": PATCH {"enabled"}, DELETE ({}), POST "/rearm" and "/trigger" {"price"};
// another account's id is 404. Symbols are kept as base symbols ("BTC/USDT" and "BTCUSDT" are
// "BTC"). A trigger of an armed, enabled alert counts and stamps it and answers {"alert",
// "notify": true}; ONCE then switches off, DAILY waits for the user's next local midnight,
// EVERY_TIME waits for a rearm. Any other trigger answers the alert as it is with "notify" false.
void registerPriceAlertRoutes(RouteTable &routes, const BackendContext &context,
                              std::shared_ptr<PriceAlertRules> rules);

// Demo alerts for demo@ a few percent around the market's present prices, while no account has
// any.
bool seedDemoPriceAlerts(const Database &database, SyntheticMarket &market);

} // namespace vantorel::standin
