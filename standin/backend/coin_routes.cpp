#include "backend/coin_routes.h"

#include <QJsonArray>

#include "backend/backend_context.h"
#include "backend/bearer_session.h"
#include "http/route_table.h"
#include "storage/coin_table.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {

void registerCoinRoutes(RouteTable &routes, const BackendContext &context)
{
    const SessionTable &sessions = context.sessions;
    const CoinTable coins(context.database);
    routes.add("GET", u"/vantorel-coins"_s, [&sessions, coins](const HttpRequest &request) {
        const std::optional<SessionRecord> session = authenticate(request, sessions);
        if (!session)
            return notAuthenticated();
        const std::optional<std::vector<CoinRecord>> list = coins.list(session->email);
        if (!list)
            return HttpResponse::detail(500, u"The coins could not be read"_s);
        QJsonArray answer;
        for (const CoinRecord &coin : *list)
            answer.append(coin.toJson());
        return HttpResponse::json(200, answer);
    });
}

} // namespace vantorel::standin
