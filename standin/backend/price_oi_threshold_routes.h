#pragma once

#include <memory>

#include <QList>
#include <QString>

namespace vantorel::standin {

class RouteTable;
class SyntheticMarket;
struct BackendContext;

// One timeframe's labelling thresholds, percentages of one candle's move.
struct PriceOiThreshold
{
    QString timeframe;
    double pricePct = 0;
    double oiPct = 0;
    double defaultPricePct = 0;
    double defaultOiPct = 0;
};

inline constexpr double kMinThresholdPct = 0.01;
inline constexpr double kMaxThresholdPct = 5.0;

// The thresholds of the Price / OI labels for 5m, 15m, 1h and 4h, shared by every user and by
// the backend and its region servers.
class PriceOiThresholdTable final
{
public:
    PriceOiThresholdTable();

    const QList<PriceOiThreshold> &rows() const { return m_rows; }
    // The one reader the Price / OI analysis uses; none for a timeframe without thresholds.
    const PriceOiThreshold *thresholdOf(const QString &timeframe) const;
    void set(const QString &timeframe, double pricePct, double oiPct);

private:
    QList<PriceOiThreshold> m_rows;
};

// GET "/settings/price-oi/thresholds" for staff (`can_edit` true for administrators), with two
// days of BTCUSDT statistics per timeframe; PUT the same path for administrators with
// {"thresholds": [{timeframe, price_threshold_pct, oi_threshold_pct}]}, every timeframe once and
// each value in 0.01..5, else 422. A saved change adds "price_oi_thresholds.changed" to the
// actor's audit entries.
void registerPriceOiThresholdRoutes(RouteTable &routes, const BackendContext &context, SyntheticMarket &market,
                                    std::shared_ptr<PriceOiThresholdTable> thresholds);

} // namespace vantorel::standin
