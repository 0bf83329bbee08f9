#pragma once

#include <functional>
#include <optional>

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

namespace vantorel {

class ApiClient;

// The data-table requests the dashboard needs, owned by the administration feature (which builds
// on the dashboard) and handed down by the composition root.
struct TableAccess
{
    std::function<QCoro::Task<QJsonArray>(const ApiClient &, QString token)> fetchTables;
    // First page of a table: page size, status filter, time zone, token.
    std::function<QCoro::Task<QJsonObject>(const ApiClient &, QString table, int pageSize,
                                           std::optional<QString> status, QString timeZone,
                                           std::optional<QString> token)>
        fetchTableData;
};

void setTableAccess(TableAccess access);
// Throws GeneralFailure when nothing was installed.
const TableAccess &tableAccess();

} // namespace vantorel
