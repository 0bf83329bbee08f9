#pragma once

#include <exception>
#include <functional>
#include <optional>

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include "foundation/net/api_client.h"

namespace vantorel {

class AppLocalizations;
class SessionStore;

// A labelled value row of a device card.
struct DeviceValueRow
{
    QString label;
    QString value;
};
// "Platform" .. "Last Seen", leaving out rows without a value; the joined rows join their
// present parts with one blank.
QList<DeviceValueRow> deviceValueRows(const AppLocalizations &language, const QJsonObject &device);

// A security event as its line shows it.
struct DeviceEventView
{
    QString title;    // event label, " · ", level label, " (", score, ")"
    QStringList lines; // time, "IP Address: ..." and one line per flag; empty ones dropped
    QString level;    // for the shield's colour
};
DeviceEventView deviceEventView(const AppLocalizations &language, const QJsonObject &event);

// The report's level ("NONE" when absent), its score as received (0) and its device objects.
QString reportRiskLevel(const QJsonObject &report);
QString reportRiskScore(const QJsonObject &report);
QList<QJsonObject> reportDevices(const QJsonObject &report);
// "device-risk:" + the installation reference.
QString deviceCardKey(const QJsonObject &device);

// One user's device risk report. Loads do not overlap: Refresh waits for the running one.
class DeviceRiskController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DeviceRiskController)
public:
    using FailureSink = std::function<void(const QString &prefix, const std::exception &error)>;

    DeviceRiskController(SessionStore &session, qint64 userId, QObject *parent = nullptr);
    ~DeviceRiskController() override;

    bool isLoading() const { return m_loading; }
    const std::optional<QJsonObject> &report() const { return m_report; }
    // The localised failure while no report has ever arrived; then the screen shows it rather
    // than a summary that would read as a clean report.
    const std::optional<QString> &firstFailure() const { return m_firstFailure; }
    bool isExpanded(const QString &cardKey) const { return m_expanded.contains(cardKey); }
    void setExpanded(const QString &cardKey, bool expanded);

    void setFailureSink(FailureSink sink) { m_failureSink = std::move(sink); }

    QCoro::Task<> loadUserDeviceRisk();

Q_SIGNALS:
    void changed();

private:
    SessionStore &m_session;
    qint64 m_userId;
    ApiClient m_api;
    bool m_loading = true;
    std::optional<QJsonObject> m_report;
    std::optional<QString> m_firstFailure;
    QSet<QString> m_expanded;
    FailureSink m_failureSink;
};

} // namespace vantorel
