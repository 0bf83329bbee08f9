#pragma once

#include <optional>

#include <QJsonObject>
#include <QString>

namespace vantorel::standin {

class Database;
class RouteTable;

// Application releases per platform and distribution channel.
class ReleaseTable final
{
public:
    explicit ReleaseTable(const Database &database);

    // Creates the table when it is missing.
    bool ensureSchema() const;
    // Stores a release given by its JSON fields; none with the reason in error when a field is
    // missing or of the wrong kind. The stored record comes back with its id.
    std::optional<QJsonObject> insert(const QJsonObject &fields, QString &error) const;
    // The enabled release with the highest build for the platform and channel; none when there
    // is none. A database failure sets failed.
    std::optional<QJsonObject> latestEnabled(const QString &platform, const QString &channel, bool &failed) const;

private:
    std::optional<QJsonObject> byId(qint64 id) const;

    const Database &m_database;
};

// GET "/app-releases/latest?platform=...&channel=...", asked without a token.
void registerReleaseRoutes(RouteTable &routes, const Database &database);

} // namespace vantorel::standin
