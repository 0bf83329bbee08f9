/*
 * Lets administrators list users, change a user's role, participation, authenticator or active
 * state, and read that user's audit entries. The four writes go through AdminWrite: admit runs the
 * gate and loads the target, member picks the body value where one is needed, and apply makes the
 * change together with its audit entry and answers with the user read back from storage. admit
 * must succeed before the target, the actor or apply is used, since both records are blank until
 * then. The two reads run the gate and their parameter checks themselves. userJson shapes a user
 * the same way in the list and in the write answers.
 */
#include "backend/admin_user_routes.h"

#include <cstdlib>

#include <QDateTime>
#include <QJsonArray>
#include <QTimeZone>

#include "backend/admin_times.h"
#include "backend/audit_events.h"
#include "backend/backend_context.h"
#include "backend/query_parameters.h"
#include "backend/role_gate.h"
#include "http/route_table.h"
#include "storage/audit_log_table.h"
#include "storage/database.h"
#include "storage/session_table.h"
#include "storage/totp_table.h"
#include "storage/user_directory.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {
namespace {
// 2592000 seconds, added to the current epoch seconds when the premium level is granted.
constexpr qint64 kPremiumSeconds = 30 * 24 * 3600;
constexpr int kDefaultAuditPageSize = 50;
constexpr int kMaxAuditPageSize = 100;

// One list filter: its query parameter, the values it accepts and the error for other values. A
// new value has to be understood by UserDirectory as well, since the chosen text is passed on to
// it.
struct FilterRule
{
    QString key;
    QStringList values;
    QString code;
    QString message;
};

// The value "all" is not in these lists because listUsers skips it before the check.
const FilterRule kFilterRules[] = {
    {u"role"_s, {u"admin"_s, u"subadmin"_s, u"user"_s}, u"user_role_filter_invalid"_s, u"Invalid user role filter"_s},
    {u"participation"_s, {u"vip"_s, u"free"_s, u"standard"_s}, u"user_participation_filter_invalid"_s,
     u"Invalid user participation filter"_s},
    {u"account_status"_s, {u"active"_s, u"inactive"_s, u"pending"_s}, u"user_status_filter_invalid"_s,
     u"Invalid user status filter"_s},
};

QString isoUtc(qint64 seconds)
{
    // The result is in UTC and ends in Z: 86400 gives 1970-01-02T00:00:00Z. The audit listing,
    // which takes a time zone, uses timeIn instead.
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC).toString(Qt::ISODate);
}

// The Part's fields only: never a hash, salt or secret.
QJsonObject userJson(const DirectoryEntry &entry)
{
    // is_vip carries the numeric level, not a bool, and expired_on is null when no expiry is
    // stored. An empty risk level is answered as "none".
    const UserRecord &user = entry.user;
    QJsonObject out{{u"id"_s, user.id},
            {u"email"_s, user.email},
            {u"name"_s, user.name},
            {u"timezone"_s, user.timezone},
            {u"is_admin"_s, user.isAdmin},
            {u"is_subadmin"_s, user.isSubadmin},
            {u"is_vip"_s, user.vipLevel},
            {u"is_active"_s, user.isActive},
            {u"approval_pending"_s, user.approvalPending},
            {u"totp_enabled"_s, user.totpEnabled},
            {u"expired_on"_s, user.expiredOn ? QJsonValue(isoUtc(*user.expiredOn)) : QJsonValue()},
            {u"telegram_subscribed"_s, entry.telegramSubscribed},
            {u"device_risk_level"_s, entry.deviceRiskLevel.isEmpty() ? u"none"_s : entry.deviceRiskLevel},
            {u"created_at"_s, isoUtc(user.createdAt)}};
    // A level recorded without a score leaves the score out; no level counts as a score of 0.
    if (entry.deviceRiskScore || entry.deviceRiskLevel.isEmpty())
        out.insert(u"device_risk_score"_s, entry.deviceRiskScore.value_or(0));
    return out;
}

// Shared by the writes and the audit listing, so a malformed id and an unknown one give the same
// answer.
HttpResponse userNotFound()
{
    return HttpResponse::error(404, u"user_not_found"_s, u"User not found"_s);
}

