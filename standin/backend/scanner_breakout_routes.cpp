/*
 * Serves the staff listing of breakouts. A request is recorded, its session and role are checked,
 * and its parameters become a BreakoutQuery; the episodes then come from the cache or are worked
 * out once the asked reading series are ready. The cached parts cover every listed coin and no
 * coin, direction or state filter, because breakoutAnswer applies those per request. Requests that
 * differ only in these filters therefore share one cache entry.
 */
#include "backend/scanner_breakout_routes.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <QDateTime>
#include <QJsonObject>
#include <QTimeZone>

#include "backend/backend_context.h"
#include "backend/bearer_session.h"
#include "backend/local_day.h"
#include "backend/scanner_answer_cache.h"
#include "backend/scanner_intelligence_routes.h"
#include "backend/scanner_readings.h"
#include "backend/scanner_values.h"
#include "backend/staff_access.h"
#include "backend/symbol_forms.h"
#include "http/route_table.h"
#include "market/synthetic_market.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {
namespace {
constexpr qint64 kHourMs = 3600000;
constexpr qint64 kMinuteMs = 60000;
constexpr qint64 kSyncStepMs = 300000;
constexpr int kMaxWindowHours = 168;
constexpr int kFreshCandles = 3;
constexpr int kExpiryCandles = 48;
constexpr double kExtendedAtr = 1.0;
constexpr double kRetestAtr = 0.3;
constexpr int kPriceDecimals = 8;
const QStringList kDirections{u"ALL"_s, u"LONG"_s, u"SHORT"_s};
// Both the accepted filter values and the choices sent back, so a state added to
// breakoutLifecycleOf has to be added here too.
const QStringList kStates{u"ALL"_s,    u"FRESH"_s,    u"HOLDING"_s, u"RETESTING"_s, u"EXTENDED"_s,
                          u"FAILED"_s, u"REVERSED"_s, u"EXPIRED"_s, u"PENDING"_s};

struct BreakoutQuery
{
    int windowHours = 24;
    QString symbol = u"ALL"_s;
    QString direction = u"ALL"_s;
    QString minTimeframe = u"15m"_s;
    QString status = u"ALL"_s;
    QTimeZone zone;
    qint64 nowMs = 0;
    // Every coin listed at nowMs, not only the one asked for; the series are asked in this order
    // and available_symbols follows it.
    QStringList symbols;
    QStringList timeframes; // at or above the minimum
};

// Beyond the level in the breakout's direction, in ATR14 of the breakout candle.
double beyond(const ScannerReading &breakout, double close)
{
    const int side = sideOf(breakout.breakoutDirection);
    // With a level of 100 and an ATR of 2, a LONG close of 103 gives 1.5 and one of 99 gives -0.5.
    // Without a positive ATR the result is 0, which breakoutLifecycleOf takes as a close back at
    // the level.
    return breakout.atr14 > 0 ? side * (close - breakout.breakoutLevel) / breakout.atr14 : 0;
}

// Rounded to two decimals, so 3 of 120 is 2.5; a zero whole gives 0 instead of a division by zero.
double percentOf(double part, double whole)
{
    return whole != 0 ? roundedTo(100.0 * part / whole, 2) : 0;
}

QJsonObject episodeOf(const QString &symbol, const QString &timeframe, const ScannerReading &b,
                      std::span<const ScannerReading> later, const BreakoutQuery &q)
{
    const int side = sideOf(b.breakoutDirection);
    const double current = later.empty() ? b.close : later.back().close;
    double favourable = 0;
    double adverse = 0;
    // The breakout itself is the first event.
    int events = 1;
    // Only closes are measured, not highs and lows, and both extremes start at 0, so mfe_pct is
    // never negative and mae_pct never positive. A LONG from 100 with later closes of 104 and 97
    // gives 4 and -3.
    for (const ScannerReading &r : later) {
        const double move = side * (r.close - b.close);
        favourable = std::max(favourable, move);
        adverse = std::min(adverse, move);
        if (isBreakoutEvent(r) && r.breakoutDirection == b.breakoutDirection)
            ++events;
    }
    // Two members depend on workedOut: alignment_timeframes stays empty until all episodes of the
    // coin are known, and detected_at_ms is there for the sort and removed after it. The id is
    // built from the breakout alone, so it stays the same as later candles arrive.
    return QJsonObject{
        {u"episode_id"_s, u"%1-%2-%3-%4"_s.arg(symbol, timeframe, b.breakoutDirection).arg(b.closeMs)},
        {u"symbol"_s, symbol},
        {u"timeframe"_s, timeframe},
        {u"direction"_s, b.breakoutDirection},
        {u"lifecycle_status"_s, breakoutLifecycleOf(b, later)},
        {u"confidence"_s, roundedTo(b.confidence, 1)},
        {u"price"_s, roundedTo(b.close, kPriceDecimals)},
        {u"breakout_level"_s, roundedTo(b.breakoutLevel, kPriceDecimals)},
        {u"current_price"_s, roundedTo(current, kPriceDecimals)},
        {u"level_distance_pct"_s, percentOf(side * (current - b.breakoutLevel), b.breakoutLevel)},
        {u"age_minutes"_s, (q.nowMs - b.closeMs) / kMinuteMs},
        {u"mfe_pct"_s, percentOf(favourable, b.close)},
        {u"mae_pct"_s, percentOf(adverse, b.close)},
        {u"event_count"_s, events},
        {u"volume_expansion_ratio"_s, roundedTo(b.volumeRatio, 2)},
        {u"atr_expansion_ratio"_s, roundedTo(b.atrRatio, 2)},
        {u"alignment_timeframes"_s, QJsonArray()},
        {u"detected_at"_s, scannerTimeText(b.closeMs, q.zone)},
        {u"detected_at_ms"_s, b.closeMs},
    };
}

// Gives nothing and fills the refusal at the first bad parameter. An absent or blank parameter
// keeps its default.
std::optional<BreakoutQuery> readQuery(const HttpRequest &request, qint64 nowMs, HttpResponse &refusal)
{
    const auto value = [&request](const QString &name) {
        return request.query.queryItemValue(name, QUrl::FullyDecoded).trimmed();
    };
    BreakoutQuery q;
    q.nowMs = nowMs;
    const QString window = value(u"window_hours"_s);
    bool whole = true;
    // The flag is cleared for text that is no whole number or overflows an int, so 24.5 is refused
    // by the same test as 0 and 169.
    q.windowHours = window.isEmpty() ? 24 : window.toInt(&whole);
    if (!whole || q.windowHours < 1 || q.windowHours > kMaxWindowHours) {
        refusal = HttpResponse::detail(400, u"window_hours must be a whole number from 1 to 168"_s);
        return std::nullopt;
    }
    q.symbols = ScannerReadings::symbols(nowMs);
    const QString symbol = value(u"symbol"_s);
    if (!symbol.isEmpty() && symbol.compare(u"ALL"_s, Qt::CaseInsensitive) != 0) {
        q.symbol = exchangeSymbolOf(symbol);
        if (!q.symbols.contains(q.symbol)) {
            refusal = HttpResponse::detail(400, u"Unknown symbol"_s);
            return std::nullopt;
        }
    }
    const QString direction = value(u"direction"_s).toUpper();
    if (!direction.isEmpty())
        q.direction = direction;
    const QString status = value(u"lifecycle_status"_s).toUpper();
    if (!status.isEmpty())
        q.status = status;
    const QString minimum = value(u"min_timeframe"_s);
    if (!minimum.isEmpty())
        q.minTimeframe = minimum;
    // Direction and state were put in upper case above, while min_timeframe is passed on as typed.
    // A length of 0 stands for an unknown timeframe.
    if (!kDirections.contains(q.direction) || !kStates.contains(q.status)
        || ScannerReadings::timeframeMs(q.minTimeframe) == 0) {
        refusal = HttpResponse::detail(400, u"Unknown direction, min_timeframe or lifecycle_status"_s);
        return std::nullopt;
    }
    const qint64 minimumMs = ScannerReadings::timeframeMs(q.minTimeframe);
    for (const QString &timeframe : ScannerReadings::timeframes()) {
        if (ScannerReadings::timeframeMs(timeframe) >= minimumMs)
            q.timeframes.append(timeframe);
    }
    q.zone = zoneOrUtc(value(u"timezone"_s));
    return q;
}

QList<ScannerSeriesAsk> asksOf(const BreakoutQuery &q)
{
    QList<ScannerSeriesAsk> asks;
    // Coins outside, timeframes inside: workedOut finds each series by its position in this order,
    // so the two must change together. All coins are asked even when one is chosen, as the result
    // is cached for every choice.
    for (const QString &symbol : q.symbols) {
        for (const QString &timeframe : q.timeframes)
            asks.append(ScannerSeriesAsk{symbol, timeframe, q.nowMs - q.windowHours * kHourMs, false});
    }
    return asks;
}

// Every episode of the window, newest first, with "last_updated"; before the filters.
QJsonObject workedOut(const BreakoutQuery &q, const QList<ScannerSeries> &results)
{
    std::vector<QJsonObject> episodes;
    qint64 newest = 0;
    for (qsizetype s = 0; s < q.symbols.size(); ++s) {
        // Where this coin's episodes begin, which keeps the alignment search below from matching
        // other coins.
        const qsizetype first = episodes.size();
        for (qsizetype t = 0; t < q.timeframes.size(); ++t) {
            // With 3 timeframes, the series of coin 2 and timeframe 1, both counted from 0, is
            // result 7.
            const std::vector<ScannerReading> &readings = results[s * q.timeframes.size() + t].readings;
            // Taken from each series that has readings, with or without a breakout, so
            // last_updated is set even when the episode list is empty. The last reading has to be
            // the newest.
            if (!readings.empty())
                newest = std::max(newest, readings.back().closeMs);
            for (std::size_t i = 0; i < readings.size(); ++i) {
                if (readings[i].status != u"BREAKOUT"_s)
                    continue;
                // The readings after the breakout, without a copy; empty for the last one, which
                // makes the episode PENDING.
                const std::span<const ScannerReading> later(readings.data() + i + 1, readings.size() - i - 1);
                episodes.push_back(episodeOf(q.symbols[s], q.timeframes[t], readings[i], later, q));
            }
        }
        // The coin's other timeframes that broke out the same way.
        for (qsizetype i = first; i < qsizetype(episodes.size()); ++i) {
            QJsonArray aligned;
            const QString timeframe = episodes[i].value(u"timeframe"_s).toString();
            const QString direction = episodes[i].value(u"direction"_s).toString();
            // Walking the timeframes and not the episodes names each match once, however often
            // that timeframe broke out. It runs after all timeframes of the coin are in, since a
            // shorter one may align with a longer one.
            for (const QString &other : q.timeframes) {
                if (other == timeframe)
                    continue;
                const bool broke = std::any_of(episodes.begin() + first, episodes.end(), [&](const QJsonObject &e) {
                    return e.value(u"timeframe"_s).toString() == other
                           && e.value(u"direction"_s).toString() == direction;
                });
                if (broke)
                    aligned.append(other);
            }
            episodes[i].insert(u"alignment_timeframes"_s, aligned);
        }
    }
    // Stable, so breakouts that closed at the same moment keep the order of coins and timeframes.
    std::stable_sort(episodes.begin(), episodes.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return a.value(u"detected_at_ms"_s).toInteger() > b.value(u"detected_at_ms"_s).toInteger();
    });
    QJsonArray list;
    for (QJsonObject &e : episodes) {
        e.remove(u"detected_at_ms"_s);
        list.append(e);
    }
    return QJsonObject{{u"episodes"_s, list},
                       {u"last_updated"_s, newest > 0 ? QJsonValue(scannerTimeText(newest, q.zone)) : QJsonValue()}};
}

