#pragma once

#include <optional>

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

#include "foundation/net/api_client.h"

namespace vantorel {

class SessionStore;

// The state of the SMC settings dialog: the record being edited, the recent alerts, the view
// and the load and save outcomes. Edits stay here until Save.
class SmcSettingsController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SmcSettingsController)
public:
    SmcSettingsController(ApiClient api, const SessionStore &session, QObject *parent = nullptr);

    QCoro::Task<> loadSmcSettings();
    void setSmcSetting(const QString &key, const QJsonValue &value);
    void toggleEvent(const QString &code, bool selected);
    void useTestedSettings();
    // True once the backend took the settings; false (with the error set) when it refused.
    QCoro::Task<bool> saveSmcSettings();
    void setView(const QString &view);

    const std::optional<QJsonObject> &settings() const { return m_settings; }
    const QList<QJsonObject> &history() const { return m_history; }
    bool saving() const { return m_saving; }
    const QString &view() const { return m_view; }
    bool alertsEnabledAtLoad() const { return m_alertsEnabledAtLoad; }
    const std::optional<QString> &error() const { return m_error; }
    const ApiClient &api() const { return m_api; }
    const SessionStore &session() const { return m_session; }

Q_SIGNALS:
    void changed();

private:
    ApiClient m_api;
    const SessionStore &m_session;
    std::optional<QJsonObject> m_settings;
    QList<QJsonObject> m_history;
    bool m_saving = false;
    QString m_view = QStringLiteral("settings");
    bool m_alertsEnabledAtLoad = false;
    std::optional<QString> m_error;
};

} // namespace vantorel
