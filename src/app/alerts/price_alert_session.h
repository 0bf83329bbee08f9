#pragma once

#include <functional>
#include <optional>

#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace vantorel {

class Notifier;

// The token the price alerts work with, held once per process. The alert service that reloads
// alerts and checks prices builds on it and listens to its notifier.
class PriceAlertSession final
{
public:
    static PriceAlertSession &instance();

    const std::optional<QString> &token() const { return m_token; }
    // Raised whenever the token is adopted or forgotten.
    Notifier *notifier() const { return m_notifier; }

    void adopt(const QString &token);
    // Also forgets the recent fired notices.
    void clear();

    // Called for every triggered alert with the current price and the fire count; the root sets
    // it once at start.
    using TriggeredAlertCallback = std::function<void(const QJsonObject &alert, double price, int count)>;
    void setTriggeredAlertCallback(TriggeredAlertCallback callback) { m_triggered = std::move(callback); }
    const TriggeredAlertCallback &triggeredAlertCallback() const { return m_triggered; }

    // "<alert id>:<count>" of the notices shown in this session, newest last.
    const QStringList &recentFiredNotices() const { return m_firedNotices; }
    void recordFiredNotice(const QString &alertId, int count);

private:
    PriceAlertSession();

    std::optional<QString> m_token;
    TriggeredAlertCallback m_triggered;
    QStringList m_firedNotices;
    Notifier *m_notifier = nullptr;
};

// Adopts the session's token for the alerts; called after the frame in which the token changed.
void updateAlertSession(const QString &token);

// Forgets the token and everything derived from it. Never fails; runs on every status 401
// before the session is expired.
void clearPriceAlertSession();

} // namespace vantorel