HttpResponse breakoutAnswer(const BreakoutQuery &q, const QJsonObject &parts, const QJsonObject &members)
{
    QJsonArray data;
    QStringList available;
    // Both counts are taken after the filters, so asking for LONG leaves the short count at 0.
    int longs = 0;
    int shorts = 0;
    for (const QJsonValue &item : parts.value(u"episodes"_s).toArray()) {
        const QJsonObject e = item.toObject();
        const QString symbol = e.value(u"symbol"_s).toString();
        if (!available.contains(symbol))
            available.append(symbol);
        if ((q.symbol != u"ALL"_s && symbol != q.symbol)
            || (q.direction != u"ALL"_s && e.value(u"direction"_s).toString() != q.direction)
            || (q.status != u"ALL"_s && e.value(u"lifecycle_status"_s).toString() != q.status))
            continue;
        (e.value(u"direction"_s).toString() == u"LONG"_s ? longs : shorts) += 1;
        data.append(e);
    }
    // The market's order, not the order of the newest episodes.
    QStringList ordered;
    for (const QString &symbol : q.symbols) {
        if (available.contains(symbol))
            ordered.append(symbol);
    }
    QJsonObject answer{
        {u"window_hours"_s, q.windowHours},
        {u"symbol"_s, q.symbol},
        {u"direction"_s, q.direction},
        {u"min_timeframe"_s, q.minTimeframe},
        {u"lifecycle_status"_s, q.status},
        {u"data"_s, data},
        {u"long"_s, longs},
        {u"short"_s, shorts},
        {u"available_symbols"_s, QJsonArray::fromStringList(ordered)},
        {u"window_choices"_s, QJsonArray{6, 24, 72}},
        {u"min_timeframe_choices"_s, QJsonArray::fromStringList(ScannerReadings::timeframes())},
        {u"direction_choices"_s, QJsonArray::fromStringList(kDirections)},
        {u"lifecycle_status_choices"_s, QJsonArray::fromStringList(kStates)},
        {u"last_updated"_s, parts.value(u"last_updated"_s)},
    };
    // A null member takes the computed one away.
    for (auto it = members.begin(); it != members.end(); ++it) {
        if (it.value().isNull())
            answer.remove(it.key());
        else
            answer.insert(it.key(), it.value());
    }
    return HttpResponse::json(200, answer);
}

