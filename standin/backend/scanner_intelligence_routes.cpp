/*
 * Answers the GET for the scanner's views. A request is logged, checked for a session and read
 * into a query. Parts already worked out for the same query come from a cache; otherwise the
 * readings are asked for on worker threads, and a continuation turns them into the leaderboard and
 * the view's members. The final object is put together afresh for each request from the query,
 * those parts and the overrides a test set, so overrides of status, age or members need no cache
 * entry of their own. Whatever the worked-out parts come to depend on must also go into the cache
 * key.
 */
#include "backend/scanner_intelligence_routes.h"

#include <QDateTime>
#include <QTimeZone>

#include "backend/alert_feed_routes.h"
#include "backend/backend_context.h"
#include "backend/bearer_session.h"
#include "backend/local_day.h"
#include "backend/scanner_answer_cache.h"
#include "backend/scanner_readings.h"
#include "backend/scanner_values.h"
#include "backend/scanner_view_members.h"
#include "backend/symbol_forms.h"
#include "http/route_table.h"
#include "market/synthetic_market.h"
#include "storage/strategy_trade_seed.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {
namespace {
constexpr qint64 kHourMs = 3600000;
// Both the cache key and the reported sync time are cut down to this step, so cached parts and the
// data age turn over at the same moment.
constexpr qint64 kSyncStepMs = 300000; // the five-minute sync, as candles close
constexpr int kMaxWindowHours = 168;
constexpr int kCandlesInWindow = 12;
const QStringList kViews{u"rotation"_s, u"funnel"_s, u"replay"_s, u"leaders"_s, u"confluence"_s, u"outcomes"_s};

// What one answer is worked out from, taken on the event loop.
struct ScannerQuery
{
    QString view;
    QString symbol; // the answer's
    QString timeframe; // the answer's
    // Differs from the answer's timeframe when an override names one the model does not know: the
    // answer echoes that name while the readings use a known one.
    QString readingTimeframe; // the one the readings are of
    int windowHours = 24;
    QTimeZone zone;
    qint64 nowMs = 0;
    QStringList timeframes;
    QStringList symbols;
    QJsonObject overrides;
    // Set by the route's handler after readQuery, as it may come from the alert feed's display
    // settings.
    QJsonValue summaryTopLimit;
};

// A value that is not an array gives an empty list, and an item that is not a string becomes an
// empty text.
QStringList textsOf(const QJsonValue &value)
{
    QStringList texts;
    for (const QJsonValue &item : value.toArray())
        texts.append(item.toString());
    return texts;
}

// The largest timeframe of which 12 candles fit the window; the smallest one when none does.
QString fittingTimeframe(const QStringList &available, int windowHours)
{
    // The loop runs over the model's own list, so unknown names in the available list are passed
    // over. When no name is known the result is empty, and readQuery then falls back to the full
    // list for the readings.
    QString best;
    QString smallest;
    qint64 smallestMs = 0;
    for (const QString &timeframe : ScannerReadings::timeframes()) {
        if (!available.contains(timeframe))
            continue;
        const qint64 ms = ScannerReadings::timeframeMs(timeframe);
        if (smallest.isEmpty() || ms < smallestMs) {
            smallest = timeframe;
            smallestMs = ms;
        }
        // The last match wins, which relies on timeframes() running from short to long. For 24
        // hours, 12 candles of 2h take exactly 24 hours and fit, while 4h would need 48, so the
        // result is 2h.
        if (windowHours * kHourMs >= kCandlesInWindow * ms)
            best = timeframe;
    }
    return best.isEmpty() ? smallest : best;
}

// Sums up one symbol's readings into its leaderboard row. The readings must be in time order and
// not empty: the mean and the stability divide by their number, and the latest direction is taken
// from the last one.
QJsonObject leaderOf(const QString &symbol, const QString &timeframe, const std::vector<ScannerReading> &readings,
                     const QTimeZone &zone)
{
    QHash<QString, int> directions;
    double confidence = 0;
    int changes = 0;
    QHash<QString, int> statuses;
    int early = 0;
    for (std::size_t i = 0; i < readings.size(); ++i) {
        const ScannerReading &r = readings[i];
        ++directions[r.direction];
        confidence += r.confidence;
        if (i > 0 && r.direction != readings[i - 1].direction)
            ++changes;
        if (!r.status.isEmpty())
            ++statuses[r.status];
        if (!r.earlyWarningDirection.isEmpty())
            ++early;
    }
    QString majority = u"NEUTRAL"_s;
    int most = 0;
    bool tie = false;
    // A larger count clears an earlier tie, so only a tie for the top place counts. With 4
    // BULLISH, 4 BEARISH and 2 NEUTRAL the row says NEUTRAL, yet its stability is 40.0, the share
    // of one of the tied directions. With 3, 3 and 4 the tie is cleared and NEUTRAL wins by
    // itself.
    for (const QString &direction : {u"BULLISH"_s, u"BEARISH"_s, u"NEUTRAL"_s}) {
        const int count = directions.value(direction);
        if (count > most) {
            most = count;
            majority = direction;
            tie = false;
        } else if (count == most && count > 0) {
            tie = true;
        }
    }
    const double n = double(readings.size());
    return QJsonObject{{u"symbol"_s, symbol},
                       {u"timeframe"_s, timeframe},
                       {u"direction"_s, tie ? u"NEUTRAL"_s : majority},
                       {u"latest_direction"_s, readings.back().direction},
                       {u"confidence"_s, roundedTo(confidence / n, 1)},
                       {u"stability"_s, roundedTo(100.0 * most / n, 1)},
                       {u"direction_changes"_s, changes},
                       {u"early_count"_s, early},
                       {u"watch_count"_s, statuses.value(u"WATCH"_s)},
                       {u"breakout_count"_s, statuses.value(u"BREAKOUT"_s)},
                       {u"confirmed_count"_s, statuses.value(u"CONFIRMED"_s)},
                       {u"failed_count"_s, statuses.value(u"FAILED"_s)},
                       {u"last_observed_at"_s, scannerTimeText(readings.back().closeMs, zone)}};
}

// The result holds the address of the trades and not a copy, so whoever keeps the view query must
// keep the list alive as long.
ScannerViewQuery viewQueryOf(const ScannerQuery &q, const std::vector<QVariantMap> &trades)
{
    return ScannerViewQuery{q.view,
                            q.symbol,
                            q.readingTimeframe,
                            q.nowMs - q.windowHours * kHourMs,
                            q.nowMs,
                            q.zone,
                            q.symbols,
                            q.timeframes,
                            &trades};
}

// Everything the worked-out parts depend on.
QString cacheKey(const ScannerQuery &q)
{
    // The time goes in as a count of five-minute steps, so requests at 10:02 and 10:04 share one
    // entry and one at 10:05 starts a new one. The answer's own timeframe is left out because the
    // parts are worked out from the reading timeframe alone.
    return QStringList{q.view, q.symbol, q.readingTimeframe, QString::number(q.windowHours),
                       QString::fromUtf8(q.zone.id()), QString::number(q.nowMs / kSyncStepMs),
                       q.symbols.join(u','), q.timeframes.join(u',')}
        .join(u'|');
}

// The parts of the answer worked out from the readings: "leaderboard", "last_updated" and the
// view's members.
QJsonObject workedOutParts(const ScannerQuery &q, const ScannerViewQuery &viewQuery,
                           const QList<ScannerSeries> &results)
{
    QJsonArray leaderboard;
    qint64 newest = 0;
    // Result i is taken as the readings of symbol i, so the asks must begin with one for each
    // symbol in this order; the future keeps the order of the asks. A symbol without readings gets
    // no row.
    for (qsizetype i = 0; i < q.symbols.size(); ++i) {
        const std::vector<ScannerReading> &readings = results[i].readings;
        if (readings.empty())
            continue;
        newest = std::max(newest, readings.back().closeMs);
        leaderboard.append(leaderOf(q.symbols[i], q.readingTimeframe, readings, q.zone));
    }
    QJsonObject parts = scannerViewMembers(viewQuery, results);
    // Inserted after the view's members, so these two win over members of the same name.
    parts.insert(u"leaderboard"_s, leaderboard);
    parts.insert(u"last_updated"_s, newest > 0 ? QJsonValue(scannerTimeText(newest, q.zone)) : QJsonValue());
    return parts;
}

// The answer: what the query echoes, the worked-out parts, then the members a test set.
HttpResponse scannerAnswer(const ScannerQuery &q, const QJsonObject &parts)
{
    const bool building = q.overrides.value(u"building"_s).toBool(false);
    // Integer division cuts to the last full step: at 10:07:30 the sync time is 10:05:00 and the
    // data age 150 seconds.
    const qint64 syncedAt = q.nowMs / kSyncStepMs * kSyncStepMs;
    QJsonObject answer{
        {u"view"_s, q.view},
        {u"symbol"_s, q.symbol},
        {u"timeframe"_s, q.timeframe},
        {u"window_hours"_s, q.windowHours},
        {u"available_timeframes"_s, QJsonArray::fromStringList(q.timeframes)},
        {u"available_symbols"_s, QJsonArray::fromStringList(q.symbols)},
        {u"leaderboard"_s, QJsonArray()},
        {u"summary_top_limit"_s, q.summaryTopLimit},
        {u"data_age_seconds"_s, q.overrides.contains(u"data_age_seconds"_s)
                                    ? q.overrides.value(u"data_age_seconds"_s)
                                    : QJsonValue((q.nowMs - syncedAt) / 1000)},
        {u"rollup_progress_pct"_s, q.overrides.contains(u"rollup_progress_pct"_s)
                                       ? q.overrides.value(u"rollup_progress_pct"_s)
                                       : QJsonValue(building ? 0 : 100)},
        {u"last_successfully_synchronized"_s, scannerTimeText(syncedAt, q.zone)},
        {u"last_updated"_s, QJsonValue()},
        {u"status"_s, building ? u"building"_s : u"ready"_s},
    };
    // Replaces the defaults above. With no parts, as while building, the empty leaderboard and the
    // null last_updated stay.
    for (auto it = parts.begin(); it != parts.end(); ++it)
        answer.insert(it.key(), it.value());
    const QJsonObject members = q.overrides.value(u"members"_s).toObject();
    for (auto it = members.begin(); it != members.end(); ++it)
        answer.insert(it.key(), it.value());
    return HttpResponse::json(200, answer);
}

// The query read into what the answer needs; none with the refusal set.
std::optional<ScannerQuery> readQuery(const HttpRequest &request, qint64 nowMs, const QJsonObject &overrides,
                                      HttpResponse &refusal)
{
    // A missing parameter and a blank one both come out empty, so the two are treated alike below.
    const auto value = [&request](const QString &name) {
        return request.query.queryItemValue(name, QUrl::FullyDecoded).trimmed();
    };
    ScannerQuery q;
    q.nowMs = nowMs;
    q.overrides = overrides;
    const QString window = value(u"window_hours"_s);
    bool whole = true;
    // A text such as "1.5" or "abc" clears the flag, while an empty one leaves it set and takes
    // the default.
    q.windowHours = window.isEmpty() ? 24 : window.toInt(&whole);
    if (!whole || q.windowHours < 1 || q.windowHours > kMaxWindowHours) {
        refusal = HttpResponse::detail(400, u"window_hours must be a whole number from 1 to 168"_s);
        return std::nullopt;
    }
    const QStringList listed = ScannerReadings::symbols(nowMs);
    const QString askedSymbol = value(u"symbol"_s);
    QString symbol;
    // ALL in any letter case means the same as no symbol. Other symbols are checked against the
    // coins listed at this time, not against an overridden list, so a test's list does not change
    // which ones are refused.
    if (!askedSymbol.isEmpty() && askedSymbol.compare(u"ALL"_s, Qt::CaseInsensitive) != 0) {
        symbol = exchangeSymbolOf(askedSymbol);
        if (!listed.contains(symbol)) {
            refusal = HttpResponse::detail(400, u"Unknown symbol"_s);
            return std::nullopt;
        }
    }
    const QString askedTimeframe = value(u"timeframe"_s);
    // The names are matched with their letter case, so "1D" is refused although "1d" is known.
    if (!askedTimeframe.isEmpty() && ScannerReadings::timeframeMs(askedTimeframe) == 0) {
        refusal = HttpResponse::detail(400, u"Unknown timeframe"_s);
        return std::nullopt;
    }
    q.view = value(u"view"_s);
    if (q.view.isEmpty())
        q.view = u"leaders"_s;
    if (!kViews.contains(q.view)) {
        refusal = HttpResponse::detail(400, u"Unknown view"_s);
        return std::nullopt;
    }
    q.zone = zoneOrUtc(value(u"timezone"_s));

    // The overridden lists do more than change the echo: the timeframes steer the automatic pick,
    // and the symbols decide which rows the leaderboard can have.
    q.timeframes = overrides.contains(u"available_timeframes"_s) ? textsOf(overrides.value(u"available_timeframes"_s))
                                                                 : ScannerReadings::timeframes();
    q.symbols = overrides.contains(u"available_symbols"_s) ? textsOf(overrides.value(u"available_symbols"_s)) : listed;
    // The readings are of the timeframe asked, else of the one the backend picks.
    const QString picked = overrides.contains(u"timeframe"_s) ? overrides.value(u"timeframe"_s).toString()
                                                              : fittingTimeframe(q.timeframes, q.windowHours);
    q.timeframe = askedTimeframe.isEmpty() ? picked : askedTimeframe;
    // An overridden name such as "3d" has no length in the model. With a 24-hour window the
    // readings are then of 2h, while the answer still says "3d". An empty pick is caught here too.
    q.readingTimeframe = ScannerReadings::timeframeMs(q.timeframe) > 0
                             ? q.timeframe
                             : fittingTimeframe(ScannerReadings::timeframes(), q.windowHours);
    // An override beats the symbol asked for, which has still been checked above.
    if (overrides.contains(u"symbol"_s))
        q.symbol = overrides.value(u"symbol"_s).toString();
    else if (!symbol.isEmpty())
        q.symbol = symbol;
    else if (q.view == u"replay"_s && !q.symbols.isEmpty())
        q.symbol = q.symbols.first();
    else
        q.symbol = u"ALL"_s;
    return q;
}
} // namespace

