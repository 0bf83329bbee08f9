#include "dashboard/page/agreement_requests.h"

using namespace Qt::StringLiterals;

namespace vantorel {

// Requests are named before they are awaited: GCC 12 mishandles braced temporaries in co_await.
QCoro::Task<QJsonObject> fetchAgreementStatus(const ApiClient &api, QString token)
{
    ApiRequest request{.path = u"/users/me/agreement-status"_s, .token = std::move(token)};
    co_return co_await api.fetchObject(std::move(request));
}

QCoro::Task<QJsonObject> sendAgreementAcceptance(const ApiClient &api, QString token)
{
    ApiRequest request{.method = "POST", .path = u"/users/me/agreement/accept"_s, .token = std::move(token)};
    co_return co_await api.fetchObject(std::move(request));
}

} // namespace vantorel
