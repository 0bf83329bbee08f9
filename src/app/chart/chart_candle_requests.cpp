/*
 * Requests the price candles and turns the answer into columns without parsing on the calling
 * thread. The request is sent first, its status checked next, and the body text then handed to a
 * worker. The result comes back in a shared pointer, so the decoded columns are not copied on the
 * way.
 */
#include "chart/chart_candle_requests.h"

#include "foundation/net/api_error.h"
#include "foundation/net/api_error_decoding.h"
#include "foundation/net/body_text.h"
#include "foundation/net/http_response.h"
#include "foundation/values/off_thread.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {

// The bytes are moved into the job, so the worker owns its input whatever becomes of the caller's
// buffers.
QCoro::Task<std::shared_ptr<DecodedCandleAnswer>> decodeOffThread(QByteArray text)
{
    return runOffThread<std::shared_ptr<DecodedCandleAnswer>>([text = std::move(text)] {
        std::optional<DecodedCandleAnswer> answer = decodeCandleAnswer(text);
        if (!answer)
            throw GeneralFailure(u"FormatException: the candle answer is not a JSON object"_s);
        return std::make_shared<DecodedCandleAnswer>(std::move(*answer));
    });
}

} // namespace

QCoro::Task<std::shared_ptr<DecodedCandleAnswer>> fetchPriceCandleAnswer(const ApiClient &api, QString token,
                                                                         std::optional<QString> symbol,
                                                                         QString timeZone, PriceCandlesOptions options)
{
    ApiRequest request = priceCandlesRequest(std::move(token), std::move(symbol), std::move(timeZone), options);
    // api is held by reference across this wait and must outlive it; the other parameters live in
    // the coroutine itself.
    const HttpResponse response = co_await api.send(std::move(request));
    if (response.status != 200)
        decodeApiError(response);
    auto decoding = decodeOffThread(decodeBodyText(response.body, response.contentType).toUtf8());
    co_return co_await decoding;
}

} // namespace vantorel