// Answers both a change that was not stored and an updated user that could not be read back.
HttpResponse storageFailure()
{
    return HttpResponse::detail(500, u"The user could not be updated"_s);
}

HttpResponse invalidBody(const QString &message)
{
    return HttpResponse::error(422, u"validation_failed"_s, message);
}

// The id of the path: decimal digits only, so "+1", "1.0" and "0x1" name no user.
std::optional<qint64> pathId(const HttpRequest &request)
{
    const QString text = request.pathParams.value(u"id"_s);
    // The cap of 18 digits keeps toLongLong within qint64. Leading zeros are accepted, so 007
    // names user 7.
    if (text.isEmpty() || text.size() > 18)
        return std::nullopt;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    return text.toLongLong();
}

// The shared steps of the four writes: the gate, the target, the body's one member.
class AdminWrite final
{
public:
    // Keeps references to both arguments, so an AdminWrite must not outlive the handler call that
    // made it.
    AdminWrite(const BackendContext &context, const HttpRequest &request)
        : m_context(context)
        , m_request(request)
    {
    }

    // The refusal, or none when the administrator and the target are known.
    std::optional<HttpResponse> admit()
    {
        // The gate runs before the lookup, so a caller who is not an administrator cannot find out
        // which ids exist.
        GateOutcome gate = requireAdmin(m_request, m_context.sessions, m_context.users);
        if (!gate)
            return gate.refusal;
        // Copied because gate ends with this method, while apply and setActive need the actor
        // later.
        m_actor = *gate.user;
        const std::optional<qint64> id = pathId(m_request);
        const std::optional<UserRecord> target = id ? m_context.users.findById(*id) : std::nullopt;
        if (!target)
            return userNotFound();
        m_target = *target;
        return std::nullopt;
    }

    // None means that the body is not a JSON object or lacks the key. A key set to null comes back
    // as a null value, so the callers still have to check the type.
    std::optional<QJsonValue> member(const QString &key) const
    {
        QJsonObject body;
        if (!m_request.jsonObject(body) || !body.contains(key))
            return std::nullopt;
        return body.value(key);
    }

    const UserRecord &actor() const { return m_actor; }
    const UserRecord &target() const { return m_target; }

    // The change and its audit entry in one transaction, then the updated user.
    template <typename Change>
    HttpResponse apply(const QString &action, QJsonObject details, Change change) const
    {
        // The entry is filed under the target's email, so the administrator who acted has to be
        // named in the details.
        details.insert(u"actor"_s, m_actor.email);
        const AuditOrigin origin = auditOriginOf(m_request);
        const bool stored = m_context.database.transaction([&] {
            // change runs first and gets details by reference, which lets it add facts known only
            // after the write, such as the number of revoked sessions. If it returns false,
            // recordAudit is skipped; if recordAudit fails, the transaction gets false as well. So
            // a change is not reported as done without its entry.
            return change(details) && recordAudit(m_context.audit, origin, m_target.email, action, details);
        });
        if (!stored)
            return storageFailure();
        // Reads the user again so the answer shows what was stored, not the m_target loaded by
        // admit. A 500 from this point comes after the transaction succeeded.
        const std::optional<DirectoryEntry> updated = UserDirectory(m_context.database).findById(m_target.id);
        return updated ? HttpResponse::json(200, userJson(*updated)) : storageFailure();
    }

private:
    const BackendContext &m_context;
    const HttpRequest &m_request;
    UserRecord m_actor;
    UserRecord m_target;
};

HttpResponse listUsers(const BackendContext &context, const HttpRequest &request)
{
    const GateOutcome gate = requireAdmin(request, context.sessions, context.users);
    if (!gate)
        return gate.refusal;
    // Holds just the filters that restrict the list; for a key not in it, value() gives an empty
    // string.
    QHash<QString, QString> chosen;
    for (const FilterRule &rule : kFilterRules) {
        if (!request.query.hasQueryItem(rule.key))
            continue;
        // An absent parameter and "all" mean no restriction. A parameter sent without text is
        // different: the empty string is in no rule's values and is refused with 400.
        const QString value = request.query.queryItemValue(rule.key, QUrl::FullyDecoded).trimmed();
        if (value == u"all"_s)
            continue;
        if (!rule.values.contains(value))
            return HttpResponse::error(400, rule.code, rule.message, {{u"value"_s, value}});
        chosen.insert(rule.key, value);
    }
    const UserListFilter filter{.search = request.query.queryItemValue(u"search"_s, QUrl::FullyDecoded),
                                .role = chosen.value(u"role"_s),
                                .participation = chosen.value(u"participation"_s),
                                .status = chosen.value(u"account_status"_s)};
    const std::optional<std::vector<DirectoryEntry>> users = UserDirectory(context.database).list(filter);
    if (!users)
        return HttpResponse::detail(500, u"The users could not be read"_s);
    QJsonArray answer;
    for (const DirectoryEntry &entry : *users)
        answer.append(userJson(entry));
    return HttpResponse::json(200, answer);
}

