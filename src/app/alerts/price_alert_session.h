#pragma once

#include <optional>

#include <QString>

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
    void clear();

private:
    PriceAlertSession();

    std::optional<QString> m_token;
    Notifier *m_notifier = nullptr;
};

// Adopts the session's token for the alerts; called after the frame in which the token changed.
void updateAlertSession(const QString &token);

// Forgets the token and everything derived from it. Never fails; runs on every status 401
// before the session is expired.
void clearPriceAlertSession();

} // namespace vantorel
