/*
 * Keeps the prices a test has pinned and the control route that sets them. The futures ticker asks
 * priceOf for each symbol it answers.
 */
#include "exchange/pinned_prices.h"

#include <QJsonObject>

#include "http/route_table.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {

std::optional<QString> PinnedPrices::priceOf(const QString &symbol) const
{
    const auto found = m_prices.constFind(symbol);
    if (found == m_prices.constEnd())
        return std::nullopt;
    return *found;
}

void registerPinnedPriceRoutes(RouteTable &routes, PinnedPrices &pins)
{
    routes.add("POST", u"/control/exchange/prices"_s, [&pins](const HttpRequest &request) {
        QJsonObject body;
        if (!request.jsonObject(body) || !body.value(u"prices"_s).isObject())
            return HttpResponse::detail(400, u"the body must be {prices: {symbol: price}}"_s);
        const QJsonObject given = body.value(u"prices"_s).toObject();
        QHash<QString, QString> prices;
        for (auto it = given.begin(); it != given.end(); ++it) {
            bool ok = false;
            // Seventeen digits let a double be read back unchanged, though 0.1 becomes
            // 0.10000000000000001; a text keeps its form. Other JSON types give an empty text,
            // which the parse below refuses.
            const QString text = it.value().isDouble() ? QString::number(it.value().toDouble(), 'g', 17)
                                                       : it.value().toString();
            text.toDouble(&ok);
            if (!ok)
                return HttpResponse::detail(400, u"the price of "_s + it.key() + u" must be a decimal"_s);
            prices.insert(it.key(), text);
        }
        // Reached only once every price has parsed, so a refused body leaves the earlier pins in
        // place.
        pins.replace(std::move(prices));
        return HttpResponse::ok();
    });
}

} // namespace vantorel::standin
