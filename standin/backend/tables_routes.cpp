/*
 * Answers the list of tables, pages of rows, single rows and a daily report as JSON. The data
 * routes settle the user, then the table, then the staff rule, before a helper reads the query and
 * asks the store. The columns the user may read come from the table's description and decide what
 * can be sorted, searched and sent back. The handlers keep references to the session and user
 * tables, which must outlive the routes, and their own copies of the store.
 */
#include "backend/tables_routes.h"

#include <algorithm>
#include <optional>

#include <QJsonArray>
#include <QJsonDocument>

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

// A missing key gives an empty text here, so callers that must tell missing from empty ask
// hasQueryItem first.
QString queryValue(const HttpRequest &request, const QString &key)
{
    return request.query.queryItemValue(key, QUrl::FullyDecoded);
}

// A whole number from the query, the fallback when it is absent; none when it is not a number.
std::optional<int> intParameter(const HttpRequest &request, const QString &key, int fallback)
{
    // Only a missing key takes the fallback. "page=" is present, fails to parse and ends as a 400.
    if (!request.query.hasQueryItem(key))
        return fallback;
    bool ok = false;
    const int value = queryValue(request, key).toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// The row with only the columns the account may read.
QJsonObject readableRow(const QJsonObject &row, const QStringList &columns)
{
    QJsonObject out;
    // Walking the allowed columns, not the row, means that a column the store adds is left out
    // unless it is listed. A listed column the row lacks is skipped, not sent as null.
    for (const QString &column : columns) {
        if (row.contains(column))
            out.insert(column, row.value(column));
    }
    return out;
}

// The readable row with its members in the table's column order, as the backend writes a record
// (QJsonObject would sort them by name).
HttpResponse orderedRowAnswer(const QJsonObject &row, const QStringList &columns)
{
    QByteArray body = "{";
    for (const QString &column : columns) {
        if (!row.contains(column))
            continue;
        // The size is above 1 once a pair has been written, so skipped leading columns leave no
        // stray comma.
        if (body.size() > 1)
            body += ',';
        // A one-element list writes any value, scalars included, by the JSON writer's rules.
        const QByteArray pair = QJsonDocument(QJsonArray{column, row.value(column)}).toJson(QJsonDocument::Compact);
        // Finds the comma between name and value by writing the name alone: ["id"] has 6
        // characters, so in ["id",7] the comma is at index 5. The next line takes 4 characters
        // from index 1, "id" with its quotes, and 1 character from index 6, the 7. Searching for a
        // comma instead would break on names that contain one.
        const qsizetype split = QJsonDocument(QJsonArray{column}).toJson(QJsonDocument::Compact).size() - 1;
        body += pair.mid(1, split - 1) + ':' + pair.mid(split + 1, pair.size() - split - 2);
    }
    body += '}';
    return HttpResponse{.status = 200, .body = body};
}

// The search values as sent: "search_values" when given, else "search_value"; blank ones dropped.
QStringList searchValues(const HttpRequest &request)
{
    // The key may be repeated, each time adding a value. If it is present but blank,
    // "search_value" is still ignored and the list ends up empty. Values that stay are not
    // trimmed.
    QStringList values = request.query.allQueryItemValues(u"search_values"_s, QUrl::FullyDecoded);
    if (values.isEmpty() && request.query.hasQueryItem(u"search_value"_s))
        values.append(queryValue(request, u"search_value"_s));
    values.removeIf([](const QString &value) { return value.trimmed().isEmpty(); });
    return values;
}

HttpResponse dataPage(const HttpRequest &request, const GenericTableStore &store, const GenericTable &table,
                      const UserRecord &user)
{
    // Pages count from 1. A page out of range is refused, whereas a size out of range is pulled
    // into bounds below: 0 becomes 1 and 9999 becomes 500.
    const std::optional<int> page = intParameter(request, u"page"_s, 1);
    if (!page || *page < 1)
        return HttpResponse::detail(400, u"page must be a whole number of at least 1"_s);
    const std::optional<int> pageSize = intParameter(request, u"page_size"_s, kDefaultPageSize);
    if (!pageSize)
        return HttpResponse::detail(400, u"page_size must be a whole number"_s);
    const int size = std::clamp(*pageSize, 1, kLargestPageSize);

    // Sorting and searching name only columns the account may read.
    const QStringList readable = table.columnNamesFor(user.isAdmin);
    GenericRowOrder order;
    if (request.query.hasQueryItem(u"sort_by"_s)) {
        order.column = queryValue(request, u"sort_by"_s);
        // A column that does not exist and one the account may not read get the same answer, so
        // the refusal does not reveal hidden columns.
        if (!readable.contains(order.column))
            return HttpResponse::detail(400, u"sort_by must name a column of the table"_s);
    }
    // Read independently of "sort_by", so a bad direction is refused even when no column is named.
    // Case does not matter: "DESC" works.
    if (request.query.hasQueryItem(u"sort_dir"_s)) {
        const QString direction = queryValue(request, u"sort_dir"_s).toLower();
        if (direction != u"asc"_s && direction != u"desc"_s)
            return HttpResponse::detail(400, u"sort_dir must be asc or desc"_s);
        order.ascending = direction == u"asc"_s;
    }

    GenericRowFilter filter;
    // Search values count only beside a field; without "search_field" they are not read at all.
    if (request.query.hasQueryItem(u"search_field"_s)) {
        const QString field = queryValue(request, u"search_field"_s);
        if (!readable.contains(field))
            return HttpResponse::detail(400, u"search_field must name a column of the table"_s);
        filter.searchColumn = field;
        filter.searchValues = searchValues(request);
    }
    if (const QString status = queryValue(request, u"status"_s); !status.isEmpty())
        filter.status = status;
    if (const QString dateText = queryValue(request, u"date"_s); !dateText.isEmpty()) {
        const std::optional<QDate> date = parseDay(dateText);
        if (!date)
            return HttpResponse::detail(400, u"date must be written YYYY-MM-DD"_s);
        // The timezone matters only with a date, since it decides where that day starts and ends
        // in UTC.
        const LocalDay day = localDay(*date, zoneOrUtc(queryValue(request, u"timezone"_s)));
        filter.fromUtc = day.fromUtc;
        filter.toUtc = day.toUtc;
        // A closed trade belongs to the day it closed, as the daily report counts it.
        if (filter.status == u"closed"_s && table.hasColumn(u"exit_time"_s))
            filter.dateColumns = QStringList{u"exit_time"_s};
    }

    const std::optional<GenericRowPage> rows = store.page(table, filter, *page, size, order);
    // Only a failed read is an error; a page past the end answers 200 with whatever rows it has,
    // even none.
    if (!rows)
        return HttpResponse::detail(500, u"The table could not be read"_s);
    QJsonArray data;
    for (const QJsonValue &row : rows->rows)
        data.append(readableRow(row.toObject(), readable));
    // More rows follow when the pages so far do not cover the total: with 120 rows of 50, page 2
    // gives 100 < 120, page 3 gives 150 and stops. The 64-bit product matters because a huge page
    // number times the size would overflow an int.
    return HttpResponse::json(200, QJsonObject{
        {u"data"_s, data},
        {u"total"_s, rows->total},
        {u"has_more"_s, qint64(*page) * size < rows->total},
        {u"total_exact"_s, true},
        {u"columns"_s, QJsonArray::fromStringList(readable)},
    });
}

HttpResponse recordAnswer(const HttpRequest &request, const GenericTableStore &store, const GenericTable &table,
                          const UserRecord &user)
{
    // The outer optional is none when the read fails, the inner one when no row has this id, which
    // keeps 500 and 404 apart.
    const std::optional<std::optional<QJsonObject>> row = store.record(table, request.pathParams.value(u"id"_s));
    if (!row)
        return HttpResponse::detail(500, u"The table could not be read"_s);
    if (!*row)
        return HttpResponse::detail(404, u"Record not found"_s);
    return orderedRowAnswer(**row, table.columnNamesFor(user.isAdmin));
}

HttpResponse dailyReportAnswer(const HttpRequest &request, const GenericTableStore &store)
{
    const QString dateText = queryValue(request, u"date"_s);
    // The date has no default here: whatever parseDay turns down is a 400.
    const std::optional<QDate> date = parseDay(dateText);
    if (!date)
        return HttpResponse::detail(400, u"date must be written YYYY-MM-DD"_s);
    const LocalDay day = localDay(*date, zoneOrUtc(queryValue(request, u"timezone"_s)));
    const std::optional<QJsonArray> trades = store.closedTrades(day.fromUtc, day.toUtc);
    if (!trades)
        return HttpResponse::detail(500, u"The trades could not be read"_s);
    // The report gets the date as sent but the zone that was really used, which can differ from
    // the "timezone" parameter when that one falls back.
    return HttpResponse::json(200, dailyReport(*trades, dateText, QString::fromUtf8(day.zone.id())));
}
} // namespace

