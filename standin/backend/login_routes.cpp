#include <QtConcurrent/QtConcurrentRun>

#include "backend/account_access.h"
#include "backend/account_answers.h"
#include "backend/audit_events.h"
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

// After the hash, on the event loop: the account may have been locked or removed meanwhile.
HttpResponse answerAfterPassword(const BackendContext &context, const QString &email, bool matches,
                                 const SessionDevice &device)
{
    const AccountPolicy &policy = context.access.policy;
    AccountAccessTable &access = context.access.table;
    if (access.isLocked(email))
        return locked(policy);
    const std::optional<UserRecord> user = matches ? context.users.find(email) : std::nullopt;
    if (!user) {
        const int left = access.recordFailure(email);
        // Only an existing account has a log to write to; a mistyped address leaves no trace.
        if (context.users.find(email)) {
            const QJsonObject details = left == 0 ? QJsonObject{{u"reason"_s, u"account_locked"_s}}
                                                  : QJsonObject{{u"reason"_s, u"incorrect_password"_s},
                                                                {u"attempts_remaining"_s, left}};
            recordAudit(context.audit, {device.ipAddress, device.userAgent}, email, u"auth.login_failed"_s, details);
        }
        if (left == 0)
            return locked(policy);
        return accountRefusal(policy, 401, u"login_attempts_remaining"_s,
                              u"Incorrect email or password. "_s + QString::number(left) + u" attempts remaining."_s,
                              QJsonObject{{u"count"_s, left}});
    }
    access.clearFailures(email);
    return answerAfterIdentity(context, *user, device);
}
} // namespace

// POST /login {email, password, locale, device_context}: after the password, the account's next
// step (authenticator challenge or enrolment, approval pending, or the session). Five wrong
// passwords in a row lock the address until its access is reset. The hash runs on the thread
// pool, so other requests are answered meanwhile.
void registerLoginRoutes(RouteTable &routes, const BackendContext &context)
{
    // Made now, off the event loop, rather than by the first miss, which would take twice as long.
    static_cast<void>(QtConcurrent::run([] { static_cast<void>(missingAccountHash()); }));

    routes.add("POST", u"/login"_s, [context](const HttpRequest &request) -> HttpReply {
        QJsonObject body;
        QString missing;
        if (!readTextFields(request, {u"email"_s, u"password"_s}, body, missing))
            return invalidField(missing, u"Field required"_s, u"missing"_s);
        const QString email = UserTable::normalizeEmail(body.value(u"email"_s).toString());
        const QString password = body.value(u"password"_s).toString();
        if (context.access.table.isLocked(email))
            return locked(context.access.policy);

        const std::optional<PasswordHash> stored =
            context.users.find(email) ? context.users.passwordOf(email) : std::nullopt;
        QFuture<bool> check = QtConcurrent::run([stored, password] {
            if (stored)
                return stored->matches(password);
            static_cast<void>(missingAccountHash().matches(password));
            return false;
        });
        return HttpReply::after(check, [context, email, device = sessionDeviceOf(request)](bool matches) {
            return answerAfterPassword(context, email, matches, device);
        });
    });
}

} // namespace vantorel::standin
