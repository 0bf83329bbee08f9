#include "foundation/net/api_client.h"

#include "foundation/net/api_error_decoding.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
constexpr std::chrono::milliseconds kLogoutTimeout{3000};
} // namespace

// The requests are named locals: GCC 12 destroys an aggregate temporary passed to a coroutine
// inside a co_await expression twice.
QCoro::Task<> ApiClient::logout(QString token) const
{
    ApiRequest request{.method = "POST", .path = u"/logout"_s, .token = std::move(token), .timeout = kLogoutTimeout};
    const HttpResponse response = co_await send(std::move(request));
    if (response.status >= 400 && response.status != 401)
        decodeApiError(response);
}

QCoro::Task<> ApiClient::closeServerSession(QString token) const
{
    ApiRequest request{.method = "POST", .path = u"/session/close"_s, .token = std::move(token)};
    co_await sendExpectingSuccess(std::move(request));
}

} // namespace vantorel
