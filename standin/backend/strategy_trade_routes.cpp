/*
 * Lets staff list, create, edit and close strategy trades over HTTP, and shows a control listener
 * what was last sent. A handler first settles the caller's rights, then logs the raw request, then
 * checks the input step by step, so a rejected body is still in the log while a call without staff
 * rights is not. Writes go through the store and are read back by id, so the answer shows the row
 * as stored. The readers for levels, confidence and description serve create and update alike. One
 * shared log links the trade routes to the control route, which shows entries only when both get
 * the same pointer.
 */
#include "backend/strategy_trade_routes.h"

#include <cmath>

#include <QDateTime>
#include <QJsonArray>
#include <QRegularExpression>
#include <QTimeZone>

#include "backend/backend_context.h"
#include "backend/staff_access.h"
#include "http/route_table.h"
#include "storage/database.h"
#include "storage/strategy_trade_store.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {
namespace {
// Applies to bodies and queries separately, so the log holds up to 20 of each.
constexpr int kLogSize = 20;
constexpr int kDescriptionLimit = 2000;
// Written into each new trade, and used again as the size when a closing trade's row has no
// numeric "position_size".
constexpr double kPositionSize = 100.0;

HttpResponse refused(const QString &detail)
{
    return HttpResponse::detail(400, detail);
}

// The staff member of the request, or the refusal.
std::optional<HttpResponse> refusalOf(const BackendContext &context, const HttpRequest &request)
{
    // A none result means the request may go on, so callers return whatever this hands back. The
    // user is looked up before the role, which keeps 401 for unknown callers and leaves the staff
    // refusal to known ones.
    const std::optional<UserRecord> user = signedInUser(request, context.sessions, context.users);
    if (!user)
        return HttpResponse::detail(401, u"Not authenticated"_s);
    if (!isStaff(*user))
        return staffOnly();
    return std::nullopt;
}

// A price as the app sends it: a JSON text of digits with one optional decimal point, above 0.
std::optional<double> strictPrice(const QJsonValue &value)
{
    // The pattern wants digits on both sides of the point: "0.5" passes, while ".5", "5.", "-1",
    // "1e3" and "1,000" do not. A JSON number is refused even when its value would be fine.
    static const QRegularExpression plain(u"^[0-9]+(\\.[0-9]+)?$"_s);
    if (!value.isString() || !plain.match(value.toString()).hasMatch())
        return std::nullopt;
    const double number = value.toString().toDouble();
    // "0" and "0.00" fit the pattern but fail here. Digit texts beyond the range of a double are
    // refused too, so later divisions by an entry price checked here never meet zero or infinity.
    return number > 0 && std::isfinite(number) ? std::optional(number) : std::nullopt;
}

// The level's side against the entry: below for a LONG stop and a SHORT target.
bool onItsSide(const QString &direction, double entry, double level, bool isStop)
{
    // Two yes/no facts are compared: a LONG stop (true, true) and a SHORT target (false, false)
    // belong below, the mixed pairs above. With an entry of 100, a LONG stop of 95 passes and a
    // SHORT stop of 95 fails. A level equal to the entry fails on either side.
    const bool below = (direction == u"LONG"_s) == isStop;
    return below ? level < entry : level > entry;
}

QString iso(const QDateTime &time)
{
    // Gives a text such as "2026-03-05T01:07:00Z"; the conversion to UTC comes first so that times
    // from different zones are written in one form.
    return time.toUTC().toString(Qt::ISODate);
}

void remember(StrategyTradeRequestLog &log, const QByteArray &body)
{
    // Appending before trimming keeps the newest body and drops from the front, which leaves the
    // list oldest first.
    log.bodies.append(body);
    while (log.bodies.size() > kLogSize)
        log.bodies.removeFirst();
}

// Reads the levels of a body into the row; a refusal text when one is malformed or on the wrong
// side. "sl" and "tp" are required, "tp2" and "tp3" optional.
std::optional<QString> readLevels(const QJsonObject &body, const QString &direction, double entry, QJsonObject &row)
{
    for (const QString &key : {u"sl"_s, u"tp"_s, u"tp2"_s, u"tp3"_s}) {
        // Optional means the key may be missing, not empty: "tp2": null is present, fails the
        // price check and is refused. A missing "sl" or "tp" reaches the same check as an
        // undefined value and is refused there.
        const bool optional = key == u"tp2"_s || key == u"tp3"_s;
        if (optional && !body.contains(key))
            continue;
        const std::optional<double> level = strictPrice(body.value(key));
        if (!level)
            return key + u" must be a decimal number without separators"_s;
        // Only "sl" counts as a stop; the three "tp" keys are checked as targets. They are
        // compared with the entry alone, not with each other.
        if (!onItsSide(direction, entry, *level, key == u"sl"_s))
            return key + u" is on the wrong side of the entry price for a "_s + direction + u" trade"_s;
        // Levels read before a later one fails stay in the row, so a caller must drop the row when
        // a refusal comes back.
        row.insert(key, *level);
    }
    return std::nullopt;
}

std::optional<QString> readConfidence(const QJsonObject &body, QJsonObject &row)
{
    if (!body.contains(u"confidence_score"_s))
        return std::nullopt;
    const QJsonValue value = body.value(u"confidence_score"_s);
    // JSON has one number type, so whole numbers are told by their value: 7 and 7.0 pass, 7.5 and
    // the text "7" do not. No range is enforced.
    if (!value.isDouble() || std::trunc(value.toDouble()) != value.toDouble())
        return u"confidence_score must be an integer"_s;
    row.insert(u"confidence_score"_s, value.toDouble());
    return std::nullopt;
}

std::optional<QString> readDescription(const QJsonObject &body, std::optional<QString> &description)
{
    if (!body.contains(u"description"_s))
        return std::nullopt;
    // The length is counted in UTF-16 units of the text as sent, before any trimming, so a
    // character outside the basic plane counts as two.
    if (!body.value(u"description"_s).isString() || body.value(u"description"_s).toString().size() > kDescriptionLimit)
        return u"description must be a text of at most 2000 characters"_s;
    // Stays none when the key is missing, which lets an update tell "not sent" from an empty text.
    description = body.value(u"description"_s).toString();
    return std::nullopt;
}

// "2026-03-05T09:07:00" in the named zone, as UTC; none when either is malformed.
std::optional<QDateTime> entryTimeOf(const QJsonObject &body)
{
    // The seconds must be "00", so entries are given to the minute. The pattern checks only the
    // shape; a date such as 2026-02-30 passes it and is caught by the parse below.
    static const QRegularExpression shape(u"^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:00$"_s);
    const QString text = body.value(u"entry_time"_s).toString();
    const QTimeZone zone(body.value(u"timezone"_s).toString().toUtf8());
    if (!shape.match(text).hasMatch() || !zone.isValid())
        return std::nullopt;
    QDateTime local = QDateTime::fromString(text, u"yyyy-MM-dd'T'HH:mm:ss"_s);
    if (!local.isValid())
        return std::nullopt;
    // Sets the zone without moving the clock reading, then converts: 09:07 in a zone eight hours
    // ahead of UTC becomes 01:07 UTC. Converting to the zone instead would shift the reading the
    // user typed.
    local.setTimeZone(zone);
    return local.toUTC();
}

HttpResponse listTrades(const BackendContext &context, const HttpRequest &request, StrategyTradeRequestLog &log)
{
    if (std::optional<HttpResponse> refusal = refusalOf(context, request))
        return *refusal;
    // Logged before the parameters are checked, and still percent-encoded, so the control route
    // can show the query as it was sent.
    log.queries.append(request.query.toString(QUrl::FullyEncoded));
    while (log.queries.size() > kLogSize)
        log.queries.removeFirst();
    const QString status = request.query.queryItemValue(u"trade_status"_s, QUrl::FullyDecoded);
    const QString shown = status.isEmpty() ? u"all"_s : status;
    if (shown != u"all"_s && shown != u"open"_s && shown != u"closed"_s)
        return refused(u"trade_status must be all, open or closed"_s);
    // The flags tell a missing or unreadable number from a real 0. Without "limit" the page is 50
    // trades, while "limit=0" becomes 1 and "limit=500" becomes 200; a negative offset becomes 0.
    bool limitRead = false;
    bool offsetRead = false;
    const int limit = request.query.queryItemValue(u"limit"_s).toInt(&limitRead);
    const int offset = request.query.queryItemValue(u"offset"_s).toInt(&offsetRead);
    const std::optional<std::vector<QJsonObject>> trades = StrategyTradeStore(context.database).list(
        shown, request.query.queryItemValue(u"symbol"_s, QUrl::FullyDecoded).trimmed(),
        limitRead ? std::clamp(limit, 1, 200) : 50, offsetRead ? std::max(0, offset) : 0);
    // None means the read failed; a listing without matches is an empty list and still answers
    // 200.
    if (!trades)
        return HttpResponse::detail(500, u"The trades could not be read"_s);
    QJsonArray list;
    for (const QJsonObject &trade : *trades)
        list.append(trade);
    return HttpResponse::json(200, QJsonObject{{u"trades"_s, list}});
}

HttpResponse createTrade(const BackendContext &context, const HttpRequest &request, StrategyTradeRequestLog &log)
{
    if (std::optional<HttpResponse> refusal = refusalOf(context, request))
        return *refusal;
    remember(log, request.body);
    QJsonObject body;
    if (!request.jsonObject(body))
        return refused(u"The body must be a JSON object"_s);
    const QString symbol = body.value(u"symbol"_s).toString().trimmed();
    if (symbol.isEmpty())
        return refused(u"symbol is required"_s);
    const QString direction = body.value(u"direction"_s).toString();
    if (direction != u"LONG"_s && direction != u"SHORT"_s)
        return refused(u"direction must be LONG or SHORT"_s);
    const std::optional<double> entry = strictPrice(body.value(u"entry_price"_s));
    if (!entry)
        return refused(u"entry_price must be a decimal number without separators"_s);
    const std::optional<QDateTime> entryTime = entryTimeOf(body);
    if (!entryTime)
        return refused(u"entry_time must be YYYY-MM-DDTHH:MM:00 in a known timezone"_s);
    // The fallback covers a missing status and also one that is not a text, so both give an open
    // trade. Only a text other than the two words is refused.
    const QString status = body.value(u"status"_s).toString(u"open"_s);
    if (status != u"open"_s && status != u"closed"_s)
        return refused(u"status must be open or closed"_s);
    // The columns the client cannot choose are fixed here: the creation time, the strategy, the
    // entry type and the size. Members of the body that are not read by name never reach the row.
    QJsonObject row{{u"symbol"_s, symbol},       {u"direction"_s, direction},
                    {u"status"_s, status},       {u"entry_price"_s, *entry},
                    {u"entry_time"_s, iso(*entryTime)}, {u"created_at"_s, iso(QDateTime::currentDateTimeUtc())},
                    {u"strategy"_s, u"Manual"_s}, {u"entry_type"_s, u"manual"_s},
                    {u"position_size"_s, kPositionSize}};
    std::optional<QString> description;
    // The braces run all three readers, left to right, before the loop looks at the first result.
    // When several fail, the refusal names the first in that order, and the half-filled row is
    // dropped with it.
    for (const std::optional<QString> &problem :
         {readLevels(body, direction, *entry, row), readConfidence(body, row), readDescription(body, description)}) {
        if (problem)
            return refused(*problem);
    }
    StrategyTradeStore store(context.database);
    const std::optional<qint64> id = store.create(row, description.value_or(QString()).trimmed());
    // The outer optional is none when the read fails, the inner one when there is no such trade.
    // After a successful create both are failures, hence one 500 for the two.
    const std::optional<std::optional<QJsonObject>> stored = id ? store.find(*id) : std::nullopt;
    if (!stored || !*stored)
        return HttpResponse::detail(500, u"The trade could not be stored"_s);
    return HttpResponse::json(201, **stored);
}

HttpResponse updateTrade(const BackendContext &context, const HttpRequest &request, StrategyTradeRequestLog &log)
{
    if (std::optional<HttpResponse> refusal = refusalOf(context, request))
        return *refusal;
    remember(log, request.body);
    bool isNumber = false;
    const qint64 id = request.pathParams.value(u"id"_s).toLongLong(&isNumber);
    StrategyTradeStore store(context.database);
    // An id that is not a number is turned into "read fine, nothing found", so "/abc" gives the
    // same 404 as an unknown id and the store is not asked.
    const std::optional<std::optional<QJsonObject>> found = isNumber ? store.find(id) : std::optional<std::optional<QJsonObject>>(std::optional<QJsonObject>());
    if (!found)
        return HttpResponse::detail(500, u"The trade could not be read"_s);
    if (!*found)
        return HttpResponse::detail(404, u"Trade not found"_s);
    const QJsonObject trade = **found;
    // Closing is final: a second close or a later edit of the levels stops here, before the body
    // is parsed.
    if (trade.value(u"status"_s).toString() != u"open"_s)
        return refused(u"A closed trade cannot be changed"_s);
    QJsonObject body;
    if (!request.jsonObject(body))
        return refused(u"The body must be a JSON object"_s);
    // Direction and entry come from the stored trade, so a body cannot change them and new levels
    // are judged against the original entry. "sl" and "tp" are needed in every update, closing
    // included.
    const QString direction = trade.value(u"direction"_s).toString();
    const double entry = trade.value(u"entry_price"_s).toDouble();
    QJsonObject columns;
    std::optional<QString> description;
    for (const std::optional<QString> &problem :
         {readLevels(body, direction, entry, columns), readConfidence(body, columns), readDescription(body, description)}) {
        if (problem)
            return refused(*problem);
    }
    std::optional<QString> exitReason;
    // Any other status, or none, makes this a plain edit; "exit_price" is then ignored.
    if (body.value(u"status"_s).toString() == u"closed"_s) {
        const std::optional<double> exit = strictPrice(body.value(u"exit_price"_s));
        if (!exit)
            return refused(u"exit_price must be a decimal number without separators"_s);
        // The sign turns a falling price into a gain for a SHORT trade.
        const double sign = direction == u"LONG"_s ? 1 : -1;
        const double size = trade.value(u"position_size"_s).toDouble(kPositionSize);
        columns.insert(u"status"_s, u"closed"_s);
        columns.insert(u"exit_price"_s, *exit);
        columns.insert(u"exit_time"_s, iso(QDateTime::currentDateTimeUtc()));
        // Scaling by 10000, rounding and dividing by 100 leaves a percentage with two decimals.
        // LONG from 200 to 210 is 0.05, then 500, then 5.00; SHORT gives -5.00. The amount below
        // works the same way on the size: 250 gives 12.50.
        columns.insert(u"pnl_pct"_s, std::round(sign * (*exit - entry) / entry * 10000) / 100);
        columns.insert(u"pnl"_s, std::round(size * sign * (*exit - entry) / entry * 100) / 100);
        if (body.contains(u"exit_reason"_s))
            exitReason = body.value(u"exit_reason"_s).toString();
    }
    if (!store.update(id, columns, description, exitReason))
        return HttpResponse::detail(500, u"The trade could not be stored"_s);
    const std::optional<std::optional<QJsonObject>> updated = store.find(id);
    if (!updated || !*updated)
        return HttpResponse::detail(500, u"The trade could not be read"_s);
    return HttpResponse::json(200, **updated);
}
} // namespace

