#pragma once

#include <optional>

#include <QJsonObject>
#include <QJsonArray>
#include <QString>

#include "storage/record_write.h"

namespace vantorel::standin {

class Database;
class RouteTable;
struct BackendContext;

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

    // The administrators' writes, checked whole: 422 app_release_invalid, 409 app_release_duplicate
    // (the same platform, channel and build), 404 app_release_not_found.
    // Every release, newest first.
    std::optional<QJsonArray> all() const;
    RecordWrite create(const QJsonObject &body) const;
    // Keeps the status and the stored released_at.
    RecordWrite update(qint64 id, const QJsonObject &body) const;
    // A release first ENABLED gets its released_at.
    RecordWrite setStatus(qint64 id, const QJsonValue &status) const;

private:
    std::optional<QJsonObject> byId(qint64 id) const;
    RecordWrite write(std::optional<qint64> id, const QJsonObject &body) const;

    const Database &m_database;
};

// GET "/app-releases/latest?platform=...&channel=...", asked without a token; the administrators'
// "/admin/app-releases" list and writes.
void registerReleaseRoutes(RouteTable &routes, const BackendContext &context);

} // namespace vantorel::standin
