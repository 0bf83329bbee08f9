#pragma once

#include <memory>

#include <QJsonArray>
#include <QJsonObject>
#include <QList>

namespace vantorel::standin {

class RouteTable;
class SyntheticMarket;
struct BackendContext;

// What the control listener may change about the alert feed, the tenant's alert switches and the
// application's display settings while the stand-in runs.
struct AlertFeedState
{
    // The eleven switches as stored; the control may drop a key or store odd values.
    QJsonObject tenant = defaultTenantSettings();
    // Items added by a test, each with its "at_ms"; served like the market's while in the window.
    QList<QJsonObject> extraItems;
    // The market's own items (one each 5 minutes); a test may turn them off for exact counts.
    bool marketItems = true;
    QJsonObject displaySettings{{QStringLiteral("announcement_ticker_speed"), 40},
                                {QStringLiteral("summary_top_limit"), 10}};

    static QJsonObject defaultTenantSettings();
    void reset() { *this = AlertFeedState(); }
};

// The alert families of the backend:
// - GET "/dashboard/common-announcements?window_minutes=1..1440&timezone=": {"data": items} of the
//   window, newest first, from the market (one item every 5 minutes: early signals, MACD, Price /
//   OI, strategy, market-collapse and premium-trade events of a coin that moved) and the added
//   items; "registration-review:" and "donation-review:" items only for staff. Timestamps are
//   "YYYY-MM-DD HH:MM:SS" in the zone asked for (UTC when unknown). 422 for another window.
// - GET "/tenant/notifications" for any signed-in account; PUT (administrators only, else 403)
//   merges the switches sent, each of which must be a boolean (else 422), and answers the record.
//   Every staff announcement that is on is an item of every answer ("announcement:" + id).
// - GET "/app-display-settings" without a token; PUT "/admin/app-display-settings" for staff:
//   announcement_ticker_speed (5-200), and for administrators also summary_top_limit (3-50); a key
//   the caller may not change refuses the body with 403, a value out of range or not whole 422.
void registerAlertFeedRoutes(RouteTable &routes, const BackendContext &context, SyntheticMarket &market,
                             std::shared_ptr<AlertFeedState> state);

} // namespace vantorel::standin
