#pragma once

#include <optional>

#include <QHash>
#include <QObject>
#include <QString>

#include "foundation/observable.h"

namespace vantorel {

// Desktop notifications through the freedesktop notification service on the session bus. A tap
// on one of ours raises the tap counter by one and leaves its payload pending for whoever
// listens (the root). Without a session bus nothing is shown and that is logged.
class DesktopNotifications final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DesktopNotifications)
public:
    static DesktopNotifications &instance();

    const Observable<int> &taps() const { return m_taps; }
    // The payload of the last tap, handed out once.
    std::optional<QString> takePendingPayload();

    void show(const QString &title, const QString &body, const QString &payload);
    // A tap on a notification with this payload.
    void deliverTap(const QString &payload);

private Q_SLOTS:
    void onActionInvoked(uint id, const QString &action);
    void onClosed(uint id, uint reason);

private:
    DesktopNotifications();

    QHash<uint, QString> m_payloads;
    Observable<int> m_taps{0};
    std::optional<QString> m_pending;
    bool m_listening = false;
};

} // namespace vantorel