// Keeps the items as an array of pairs because a parameter may be repeated, and an object keyed by
// name would keep one value for each.
QJsonObject scannerRequestRecord(const HttpRequest &request)
{
    QJsonArray items;
    for (const auto &[name, value] : request.query.queryItems(QUrl::FullyDecoded))
        items.append(QJsonObject{{u"name"_s, name}, {u"value"_s, value}});
    return QJsonObject{{u"query"_s, request.query.toString(QUrl::FullyEncoded)}, {u"items"_s, items}};
}

void ScannerIntelligenceState::record(const QJsonObject &request)
{
    requests.push_back(request);
    // The log holds the newest 100 requests, so the 101st pushes out the first.
    while (requests.size() > kMaxRequests)
        requests.pop_front();
}

// The sessions and the market are captured by reference and must outlive the route table; the
// other pieces are shared and kept alive by the handler. The cache and the trades are made once
// here and serve all later requests.
void registerScannerIntelligenceRoutes(RouteTable &routes, const BackendContext &context, SyntheticMarket &market,
                                       std::shared_ptr<ScannerReadings> readings,
                                       std::shared_ptr<const AlertFeedState> alertFeed,
                                       std::shared_ptr<ScannerIntelligenceState> state)
{
    const SessionTable &sessions = context.sessions;
    const auto cache = std::make_shared<ScannerAnswerCache>();
    // The trades of the strategy table, counted back from the market's time at the start.
    const auto trades = std::make_shared<const std::vector<QVariantMap>>(
        strategyTradeRows(QDateTime::fromMSecsSinceEpoch(market.nowMs(), QTimeZone::utc())));
    routes.add("GET", u"/dashboard/scanner-intelligence"_s,
               [&sessions, &market, readings, alertFeed, state, cache, trades](const HttpRequest &request) -> HttpReply {
                   // Logged before the session check, so refused requests show up in the record as
                   // well.
                   state->record(scannerRequestRecord(request));
                   if (!authenticate(request, sessions))
                       return notAuthenticated();
                   HttpResponse refusal;
                   std::optional<ScannerQuery> query = readQuery(request, market.nowMs(), state->overrides, refusal);
                   if (!query)
                       return refusal;
                   // Read anew for each request and kept out of the cached parts, so a changed
                   // setting shows at once.
                   query->summaryTopLimit = state->overrides.contains(u"summary_top_limit"_s)
                                                ? state->overrides.value(u"summary_top_limit"_s)
                                                : alertFeed->displaySettings.value(u"summary_top_limit"_s);
                   // Answered before the cache is looked at, so a building answer neither uses nor
                   // stores worked-out parts.
                   if (query->overrides.value(u"building"_s).toBool(false))
                       return scannerAnswer(*query, {});
                   const QString key = cacheKey(*query);
                   if (const std::optional<QJsonObject> parts = cache->find(key))
                       return scannerAnswer(*query, *parts);
                   // The model stays while its threads work for the answer.
                   const ScannerViewQuery viewQuery = viewQueryOf(*query, *trades);
                   // The continuation outlives this call, so it owns copies of the query and the
                   // key. It also holds the trades, which the view query only points to, and the
                   // readings object, whose tasks use it while they run.
                   return readings->seriesOf(scannerAsks(viewQuery), query->nowMs)
                       .then([readings, cache, trades, key, q = *query, viewQuery](QFuture<ScannerSeries> done) {
                           const QJsonObject parts = workedOutParts(q, viewQuery, done.results());
                           // Stored under the key made before the work began, so the entry belongs
                           // to the time the readings were asked for, even if a new five-minute
                           // step has started since.
                           cache->insert(key, parts);
                           return scannerAnswer(q, parts);
                       });
               });
}

} // namespace vantorel::standin
