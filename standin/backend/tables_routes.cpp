#include "backend/tables_routes.h"

#include <algorithm>
#include <optional>

#include <QJsonArray>

#include "backend/backend_context.h"
#include "backend/bearer_session.h"
#include "backend/daily_report.h"
#include "backend/local_day.h"
#include "backend/staff_access.h"
#include "http/route_table.h"
#include "storage/generic_table_catalogue.h"
#include "storage/generic_table_store.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {
namespace {
constexpr int kDefaultPageSize = 50;
constexpr int kLargestPageSize = 500;

QString queryValue(const HttpRequest &request, const QString &key)
{
    return request.query.queryItemValue(key, QUrl::FullyDecoded);
}

// A whole number from the query, the fallback when it is absent; none when it is not a number.
std::optional<int> intParameter(const HttpRequest &request, const QString &key, int fallback)
{
    if (!request.query.hasQueryItem(key))
        return fallback;
    bool ok = false;
    const int value = queryValue(request, key).toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

HttpResponse dataPage(const HttpRequest &request, const GenericTableStore &store, const GenericTable &table)
{
    const std::optional<int> page = intParameter(request, u"page"_s, 1);
    if (!page || *page < 1)
        return HttpResponse::detail(400, u"page must be a whole number of at least 1"_s);
    const std::optional<int> pageSize = intParameter(request, u"page_size"_s, kDefaultPageSize);
    if (!pageSize)
        return HttpResponse::detail(400, u"page_size must be a whole number"_s);
    const int size = std::clamp(*pageSize, 1, kLargestPageSize);

    GenericRowFilter filter;
    if (const QString status = queryValue(request, u"status"_s); !status.isEmpty())
        filter.status = status;
    if (const QString dateText = queryValue(request, u"date"_s); !dateText.isEmpty()) {
        const std::optional<QDate> date = parseDay(dateText);
        if (!date)
            return HttpResponse::detail(400, u"date must be written YYYY-MM-DD"_s);
        const LocalDay day = localDay(*date, zoneOrUtc(queryValue(request, u"timezone"_s)));
        filter.fromUtc = day.fromUtc;
        filter.toUtc = day.toUtc;
    }

    const std::optional<GenericRowPage> rows = store.page(table, filter, *page, size);
    if (!rows)
        return HttpResponse::detail(500, u"The table could not be read"_s);
    return HttpResponse::json(200, QJsonObject{
        {u"data"_s, rows->rows},
        {u"total"_s, rows->total},
        {u"has_more"_s, qint64(*page) * size < rows->total},
        {u"total_exact"_s, true},
        {u"columns"_s, QJsonArray::fromStringList(table.columnNames())},
    });
}

HttpResponse dailyReportAnswer(const HttpRequest &request, const GenericTableStore &store)
{
    const QString dateText = queryValue(request, u"date"_s);
    const std::optional<QDate> date = parseDay(dateText);
    if (!date)
        return HttpResponse::detail(400, u"date must be written YYYY-MM-DD"_s);
    const LocalDay day = localDay(*date, zoneOrUtc(queryValue(request, u"timezone"_s)));
    const std::optional<QJsonArray> trades = store.closedTrades(day.fromUtc, day.toUtc);
    if (!trades)
        return HttpResponse::detail(500, u"The trades could not be read"_s);
    return HttpResponse::json(200, dailyReport(*trades, dateText, QString::fromUtf8(day.zone.id())));
}
} // namespace

void registerTablesRoutes(RouteTable &routes, const BackendContext &context)
{
    const SessionTable &sessions = context.sessions;
    const UserTable &users = context.users;
    const GenericTableStore store(context.database);

    routes.add("GET", u"/generic/tables"_s, [&sessions, &users](const HttpRequest &request) {
        const std::optional<UserRecord> user = signedInUser(request, sessions, users);
        if (!user)
            return notAuthenticated();
        QJsonArray list;
        for (const GenericTable &table : genericTables()) {
            if (!table.staffOnly || isStaff(*user))
                list.append(QJsonObject{{u"id"_s, table.id}, {u"name"_s, table.name}});
        }
        return HttpResponse::json(200, list);
    });
    // The route table hands the segment over percent-decoded; it is only ever compared with
    // the catalogue's ids.
    routes.add("GET", u"/generic/data/{table}"_s, [&sessions, &users, store](const HttpRequest &request) {
        const std::optional<UserRecord> user = signedInUser(request, sessions, users);
        if (!user)
            return notAuthenticated();
        const GenericTable *table = findGenericTable(request.pathParams.value(u"table"_s));
        if (!table)
            return HttpResponse::detail(404, u"Table not found"_s);
        if (table->staffOnly && !isStaff(*user))
            return staffOnly();
        return dataPage(request, store, *table);
    });
    routes.add("GET", u"/generic/daily-report"_s, [&sessions, &users, store](const HttpRequest &request) {
        const std::optional<UserRecord> user = signedInUser(request, sessions, users);
        if (!user)
            return notAuthenticated();
        if (!isStaff(*user))
            return staffOnly();
        return dailyReportAnswer(request, store);
    });
}

} // namespace vantorel::standin
