#pragma once

#include <exception>
#include <functional>

#include <QCoroTask>
#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QStringList>

#include "alerts/alert_feed_requests.h"
#include "foundation/net/api_client.h"

namespace vantorel {

class SessionStore;

// The eleven tenant switches in screen order.
const QStringList &tenantNotificationSwitchKeys();

// Alert Controls' state: the tenant's switches as loaded and as edited, and the load and save.
// A switch shows on only for JSON true, except the sound switch, which shows on unless it is
// JSON false (the ticker reads it so). Save sends only the switches that differ from what was
// loaded (after a failed load: the ones toggled since).
class AlertControlsController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AlertControlsController)
public:
    explicit AlertControlsController(SessionStore &session, QObject *parent = nullptr);
    ~AlertControlsController() override;

    bool isLoading() const { return m_loading; }
    bool isSaving() const { return m_saving; }
    // Off when the key is absent.
    bool switchValue(const QString &key) const { return m_switches.value(key, false); }
    bool hasSwitch(const QString &key) const { return m_switches.contains(key); }
    // What a save sends now, in screen order.
    TenantSwitches changedSwitches() const;

    void toggle(const QString &key, bool on);
    QCoro::Task<> loadAlertControls();
    QCoro::Task<> saveAlertControls();

    // The screen shows these; both run only while the controller exists.
    std::function<void(const std::exception &)> onFailure;
    std::function<void()> onSaved;

Q_SIGNALS:
    void changed();

private:
    SessionStore &m_session;
    ApiClient m_api;
    QHash<QString, bool> m_switches;
    QHash<QString, bool> m_loaded;
    bool m_loading = true;
    bool m_saving = false;
};

} // namespace vantorel
