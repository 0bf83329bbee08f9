#include "foundation/api_client.h"

using namespace Qt::StringLiterals;

namespace vantorel {

// Requests are named before they are awaited: GCC 12 mishandles braced temporaries in co_await.
QCoro::Task<QJsonObject> ApiClient::fetchAgreementStatus(QString token) const
{
    ApiRequest request{.path = u"/users/me/agreement-status"_s, .token = std::move(token)};
    co_return co_await fetchObject(std::move(request));
}

QCoro::Task<QJsonObject> ApiClient::sendAgreementAcceptance(QString token) const
{
    ApiRequest request{.method = "POST", .path = u"/users/me/agreement/accept"_s, .token = std::move(token)};
    co_return co_await fetchObject(std::move(request));
}

} // namespace vantorel
