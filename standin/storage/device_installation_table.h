#pragma once

#include <optional>
#include <vector>

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace vantorel::standin {

class Database;

// What a device says about itself in a `device_context`; the id never leaves the stand-in.
struct InstallationFacts
{
    QString installationId;
    QString platform;
    QString deviceType;
    QString deviceModel;
    QString osName;
    QString osVersion;
    QString appVersion;
    QString appBuild;
    QString browserName;
    QString browserVersion;

    // The text members of a request's `device_context`; none without a valid installation id
    // (32 to 128 of A-Z, a-z, 0-9, "_" and "-").
    static std::optional<InstallationFacts> fromContext(const QJsonObject &context);
};

// One registration or sign-in from an installation, with the flags worked out when it was stored.
struct DeviceEvent
{
    QString email;
    QString eventType; // "ACCOUNT_REGISTERED" or "LOGIN_SUCCEEDED"
    QString ipAddress;
    qint64 createdAt = 0; // epoch seconds
    QString riskLevel;    // "NONE" .. "CRITICAL"
    int riskScore = 0;
    QStringList riskFlags;
};

struct InstallationRow
{
    QString reference;
    InstallationFacts facts;
    qint64 firstSeen = 0;
    qint64 lastSeen = 0;
    int linkedAccounts30d = 0;
    std::vector<std::pair<QString, QString>> linkedUsers; // e-mail, name
    std::vector<DeviceEvent> events;                      // one account's, newest first
};

struct InstallationFilter
{
    QString search;     // platform, OS, device type and model, app version; any letter case
    QString platform;   // exact
    QString appVersion; // exact
    qint64 newSince = 0; // first seen at or after; 0 for any
};

struct InstallationSummary
{
    qint64 total = 0;
    qint64 new24h = 0;
    qint64 new7d = 0;
    QMap<QString, qint64> byPlatform;
    QMap<QString, qint64> byAppVersion;
};

struct InstallationPage
{
    std::vector<InstallationRow> rows; // last seen first
    qint64 total = 0;
};

// The installations of the program and their security events. Storing an event upserts its
// installation and refreshes the account's device risk (the highest over its events) in the
// users' directory.
class DeviceInstallationTable final
{
public:
    explicit DeviceInstallationTable(const Database &database);

    bool createSchema() const;

    // The installation's facts are updated (empty ones keep what was known); the event's flags
    // follow from the registrations stored before it. The stored event, or none on a failure.
    std::optional<DeviceEvent> record(const InstallationFacts &facts, DeviceEvent event) const;

    std::optional<InstallationSummary> summary(qint64 now) const;
    std::optional<InstallationPage> page(const InstallationFilter &filter, int page, int pageSize, qint64 now) const;
    // The installations the account used, last seen first, each with the account's events there.
    std::optional<std::vector<InstallationRow>> ofAccount(const QString &email, qint64 now) const;

    // A short digest of an installation id: what the routes show in its place.
    static QString referenceOf(const QString &installationId);

private:
    std::optional<std::vector<InstallationRow>> rowsWhere(const QString &where,
                                                          const QList<std::pair<QString, QVariant>> &values,
                                                          const QString &tail, qint64 now,
                                                          const QString &eventsOf) const;
    bool refreshAccountRisk(const QString &email) const;

    const Database &m_database;
};

} // namespace vantorel::standin
