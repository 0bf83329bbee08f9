#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QObject>

#include "foundation/net/api_client.h"

namespace vantorel {

class SessionStore;

// The state of the Active Devices screen: the signed-in account's backend sessions, whether the
// list is loading, and the requests that end sessions.
class ActiveDevicesController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ActiveDevicesController)
public:
    explicit ActiveDevicesController(SessionStore &session, QObject *parent = nullptr);

    const QList<QJsonObject> &sessions() const { return m_sessions; }
    // True until the first answer (or failure) of the list.
    bool isLoading() const { return m_loading; }

    // Replaces the list by the backend's answer; a failure keeps the list and asks for a message.
    QCoro::Task<> loadSessions();
    // Ends that session, then reloads.
    QCoro::Task<> signOutDevice(QJsonObject item);
    // Ends every session but this one, then reloads.
    QCoro::Task<> signOutOtherDevices();

Q_SIGNALS:
    void changed();
    void messageRequested(const QString &text);

private:
    void reportFailure(const std::exception &error);

    SessionStore &m_session;
    ApiClient m_api;
    QList<QJsonObject> m_sessions;
    bool m_loading = true;
};

} // namespace vantorel