void registerTablesRoutes(RouteTable &routes, const BackendContext &context)
{
    // Captured by reference below, so both tables must live as long as the routes do.
    const SessionTable &sessions = context.sessions;
    const UserTable &users = context.users;
    const GenericTableStore store(context.database);

    routes.add("GET", u"/generic/tables"_s, [&sessions, &users](const HttpRequest &request) {
        const std::optional<UserRecord> user = signedInUser(request, sessions, users);
        if (!user)
            return notAuthenticated();
        QJsonArray list;
        for (const GenericTable &table : genericTables()) {
            // Staff tables are left out of the list for other accounts, not marked as closed.
            if (!table.staffOnly || isStaff(*user))
                list.append(QJsonObject{{u"id"_s, table.id}, {u"name"_s, table.name}});
        }
        return HttpResponse::json(200, list);
    });
    // The route table hands each segment over percent-decoded; the table is only ever compared
    // with the catalogue's ids and the record id is bound. The staff check comes before any
    // query parameter is read, so no search, sort or date gets past it.
    routes.add("GET", u"/generic/data/{table}"_s, [&sessions, &users, store](const HttpRequest &request) {
        const std::optional<UserRecord> user = signedInUser(request, sessions, users);
        if (!user)
            return notAuthenticated();
        const GenericTable *table = findGenericTable(request.pathParams.value(u"table"_s));
        if (!table)
            return HttpResponse::detail(404, u"Table not found"_s);
        if (table->staffOnly && !isStaff(*user))
            return staffOnly();
        return dataPage(request, store, *table, *user);
    });
    // Repeats the checks of the page route in the same order; a change to the rules there has to
    // be made here as well.
    routes.add("GET", u"/generic/data/{table}/{id}"_s, [&sessions, &users, store](const HttpRequest &request) {
        const std::optional<UserRecord> user = signedInUser(request, sessions, users);
        if (!user)
            return notAuthenticated();
        const GenericTable *table = findGenericTable(request.pathParams.value(u"table"_s));
        if (!table)
            return HttpResponse::detail(404, u"Table not found"_s);
        if (table->staffOnly && !isStaff(*user))
            return staffOnly();
        return recordAnswer(request, store, *table, *user);
    });
    // The sync hook is called with a sign-in's public key instead of a bearer token; only an
    // administrator's starts a rebuild. The request log never sees the query it travels in.
    routes.add("GET", u"/api/trend_summary"_s, [&sessions, &users](const HttpRequest &request) {
        const QString key = queryValue(request, u"token"_s);
        if (key.isEmpty())
            return HttpResponse::detail(401, u"Not authenticated"_s);
        // The key leads to a session, the session's email to a user, and the user to the admin
        // flag. A break anywhere in that chain gives the same 403; only an empty key gives 401.
        const std::optional<SessionRecord> session = sessions.findByPublicKey(key);
        const std::optional<UserRecord> user = session ? users.find(session->email) : std::nullopt;
        if (!user || !user->isAdmin)
            return HttpResponse::detail(403, u"Administrator access required"_s);
        return HttpResponse::json(200, QJsonObject{{u"status"_s, u"triggered"_s}});
    });
    routes.add("GET", u"/generic/daily-report"_s, [&sessions, &users, store](const HttpRequest &request) {
        const std::optional<UserRecord> user = signedInUser(request, sessions, users);
        if (!user)
            return notAuthenticated();
        // The role is checked before the date is read, so other accounts get the staff refusal
        // even for a malformed date.
        if (!isStaff(*user))
            return staffOnly();
        return dailyReportAnswer(request, store);
    });
}

} // namespace vantorel::standin