void registerStrategyTradeRoutes(RouteTable &routes, const BackendContext &context,
                                 std::shared_ptr<StrategyTradeRequestLog> log)
{
    // The handlers copy the context and share ownership of the log, so the log lives as long as a
    // route still uses it.
    routes.add("GET", u"/trading/strategy-trades"_s,
               [context, log](const HttpRequest &request) -> HttpReply { return listTrades(context, request, *log); });
    routes.add("POST", u"/trading/strategy-trades"_s, [context, log](const HttpRequest &request) -> HttpReply {
        return createTrade(context, request, *log);
    });
    routes.add("PUT", u"/trading/strategy-trades/{id}"_s, [context, log](const HttpRequest &request) -> HttpReply {
        return updateTrade(context, request, *log);
    });
}

void registerStrategyTradeControlRoutes(RouteTable &routes, std::shared_ptr<StrategyTradeRequestLog> log)
{
    routes.add("GET", u"/control/trading/requests"_s, [log](const HttpRequest &) -> HttpReply {
        QJsonArray bodies;
        // Bodies are kept as raw bytes and become text only here; bytes that are not valid UTF-8
        // show up as replacement characters.
        for (const QByteArray &body : log->bodies)
            bodies.append(QString::fromUtf8(body));
        return HttpResponse::json(200, QJsonObject{{u"bodies"_s, bodies},
                                                   {u"queries"_s, QJsonArray::fromStringList(log->queries)}});
    });
}

} // namespace vantorel::standin
