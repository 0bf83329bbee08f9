#include "admin/table_requests.h"

#include <utility>

#include <QSet>
#include <QUrl>

#include "foundation/values/symbol_helpers.h"
#include "foundation/net/api_error.h"
#include "foundation/net/api_error_decoding.h"
#include "foundation/net/body_text.h"
#include "foundation/values/json_key_order.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// Everything but unreserved characters is encoded, so an id such as "a/b?c" stays one segment
// and cannot reach another path or add to the query. "." and ".." cannot be sent at all: the URL
// rules read them as a climb to the parent path even when encoded, so no such id is addressable.
QString pathSegment(const QString &text)
{
    if (text == u"." || text == u"..")
        throw ApiError(u"record_not_found"_s, u"Record not found"_s);
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

// The non-blank values, each once, in the order they first appear; sent untrimmed.
QStringList searchSet(const QStringList &values)
{
    QStringList set;
    QSet<QString> seen;
    for (const QString &value : values) {
        if (!isNonBlank(value) || seen.contains(value))
            continue;
        seen.insert(value);
        set.append(value);
    }
    return set;
}

// Sort and search come before the filters; the sort names go out as they stand.
QString tableQuery(int page, int pageSize, const std::optional<QString> &status, const QString &timeZone,
                   const TableDataOptions &options)
{
    QString query = u"?page="_s + QString::number(page) + u"&page_size="_s + QString::number(pageSize);
    if (options.sortColumn)
        query += u"&sort_by="_s + *options.sortColumn;
    if (options.sortDirection)
        query += u"&sort_dir="_s + *options.sortDirection;
    const QStringList set = options.searchValues ? searchSet(*options.searchValues) : QStringList();
    if (options.searchField && !set.isEmpty()) {
        query += u"&search_field="_s + encodeUriComponent(*options.searchField);
        query += u"&search_value="_s + encodeUriComponent(*firstSearchValue(set));
        for (const QString &value : set)
            query += u"&search_values="_s + encodeUriComponent(value);
    }
    if (status && !status->isEmpty())
        query += u"&status="_s + encodeUriComponent(*status);
    if (options.date && !options.date->isEmpty())
        query += u"&date="_s + encodeUriComponent(*options.date);
    if (!timeZone.isEmpty())
        query += u"&timezone="_s + encodeUriComponent(timeZone);
    return query;
}
} // namespace

// Requests are named before they are awaited: GCC 12 mishandles braced temporaries in co_await.
QCoro::Task<QJsonArray> fetchTables(const ApiClient &api, QString token)
{
    ApiRequest request{.path = u"/generic/tables"_s, .token = std::move(token)};
    co_return co_await api.fetchList(std::move(request), AcceptedStatus::Only200);
}

// The query is part of the path text: the sort names must reach the server unencoded.
QCoro::Task<QJsonObject> fetchTableData(const ApiClient &api, QString table, int pageSize,
                                        std::optional<QString> status, QString timeZone,
                                        std::optional<QString> token, TableDataOptions options)
{
    ApiRequest request{.path = u"/generic/data/"_s + pathSegment(table)
                               + tableQuery(options.page, pageSize, status, timeZone, options),
                       .token = std::move(token)};
    co_return co_await api.fetchObject(std::move(request), AcceptedStatus::Only200);
}

QCoro::Task<QJsonObject> fetchTableRecord(const ApiClient &api, QString table, QString recordId, QString timeZone,
                                          std::optional<QString> token)
{
    QString path = u"/generic/data/"_s + pathSegment(table) + u'/' + pathSegment(recordId);
    if (!timeZone.isEmpty())
        path += u"?timezone="_s + encodeUriComponent(timeZone);
    ApiRequest request{.path = std::move(path), .token = std::move(token)};
    co_return co_await api.fetchObject(std::move(request), AcceptedStatus::Only200);
}

QCoro::Task<OrderedTableRecord> fetchOrderedTableRecord(const ApiClient &api, QString table, QString recordId,
                                                        QString timeZone, std::optional<QString> token)
{
    QString path = u"/generic/data/"_s + pathSegment(table) + u'/' + pathSegment(recordId);
    if (!timeZone.isEmpty())
        path += u"?timezone="_s + encodeUriComponent(timeZone);
    ApiRequest request{.path = std::move(path), .token = std::move(token)};
    const HttpResponse response = co_await api.send(std::move(request));
    if (response.status != 200)
        decodeApiError(response);
    const QJsonValue value = parseJsonBodyOrThrow(response);
    if (!value.isObject())
        throw GeneralFailure(u"FormatException: the answer is not a JSON object"_s);
    OrderedTableRecord record{.values = value.toObject(), .columns = {}};
    record.columns = jsonObjectKeyOrder(decodeBodyText(response.body, response.contentType));
    // Anything the text scan missed still shows, after the rest.
    for (const QString &key : record.values.keys()) {
        if (!record.columns.contains(key))
            record.columns.append(key);
    }
    co_return record;
}

// The key is a credential: encoded, so no character of it can end the value or start another.
QCoro::Task<> triggerTrendSummarySync(const ApiClient &api, QString publicKey)
{
    ApiRequest request{.path = u"/api/trend_summary?token="_s + encodeUriComponent(publicKey)};
    co_await api.sendExpectingSuccess(std::move(request), AcceptedStatus::Only200);
}

} // namespace vantorel
