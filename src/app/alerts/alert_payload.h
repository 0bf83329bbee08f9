#pragma once

#include <optional>

#include <QString>

namespace vantorel {

// The payload of a price-alert notification: "price-alert:<alert id>:<count>:<symbol>".
QString alertNotificationPayload(const QString &alertId, qint64 count, const QString &symbol);

// The coin a tapped payload names: exactly four ":"-separated parts, the first "price-alert" and
// the symbol (trimmed) not empty. Anything else names none.
std::optional<QString> parseAlertPayload(const QString &payload);

} // namespace vantorel
