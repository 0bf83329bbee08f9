#include <QDateTime>

#include "backend/account_access.h"
#include "backend/account_answers.h"
#include "backend/audit_events.h"
#include "backend/backend_context.h"
#include "backend/backend_routes.h"
#include "console_output.h"
#include "http/route_table.h"
#include "storage/database.h"
#include "storage/user_table.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {
namespace {
constexpr int kMinimumPasswordLength = 8;

HttpResponse invalidCode()
{
    return HttpResponse::error(400, u"invalid_reset_code"_s, u"Invalid or expired account reset code"_s);
}
} // namespace

// POST /request-account-reset {email} and POST /reset-account-access {email, code,
// new_password}. The code stands in for the e-mail the backend would send: it is printed on the
// stand-in's console, never answered and never logged with the request. Neither answer tells
// whether the address has an account, and code requests are limited per peer address.
void registerResetRoutes(RouteTable &routes, const BackendContext &context)
{
    routes.add("POST", u"/request-account-reset"_s, [context](const HttpRequest &request) {
        QJsonObject body;
        QString missing;
        if (!readTextFields(request, {u"email"_s}, body, missing))
            return invalidField(missing, u"Field required"_s, u"missing"_s);
        // Counted before the address is looked up, so a refusal says nothing about it either.
        if (!context.access.resetRequests.admit(request.peerAddress, QDateTime::currentSecsSinceEpoch()))
            return HttpResponse::error(429, u"too_many_requests"_s, u"Too many requests. Please try again later."_s);
        const QString email = UserTable::normalizeEmail(body.value(u"email"_s).toString());
        if (context.users.find(email)) {
            const QString code = context.access.table.issueResetCode(email);
            if (!code.isEmpty()) {
                printErrorLine(u"reset code for "_s + email + u": "_s + code);
                recordAudit(context.audit, auditOriginOf(request), email, u"account_reset.requested"_s);
            }
        }
        return HttpResponse::json(200, QJsonObject{{u"message"_s, u"If the account exists, a reset code was sent."_s}});
    });

    routes.add("POST", u"/reset-account-access"_s, [context](const HttpRequest &request) -> HttpReply {
        QJsonObject body;
        QString missing;
        if (!readTextFields(request, {u"email"_s, u"code"_s, u"new_password"_s}, body, missing))
            return invalidField(missing, u"Field required"_s, u"missing"_s);
        const QString email = UserTable::normalizeEmail(body.value(u"email"_s).toString());
        const QString code = body.value(u"code"_s).toString();
        const QString newPassword = body.value(u"new_password"_s).toString();
        if (newPassword.size() < kMinimumPasswordLength)
            return invalidField(u"new_password"_s, u"Password must be at least 8 characters"_s);
        // Checked before the slow hash: a wrong code costs one attempt and no hashing.
        const bool known = context.users.find(email).has_value();
        if (!known || !context.access.table.checkResetCode(email, code))
            return invalidCode();
        return HttpReply::after(PasswordHash::makeInPool(newPassword), [context, email, code,
                                                                        origin = auditOriginOf(request)](const PasswordHash &hash) {
            // The code is spent with the change, and only if it is still the one checked.
            bool spent = false;
            const bool changed = context.database.transaction([&] {
                spent = context.access.table.spendResetCode(email, code);
                // The reset is also the way out of a lock.
                return spent && context.users.setPassword(email, hash) && context.access.table.clearFailures(email);
            });
            if (!spent)
                return invalidCode();
            if (!changed)
                return HttpResponse::detail(500, u"The password could not be stored"_s);
            recordAudit(context.audit, origin, email, u"account_reset.completed"_s);
            return HttpResponse::json(200, QJsonObject{{u"message"_s, u"Account access reset successfully"_s}});
        });
    });
}

} // namespace vantorel::standin
