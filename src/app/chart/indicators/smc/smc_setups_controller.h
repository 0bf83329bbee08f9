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

// The setups of all coins in a window of 1, 7 or 30 days. Every load clears the list; only the
// newest load's answer or failure counts.
class SmcSetupsController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SmcSetupsController)
public:
    SmcSetupsController(ApiClient api, const SessionStore &session, QObject *parent = nullptr);

    QCoro::Task<> loadSmcSetups();
    void setWindowDays(int days);
    void setSide(const QString &side);

    int windowDays() const { return m_windowDays; }
    const QString &side() const { return m_side; }
    // None while loading.
    const std::optional<QList<QJsonObject>> &setups() const { return m_setups; }
    bool failed() const { return m_failed; }
    // The rows of one direction ("LONG" or "SHORT"), in the answer's order.
    QList<QJsonObject> rowsOf(const QString &direction) const;
    // How many loads have had their answer or failure, superseded ones included.
    int settledLoads() const { return m_settled; }

Q_SIGNALS:
    void changed();

private:
    ApiClient m_api;
    const SessionStore &m_session;
    int m_windowDays = 7;
    QString m_side = QStringLiteral("BULLISH");
    std::optional<QList<QJsonObject>> m_setups;
    bool m_failed = false;
    quint64 m_loads = 0;
    int m_settled = 0;
};

} // namespace vantorel
