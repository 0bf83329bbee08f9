#pragma once

#include <QJsonObject>
#include <QString>

namespace vantorel::standin {

class Database;

// Records a registration or sign-in of the account from the device its `device_context` names,
// now. A context without a valid installation id records nothing, and a failure to record never
// fails the request it came with.
void recordInstallationEvent(const Database &database, const QString &email, const QString &eventType,
                             const QJsonObject &deviceContext, const QString &ipAddress);

} // namespace vantorel::standin
