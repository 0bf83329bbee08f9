#pragma once

#include <deque>
#include <memory>

#include <QHash>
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
void registerTrendTrackerRoutes(RouteTable &routes, const BackendContext &context, SyntheticMarket &market,
                                std::shared_ptr<TrendTrackerStandinState> state);

} // namespace vantorel::standin
