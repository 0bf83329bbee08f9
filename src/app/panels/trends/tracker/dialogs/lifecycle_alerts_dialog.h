#pragma once

#include <functional>
#include <optional>

#include <QCoroTask>
#include <QJsonObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include "foundation/net/api_client.h"
#include "panels/trends/tracker/dialogs/tracker_dialog_readings.h"

class QComboBox;
class QDialog;
class QPushButton;

namespace vantorel {

class AppChip;
class BusyIndicator;
class SessionStore;
class SwitchRow;
class TrendTrackerController;

struct LifecycleAlertsServices
{
    QPointer<TrendTrackerController> panel;
    std::function<std::optional<QString>()> token; // read at Save
    std::function<QCoro::Task<QJsonObject>(QString token, bool enabled, QStringList lifecycles, int cooldown)> save;
    std::function<void(QWidget *above)> openHistory;
};

// The account's lifecycle alerts: on or off, the stages that alert and the per-coin cooldown.
// Save sends them; on success the panel's payload carries them and the dialog closes.
class LifecycleAlertsView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LifecycleAlertsView)
public:
    LifecycleAlertsView(LifecycleAlertSettings settings, LifecycleAlertsServices services, QWidget *parent = nullptr);
    ~LifecycleAlertsView() override;

    // The dialog's action buttons, which the view enables and drives.
    void attach(QDialog *dialog, QPushButton *history, QPushButton *cancel, QPushButton *save);

    bool enabled() const { return m_enabled; }
    const QSet<QString> &selected() const { return m_selected; }
    qint64 cooldown() const { return m_cooldown; }
    bool saving() const { return m_saving; }

    void setEnabledAlerts(bool on);
    void toggleLifecycle(const QString &code);
    void chooseCooldown(qint64 minutes);
    QCoro::Task<> saveLifecycleAlerts();

private:
    void render();

    LifecycleAlertSettings m_settings;
    LifecycleAlertsServices m_services;
    bool m_enabled = false;
    QSet<QString> m_selected;
    qint64 m_cooldown = 15;
    bool m_saving = false;
    SwitchRow *m_switch = nullptr;
    QList<AppChip *> m_chips;
    QComboBox *m_cooldownBox = nullptr;
    QPointer<QDialog> m_dialog;
    QPushButton *m_history = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_save = nullptr;
    BusyIndicator *m_ring = nullptr;
};

// The dialog over the settings of the payload.
QDialog *lifecycleAlertsDialog(const std::optional<QJsonObject> &payload, LifecycleAlertsServices services);
// Reads the settings from the panel's payload and shows the dialog.
QDialog *openLifecycleAlerts(TrendTrackerController &panel, const SessionStore &session,
                             const ApiClient &api = ApiClient());

} // namespace vantorel
