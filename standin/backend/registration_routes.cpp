/*
 * Registers new accounts. The handler checks the fields in turn and refuses at the first that
 * fails, then hashes the password in a pool and stores the account when the hash is ready. The
 * address is looked up before the hash and claimed inside the transaction after it, since another
 * request can take it in between. Once the account is stored, an audit entry and an installation
 * event are recorded, and the answer says whether approval is pending.
 */
#include <QRegularExpression>
#include <QTimeZone>

#include "backend/account_access.h"
#include "backend/account_answers.h"
#include "backend/audit_events.h"
#include "backend/backend_context.h"
#include "backend/backend_routes.h"
#include "backend/installation_events.h"
#include "http/route_table.h"
#include "storage/database.h"
#include "storage/user_table.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {
namespace {
constexpr int kMinimumPasswordLength = 8;

bool isEmailAddress(const QString &text)
{
    static const QRegularExpression shape(uR"(^[^@\s]+@[^@\s]+\.[^@\s]+$)"_s);
    return shape.match(text).hasMatch();
}

bool isKnownZone(const QString &zone)
{
    // UTC is accepted without asking the system's list of zones.
    return zone == u"UTC"_s || QTimeZone::isTimeZoneIdAvailable(zone.toUtf8());
}

HttpResponse alreadyRegistered(const AccountPolicy &policy)
{
    return accountRefusal(policy, 400, u"email_already_registered"_s, u"Email already registered"_s);
}

// After the hash, on the event loop: the row and the id it is answered with, or neither.
HttpResponse storeAccount(const BackendContext &context, const UserRecord &user, const PasswordHash &password,
                          const AuditOrigin &origin, const QJsonObject &deviceContext)
{
    // Set from inside the transaction, because an empty id alone cannot tell a taken address (400)
    // from a failure to store (500).
    bool taken = false;
    const std::optional<qint64> id = context.database.transaction([&]() -> std::optional<qint64> {
        // Another registration of the address may have won while this one was hashed.
        taken = !context.users.create(user, password);
        if (taken)
            return std::nullopt;
        return context.users.idOf(user.email);
    });
    if (taken)
        return alreadyRegistered(context.access.policy);
    if (!id)
        return HttpResponse::detail(500, u"The account could not be stored"_s);
    const bool pending = !user.isActive;
    recordAudit(context.audit, origin, user.email, u"account.registered"_s, {{u"approval_pending"_s, pending}});
    recordInstallationEvent(context.database, user.email, u"ACCOUNT_REGISTERED"_s, deviceContext, origin.ipAddress);
    return HttpResponse::json(201, QJsonObject{
        {u"id"_s, *id},
        {u"email"_s, user.email},
        {u"name"_s, user.name},
        {u"timezone"_s, user.timezone},
        {u"approval_pending"_s, pending},
        {u"message"_s, pending ? u"User account is pending administrator approval."_s : u"Registration successful"_s},
    });
}
} // namespace

// POST /register {email, name, password, timezone, locale, device_context}: a new account,
// active at once or waiting for approval as the policy says.
void registerRegistrationRoutes(RouteTable &routes, const BackendContext &context)
{
    routes.add("POST", u"/register"_s, [context](const HttpRequest &request) -> HttpReply {
        QJsonObject body;
        QString missing;
        if (!readTextFields(request, {u"email"_s, u"name"_s, u"password"_s, u"timezone"_s}, body, missing))
            return invalidField(missing, u"Field required"_s, u"missing"_s);
        const AccountPolicy &policy = context.access.policy;
        // The normalized form is used for the shape test, the lookup and the stored row, so all
        // three agree on one spelling.
        const QString email = UserTable::normalizeEmail(body.value(u"email"_s).toString());
        const QString name = body.value(u"name"_s).toString().trimmed();
        // Taken as sent, whereas the name is trimmed, so spaces count towards the eight
        // characters.
        const QString password = body.value(u"password"_s).toString();
        const QString zone = body.value(u"timezone"_s).toString();
        if (!isEmailAddress(email))
            return invalidField(u"email"_s, u"value is not a valid email address"_s);
        if (name.isEmpty())
            return invalidField(u"name"_s, u"Field required"_s, u"missing"_s);
        if (password.size() < kMinimumPasswordLength)
            return invalidField(u"password"_s, u"Password must be at least 8 characters"_s);
        if (!isKnownZone(zone))
            return HttpResponse::detail(400, u"Invalid timezone"_s);

        // A taken address is refused before the slow hash.
        if (context.users.find(email))
            return alreadyRegistered(policy);
        // When the policy asks for approval, isActive is false here, and storeAccount reports that
        // as approval_pending true.
        const UserRecord user{.email = email, .name = name, .timezone = zone,
                              .isActive = !policy.registrationNeedsApproval, .hasPassword = true};
        // The continuation runs once the hash is ready, so it captures copies of the user, the
        // origin and the device context. An absent or non-object device_context becomes an empty
        // object and does not stop the registration.
        return HttpReply::after(PasswordHash::makeInPool(password),
                                [context, user, origin = auditOriginOf(request),
                                 device = body.value(u"device_context"_s).toObject()](const PasswordHash &hash) {
                                    return storeAccount(context, user, hash, origin, device);
                                });
    });
}

} // namespace vantorel::standin
