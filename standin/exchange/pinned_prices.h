#pragma once

#include <optional>

#include <QHash>
#include <QString>

namespace vantorel::standin {

class RouteTable;

// Ticker prices fixed by a test, by futures symbol; the synthetic market's price serves the rest.
class PinnedPrices final
{
public:
    std::optional<QString> priceOf(const QString &symbol) const;
    void replace(QHash<QString, QString> prices) { m_prices = std::move(prices); }
    void clear() { m_prices.clear(); }

private:
    QHash<QString, QString> m_prices;
};

// "/control/exchange/prices" {"prices": {"BTCUSDT": "100.00", ...}}: replaces every pin (an empty
// object removes them); prices as decimal texts or numbers.
void registerPinnedPriceRoutes(RouteTable &routes, PinnedPrices &pins);

} // namespace vantorel::standin