// Names what workedOut depends on; anything new it reads from the query belongs here as well.
// Coin, direction and state are left out because they are applied later. The time is cut to
// five-minute steps, so 10:05:00 and 10:09:59 share a key and 10:10:00 starts a new one.
QString cacheKey(const BreakoutQuery &q)
{
    return QStringList{QString::number(q.windowHours), q.minTimeframe, QString::fromUtf8(q.zone.id()),
                       QString::number(q.nowMs / kSyncStepMs), q.symbols.join(u',')}
        .join(u'|');
}
} // namespace

QString breakoutLifecycleOf(const ScannerReading &breakout, std::span<const ScannerReading> later)
{
    if (later.empty())
        return u"PENDING"_s;
    double furthest = 0;
    for (const ScannerReading &r : later) {
        const double atrs = beyond(breakout, r.close);
        // The first close at or behind the level settles the outcome, and a later recovery does
        // not change it. For a LONG with level 100 and ATR 2, closes of 101 then 99 are FAILED,
        // while 102 then 99 are REVERSED, because 102 had reached 1 ATR.
        if (atrs <= 0)
            return furthest >= kExtendedAtr ? u"REVERSED"_s : u"FAILED"_s;
        furthest = std::max(furthest, atrs);
    }
    // From here on no close has come back to the level. The order of the tests matters: age goes
    // first, so a pullback within the first two candles is still FRESH and one after 48 is
    // EXPIRED.
    if (later.size() >= std::size_t(kExpiryCandles))
        return u"EXPIRED"_s;
    if (later.size() < std::size_t(kFreshCandles))
        return u"FRESH"_s;
    // Looks at the last close only and goes before the test for EXTENDED: a breakout that reached
    // 1.4 ATR and now stands at 0.2 is RETESTING.
    if (beyond(breakout, later.back().close) <= kRetestAtr)
        return u"RETESTING"_s;
    // The furthest close counts, not the last, so a breakout that reached 1.2 ATR and stands at
    // 0.6 stays EXTENDED.
    return furthest >= kExtendedAtr ? u"EXTENDED"_s : u"HOLDING"_s;
}

