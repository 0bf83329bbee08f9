#pragma once

#include <optional>

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include "storage/record_write.h"

namespace vantorel::standin {

class Database;
class RegionCatalogue;

// Refusals: 422 api_region_invalid, 409 api_region_duplicate, 404 api_region_not_found.


// The backend's server regions as administrators keep them. The rows of this run's own regions
// are written again at every start, so their addresses follow the listener ports; rows added by
// administrators stay as they are.
class AppRegionTable final
{
public:
    explicit AppRegionTable(const Database &database);

    bool ensureSchema() const;
    // The catalogue's regions (their ports already known): new ones inserted, the kept ones'
    // base_url brought to this run's port.
    bool seed(const RegionCatalogue &catalogue) const;

    // "/app-regions": the enabled rows by sort_order, then code, without id and is_enabled.
    std::optional<QJsonArray> enabledList() const;
    // Every row, by sort_order, then code, with id and is_enabled.
    std::optional<QJsonArray> adminList() const;

    RecordWrite create(const QJsonObject &body) const;
    RecordWrite update(qint64 id, const QJsonObject &body) const;
    RecordWrite setEnabled(qint64 id, const QJsonValue &enabled) const;

private:
    std::optional<QJsonObject> byId(qint64 id) const;
    RecordWrite write(std::optional<qint64> id, const QJsonObject &body) const;

    const Database &m_database;
};

} // namespace vantorel::standin
