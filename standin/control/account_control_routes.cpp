/*
 * Lets tests read and change the account policy while the server runs. Both handlers work on the
 * caller's policy object by reference, so it must outlive the routes, and a change shows in the
 * next GET. The POST answers the complete policy, whichever members it was sent.
 */
#include "control/account_control_routes.h"

#include "backend/account_access.h"
#include "http/route_table.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {
namespace {
QJsonObject policyJson(const AccountPolicy &policy)
{
    return QJsonObject{{u"registration_approval"_s, policy.registrationNeedsApproval},
                       {u"refusals_as_detail"_s, policy.refusalsAsDetail}};
}
} // namespace

void registerAccountControlRoutes(RouteTable &routes, AccountPolicy &policy)
{
    routes.add("GET", u"/control/accounts"_s, [&policy](const HttpRequest &) {
        return HttpResponse::json(200, policyJson(policy));
    });
    routes.add("POST", u"/control/accounts"_s, [&policy](const HttpRequest &request) {
        QJsonObject body;
        if (!request.jsonObject(body))
            return HttpResponse::detail(400, u"the body must be a JSON object"_s);
        const QJsonValue approval = body.value(u"registration_approval"_s);
        const QJsonValue detail = body.value(u"refusals_as_detail"_s);
        // Both members are checked before either is assigned, so a 400 leaves the policy
        // untouched. A missing member is undefined and passes, but an explicit null is refused.
        if ((!approval.isUndefined() && !approval.isBool()) || (!detail.isUndefined() && !detail.isBool()))
            return HttpResponse::detail(400, u"registration_approval and refusals_as_detail must be booleans"_s);
        if (approval.isBool())
            policy.registrationNeedsApproval = approval.toBool();
        if (detail.isBool())
            policy.refusalsAsDetail = detail.toBool();
        return HttpResponse::json(200, policyJson(policy));
    });
}

} // namespace vantorel::standin
