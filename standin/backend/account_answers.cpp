/*
 * Builds the error bodies the account routes share and reads their text fields, so that the routes
 * agree on the shapes.
 */
#include "backend/account_answers.h"

#include <QJsonArray>

#include "backend/account_access.h"
#include "http/http_request.h"
#include "http/http_response.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {

HttpResponse accountRefusal(const AccountPolicy &policy, int status, const QString &code, const QString &message,
                            const QJsonObject &params)
{
    // In this shape the status, code and params are dropped: a 403 with a code goes out as 200
    // with only the message.
    if (policy.refusalsAsDetail)
        return HttpResponse::detail(200, message);
    return HttpResponse::error(status, code, message, params);
}

HttpResponse invalidField(const QString &field, const QString &message, const QString &type)
{
    const QJsonObject entry{{u"loc"_s, QJsonArray{u"body"_s, field}}, {u"msg"_s, message}, {u"type"_s, type}};
    return HttpResponse::json(422, QJsonObject{{u"detail"_s, QJsonArray{entry}}});
}

bool readTextFields(const HttpRequest &request, const QStringList &keys, QJsonObject &out, QString &missing)
{
    QJsonObject body;
    const bool isObject = request.jsonObject(body);
    // Keys are checked in the caller's order. A body that is no JSON object names the first key,
    // and `out` is written only when all keys pass.
    for (const QString &key : keys) {
        if (!isObject || !body.value(key).isString()) {
            missing = key;
            return false;
        }
    }
    out = body;
    return true;
}

} // namespace vantorel::standin
