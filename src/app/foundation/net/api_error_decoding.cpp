/*
 * Turns an unwanted answer into an exception by trying the error shapes from the most specific to
 * the least. A shape that does not fit falls through to the next, and the bare status is the last
 * resort, so each path ends in a throw.
 */
#include "foundation/net/api_error_decoding.h"

#include <QJsonArray>
#include <QJsonObject>

#include "foundation/net/api_error.h"
#include "foundation/net/body_text.h"
#include "foundation/net/http_response.h"
#include "foundation/net/request_hooks.h"

using namespace Qt::StringLiterals;

namespace vantorel {

void decodeApiError(const HttpResponse &response)
{
    // Runs before the body is looked at, so a 401 with an empty or unreadable body triggers it
    // too.
    if (response.status == 401)
        runUnauthorizedHook();

    const auto body = decodeJsonBody(response);
    if (body && body->isObject()) {
        const QJsonObject root = body->toObject();
        const QJsonValue error = root.value(u"error"_s);
        if (error.isObject()) {
            const QJsonObject object = error.toObject();
            const QJsonValue code = object.value(u"code"_s);
            // Without a non-empty code the "error" object is passed over, even if it holds a
            // message, and "detail" is tried.
            if (code.isString() && !code.toString().isEmpty()) {
                const QJsonValue message = object.value(u"message"_s);
                const QJsonValue params = object.value(u"params"_s);
                throw ApiError(code.toString(),
                               message.isString() ? std::optional<QString>(message.toString()) : std::nullopt,
                               params.isObject() ? params.toObject().toVariantMap() : QVariantMap{});
            }
        }
        const QJsonValue detail = root.value(u"detail"_s);
        if (detail.isString())
            throw GeneralFailure(detail.toString());
        // Only the first item counts: [{"msg":"a"},{"msg":"b"}] raises "a".
        if (detail.isArray() && !detail.toArray().isEmpty()) {
            const QJsonValue first = detail.toArray().at(0);
            if (first.isObject() && first.toObject().value(u"msg"_s).isString())
                throw GeneralFailure(first.toObject().value(u"msg"_s).toString());
        }
    }
    throw GeneralFailure(response.status);
}

} // namespace vantorel
