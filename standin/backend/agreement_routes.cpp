/*
 * Tracks whether a user has accepted the current agreement and serves that status. One row per
 * email and version marks an acceptance; no row means the agreement is still required. The user
 * routes read and write the row of the session's email, while the control route sets either state
 * for an email given in the body. The handlers share the database by reference, so it must outlive
 * both route tables.
 */
#include "backend/agreement_routes.h"

#include <QDateTime>
#include <QJsonObject>
#include <QVariant>

#include "backend/audit_events.h"
#include "backend/backend_context.h"
#include "backend/bearer_session.h"
#include "http/route_table.h"
#include "storage/database.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {
namespace {
// Part of the key of each acceptance. A new value makes the agreement required again until a user
// accepts it, since the rows of the old version no longer match.
const QString kAgreementVersion = u"2026-01"_s;

bool ensureSchema(const Database &database)
{
    // IF NOT EXISTS lets both registration functions call this, so neither depends on the other
    // running first.
    QSqlQuery query = database.prepare(uR"(CREATE TABLE IF NOT EXISTS user_agreements (
        email TEXT NOT NULL,
        version TEXT NOT NULL,
        accepted_at INTEGER NOT NULL,
        PRIMARY KEY (email, version)))"_s);
    return database.exec(query);
}

// Epoch seconds of the acceptance of the current version, 0 when not accepted, -1 on a failure.
qint64 acceptedAt(const Database &database, const QString &email)
{
    QSqlQuery query = database.prepare(u"SELECT accepted_at FROM user_agreements WHERE email = :email AND version = :version"_s);
    query.bindValue(u":email"_s, email);
    query.bindValue(u":version"_s, kAgreementVersion);
    if (!database.exec(query))
        return -1;
    // No row is a normal answer and is kept apart from a failed read, because the status route
    // answers 500 only for the latter.
    return query.next() ? query.value(0).toLongLong() : 0;
}

bool recordAcceptance(const Database &database, const QString &email)
{
    // A second acceptance hits the primary key, changes nothing and still succeeds, so accepted_at
    // keeps the first time.
    QSqlQuery query = database.prepare(uR"(INSERT INTO user_agreements (email, version, accepted_at)
        VALUES (:email, :version, :now) ON CONFLICT (email, version) DO NOTHING)"_s);
    query.bindValue(u":email"_s, email);
    query.bindValue(u":version"_s, kAgreementVersion);
    query.bindValue(u":now"_s, QDateTime::currentSecsSinceEpoch());
    return database.exec(query);
}

bool forgetAcceptance(const Database &database, const QString &email)
{
    // Deleting no row also counts as success, so requiring the agreement of someone who never
    // accepted it works.
    QSqlQuery query = database.prepare(u"DELETE FROM user_agreements WHERE email = :email AND version = :version"_s);
    query.bindValue(u":email"_s, email);
    query.bindValue(u":version"_s, kAgreementVersion);
    return database.exec(query);
}

QJsonObject statusOf(const QString &email, qint64 accepted)
{
    // Both fields follow from the same number: 0 gives true and null, 86400 gives false and
    // 1970-01-02T00:00:00Z.
    return {{u"agreement_required"_s, accepted <= 0},
            {u"agreement_version"_s, kAgreementVersion},
            {u"accepted_at"_s, accepted > 0 ? QJsonValue(QDateTime::fromSecsSinceEpoch(accepted, Qt::UTC).toString(Qt::ISODate))
                                             : QJsonValue()},
            {u"email"_s, email}};
}
} // namespace

void registerAgreementRoutes(RouteTable &routes, const BackendContext &context, const Database &database)
{
    ensureSchema(database);
    // The handlers hold references to the session table and the database, not copies, so both must
    // live as long as the routes.
    const SessionTable &sessions = context.sessions;
    routes.add("GET", u"/users/me/agreement-status"_s, [&sessions, &database](const HttpRequest &request) {
        const std::optional<SessionRecord> session = authenticate(request, sessions);
        if (!session)
            return notAuthenticated();
        const qint64 accepted = acceptedAt(database, session->email);
        if (accepted < 0)
            return HttpResponse::detail(500, u"The agreement status could not be read"_s);
        return HttpResponse::json(200, statusOf(session->email, accepted));
    });
    const AuditLogTable &audit = context.audit;
    routes.add("POST", u"/users/me/agreement/accept"_s, [&sessions, &database, &audit](const HttpRequest &request) {
        const std::optional<SessionRecord> session = authenticate(request, sessions);
        if (!session)
            return notAuthenticated();
        // Read before the insert, because afterwards the row would be there in any case. Only a
        // first acceptance is logged; a failed read gives -1, which is not 0, so it logs nothing.
        const bool first = acceptedAt(database, session->email) == 0;
        if (!recordAcceptance(database, session->email))
            return HttpResponse::detail(500, u"The agreement could not be stored"_s);
        if (first)
            recordAudit(audit, auditOriginOf(request), session->email, u"agreement.accepted"_s,
                        {{u"version"_s, kAgreementVersion}});
        // Reads the row back, so a repeated request answers the original time and not the current
        // one.
        return HttpResponse::json(200, statusOf(session->email, acceptedAt(database, session->email)));
    });
}

void registerAgreementControlRoutes(RouteTable &controlRoutes, const Database &database)
{
    ensureSchema(database);
    controlRoutes.add("POST", u"/control/agreement"_s, [&database](const HttpRequest &request) {
        QJsonObject body;
        // An absent key yields a value that is neither text nor bool, so a missing member fails
        // the same check.
        if (!request.jsonObject(body) || !body.value(u"email"_s).isString() || !body.value(u"required"_s).isBool())
            return HttpResponse::detail(400, u"the body must be {email: text, required: bool}"_s);
        const QString email = body.value(u"email"_s).toString().trimmed().toLower();
        // The flag is the reverse of having accepted: true deletes the acceptance, false records
        // one.
        const bool stored = body.value(u"required"_s).toBool() ? forgetAcceptance(database, email)
                                                                : recordAcceptance(database, email);
        if (!stored)
            return HttpResponse::detail(500, u"The agreement could not be stored"_s);
        return HttpResponse::json(200, statusOf(email, acceptedAt(database, email)));
    });
}

} // namespace vantorel::standin