HttpResponse setSubadmin(const BackendContext &context, const HttpRequest &request)
{
    AdminWrite write(context, request);
    if (std::optional<HttpResponse> refusal = write.admit())
        return *refusal;
    // A JSON bool is required: the number 1 or the text "true" is refused with 422, not converted.
    const std::optional<QJsonValue> flag = write.member(u"is_subadmin"_s);
    if (!flag || !flag->isBool())
        return invalidBody(u"is_subadmin must be true or false"_s);
    const bool granted = flag->toBool();
    return write.apply(u"account.role_changed"_s,
                       {{u"role"_s, u"subadmin"_s}, {u"is_subadmin"_s, granted},
                        {u"previous_is_subadmin"_s, write.target().isSubadmin}},
                       [&](QJsonObject &) {
                           // Of the three role values only the subadmin flag is given; the others
                           // are passed as none. previous_is_subadmin comes from the target as
                           // loaded by admit, so it holds the state before this change.
                           return context.users.setRoles(write.target().email, std::nullopt, granted, std::nullopt);
                       });
}

HttpResponse setVip(const BackendContext &context, const HttpRequest &request)
{
    AdminWrite write(context, request);
    if (std::optional<HttpResponse> refusal = write.admit())
        return *refusal;
    const std::optional<QJsonValue> level = write.member(u"is_vip"_s);
    const double value = level ? level->toDouble(-1) : -1;
    if (!level || !level->isDouble() || (value != 0 && value != 1))
        return invalidBody(u"is_vip must be 0 or 1"_s);
    // The value is exactly 0 or 1 here, so the conversion loses nothing. The expiry is worked out
    // once, so the stored value and the audit entry agree. Granting 1 again restarts the 30 days
    // from now and does not add them to what is left; 0 passes no expiry.
    const int next = int(value);
    // PREMIUM runs 30 days from the grant; the coin plan follows the level at the next request.
    const std::optional<qint64> until =
        next == 1 ? std::optional(QDateTime::currentSecsSinceEpoch() + kPremiumSeconds) : std::nullopt;
    return write.apply(u"participation.changed"_s,
                       {{u"is_vip"_s, next},
                        {u"previous_is_vip"_s, write.target().vipLevel},
                        {u"expired_on"_s, until ? QJsonValue(isoUtc(*until)) : QJsonValue()}},
                       [&](QJsonObject &) {
                           return context.users.setParticipation(write.target().email, next, until);
                       });
}

HttpResponse resetAuthenticator(const BackendContext &context, const HttpRequest &request)
{
    AdminWrite write(context, request);
    if (std::optional<HttpResponse> refusal = write.admit())
        return *refusal;
    // The request body is not read, so its content does not matter. The details start empty and
    // gain just the actor in apply.
    return write.apply(u"authenticator.reset_by_administrator"_s, {}, [&](QJsonObject &) {
        return context.totp.resetAuthenticator(write.target().email);
    });
}

