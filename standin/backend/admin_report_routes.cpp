/*
 * Answers three read-only administrator reports over HTTP: the installations of the program, the
 * device risk of one account and the audit log. A handler first passes requireAdmin, then checks
 * its parameters, then reads the reported rows, so a refused request costs no report query. The
 * paged reports share pageQueryOf, which hands back either a usable page or the finished refusal.
 * Both device reports build their rows on deviceFacts and add their own fields. The handlers keep
 * nothing between requests and share just the BackendContext copied in at registration.
 */
#include "backend/admin_report_routes.h"

#include <QDateTime>
#include <QJsonArray>

#include "backend/admin_times.h"
#include "backend/backend_context.h"
#include "backend/query_parameters.h"
#include "backend/role_gate.h"
#include "http/route_table.h"
#include "storage/audit_log_table.h"
#include "storage/database.h"
#include "storage/device_installation_table.h"
#include "storage/session_table.h"
#include "storage/user_table.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {
namespace {
constexpr int kDefaultPageSize = 50;
constexpr int kMaxPageSize = 100;
// In seconds, 86400, because it is subtracted from epoch seconds.
constexpr qint64 kDay = 24 * 3600;

// Every answer names an installation by its reference; the raw id stays in the stand-in.
QJsonObject deviceFacts(const InstallationRow &row, const QTimeZone &zone)
{
    // Holds the fields both device reports share. The callers insert their extras into the
    // returned object: linked_users in the list; build, browser and events in the risk report.
    const InstallationFacts &facts = row.facts;
    return QJsonObject{{u"installation_reference"_s, row.reference},
                       {u"platform"_s, facts.platform},
                       {u"device_type"_s, facts.deviceType},
                       {u"device_model"_s, facts.deviceModel},
                       {u"os_name"_s, facts.osName},
                       {u"os_version"_s, facts.osVersion},
                       {u"app_version"_s, facts.appVersion},
                       {u"first_seen_at"_s, timeIn(row.firstSeen, zone)},
                       {u"last_seen_at"_s, timeIn(row.lastSeen, zone)},
                       {u"linked_accounts_30d"_s, row.linkedAccounts30d}};
}

// Paging as checked by pageQueryOf, which sets the three fields together. A default-constructed
// zone is not a valid one, so a PageQuery built elsewhere has to set it.
struct PageQuery
{
    int page = 1;
    int pageSize = kDefaultPageSize;
    QTimeZone zone;
};

// The page, its size (up to 100) and the zone, or the refusal.
std::variant<PageQuery, HttpResponse> pageQueryOf(const HttpRequest &request)
{
    const std::optional<int> page = positiveParameter(request.query, u"page"_s, 1);
    const std::optional<int> pageSize = positiveParameter(request.query, u"page_size"_s, kDefaultPageSize);
    // Either parameter without a usable value ends in the same 400. A page_size above 100 is
    // refused, not cut down: 100 passes, 101 does not.
    if (!page || !pageSize || *pageSize > kMaxPageSize)
        return HttpResponse::detail(400, u"page must be at least 1 and page_size between 1 and 100"_s);
    // Checked after the paging numbers, so a request wrong in both gets the paging message.
    const std::optional<QTimeZone> zone = zoneOf(request.query);
    if (!zone)
        return HttpResponse::error(400, u"invalid_timezone"_s, u"Invalid timezone"_s);
    return PageQuery{*page, *pageSize, *zone};
}

// queryItemValue gives an empty string for an absent parameter, and trimming turns a blank one
// into the same, so the caller sees no difference between them.
QString parameter(const HttpRequest &request, const QString &name)
{
    return request.query.queryItemValue(name, QUrl::FullyDecoded).trimmed();
}

QJsonObject countsOf(const QMap<QString, qint64> &counts)
{
    // An empty map gives an empty object, not null, so by_platform and by_app_version stay objects
    // when there is nothing to count.
    QJsonObject out;
    for (auto it = counts.begin(); it != counts.end(); ++it)
        out.insert(it.key(), it.value());
    return out;
}

// GET /admin/device-installations: the summary counts every installation; `total` and `data`
// follow the filters.
HttpResponse deviceInstallations(const BackendContext &context, const HttpRequest &request)
{
    // The gate comes first, so a caller without the role gets its refusal and learns nothing from
    // parameter errors.
    const GateOutcome gate = requireAdmin(request, context.sessions, context.users);
    if (!gate)
        return gate.refusal;
    const auto paging = pageQueryOf(request);
    // refusal and query both point into paging, so paging has to stay alive until the answer is
    // built.
    if (const auto *refusal = std::get_if<HttpResponse>(&paging))
        return *refusal;
    const PageQuery &query = std::get<PageQuery>(paging);
    // One clock reading serves the summary, the filter and the page, so their time windows are
    // measured from the same second.
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    InstallationFilter filter{.search = parameter(request, u"search"_s),
                              .platform = parameter(request, u"platform"_s),
                              .appVersion = parameter(request, u"app_version"_s)};
    const QString newWithin = parameter(request, u"new_within"_s);
    // The window becomes a lower bound in epoch seconds: with now at 1000000, 24h gives 913600 and
    // 7d gives 395200. A blank value leaves newSince at its default, and other text is refused
    // before the installations are read.
    if (newWithin == u"24h"_s)
        filter.newSince = now - kDay;
    else if (newWithin == u"7d"_s)
        filter.newSince = now - 7 * kDay;
    else if (!newWithin.isEmpty())
        return HttpResponse::error(422, u"new_within_invalid"_s, u"new_within must be 24h or 7d"_s,
                                   {{u"value"_s, newWithin}});

    const DeviceInstallationTable table(context.database);
    // The summary is not given the filter, so its counts stay put while the administrator narrows
    // the list. If either read fails, the whole report is a 500 and no half-filled answer goes
    // out.
    const std::optional<InstallationSummary> summary = table.summary(now);
    const std::optional<InstallationPage> page = table.page(filter, query.page, query.pageSize, now);
    if (!summary || !page)
        return HttpResponse::detail(500, u"The installations could not be read"_s);
    QJsonArray data;
    for (const InstallationRow &row : page->rows) {
        // Starts afresh for each row; an installation without linked users gets an empty array.
        QJsonArray linked;
        for (const auto &[email, name] : row.linkedUsers)
            linked.append(QJsonObject{{u"email"_s, email}, {u"name"_s, name}});
        QJsonObject item = deviceFacts(row, query.zone);
        item.insert(u"linked_users"_s, linked);
        data.append(item);
    }
    // total comes from the page query, not from the length of data, so a client can work out the
    // page count: a total of 120 at 50 a page makes 3 pages.
    return HttpResponse::json(
        200, QJsonObject{{u"summary"_s, QJsonObject{{u"total_installations"_s, summary->total},
                                                    {u"new_installations_24h"_s, summary->new24h},
                                                    {u"new_installations_7d"_s, summary->new7d},
                                                    {u"by_platform"_s, countsOf(summary->byPlatform)},
                                                    {u"by_app_version"_s, countsOf(summary->byAppVersion)}}},
                         {u"data"_s, data},
                         {u"total"_s, page->total},
                         {u"page"_s, query.page},
                         {u"page_size"_s, query.pageSize}});
}

// The id of the path: decimal digits only.
std::optional<qint64> pathId(const HttpRequest &request)
{
    const QString text = request.pathParams.value(u"id"_s);
    // Eighteen digits reach at most 999999999999999999, below the qint64 limit of about 9.22e18,
    // so toLongLong cannot overflow.
    if (text.isEmpty() || text.size() > 18)
        return std::nullopt;
    for (const QChar c : text) {
        // Compares with the ASCII digits because QChar::isDigit would also let through digits of
        // other scripts.
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    return text.toLongLong();
}

// GET /admin/users/{id}/device-risk: the account's level and score, its installations and its
// events there, newest first.
HttpResponse deviceRisk(const BackendContext &context, const HttpRequest &request)
{
    const GateOutcome gate = requireAdmin(request, context.sessions, context.users);
    if (!gate)
        return gate.refusal;
    // A malformed id and an id without a user end in the same 404.
    const std::optional<qint64> id = pathId(request);
    const std::optional<UserRecord> user = id ? context.users.findById(*id) : std::nullopt;
    if (!user)
        return HttpResponse::error(404, u"user_not_found"_s, u"User not found"_s);
    const std::optional<QTimeZone> zone = zoneOf(request.query);
    if (!zone)
        return HttpResponse::error(400, u"invalid_timezone"_s, u"Invalid timezone"_s);
    // Installations are looked up by the account's email, not by its id. No rows is a normal
    // result: the answer is then NONE, 0 and an empty devices array.
    const std::optional<std::vector<InstallationRow>> rows =
        DeviceInstallationTable(context.database).ofAccount(user->email, QDateTime::currentSecsSinceEpoch());
    if (!rows)
        return HttpResponse::detail(500, u"The device risk could not be read"_s);
    QString level = u"NONE"_s;
    int score = 0;
    QJsonArray devices;
    for (const InstallationRow &row : *rows) {
        QJsonObject device = deviceFacts(row, *zone);
        device.insert(u"app_build"_s, row.facts.appBuild);
        device.insert(u"browser_name"_s, row.facts.browserName);
        device.insert(u"browser_version"_s, row.facts.browserVersion);
        QJsonArray events;
        for (const DeviceEvent &event : row.events) {
            // Level and score are taken together, so they come from the same event. The strict
            // comparison lets the first event win a tie: scores 20, 45, 45 give 45 with the level
            // of the second event. Events scored 0 leave NONE in place. The maximum runs across
            // the account's devices, not per device.
            if (event.riskScore > score) {
                score = event.riskScore;
                level = event.riskLevel;
            }
            events.append(QJsonObject{{u"event_type"_s, event.eventType},
                                      {u"risk_level"_s, event.riskLevel},
                                      {u"risk_score"_s, event.riskScore},
                                      {u"risk_flags"_s, QJsonArray::fromStringList(event.riskFlags)},
                                      {u"created_at"_s, timeIn(event.createdAt, *zone)},
                                      {u"ip_address"_s, event.ipAddress}});
        }
        device.insert(u"events"_s, events);
        devices.append(device);
    }
    return HttpResponse::json(200, QJsonObject{{u"user_id"_s, user->id},
                                               {u"email"_s, user->email},
                                               {u"risk_level"_s, level},
                                               {u"risk_score"_s, score},
                                               {u"devices"_s, devices}});
}

// GET /admin/audit-logs: every account's entries, newest first, with a search.
HttpResponse auditLogs(const BackendContext &context, const HttpRequest &request)
{
    const GateOutcome gate = requireAdmin(request, context.sessions, context.users);
    if (!gate)
        return gate.refusal;
    const auto paging = pageQueryOf(request);
    if (const auto *refusal = std::get_if<HttpResponse>(&paging))
        return *refusal;
    const PageQuery &query = std::get<PageQuery>(paging);
    const std::optional<AuditPage> found =
        context.audit.search(request.query.queryItemValue(u"search"_s, QUrl::FullyDecoded), query.page, query.pageSize);
    if (!found)
        return HttpResponse::detail(500, u"The audit log could not be read"_s);
    QJsonArray data;
    for (const AuditEntry &entry : found->entries) {
        // An entry without an email answers null, so a client need not treat an empty string as an
        // account.
        data.append(QJsonObject{{u"id"_s, entry.id},
                                {u"user_email"_s, entry.userEmail.isEmpty() ? QJsonValue() : entry.userEmail},
                                {u"action"_s, entry.action},
                                {u"created_at"_s, timeIn(entry.createdAt, query.zone)},
                                {u"ip_address"_s, entry.ipAddress},
                                {u"user_agent"_s, entry.userAgent},
                                {u"details"_s, entry.details}});
    }
    return HttpResponse::json(200, QJsonObject{{u"data"_s, data},
                                               {u"total"_s, found->total},
                                               {u"page"_s, query.page},
                                               {u"page_size"_s, query.pageSize}});
}
} // namespace

void registerAdminReportRoutes(RouteTable &routes, const BackendContext &context)
{
    // Turns a plain handler function into a route callback. The context is captured by value, so
    // the callbacks do not refer to the caller's object after registration. The written return
    // type converts the handler's HttpResponse to the HttpReply a route gives.
    const auto bind = [context](HttpResponse (*handler)(const BackendContext &, const HttpRequest &)) {
        return [context, handler](const HttpRequest &request) -> HttpReply { return handler(context, request); };
    };
    routes.add("GET", u"/admin/device-installations"_s, bind(deviceInstallations));
    routes.add("GET", u"/admin/users/{id}/device-risk"_s, bind(deviceRisk));
    routes.add("GET", u"/admin/audit-logs"_s, bind(auditLogs));
}

} // namespace vantorel::standin
