#pragma once

#include <optional>

#include <QHash>
#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace vantorel::standin {

class Database;

// The Telegram trend request of one account: the username, the selection per service and each
// service's state ("PENDING", "ACTIVE" or "UNSUBSCRIBED"; a service never asked for has none).
struct TelegramSubscription
{
    QString telegramId;
    bool trendSummaries = false;
    bool trendStatus = false;
    QHash<QString, QString> statuses;

    // The answer of GET, POST and DELETE: telegram_id, both flags, active_services and
    // service_statuses.
    QJsonObject toJson() const;
};

// The service keys the backend knows, in their order.
const QStringList &telegramServiceKeys();
bool isTelegramServiceStatus(const QString &status);

// Telegram trend requests per account, and whether invite links are handed out at all.
class TelegramTable final
{
public:
    explicit TelegramTable(const Database &database);

    // Creates the tables that are missing.
    bool ensureSchema() const;

    // None when the account has never asked; a database failure sets failed.
    std::optional<TelegramSubscription> find(const QString &email, bool &failed) const;
    bool saveRequest(const QString &email, const QString &telegramId, bool trendSummaries, bool trendStatus) const;
    // Creates an empty request when the account has none, so a test can start from any state.
    bool setStatus(const QString &email, const QString &service, const QString &status) const;
    // Leaving a service also clears its selection.
    bool unsubscribe(const QString &email, const QString &service) const;

    bool invitesEnabled() const;
    bool setInvitesEnabled(bool enabled) const;

private:
    bool ensureRow(const QString &email) const;
    bool writeStatus(const QString &email, const QString &service, const QString &status) const;

    const Database &m_database;
};

} // namespace vantorel::standin
