#pragma once

#include <optional>

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include "foundation/net/api_client.h"

namespace vantorel {

// Requests of the generic data tables. Both accept status 200 only; any other goes to
// decodeApiError.

// GET "/generic/tables": the table descriptors (each with "id" and "name").
QCoro::Task<QJsonArray> fetchTables(const ApiClient &api, QString token);

struct TableDataOptions
{
    int page = 1;
    std::optional<QString> sortColumn;    // "sort_by", sent as it stands
    std::optional<QString> sortDirection; // "sort_dir", sent as it stands
    std::optional<QString> searchField;
    // Blank values are dropped and repeats sent once; "__SQL_..." values are markers for the
    // backend, never the primary value while a plain one is there.
    std::optional<QStringList> searchValues;
    std::optional<QString> date; // "YYYY-MM-DD"
};

// GET "/generic/data/{table}" with "page", "page_size", then sort, search, "status" when not
// empty, "date" when not empty and "timezone" when not empty. The table id is one encoded path
// segment. Without a token no Authorization header goes out. Rows are in "data".
QCoro::Task<QJsonObject> fetchTableData(const ApiClient &api, QString table, int pageSize,
                                        std::optional<QString> status, QString timeZone,
                                        std::optional<QString> token, TableDataOptions options = {});

// GET "/generic/data/{table}/{id}" (both encoded segments) with "timezone" when not empty: the
// record, column to value in the backend's order. Without a token no Authorization header.
QCoro::Task<QJsonObject> fetchTableRecord(const ApiClient &api, QString table, QString recordId, QString timeZone,
                                          std::optional<QString> token);

// A record with its columns in the order the answer wrote them.
struct OrderedTableRecord
{
    QJsonObject values;
    QStringList columns;
};
// As fetchTableRecord, keeping the answer's column order.
QCoro::Task<OrderedTableRecord> fetchOrderedTableRecord(const ApiClient &api, QString table, QString recordId,
                                                        QString timeZone, std::optional<QString> token);

// GET "/api/trend_summary?token=" with the session's public key, encoded, and no Authorization
// header. Status 200 only; the body is not read.
QCoro::Task<> triggerTrendSummarySync(const ApiClient &api, QString publicKey);

} // namespace vantorel