void registerScannerBreakoutRoutes(RouteTable &routes, const BackendContext &context, SyntheticMarket &market,
                                   std::shared_ptr<ScannerReadings> readings,
                                   std::shared_ptr<ScannerIntelligenceState> state)
{
    // The handler holds the sessions, users and market by reference, so they must outlive the
    // route.
    const SessionTable &sessions = context.sessions;
    const UserTable &users = context.users;
    const auto cache = std::make_shared<ScannerAnswerCache>();
    routes.add("GET", u"/dashboard/scanner-breakouts"_s,
               [&sessions, &users, &market, readings, state, cache](const HttpRequest &request) -> HttpReply {
                   // Recorded before any check, so refused requests appear in the list too.
                   state->record(scannerRequestRecord(request));
                   const std::optional<UserRecord> user = signedInUser(request, sessions, users);
                   if (!user)
                       return notAuthenticated();
                   if (!isStaff(*user))
                       return staffOnly();
                   HttpResponse refusal;
                   const std::optional<BreakoutQuery> query = readQuery(request, market.nowMs(), refusal);
                   if (!query)
                       return refusal;
                   // Read on each request and applied after the cache, so a changed override shows
                   // at once and never ends up in a cached entry.
                   const QJsonObject members = state->overrides.value(u"breakout_members"_s).toObject();
                   const QString key = cacheKey(*query);
                   if (const std::optional<QJsonObject> parts = cache->find(key))
                       return breakoutAnswer(*query, *parts, members);
                   // The continuation can run after the handler has returned, so it holds copies
                   // of the query and overrides and shares ownership of the readings and the
                   // cache. Two requests that miss together both do the work, and the later insert
                   // replaces the earlier.
                   return readings->seriesOf(asksOf(*query), query->nowMs)
                       .then([readings, cache, key, q = *query, members](QFuture<ScannerSeries> done) {
                           const QJsonObject parts = workedOut(q, done.results());
                           cache->insert(key, parts);
                           return breakoutAnswer(q, parts, members);
                       });
               });
}

} // namespace vantorel::standin
