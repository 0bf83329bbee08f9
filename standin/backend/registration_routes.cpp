#include <QRegularExpression>
#include <QTimeZone>

#include "backend/account_access.h"
#include "backend/account_answers.h"
#include "backend/backend_context.h"
#include "backend/backend_routes.h"
#include "http/route_table.h"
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
    return zone == u"UTC"_s || QTimeZone::isTimeZoneIdAvailable(zone.toUtf8());
}
} // namespace

// POST /register {email, name, password, timezone, locale, device_context}: a new account,
// active at once or waiting for approval as the policy says.
void registerRegistrationRoutes(RouteTable &routes, const BackendContext &context)
{
    routes.add("POST", u"/register"_s, [context](const HttpRequest &request) {
        QJsonObject body;
        QString missing;
        if (!readTextFields(request, {u"email"_s, u"name"_s, u"password"_s, u"timezone"_s}, body, missing))
            return invalidField(missing, u"Field required"_s, u"missing"_s);
        const AccountPolicy &policy = context.access.policy;
        const QString email = UserTable::normalizeEmail(body.value(u"email"_s).toString());
        const QString name = body.value(u"name"_s).toString().trimmed();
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

        const bool pending = policy.registrationNeedsApproval;
        const UserRecord user{.email = email, .name = name, .timezone = zone, .isActive = !pending, .hasPassword = true};
        if (context.users.find(email) || !context.users.create(user, PasswordHash::make(password)))
            return accountRefusal(policy, 400, u"email_already_registered"_s, u"Email already registered"_s);
        const std::optional<qint64> id = context.users.idOf(email);
        if (!id)
            return HttpResponse::detail(500, u"The account could not be stored"_s);
        return HttpResponse::json(201, QJsonObject{
            {u"id"_s, *id},
            {u"email"_s, email},
            {u"name"_s, name},
            {u"timezone"_s, zone},
            {u"approval_pending"_s, pending},
            {u"message"_s, pending ? u"User account is pending administrator approval."_s
                                   : u"Registration successful"_s},
        });
    });
}

} // namespace vantorel::standin
