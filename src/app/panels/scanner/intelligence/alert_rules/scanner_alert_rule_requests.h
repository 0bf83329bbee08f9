#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>

#include "foundation/net/api_client.h"

namespace vantorel {

// GET "/dashboard/scanner-intelligence/alert-rules" ("timezone" when not empty), status 200 only:
// the objects of the answer's "data" (none or null gives no rules; a "data" that is not a list
// fails); other elements are skipped.
QCoro::Task<QList<QJsonObject>> fetchAlertRules(const ApiClient &api, QString token, QString timeZone);
// POST the rule's JSON text as it is, status 200 only: the answer's object.
QCoro::Task<QJsonObject> createAlertRule(const ApiClient &api, QString token, QByteArray ruleJson);
// DELETE ".../alert-rules/{id}" with the id in decimal, status 200 only.
QCoro::Task<> deleteAlertRule(const ApiClient &api, QString token, qint64 id);

} // namespace vantorel
