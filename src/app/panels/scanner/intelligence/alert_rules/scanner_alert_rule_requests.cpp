/*
 * Carries the alert rule calls to the backend as coroutines: list, create and delete. All three
 * build a request on one shared path and accept only status 200. Tokens and bodies are taken by
 * value and so live in the coroutine, but the client is taken by reference and must outlive the
 * returned task.
 */
#include "panels/scanner/intelligence/alert_rules/scanner_alert_rule_requests.h"

#include <utility>

#include "foundation/net/api_error.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
const QString kRules = u"/dashboard/scanner-intelligence/alert-rules"_s;
} // namespace

QCoro::Task<QList<QJsonObject>> fetchAlertRules(const ApiClient &api, QString token, QString timeZone)
{
    ApiQuery query;
    if (!timeZone.isEmpty())
        query.append({u"timezone"_s, timeZone});
    // Named before it is awaited: GCC 12 mishandles braced temporaries in co_await.
    ApiRequest request{.path = kRules, .query = std::move(query), .token = std::move(token)};
    const QJsonObject answer = co_await api.fetchObject(std::move(request), AcceptedStatus::Only200);
    const QJsonValue data = answer.value(u"data"_s);
    QList<QJsonObject> rules;
    // An answer without data counts as an empty list, while data of another type is a failure the
    // caller has to catch.
    if (data.isUndefined() || data.isNull())
        co_return rules;
    if (!data.isArray())
        throw GeneralFailure(u"The alert rules' data is not a list"_s);
    for (const QJsonValue &item : data.toArray()) {
        if (item.isObject())
            rules.append(item.toObject());
    }
    co_return rules;
}

QCoro::Task<QJsonObject> createAlertRule(const ApiClient &api, QString token, QByteArray ruleJson)
{
    // The body is not parsed or checked here; alertRuleJson has already fixed its member order and
    // number format.
    ApiRequest request{.method = QByteArrayLiteral("POST"),
                       .path = kRules,
                       .token = std::move(token),
                       .jsonText = std::move(ruleJson)};
    co_return co_await api.fetchObject(std::move(request), AcceptedStatus::Only200);
}

QCoro::Task<> deleteAlertRule(const ApiClient &api, QString token, qint64 id)
{
    // The id becomes the last path segment, so rule 12 is deleted at ".../alert-rules/12".
    ApiRequest request{.method = QByteArrayLiteral("DELETE"),
                       .path = kRules + u'/' + QString::number(id),
                       .token = std::move(token)};
    co_await api.sendExpectingSuccess(std::move(request), AcceptedStatus::Only200);
}

} // namespace vantorel
