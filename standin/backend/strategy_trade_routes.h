#pragma once

#include <memory>

#include <QByteArrayList>
#include <QStringList>

namespace vantorel::standin {

class RouteTable;
struct BackendContext;

// The raw bodies of the last trade writes and the queries of the last listings, oldest first, for
// the control listener.
struct StrategyTradeRequestLog
{
    QByteArrayList bodies;
    QStringList queries;
};

// Staff only (401 without a token, 403 for other accounts):
// GET "/trading/strategy-trades?trade_status&limit&offset&symbol": {"trades": [...]}, newest first;
// POST "/trading/strategy-trades": 201 with the stored trade; PUT "/trading/strategy-trades/{id}":
// the updated trade, closing it with "exit_price". Bodies are checked strictly: prices as decimal
// texts without separators, levels on their side of the entry; a refusal is 400 {"detail"}.
void registerStrategyTradeRoutes(RouteTable &routes, const BackendContext &context,
                                 std::shared_ptr<StrategyTradeRequestLog> log);
// GET "/control/trading/requests": {"bodies": [the last write bodies], "queries": [the last listing
// queries], as sent}.
void registerStrategyTradeControlRoutes(RouteTable &routes, std::shared_ptr<StrategyTradeRequestLog> log);

} // namespace vantorel::standin
