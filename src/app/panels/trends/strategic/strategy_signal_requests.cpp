#include "panels/trends/strategic/strategy_signal_requests.h"

#include <utility>

using namespace Qt::StringLiterals;

namespace vantorel {

QCoro::Task<QJsonObject> fetchStrategySignals(const ApiClient &api, QString token)
{
    // Named before it is awaited: GCC 12 mishandles braced temporaries in co_await.
    ApiRequest request{.path = u"/dashboard/strategy-signals"_s, .token = std::move(token)};
    co_return co_await api.fetchObject(std::move(request), AcceptedStatus::Only200);
}

} // namespace vantorel
