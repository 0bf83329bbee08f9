#pragma once

#include <optional>

#include <QJsonValue>
#include <QString>
#include <QStringList>

namespace vantorel {

class AppLocalizations;

// The words of audit entries, shared by one user's audit log and the audit trail of all users.

// The label of an action code: the Telegram subscription events first, then the action table;
// codes are compared exactly and an unknown code is its own label.
QString auditActionLabel(const AppLocalizations &language, const QString &action);
// "yyyy-MM-dd HH:mm:ss": a time with a zone in the device's local time, one without as written;
// a value that is no time comes back as its text, null as the empty text.
QString formatAuditLogTime(const QJsonValue &createdAt);

std::optional<QString> telegramAuditLabel(const AppLocalizations &language, const QString &eventType);
// The service, or the two trend flags, then the status, joined by " · "; none outside the Telegram
// subscription events, for details that are no object, or when nothing is left to show.
std::optional<QString> telegramAuditDetails(const AppLocalizations &language, const QString &eventType,
                                            const QJsonValue &details);
QString telegramServiceLabel(const AppLocalizations &language, const QString &service);
QString telegramSubscriptionStatusLabel(const AppLocalizations &language, const QString &status);

// The administrator's note of the details, trimmed; none when there is none to show.
std::optional<QString> auditAdminNote(const QJsonValue &details);
// The Telegram details, else the compact JSON of the details without "admin_note", its members in
// the order received (keyOrder, as the answer wrote them); none when nothing is left.
std::optional<QString> auditDetailsText(const AppLocalizations &language, const QString &action,
                                        const QJsonValue &details, const QStringList &keyOrder = {});

} // namespace vantorel
