/*
 * Turns a request's device context into installation facts, pairs them with an event stamped in
 * whole epoch seconds, and hands both to the device installation table.
 */
#include "backend/installation_events.h"

#include <QDateTime>

#include "console_output.h"
#include "storage/device_installation_table.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {

void recordInstallationEvent(const Database &database, const QString &email, const QString &eventType,
                             const QJsonObject &deviceContext, const QString &ipAddress)
{
    const std::optional<InstallationFacts> facts = InstallationFacts::fromContext(deviceContext);
    if (!facts)
        return;
    const DeviceEvent event{.email = email,
                            .eventType = eventType,
                            .ipAddress = ipAddress,
                            .createdAt = QDateTime::currentSecsSinceEpoch()};
    // The caller gets no result, so a failed write shows only on the console, named by event type
    // and without the account's email.
    if (!DeviceInstallationTable(database).record(*facts, event))
        printErrorLine(u"installations: the "_s + eventType + u" event could not be stored"_s);
}

} // namespace vantorel::standin
