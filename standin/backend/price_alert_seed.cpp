#include <cmath>

#include "backend/price_alert_routes.h"
#include "market/synthetic_market.h"
#include "storage/price_alert_table.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {
namespace {
struct DemoAlert
{
    const char16_t *futuresSymbol;
    double offset; // from the present price: +0.02 waits for a 2 % rise
    const char16_t *frequency;
};

// Close enough to the price that a demo sees one fire within the session.
constexpr DemoAlert kDemoAlerts[] = {
    {u"BTCUSDT", 0.01, u"ONCE"},
    {u"BTCUSDT", -0.01, u"EVERY_TIME"},
    {u"ETHUSDT", 0.02, u"DAILY"},
    {u"SOLUSDT", -0.015, u"ONCE"},
};
} // namespace

bool seedDemoPriceAlerts(const Database &database, SyntheticMarket &market)
{
    std::vector<PriceAlertRecord> records;
    for (const DemoAlert &demo : kDemoAlerts) {
        SymbolMarket *symbol = market.futures(QString::fromUtf16(demo.futuresSymbol));
        if (!symbol)
            continue;
        // Whole ticks, divided rather than multiplied so the target reads back as written.
        const double scale = std::pow(10.0, symbol->spec().priceDecimals);
        const double price = double(symbol->lastTrade(market.nowMs()).price) / scale;
        const double target = std::round(price * (1.0 + demo.offset) * scale) / scale;
        records.push_back({.email = u"demo@vantorel.local"_s,
                           .symbol = QString::fromUtf16(demo.futuresSymbol).chopped(4),
                           .direction = demo.offset > 0 ? u"UP"_s : u"DOWN"_s,
                           .target = QJsonValue(target),
                           .frequency = QString::fromUtf16(demo.frequency)});
    }
    const PriceAlertTable alerts(database);
    return alerts.ensureSchema() && alerts.seedWhenEmpty(records);
}

} // namespace vantorel::standin
