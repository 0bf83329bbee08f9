#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>

#include "foundation/net/api_client.h"

namespace vantorel {

// Active sessions of the account; each carries the session's token.

// GET "/sessions", status 200 only: the list's objects; entries that are no object are dropped.
QCoro::Task<QList<QJsonObject>> fetchSessions(const ApiClient &api, QString token);
// DELETE "/sessions/{id}"; any status below 400, the body is not read.
QCoro::Task<> revokeSession(const ApiClient &api, QString token, qint64 sessionId);
// POST "/sessions/revoke-others" without a body; any status below 400, the body is not read.
QCoro::Task<> revokeOtherSessions(const ApiClient &api, QString token);

} // namespace vantorel
