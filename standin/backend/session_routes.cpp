/*
 * Registers the routes that log out, close, list and revoke sessions. The listing and revoking
 * handlers first resolve the bearer token to a session, and the email of that session limits what
 * they read or end, so a request never names an account itself. Logout and revocation write their
 * audit entry after the table has reported success. Closing the client window is not audited.
 */
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>

#include "backend/audit_events.h"
#include "backend/backend_context.h"
#include "backend/backend_routes.h"
#include "backend/bearer_session.h"
#include "http/route_table.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {
namespace {
QString isoTime(qint64 epochSeconds)
{
    // The UTC spec makes the text end in "Z", so 0 becomes 1970-01-01T00:00:00Z and does not
    // depend on the machine's time zone.
    return QDateTime::fromSecsSinceEpoch(epochSeconds, Qt::UTC).toString(Qt::ISODate);
}

// Empty device values are left out, as the backend does for a desktop sign-in's browser.
QJsonObject listingJson(const SessionListing &session)
{
    QJsonObject item{{u"id"_s, session.id},
                     {u"current"_s, session.current},
                     {u"created_at"_s, isoTime(session.createdAt)},
                     {u"last_seen_at"_s, isoTime(session.lastSeenAt)}};
    // These are the optional texts; the four fields above are present in every item, whatever the
    // device reported.
    const std::pair<QString, QString> texts[] = {{u"device_model"_s, session.device.deviceModel},
                                                 {u"os_name"_s, session.device.osName},
                                                 {u"browser_name"_s, session.device.browserName},
                                                 {u"ip_address"_s, session.device.ipAddress}};
    for (const auto &[key, value] : texts) {
        if (!value.isEmpty())
            item.insert(key, value);
    }
    return item;
}

HttpResponse sessionNotFound()
{
    return HttpResponse::detail(404, u"Session not found"_s);
}
} // namespace

void registerSessionRoutes(RouteTable &routes, const BackendContext &context)
{
    // The handlers keep these references after this function has returned, so both tables must
    // outlive the registered routes.
    SessionTable &sessions = context.sessions;
    const AuditLogTable &audit = context.audit;
    routes.add("POST", u"/logout"_s, [&sessions, &audit](const HttpRequest &request) {
        // The session is read before it is revoked because the audit entry needs its email. If
        // either step fails, the answer is the not-authenticated one and no logout is recorded.
        const std::optional<SessionRecord> session = sessions.findActive(request.bearerToken());
        if (!session || !sessions.revoke(request.bearerToken()))
            return notAuthenticated();
        recordAudit(audit, auditOriginOf(request), session->email, u"auth.logout"_s);
        return HttpResponse::ok();
    });
    // The client closed its window and keeps the session for its next start.
    routes.add("POST", u"/session/close"_s, [&sessions](const HttpRequest &request) {
        // The token goes straight to the table, whose result alone decides between success and not
        // authenticated.
        return sessions.markClosedByClient(request.bearerToken()) ? HttpResponse::ok() : notAuthenticated();
    });

    // The account's active sessions, the asking one marked `current`.
    routes.add("GET", u"/sessions"_s, [&sessions](const HttpRequest &request) {
        const std::optional<SessionRecord> session = authenticate(request, sessions);
        if (!session)
            return notAuthenticated();
        // No value means the read failed and gives a 500; it is kept apart from a list that was
        // read.
        const std::optional<std::vector<SessionListing>> listed =
            sessions.listActive(session->email, request.bearerToken());
        if (!listed)
            return HttpResponse::detail(500, u"The sessions could not be read"_s);
        QJsonArray items;
        for (const SessionListing &item : *listed)
            items.append(listingJson(item));
        return HttpResponse::json(200, items);
    });
    // Only the account's own sessions can be ended; any other id is unknown to it.
    routes.add("DELETE", u"/sessions/{id}"_s, [&sessions, &audit](const HttpRequest &request) {
        const std::optional<SessionRecord> session = authenticate(request, sessions);
        if (!session)
            return notAuthenticated();
        bool isNumber = false;
        // An id that is not a number, such as "abc", gets the same 404 as one the table does not
        // revoke. The flag is tested first, so the 0 of a failed conversion never reaches
        // revokeById.
        const qint64 id = request.pathParams.value(u"id"_s).toLongLong(&isNumber);
        if (!isNumber || !sessions.revokeById(session->email, id))
            return sessionNotFound();
        recordAudit(audit, auditOriginOf(request), session->email, u"session.revoked"_s, {{u"session_id"_s, id}});
        return HttpResponse::ok();
    });
    routes.add("POST", u"/sessions/revoke-others"_s, [&sessions, &audit](const HttpRequest &request) {
        const std::optional<SessionRecord> session = authenticate(request, sessions);
        if (!session)
            return notAuthenticated();
        // The asking token is passed along as the session to spare. No value is a storage failure,
        // while 0 means there was nothing else to end.
        const std::optional<int> revoked = sessions.revokeOthers(session->email, request.bearerToken());
        if (!revoked)
            return HttpResponse::detail(500, u"The sessions could not be ended"_s);
        // Ending nothing is still a 200 with "revoked" 0, but it leaves no audit entry.
        if (*revoked > 0)
            recordAudit(audit, auditOriginOf(request), session->email, u"session.revoked"_s,
                        {{u"scope"_s, u"others"_s}, {u"count"_s, *revoked}});
        return HttpResponse::json(200, QJsonObject{{u"revoked"_s, *revoked}});
    });
}

} // namespace vantorel::standin
