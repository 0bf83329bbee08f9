#include "backend/account_access.h"
#include "backend/account_answers.h"
#include "backend/backend_context.h"
#include "backend/backend_routes.h"
#include "backend/second_factor_answer.h"
#include "backend/session_device.h"
#include "http/route_table.h"
#include "storage/user_table.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {
namespace {
// Compared against when the address has no password, so that a miss costs the same time.
const PasswordHash &missingAccountHash()
{
    static const PasswordHash hash = PasswordHash::make(generatePassword());
    return hash;
}

HttpResponse locked(const AccountPolicy &policy)
{
    return accountRefusal(policy, 403, u"account_locked"_s, u"User account is locked. Contact administrator."_s);
}
} // namespace

// POST /login {email, password, locale, device_context}: after the password, the account's next
// step (authenticator challenge or enrolment, approval pending, or the session). Five wrong
// passwords in a row lock the address until its access is reset.
void registerLoginRoutes(RouteTable &routes, const BackendContext &context)
{
    routes.add("POST", u"/login"_s, [context](const HttpRequest &request) {
        QJsonObject body;
        QString missing;
        if (!readTextFields(request, {u"email"_s, u"password"_s}, body, missing))
            return invalidField(missing, u"Field required"_s, u"missing"_s);
        const AccountPolicy &policy = context.access.policy;
        AccountAccessTable &access = context.access.table;
        const QString email = UserTable::normalizeEmail(body.value(u"email"_s).toString());
        const QString password = body.value(u"password"_s).toString();
        if (access.isLocked(email))
            return locked(policy);

        const std::optional<UserRecord> user = context.users.find(email);
        const std::optional<PasswordHash> stored = user ? context.users.passwordOf(email) : std::nullopt;
        bool matches = false;
        if (stored)
            matches = stored->matches(password);
        else
            static_cast<void>(missingAccountHash().matches(password));
        if (!matches) {
            const int left = access.recordFailure(email);
            if (left == 0)
                return locked(policy);
            return accountRefusal(policy, 401, u"login_attempts_remaining"_s,
                                  u"Incorrect email or password. "_s + QString::number(left)
                                      + u" attempts remaining."_s,
                                  QJsonObject{{u"count"_s, left}});
        }
        access.clearFailures(email);
        return answerAfterIdentity(context, *user, sessionDeviceOf(request));
    });
}

} // namespace vantorel::standin
