#pragma once

#include <deque>
#include <memory>

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

namespace vantorel::standin {

class RouteTable;
class SyntheticMarket;
struct BackendContext;

// What tests set and read of the Trend Tracker family.
struct TrendTrackerStandinState
{
    static constexpr std::size_t kMaxRequests = 100;

    // Top-level members of the tracker answer set by a test; they replace the computed ones.
    QJsonObject overrides;
    // Oldest first: {"path", "query" as sent, "items": [{"name", "value"}] decoded, in order}.
    std::deque<QJsonObject> requests;
    // Per user: the "alert_settings" of the tracker answer.
    QHash<QString, QJsonObject> alertSettings;
    // Per user: alert history rows that replace the computed ones, newest first.
    QHash<QString, QJsonArray> alertHistory;
    // What the next alert-settings save answers in place of the settings: "empty" ({}) or
    // "no_content" (204); the settings are stored either way.
    QString nextSaveAnswer;
    // The history answer's oddities: "truncated" as the text "true", "delivered" in lower case.
    bool truncatedAsText = false;
    bool deliveredLowerCase = false;

    void record(const QJsonObject &request);
};

// GET "/dashboard/trend-tracker?window_hours=&sort=&timezone=" (401 signed out, 400 for a
// window outside 1 to 720): one row per listed synthetic coin from its seeded closes, 24
// readings over the window with the close as price; the value is the window's signed move as a
// score; peak, trough and flips from that series; status and lifecycle from the series, each
// code on at least one row; some optional members left out. Rows in the order of the sort.
// Then "rising", "falling", "flat", "alert_settings" of the caller and "last_updated".
// GET "/dashboard/trend-tracker/transitions?symbol=&window_hours=&timezone=": the coin's
// lifecycle changes over the window, oldest first, each with the directional returns 1, 4 and
// 24 hours later where those have passed.
// Lifecycle changes for the two routes below are read hourly per coin, each stamped a few
// 5-minute steps after its hour (by coin and hour), so that cooldowns can hold some back.
// GET "/dashboard/trend-tracker/performance?window_days=7|30&horizon_hours=1|4|24" (400 for
// others): for each LONG or SHORT change in the window whose horizon has passed, the return from
// the open of the next 5-minute candle to the close of the horizon's last one, signed by the
// side. "summary" and "by_lifecycle" (in lifecycle order, only those with samples) carry
// sample_count, hit_rate_pct (share of returns above 0), average_return_pct and, for the summary,
// median_return_pct, all rounded to 2 decimals, and "verdict": "collecting" below 20 samples,
// else "favorable" with a hit rate of at least 55 and a positive average, "unfavorable" with at
// most 45 and a negative average, otherwise "mixed".
// GET "/dashboard/trend-tracker/alert-history?window_days=7|30&status=ALL|DELIVERED|SUPPRESSED
// &timezone=": the caller's alerts, one per change into a lifecycle of their settings, newest
// first; a coin's alert within its cooldown (cooldown_minutes, 15 when unset) of its last
// delivered one is SUPPRESSED. "status_counts", "total" over the window; "data" the newest 100
// of the status filter, with "truncated", "returned" and "filtered_total".
// PUT "/dashboard/trend-tracker/alert-settings" {"enabled": bool, "lifecycles": [...],
// "cooldown_minutes": int}: 400 with "detail" for a body that is not an object or holds a
// lifecycle or cooldown not offered by the caller's choices (the seven lifecycles and 5, 15, 30,
// 60 unless their settings hold others); stores them and answers the whole settings object,
// which the next tracker answer carries.
void registerTrendTrackerRoutes(RouteTable &routes, const BackendContext &context, SyntheticMarket &market,
                                std::shared_ptr<TrendTrackerStandinState> state);

} // namespace vantorel::standin