HttpResponse setActive(const BackendContext &context, const HttpRequest &request)
{
    AdminWrite write(context, request);
    if (std::optional<HttpResponse> refusal = write.admit())
        return *refusal;
    const std::optional<QJsonValue> flag = write.member(u"is_active"_s);
    if (!flag || !flag->isBool())
        return invalidBody(u"is_active must be true or false"_s);
    const bool active = flag->toBool();
    const QString email = write.target().email;
    // Checked before anything is written, so administrators cannot lock themselves out through
    // this route. Activating oneself passes.
    if (!active && email == write.actor().email)
        return HttpResponse::error(409, u"administrator_self_deactivation_forbidden"_s,
                                   u"Administrators cannot deactivate their own account."_s);
    // Activating a pending account is an approval and gets its own audit action. Deactivating a
    // pending one goes on to the status change below.
    if (active && write.target().approvalPending)
        return write.apply(u"account.approved"_s, {}, [&](QJsonObject &) {
            return context.users.setActive(email, true);
        });
    // A deactivated account is signed out everywhere: its tokens answer 401 from now on.
    return write.apply(u"account.status_changed"_s,
                       {{u"is_active"_s, active}, {u"previous_is_active"_s, write.target().isActive}},
                       [&](QJsonObject &details) {
                           // Runs inside apply's transaction. Activation ends after the flag;
                           // deactivation must also revoke the sessions, and a failure there
                           // returns false and makes the request a 500.
                           if (!context.users.setActive(email, active))
                               return false;
                           if (active)
                               return true;
                           const std::optional<int> revoked = context.sessions.revokeAllOf(email);
                           // Zero revoked sessions is still a success: the optional then holds 0
                           // and the entry records it. An empty optional is the failure.
                           if (revoked)
                               details.insert(u"revoked_sessions"_s, *revoked);
                           return revoked.has_value();
                       });
}

HttpResponse auditLogs(const BackendContext &context, const HttpRequest &request)
{
    const GateOutcome gate = requireAdmin(request, context.sessions, context.users);
    if (!gate)
        return gate.refusal;
    // The user is resolved before the paging is checked, so an unknown id answers 404 even with a
    // bad page.
    const std::optional<qint64> id = pathId(request);
    const std::optional<UserRecord> user = id ? context.users.findById(*id) : std::nullopt;
    if (!user)
        return userNotFound();
    const std::optional<int> page = positiveParameter(request.query, u"page"_s, 1);
    const std::optional<int> pageSize = positiveParameter(request.query, u"page_size"_s, kDefaultAuditPageSize);
    if (!page || !pageSize || *pageSize > kMaxAuditPageSize)
        return HttpResponse::detail(400, u"page must be at least 1 and page_size between 1 and 100"_s);
    const std::optional<QTimeZone> zone = zoneOf(request.query);
    if (!zone)
        return HttpResponse::error(400, u"invalid_timezone"_s, u"Invalid timezone"_s);
    // Entries are found by email, the same key under which apply files them.
    const std::optional<AuditPage> found = context.audit.pageOf(user->email, *page, *pageSize);
    if (!found)
        return HttpResponse::detail(500, u"The audit log could not be read"_s);
    QJsonArray data;
    for (const AuditEntry &entry : found->entries) {
        data.append(QJsonObject{{u"id"_s, entry.id},
                                {u"user_email"_s, entry.userEmail},
                                {u"action"_s, entry.action},
                                {u"created_at"_s, timeIn(entry.createdAt, *zone)},
                                {u"ip_address"_s, entry.ipAddress},
                                {u"user_agent"_s, entry.userAgent},
                                {u"details"_s, entry.details}});
    }
    return HttpResponse::json(200, QJsonObject{{u"data"_s, data},
                                               {u"total"_s, found->total},
                                               {u"page"_s, *page},
                                               {u"page_size"_s, *pageSize}});
}
} // namespace

void registerAdminUserRoutes(RouteTable &routes, const BackendContext &context)
{
    // One adapter serves the six handlers, which are plain functions with the same signature; each
    // route keeps its own copy of the context.
    const auto bind = [context](HttpResponse (*handler)(const BackendContext &, const HttpRequest &)) {
        return [context, handler](const HttpRequest &request) -> HttpReply { return handler(context, request); };
    };
    routes.add("GET", u"/admin/users"_s, bind(listUsers));
    routes.add("PUT", u"/admin/users/{id}/subadmin"_s, bind(setSubadmin));
    routes.add("PUT", u"/admin/users/{id}/vip"_s, bind(setVip));
    routes.add("POST", u"/admin/users/{id}/totp/reset"_s, bind(resetAuthenticator));
    routes.add("PUT", u"/admin/users/{id}/active"_s, bind(setActive));
    routes.add("GET", u"/admin/users/{id}/audit-logs"_s, bind(auditLogs));
}

} // namespace vantorel::standin
