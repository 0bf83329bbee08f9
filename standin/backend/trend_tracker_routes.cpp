/*
 * Answers the trend tracker routes from the synthetic market's candles: the table of coins, one
 * coin's lifecycle timeline, performance statistics, alert history and the saving of alert
 * settings. Closes become scores against the first close of their series, and scores and their
 * changes become status and lifecycle codes. The table is built by readQuery, rowOf and sortRows
 * in turn, while performance and computed history both start from allChanges. The handlers share
 * one TrendTrackerStandinState, which logs requests, keeps settings by email and can replace parts
 * of the answers.
 */
#include "backend/trend_tracker_routes.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

#include <QDateTime>
#include <QJsonArray>
#include <QTimeZone>

#include "backend/backend_context.h"
#include "backend/bearer_session.h"
#include "backend/scanner_readings.h"
#include "exchange/exchange_answers.h"
#include "exchange/page_window.h"
#include "http/http_request.h"
#include "http/http_response.h"
#include "http/route_table.h"
#include "market/symbol_market.h"
#include "market/synthetic_market.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {
namespace {
constexpr qint64 kMinuteMs = 60000;
// The finest step in use: stepFor rounds down to multiples of it, and hourlyChanges spreads its
// stamps by it.
constexpr qint64 kBaseStepMs = 5 * kMinuteMs;
constexpr int kReadings = 24;
constexpr int kTimelineReadings = 48;
constexpr int kMaxWindowHours = 720;
constexpr double kScorePerPercent = 25.0; // a 4 % move is a full score
// The order counts: rowOf gives these codes to rows 0 to 7 by position.
const QStringList kStatuses{u"flipped"_s, u"fading"_s, u"counter_trend"_s, u"building"_s,
                            u"choppy"_s,  u"strong"_s, u"steady"_s,        u"quiet"_s};
// The order counts here too: rowOf assigns these by position, and performanceAnswer lists its rows
// in this order.
const QStringList kLifecycles{u"accelerating"_s, u"emerging"_s, u"reversing"_s, u"exhausting"_s,
                              u"confirmed"_s,    u"failed"_s,   u"dormant"_s};
const QStringList kTimeframes{u"5m"_s, u"15m"_s, u"30m"_s, u"1h"_s};

// One candle of a series. The score runs from -100 to 100 and is relative to the first close of
// its own series, so scores from series with different starts do not compare directly.
struct Reading
{
    qint64 openMs = 0;
    double close = 0;
    double score = 0;
};

// Scales up, rounds halves away from zero and scales back: 12.34 with one decimal goes through
// 123.4 and 123 to 12.3.
double rounded(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    return std::round(value * scale) / scale;
}

// The edge belongs to the dead band: 10 and -10 both give 0, while 10.1 gives 1. At 25 points per
// percent, the default band is a move of 0.4 %.
int signOf(double value, double deadBand = 10)
{
    return value > deadBand ? 1 : value < -deadBand ? -1 : 0;
}

// Closes at `count` steps ending at the newest closed step, scored against the first.
std::vector<Reading> readingsOf(SyntheticMarket &market, const QString &name, qint64 stepMs, int count)
{
    std::vector<Reading> readings;
    SymbolMarket *symbol = market.futures(name);
    const qint64 now = market.nowMs();
    if (!symbol)
        return readings;
    const int decimals = symbol->spec().priceDecimals;
    // The step still running is left out, since its close can still change: at 12:07 with
    // five-minute steps the newest reading opens at 12:00.
    const qint64 newest = alignDown(now, stepMs) - stepMs;
    for (qint64 open = newest - (count - 1) * stepMs; open <= newest; open += stepMs) {
        // Steps before the listing are skipped, so a young coin yields fewer than `count`
        // readings. Callers have to check the size before they index.
        if (open < symbol->listedAtMs())
            continue;
        if (const std::optional<MarketCandle> candle = symbol->candle(open, stepMs, now))
            readings.push_back({open, unitsText(candle->close, decimals).toDouble(), 0});
    }
    if (readings.empty())
        return readings;
    // From a first close of 100, a close of 101.5 is up 1.5 % and scores 37.5; from 4 % on, the
    // score stays at 100. The first reading itself scores 0. A first close that is not positive
    // makes all scores 0, which avoids the division.
    const double first = readings.front().close;
    for (Reading &r : readings)
        r.score = first > 0 ? std::clamp(rounded(100.0 * (r.close - first) / first * kScorePerPercent, 1), -100.0, 100.0)
                            : 0;
    return readings;
}

// Neutral readings neither count nor clear the remembered side: scores 20, 0, -20 make one flip,
// and 20, 0, 20 make none.
int flipsOf(const std::vector<Reading> &readings)
{
    int flips = 0;
    int last = 0;
    for (const Reading &r : readings) {
        const int side = signOf(r.score);
        if (side != 0 && last != 0 && side != last)
            ++flips;
        if (side != 0)
            last = side;
    }
    return flips;
}

// The rules are tried in order and the first match wins, so a series with three flips is choppy
// even if it has also just changed side. The readings must not be empty, because the last one is
// read at once.
QString statusOf(const std::vector<Reading> &r, double change, const QString &macro)
{
    const double value = r.back().score;
    const int side = signOf(value);
    // Looks four readings back: with 24 readings, index 19 is compared with index 23. With fewer
    // than five it falls back to the first.
    const int earlier = signOf(r[r.size() - std::min<std::size_t>(r.size(), 5)].score);
    if (flipsOf(r) >= 3)
        return u"choppy"_s;
    if (side != 0 && earlier != 0 && side != earlier)
        return u"flipped"_s;
    // A neutral score can still be fading: a fall from 30 to 5 gives a change of -25. Returning
    // here also means the rules below deal with a clear side only.
    if (side == 0)
        return change < -10 ? u"fading"_s : u"quiet"_s;
    // The substring test covers the strong forms too, so STRONG_DOWN counts against a rising coin
    // just as DOWN does.
    if ((side > 0 && macro.contains(u"DOWN"_s)) || (side < 0 && macro.contains(u"UP"_s)))
        return u"counter_trend"_s;
    if (change > 10)
        return u"building"_s;
    if (change < -10)
        return u"fading"_s;
    return std::abs(value) >= 60 ? u"strong"_s : u"steady"_s;
}

// Status decides first, then the change, then the strength. A value of 70 with change 5 and
// confidence 72 is confirmed, but with status counter_trend the same numbers fall through to
// emerging. With change 15 it would be accelerating in both cases.
QString lifecycleOf(const QString &status, double value, double change, double confidence)
{
    if (status == u"flipped")
        return u"reversing"_s;
    if (status == u"choppy")
        return u"failed"_s;
    if (change >= 15)
        return u"accelerating"_s;
    if (change <= -15)
        return u"exhausting"_s;
    if (std::abs(value) >= 60 && confidence >= 60 && status != u"counter_trend")
        return u"confirmed"_s;
    if (std::abs(value) >= 20)
        return u"emerging"_s;
    return u"dormant"_s;
}

// The text names no zone, so its reader has to know which one was asked for.
QString stamp(qint64 ms, const QTimeZone &zone)
{
    return QDateTime::fromMSecsSinceEpoch(ms, zone).toString(u"yyyy-MM-dd HH:mm"_s);
}

// The division rounds down to whole five-minute steps. 6 hours over 24 readings give 15 minutes; 7
// hours give 17.5, which becomes 15. 1 hour gives 2.5, which is raised to 5, so those 24 readings
// cover two hours instead of one.
qint64 stepFor(int windowHours, int readings)
{
    const qint64 step = qint64(windowHours) * 60 * kMinuteMs / readings;
    return std::max(kBaseStepMs, step / kBaseStepMs * kBaseStepMs);
}

// The initial values are what a request without these parameters gets.
struct TrackerQuery
{
    int windowHours = 6;
    QString sort = u"time_to_market"_s;
    QTimeZone zone = QTimeZone::utc();
};

// Only a bad window is refused, and `refusal` is set only then. An unknown zone quietly leaves UTC
// in place, and an unknown sort is kept as sent: sortRows gives it the fallback order and the
// answer repeats it.
std::optional<TrackerQuery> readQuery(const HttpRequest &request, QString &refusal)
{
    TrackerQuery q;
    const QString window = request.query.queryItemValue(u"window_hours"_s, QUrl::FullyDecoded);
    if (!window.isEmpty()) {
        bool ok = false;
        q.windowHours = window.toInt(&ok);
        if (!ok || q.windowHours < 1 || q.windowHours > kMaxWindowHours) {
            refusal = u"window_hours must be 1 to 720"_s;
            return std::nullopt;
        }
    }
    const QString sort = request.query.queryItemValue(u"sort"_s, QUrl::FullyDecoded);
    if (!sort.isEmpty())
        q.sort = sort;
    const QString zone = request.query.queryItemValue(u"timezone"_s, QUrl::FullyDecoded);
    if (!zone.isEmpty()) {
        const QTimeZone named(zone.toUtf8());
        if (named.isValid())
            q.zone = named;
    }
    return q;
}

// Scores come from the market, while `index` supplies the variety: which codes appear, which
// optional members are present and in what form. The same index and candles therefore give the
// same row.
QJsonObject rowOf(SyntheticMarket &market, const QString &symbol, int index, const TrackerQuery &q)
{
    const std::vector<Reading> r = readingsOf(market, symbol, stepFor(q.windowHours, kReadings), kReadings);
    // The comparison below needs a reading four steps back. The empty object tells trackerAnswer
    // to leave the coin out.
    if (r.size() < 5)
        return {};
    // The larger trend comes from 12 four-hour candles, about two days, whatever window was asked
    // for. A score above 15 means more than 0.6 %, and above 60 more than 2.4 %.
    const std::vector<Reading> macroReadings = readingsOf(market, symbol, 4 * 60 * kMinuteMs, 12);
    const double macroMove = macroReadings.empty() ? 0 : macroReadings.back().score;
    const QString macro = macroMove > 60    ? u"STRONG_UP"_s
                          : macroMove > 15  ? u"UP"_s
                          : macroMove < -60 ? u"STRONG_DOWN"_s
                          : macroMove < -15 ? u"DOWN"_s
                                            : u"NEUTRAL"_s;
    const double value = r.back().score;
    // Four readings back is one hour only at 15-minute steps, as with the 6-hour window. With 24
    // hours the steps are one hour long and this is four hours ago.
    const double hourAgo = r[r.size() - std::min<std::size_t>(r.size(), 5)].score;
    // Measures growth in strength without regard to side: -50 to -30 gives -20, a weakening, and
    // -30 to 30 gives 0.
    const double change = rounded(std::abs(value) - std::abs(hourAgo), 1);
    // Keeps the sign, unlike the change above, and is scaled down for long windows: a difference
    // of 40 over 24 hours gives 10. Windows under 6 hours are divided by 1, so they are not scaled
    // up.
    const double velocity = rounded((value - hourAgo) / std::max(1.0, q.windowHours / 6.0), 1);
    // A value of -50 at index 7 gives 30 + 30 + 6 = 66. The cap of 95 applies before rounding.
    const double confidence = rounded(std::min(95.0, 30 + std::abs(value) * 0.6 + (index % 5) * 3), 1);
    QString status = statusOf(r, change, macro);
    QString lifecycle = lifecycleOf(status, value, change, confidence);
    // Every code shows up somewhere, so each chip and badge has a row to point at.
    if (index < kStatuses.size())
        status = kStatuses[index];
    // Rows 8 to 14 take the seven lifecycles in turn. Rows 0 to 7 keep the lifecycle worked out
    // from their computed status, so it need not fit the status they were just given.
    if (index >= 8 && index - 8 < kLifecycles.size())
        lifecycle = kLifecycles[index - 8];
    const int side = signOf(value);
    const QString sideCode = side > 0 ? u"LONG"_s : side < 0 ? u"SHORT"_s : u"NEUTRAL"_s;
    // The first score is 0, so the peak is never below 0 and the trough never above it.
    double peak = r.front().score;
    double trough = r.front().score;
    QJsonArray series;
    for (const Reading &reading : r) {
        peak = std::max(peak, reading.score);
        trough = std::min(trough, reading.score);
        series.append(QJsonObject{{u"timestamp"_s, stamp(reading.openMs, q.zone)},
                                  {u"value"_s, reading.score},
                                  {u"price"_s, reading.close}});
    }
    // Uses the computed side, not the assigned status, and a neutral side is never aligned.
    const bool aligned = (side > 0 && macro.contains(u"UP"_s)) || (side < 0 && macro.contains(u"DOWN"_s));
    // Several members mix score and index: a value of 70 at index 3 gives int(3.5) + 1 = 4
    // confirmations. The strongest timeframe is taken from the last three entries, so it is never
    // 5m.
    QJsonObject row{{u"symbol"_s, symbol},
                    {u"side"_s, sideCode},
                    {u"value"_s, value},
                    {u"status"_s, status},
                    {u"lifecycle"_s, lifecycle},
                    {u"trend"_s, macro},
                    {u"trend_velocity"_s, velocity},
                    {u"strength_change"_s, change},
                    {u"confidence"_s, confidence},
                    {u"confirmation_count"_s, int(std::abs(value) / 20) + index % 2},
                    {u"strongest_timeframe"_s, kTimeframes[index % 3 + 1]},
                    {u"detected_timeframe"_s, kTimeframes[index % 4]},
                    {u"aligned"_s, aligned},
                    {u"side_changes"_s, flipsOf(r)},
                    {u"flips"_s, flipsOf(r)},
                    {u"peak"_s, peak},
                    {u"trough"_s, trough},
                    {u"series"_s, series},
                    {u"live_fresh"_s, index % 3 != 2},
                    {u"live_reversal"_s, index % 11 == 10}};
    // Neutral rows have no intraday direction. Odd rows carry it in lower case, so a reader of the
    // answer meets both spellings.
    if (side != 0)
        row.insert(u"intraday_direction"_s, index % 2 == 0 ? sideCode : sideCode.toLower());
    // A live reversal points against the row's side; a neutral side gets LONG.
    if (row.value(u"live_reversal"_s).toBool())
        row.insert(u"lifecycle_direction"_s, side > 0 ? u"SHORT"_s : u"LONG"_s);
    // Optional members are left out on some rows, as the backend does for coins without them.
    if (index % 4 != 3) {
        row.insert(u"live_velocity"_s, rounded(velocity * 1.4, 1));
        // Cycles through -1, 0 and 1, so falling, level and rising values all occur.
        row.insert(u"live_acceleration"_s, rounded((index % 3) - 1.0, 1));
    }
    if (index % 5 != 4)
        row.insert(u"hold_minutes"_s, 30 + index * 97);
    if (index % 6 != 5)
        row.insert(u"price_change_pct"_s, rounded(100.0 * (r.back().close - r.front().close) / r.front().close, 2));
    // Three cases in a cycle of seven: index 6 has only the lower-bound mark, index 5 has neither
    // member, and the others have an age, such as 46 minutes at index 1.
    if (index % 7 == 6)
        row.insert(u"trend_age_lower_bound"_s, true);
    else if (index % 7 != 5)
        row.insert(u"trend_age_minutes"_s, 5 + index * 41);
    if (index % 3 != 1) {
        // Picked by position alone, so index 0 gets exhausting. It is not derived from the coin's
        // readings.
        row.insert(u"previous_lifecycle"_s, kLifecycles[(index + 3) % kLifecycles.size()]);
        // Even rows send a number and odd rows the same kind of value as text. sortRows copes with
        // both because number() converts through QVariant.
        row.insert(u"lifecycle_age_minutes"_s, index % 2 == 0 ? QJsonValue(3 + index * 2)
                                                              : QJsonValue(QString::number(3 + index * 2)));
    }
    // One row in four has no such member; the other three take AGREE, OPPOSE and MIXED.
    if (index % 4 != 2)
        row.insert(u"higher_timeframe_side"_s, index % 4 == 0 ? u"AGREE"_s : index % 4 == 1 ? u"OPPOSE"_s : u"MIXED"_s);
    return row;
}

// A low rank sorts first. An unknown or absent code gets 7, one past the last stage, and so goes
// to the end.
int stageRank(const QJsonObject &row)
{
    static const QStringList order{u"accelerating"_s, u"emerging"_s, u"reversing"_s, u"exhausting"_s,
                                   u"confirmed"_s,    u"failed"_s,   u"dormant"_s};
    const qsizetype at = order.indexOf(row.value(u"lifecycle"_s).toString());
    return at < 0 ? int(order.size()) : int(at);
}

double number(const QJsonObject &row, const QString &key)
{
    return row.value(key).toVariant().toDouble();
}

void sortRows(std::vector<QJsonObject> &rows, const QString &sort)
{
    using Less = std::function<bool(const QJsonObject &, const QJsonObject &)>;
    // The inner function copies the key, since it is used after this call has returned.
    const auto byDesc = [](const QString &key) {
        return Less([key](const QJsonObject &a, const QJsonObject &b) { return number(a, key) > number(b, key); });
    };
    Less less;
    if (sort == u"symbol")
        less = [](const QJsonObject &a, const QJsonObject &b) {
            return a.value(u"symbol"_s).toString() < b.value(u"symbol"_s).toString();
        };
    else if (sort == u"time_to_market")
        less = [](const QJsonObject &a, const QJsonObject &b) {
            // Stage outweighs speed: an emerging row at velocity -30 comes before an emerging one
            // at 10, but after every accelerating row.
            if (stageRank(a) != stageRank(b))
                return stageRank(a) < stageRank(b);
            return std::abs(number(a, u"trend_velocity"_s)) > std::abs(number(b, u"trend_velocity"_s));
        };
    else if (sort == u"highest_confidence")
        less = byDesc(u"confidence"_s);
    else if (sort == u"strongest_up")
        less = byDesc(u"value"_s);
    else if (sort == u"strongest_down")
        less = [](const QJsonObject &a, const QJsonObject &b) { return number(a, u"value"_s) < number(b, u"value"_s); };
    else if (sort == u"improving")
        less = byDesc(u"strength_change"_s);
    else if (sort == u"fastest_weakening" || sort == u"decaying")
        less = [](const QJsonObject &a, const QJsonObject &b) {
            // Compares signed changes, so the largest loss of strength leads: -40 comes before -5.
            return number(a, u"strength_change"_s) < number(b, u"strength_change"_s);
        };
    else if (sort == u"newest_change")
        less = [](const QJsonObject &a, const QJsonObject &b) {
            // Rows without an age go last. Compared by number alone they would read as 0 and look
            // like the newest.
            const bool hasA = a.contains(u"lifecycle_age_minutes"_s);
            const bool hasB = b.contains(u"lifecycle_age_minutes"_s);
            if (hasA != hasB)
                return hasA;
            return number(a, u"lifecycle_age_minutes"_s) < number(b, u"lifecycle_age_minutes"_s);
        };
    else if (sort == u"strongest_confirmed")
        less = [](const QJsonObject &a, const QJsonObject &b) {
            const bool confirmedA = a.value(u"lifecycle"_s).toString() == u"confirmed";
            const bool confirmedB = b.value(u"lifecycle"_s).toString() == u"confirmed";
            if (confirmedA != confirmedB)
                return confirmedA;
            return std::abs(number(a, u"value"_s)) > std::abs(number(b, u"value"_s));
        };
    else
        less = [](const QJsonObject &a, const QJsonObject &b) {
            // The fallback for sort names not matched above: the three urgent statuses first, then
            // the strongest scores of either side.
            static const QStringList first{u"flipped"_s, u"fading"_s, u"counter_trend"_s};
            const bool urgentA = first.contains(a.value(u"status"_s).toString());
            const bool urgentB = first.contains(b.value(u"status"_s).toString());
            if (urgentA != urgentB)
                return urgentA;
            return std::abs(number(a, u"value"_s)) > std::abs(number(b, u"value"_s));
        };
    // Stable, so rows that tie keep the order of the symbol list and repeated requests do not
    // shuffle them.
    std::stable_sort(rows.begin(), rows.end(), less);
}

// Keeps the query in two forms: the encoded text, and the decoded pairs as a list. The list
// preserves order and repeated names, which an object keyed by name would lose.
QJsonObject requestRecord(const HttpRequest &request)
{
    QJsonArray items;
    for (const auto &[name, value] : request.query.queryItems(QUrl::FullyDecoded))
        items.append(QJsonObject{{u"name"_s, name}, {u"value"_s, value}});
    return QJsonObject{{u"path"_s, request.path},
                       {u"query"_s, request.query.toString(QUrl::FullyEncoded)},
                       {u"items"_s, items}};
}

QJsonObject trackerAnswer(SyntheticMarket &market, const TrackerQuery &q, const QJsonObject &alertSettings,
                          const QJsonObject &overrides)
{
    std::vector<QJsonObject> rows;
    int index = 0;
    for (const QString &symbol : ScannerReadings::symbols(market.nowMs())) {
        QJsonObject row = rowOf(market, symbol, index, q);
        if (!row.isEmpty()) {
            // The index moves on only for rows that are kept, so a skipped coin leaves no gap in
            // the codes rowOf hands out by position.
            rows.push_back(std::move(row));
            ++index;
        }
    }
    // Sorting comes after the rows are built, so a coin's codes depend on its place in the symbol
    // list and stay the same whatever sort is chosen.
    sortRows(rows, q.sort);
    int rising = 0;
    int falling = 0;
    int flat = 0;
    QJsonArray data;
    for (const QJsonObject &row : rows) {
        const QString side = row.value(u"side"_s).toString();
        (side == u"LONG" ? rising : side == u"SHORT" ? falling : flat) += 1;
        data.append(row);
    }
    QJsonObject answer{{u"data"_s, data},
                       {u"rising"_s, rising},
                       {u"falling"_s, falling},
                       {u"flat"_s, flat},
                       {u"window_hours"_s, q.windowHours},
                       {u"sort"_s, q.sort},
                       {u"alert_settings"_s, alertSettings},
                       {u"last_updated"_s, stamp(market.nowMs(), q.zone)}};
    // Applied last, so an override replaces a computed member of the same name. Nothing is
    // recalculated: replacing `data` leaves the three side counts as they were.
    for (auto it = overrides.begin(); it != overrides.end(); ++it)
        answer.insert(it.key(), it.value());
    return answer;
}

QJsonObject transitionsAnswer(SyntheticMarket &market, const QString &symbol, int windowHours, const QTimeZone &zone)
{
    // A 24-hour window gives 48 steps of 30 minutes.
    const qint64 step = stepFor(windowHours, kTimelineReadings);
    const std::vector<Reading> r = readingsOf(market, symbol, step, kTimelineReadings);
    // A second series of 576 five-minute readings, two days long, supplies later prices at a finer
    // step than the timeline's own.
    const std::vector<Reading> fine = readingsOf(market, symbol, kBaseStepMs, 12 * 24 * 2);
    const auto closeAt = [&fine](qint64 ms) -> std::optional<double> {
        // The readings run oldest first, so the search stops at the earliest one opening at or
        // after `ms`. A time past the newest gives nothing.
        for (const Reading &reading : fine) {
            if (reading.openMs >= ms)
                return reading.close;
        }
        return std::nullopt;
    };
    QJsonArray events;
    QString previous;
    // Each reading is compared with the one four before it, so fewer than five readings give an
    // empty list.
    for (std::size_t i = 4; i < r.size(); ++i) {
        const double value = r[i].score - r[i - 4].score; // the score over the last few readings
        // Scores of 10 four back, 30 just before and 50 now give a value of 40 and a change of 40
        // - 20 = 20. That is building, and the doubled change of 40 makes the lifecycle
        // accelerating.
        const double change = std::abs(value) - std::abs(r[i - 1].score - r[i - 4].score);
        const int side = signOf(value);
        const QString status = side == 0 ? u"quiet"_s : change > 10 ? u"building"_s : u"steady"_s;
        const QString lifecycle = lifecycleOf(status, value * 2, change * 2, 50 + std::abs(value) / 2);
        // Only a new code makes an event. The first reading checked always makes one, as
        // `previous` is still empty, and that event has no previous_lifecycle.
        if (lifecycle == previous)
            continue;
        // The id is built from the coin and the candle's open time, so it does not depend on the
        // event's place in the list. The change is stamped at the candle's end, when its close is
        // known.
        QJsonObject event{{u"id"_s, QString(symbol + u'-' + QString::number(r[i].openMs))},
                          {u"lifecycle"_s, lifecycle},
                          {u"direction"_s, side > 0 ? u"LONG"_s : side < 0 ? u"SHORT"_s : u"NEUTRAL"_s},
                          {u"score"_s, rounded(value, 1)},
                          {u"velocity"_s, rounded(change, 1)},
                          {u"confidence"_s, rounded(50 + std::abs(value) / 2, 1)},
                          {u"confirmation_count"_s, int(std::abs(value) / 25.0)},
                          {u"changed_at"_s, stamp(r[i].openMs + step, zone)}};
        if (!previous.isEmpty())
            event.insert(u"previous_lifecycle"_s, previous);
        QJsonObject outcomes;
        for (const int hours : {1, 4, 24}) {
            // Horizons count from the candle's end. Those still in the future are skipped, so a
            // fresh event may have no `outcomes` at all.
            const qint64 at = r[i].openMs + step + hours * 60 * kMinuteMs;
            if (at > market.nowMs())
                continue;
            QJsonObject outcome;
            // For a SHORT the sign is turned, so a 2 % fall counts as 2; a neutral side is treated
            // as LONG. Without a later price the hour is still listed, with an empty object.
            if (const std::optional<double> later = closeAt(at); later && r[i].close > 0)
                outcome.insert(u"directional_return_pct"_s,
                               rounded((side >= 0 ? 1 : -1) * 100.0 * (*later - r[i].close) / r[i].close, 2));
            outcomes.insert(QString::number(hours), outcome);
        }
        if (!outcomes.isEmpty())
            event.insert(u"outcomes"_s, outcomes);
        events.append(event);
        previous = lifecycle;
    }
    return QJsonObject{{u"symbol"_s, symbol}, {u"window_hours"_s, windowHours}, {u"data"_s, events}};
}

// One lifecycle change of a coin, as the validation and alert routes read them.
struct LifecycleChange
{
    QString symbol;
    // The spread stamp set by hourlyChanges, not the candle's open time.
    qint64 atMs = 0;
    QString previous;
    QString lifecycle;
    // 1, 0 or -1 as given by signOf, so it can multiply a return directly.
    int side = 0;
};

const QList<qint64> kDefaultCooldowns{5, 15, 30, 60};

// Hourly readings over the window; each change is stamped 0 to 55 minutes after its hour,
// spread by the coin and the hour so that the same inputs give the same stamps.
std::vector<LifecycleChange> hourlyChanges(SyntheticMarket &market, const QString &symbol, int windowDays)
{
    constexpr qint64 kHourMs = 60 * kMinuteMs;
    const int hours = windowDays * 24;
    // Four extra readings give the first hour of the window something to be compared with: 7 days
    // need 168 + 4.
    const std::vector<Reading> r = readingsOf(market, symbol, kHourMs, hours + 4);
    std::vector<LifecycleChange> changes;
    QString previous;
    for (std::size_t i = 4; i < r.size(); ++i) {
        const double value = r[i].score - r[i - 4].score;
        const double change = std::abs(value) - std::abs(r[i - 1].score - r[i - 4].score);
        const int side = signOf(value);
        const QString status = side == 0 ? u"quiet"_s : change > 10 ? u"building"_s : u"steady"_s;
        const QString lifecycle = lifecycleOf(status, value * 2, change * 2, 50 + std::abs(value) / 2);
        if (lifecycle == previous)
            continue;
        // The remainder of 12 picks one of the five-minute marks in an hour. Each later hour adds
        // 7 first, so a spread of 2 is followed by 9 and then 4, and neighbouring hours do not
        // share a minute.
        const qint64 spread = (qHash(symbol) + quint64(r[i].openMs / kHourMs) * 7) % 12;
        const qint64 at = r[i].openMs + kHourMs + spread * kBaseStepMs;
        // The first code has no predecessor, and a spread stamp can lie ahead of the market's
        // clock; neither is reported. `previous` still moves on below, so the next change names
        // the right predecessor.
        if (!previous.isEmpty() && at <= market.nowMs())
            changes.push_back({symbol, at, previous, lifecycle, side});
        previous = lifecycle;
    }
    return changes;
}

std::vector<LifecycleChange> allChanges(SyntheticMarket &market, int windowDays)
{
    std::vector<LifecycleChange> all;
    const qint64 from = market.nowMs() - qint64(windowDays) * 24 * 60 * kMinuteMs;
    for (const QString &symbol : ScannerReadings::symbols(market.nowMs())) {
        for (LifecycleChange &change : hourlyChanges(market, symbol, windowDays)) {
            // Drops changes stamped before the window. The result is grouped by coin and runs in
            // time order within each coin only, so a caller that needs one timeline has to sort
            // it.
            if (change.atMs >= from)
                all.push_back(std::move(change));
        }
    }
    return all;
}

// Too few samples outweigh the numbers. After that, rate and average must agree: a hit rate of 60
// with an average of -0.1 is mixed.
QString verdictOf(int samples, double hitRate, double average)
{
    if (samples < 20)
        return u"collecting"_s;
    if (hitRate >= 55 && average > 0)
        return u"favorable"_s;
    if (hitRate <= 45 && average < 0)
        return u"unfavorable"_s;
    return u"mixed"_s;
}

// Takes the list by value because the median needs it sorted, and the caller's copy should keep
// its order.
QJsonObject statisticsOf(std::vector<double> returns, bool withMedian)
{
    const int samples = int(returns.size());
    double sum = 0;
    int hits = 0;
    for (const double value : returns) {
        sum += value;
        // A return of exactly 0 is not a hit, yet it still counts as a sample.
        hits += value > 0 ? 1 : 0;
    }
    // Without samples the rate and average are 0 instead of a division by zero, and the verdict is
    // collecting.
    const double hitRate = samples ? 100.0 * hits / samples : 0;
    const double average = samples ? sum / samples : 0;
    QJsonObject stats{{u"sample_count"_s, samples},
                      {u"hit_rate_pct"_s, rounded(hitRate, 2)},
                      {u"average_return_pct"_s, rounded(average, 2)},
                      {u"verdict"_s, verdictOf(samples, hitRate, average)}};
    if (withMedian) {
        std::sort(returns.begin(), returns.end());
        // Five values give index 2; four give the mean of indexes 1 and 2.
        const double median = samples == 0       ? 0
                              : samples % 2 == 1 ? returns[samples / 2]
                                                 : (returns[samples / 2 - 1] + returns[samples / 2]) / 2;
        stats.insert(u"median_return_pct"_s, rounded(median, 2));
    }
    return stats;
}

QJsonObject performanceAnswer(SyntheticMarket &market, int windowDays, int horizonHours)
{
    const qint64 horizon = qint64(horizonHours) * 60 * kMinuteMs;
    std::vector<double> returns;
    QHash<QString, std::vector<double>> byLifecycle;
    for (const LifecycleChange &change : allChanges(market, windowDays)) {
        // A neutral change has no direction to measure a return in.
        if (change.side == 0)
            continue;
        const qint64 entry = alignUp(change.atMs, kBaseStepMs);
        // A change whose horizon has not fully passed is left out, since its final price does not
        // exist yet.
        if (entry + horizon > market.nowMs())
            continue;
        SymbolMarket *symbol = market.futures(change.symbol);
        const std::optional<MarketCandle> first = symbol->candle(entry, kBaseStepMs, market.nowMs());
        // The exit is the close of the last five-minute candle inside the horizon: one hour from
        // 10:00 runs from the open at 10:00 to the close of the 10:55 candle.
        const std::optional<MarketCandle> last = symbol->candle(entry + horizon - kBaseStepMs, kBaseStepMs, market.nowMs());
        if (!first || !last || first->open <= 0)
            continue;
        // Multiplying by the side makes a fall after a SHORT a gain: 200 to 198 gives 1.
        const double value = rounded(change.side * 100.0 * (last->close - first->open) / first->open, 4);
        returns.push_back(value);
        byLifecycle[change.lifecycle].push_back(value);
    }
    QJsonArray rows;
    // Walks the fixed list because the hash has no order of its own. Lifecycles without a sample
    // get no row.
    for (const QString &lifecycle : kLifecycles) {
        if (!byLifecycle.contains(lifecycle))
            continue;
        QJsonObject row = statisticsOf(byLifecycle.value(lifecycle), false);
        row.insert(u"lifecycle"_s, lifecycle);
        rows.append(row);
    }
    return QJsonObject{{u"window_days"_s, windowDays},
                       {u"horizon_hours"_s, horizonHours},
                       {u"summary"_s, statisticsOf(returns, true)},
                       {u"by_lifecycle"_s, rows}};
}

// Alerts start switched off with no lifecycle chosen. The choice lists travel with the settings,
// and settingsRefusal checks a new body against those same lists.
QJsonObject defaultAlertSettings()
{
    QJsonArray cooldowns;
    for (const qint64 minutes : kDefaultCooldowns)
        cooldowns.append(minutes);
    return QJsonObject{{u"enabled"_s, false},
                       {u"lifecycles"_s, QJsonArray()},
                       {u"cooldown_minutes"_s, 15},
                       {u"lifecycle_choices"_s, QJsonArray::fromStringList(kLifecycles)},
                       {u"cooldown_choices"_s, cooldowns}};
}

// The caller's settings over the defaults, so that choices a test set are kept.
QJsonObject settingsOf(const TrendTrackerStandinState &state, const QString &email)
{
    QJsonObject settings = defaultAlertSettings();
    const QJsonObject stored = state.alertSettings.value(email);
    for (auto it = stored.begin(); it != stored.end(); ++it)
        settings.insert(it.key(), it.value());
    return settings;
}

// Replays the changes as alerts under the given settings. `enabled` plays no part here, and with
// no lifecycle chosen the history is empty.
QJsonArray computedHistory(SyntheticMarket &market, const QJsonObject &settings, int windowDays, const QTimeZone &zone)
{
    QStringList chosen;
    for (const QJsonValue &code : settings.value(u"lifecycles"_s).toArray())
        chosen.append(code.toString());
    const qint64 cooldown = settings.value(u"cooldown_minutes"_s).toInteger(15) * kMinuteMs;
    std::vector<LifecycleChange> changes = allChanges(market, windowDays);
    // The cooldown below compares each change with the coin's last delivery, so the changes have
    // to come in time order. Changes with equal stamps keep the order of the coins.
    std::stable_sort(changes.begin(), changes.end(), [](const LifecycleChange &a, const LifecycleChange &b) {
        return a.atMs < b.atMs;
    });
    QHash<QString, qint64> lastDelivered;
    QJsonArray oldestFirst;
    for (const LifecycleChange &change : changes) {
        if (!chosen.contains(change.lifecycle))
            continue;
        const auto last = lastDelivered.constFind(change.symbol);
        // The limit itself is still held: with a 15-minute cooldown and a delivery at 10:00, a
        // change at 10:15 is suppressed and one at 10:20 goes out. The cooldown is per coin,
        // whichever lifecycle was delivered.
        const bool held = last != lastDelivered.constEnd() && change.atMs - *last <= cooldown;
        // A suppressed alert does not restart the cooldown, otherwise a run of close changes could
        // hold a coin back indefinitely.
        if (!held)
            lastDelivered.insert(change.symbol, change.atMs);
        oldestFirst.append(QJsonObject{
            {u"symbol"_s, change.symbol},
            {u"previous_lifecycle"_s, change.previous},
            {u"lifecycle"_s, change.lifecycle},
            {u"direction"_s, change.side > 0 ? u"LONG"_s : change.side < 0 ? u"SHORT"_s : u"NEUTRAL"_s},
            {u"event_timestamp"_s, stamp(change.atMs, zone)},
            {u"delivery_status"_s, held ? u"SUPPRESSED"_s : u"DELIVERED"_s}});
    }
    QJsonArray newestFirst;
    for (qsizetype i = oldestFirst.size() - 1; i >= 0; --i)
        newestFirst.append(oldestFirst.at(i));
    return newestFirst;
}

QJsonObject historyAnswer(const QJsonArray &all, const QString &status, const TrendTrackerStandinState &state)
{
    constexpr int kNewest = 100;
    int delivered = 0;
    int suppressed = 0;
    QJsonArray filtered;
    for (const QJsonValue &entry : all) {
        QJsonObject alert = entry.toObject();
        // The counts cover the whole list, whatever filter was asked for. An entry whose status is
        // not exactly DELIVERED counts as suppressed.
        const bool isDelivered = alert.value(u"delivery_status"_s).toString() == u"DELIVERED";
        (isDelivered ? delivered : suppressed) += 1;
        // For SUPPRESSED both sides of the comparison are false on a suppressed entry, so one test
        // serves both filters.
        if (status == u"ALL" || (status == u"DELIVERED") == isDelivered) {
            if (isDelivered && state.deliveredLowerCase)
                alert.insert(u"delivery_status"_s, u"delivered"_s);
            filtered.append(alert);
        }
    }
    QJsonArray data;
    // Keeps the front of the list, which holds the newest alerts when it comes from
    // computedHistory.
    for (qsizetype i = 0; i < std::min<qsizetype>(filtered.size(), kNewest); ++i)
        data.append(filtered.at(i));
    // With 250 alerts, 180 of them delivered, the DELIVERED filter reports a total of 250, a
    // filtered total of 180 and 100 returned, and this is true.
    const bool truncated = filtered.size() > kNewest;
    return QJsonObject{{u"status_counts"_s, QJsonObject{{u"DELIVERED"_s, delivered}, {u"SUPPRESSED"_s, suppressed}}},
                       {u"total"_s, int(all.size())},
                       {u"status"_s, status},
                       {u"data"_s, data},
                       {u"truncated"_s, state.truncatedAsText ? QJsonValue(truncated ? u"true"_s : u"false"_s)
                                                              : QJsonValue(truncated)},
                       {u"returned"_s, int(data.size())},
                       {u"filtered_total"_s, int(filtered.size())}};
}

// A missing parameter, text that is no number and a number not on the list all give nothing, so
// the caller needs only one check.
std::optional<int> listedNumber(const HttpRequest &request, const QString &name, const QList<int> &allowed)
{
    bool ok = false;
    const int value = request.query.queryItemValue(name, QUrl::FullyDecoded).toInt(&ok);
    if (!ok || !allowed.contains(value))
        return std::nullopt;
    return value;
}

// The refusal of a settings body, or nothing when it can be stored.
std::optional<QString> settingsRefusal(const QJsonObject &body, const QJsonObject &settings)
{
    if (!body.value(u"enabled"_s).isBool())
        return u"enabled must be true or false"_s;
    if (!body.value(u"lifecycles"_s).isArray())
        return u"lifecycles must be a list"_s;
    // The choices come from the caller's merged settings, so a choice list stored for that account
    // changes what is accepted.
    const QJsonArray offered = settings.value(u"lifecycle_choices"_s).toArray();
    for (const QJsonValue &code : body.value(u"lifecycles"_s).toArray()) {
        if (!code.isString() || !offered.contains(code))
            return u"lifecycle not offered: "_s + code.toVariant().toString();
    }
    const QJsonValue cooldown = body.value(u"cooldown_minutes"_s);
    bool offeredCooldown = false;
    // The fallbacks differ on purpose: a cooldown of 15.5 reads as -2 and a choice that is no
    // whole number as -1, so two unreadable values never match each other.
    for (const QJsonValue &minutes : settings.value(u"cooldown_choices"_s).toArray())
        offeredCooldown = offeredCooldown || (cooldown.isDouble() && minutes.toInteger(-1) == cooldown.toInteger(-2));
    if (!offeredCooldown)
        return u"cooldown not offered: "_s + cooldown.toVariant().toString();
    return std::nullopt;
}
} // namespace

void TrendTrackerStandinState::record(const QJsonObject &request)
{
    requests.push_back(request);
    // Drops the oldest records first, so the log keeps the latest kMaxRequests.
    while (requests.size() > kMaxRequests)
        requests.pop_front();
}

void registerTrendTrackerRoutes(RouteTable &routes, const BackendContext &context, SyntheticMarket &market,
                                std::shared_ptr<TrendTrackerStandinState> state)
{
    // The handlers keep plain references to the session table and the market, so both must outlive
    // the routes. The state is held by shared pointer and lives as long as a handler does.
    SessionTable &sessions = context.sessions;
    routes.add("GET", u"/dashboard/trend-tracker"_s, [&sessions, &market, state](const HttpRequest &request) {
        // Recorded before the session check, as in the other handlers, so refused requests show up
        // in the log too.
        state->record(requestRecord(request));
        const std::optional<SessionRecord> session = authenticate(request, sessions);
        if (!session)
            return notAuthenticated();
        QString refusal;
        const std::optional<TrackerQuery> query = readQuery(request, refusal);
        if (!query)
            return HttpResponse::detail(400, refusal);
        return HttpResponse::json(200, trackerAnswer(market, *query, settingsOf(*state, session->email),
                                                     state->overrides));
    });
    routes.add("GET", u"/dashboard/trend-tracker/transitions"_s, [&sessions, &market, state](const HttpRequest &request) {
        state->record(requestRecord(request));
        if (!authenticate(request, sessions))
            return notAuthenticated();
        QString refusal;
        const std::optional<TrackerQuery> query = readQuery(request, refusal);
        if (!query)
            return HttpResponse::detail(400, refusal);
        const QString symbol = request.query.queryItemValue(u"symbol"_s, QUrl::FullyDecoded).trimmed();
        // The match is exact apart from surrounding spaces, so a name in another letter case is
        // refused.
        if (!ScannerReadings::symbols(market.nowMs()).contains(symbol))
            return HttpResponse::detail(400, u"unknown symbol"_s);
        return HttpResponse::json(200, transitionsAnswer(market, symbol, query->windowHours, query->zone));
    });
    routes.add("GET", u"/dashboard/trend-tracker/performance"_s, [&sessions, &market, state](const HttpRequest &request) {
        state->record(requestRecord(request));
        if (!authenticate(request, sessions))
            return notAuthenticated();
        const std::optional<int> days = listedNumber(request, u"window_days"_s, {7, 30});
        const std::optional<int> hours = listedNumber(request, u"horizon_hours"_s, {1, 4, 24});
        if (!days)
            return HttpResponse::detail(400, u"window_days must be 7 or 30"_s);
        if (!hours)
            return HttpResponse::detail(400, u"horizon_hours must be 1, 4 or 24"_s);
        return HttpResponse::json(200, performanceAnswer(market, *days, *hours));
    });
    routes.add("GET", u"/dashboard/trend-tracker/alert-history"_s, [&sessions, &market, state](const HttpRequest &request) {
        state->record(requestRecord(request));
        const std::optional<SessionRecord> session = authenticate(request, sessions);
        if (!session)
            return notAuthenticated();
        const std::optional<int> days = listedNumber(request, u"window_days"_s, {7, 30});
        if (!days)
            return HttpResponse::detail(400, u"window_days must be 7 or 30"_s);
        const QString status = request.query.queryItemValue(u"status"_s, QUrl::FullyDecoded);
        if (status != u"ALL" && status != u"DELIVERED" && status != u"SUPPRESSED")
            return HttpResponse::detail(400, u"status must be ALL, DELIVERED or SUPPRESSED"_s);
        QString refusal;
        // Read for the zone alone. A bad window_hours is not refused on this route; the stamps
        // then fall back to UTC.
        const std::optional<TrackerQuery> query = readQuery(request, refusal);
        // A history stored for the account replaces the computed one even when it is empty, and
        // then neither the days nor the alert settings affect the entries.
        const QJsonArray all = state->alertHistory.contains(session->email)
                                   ? state->alertHistory.value(session->email)
                                   : computedHistory(market, settingsOf(*state, session->email), *days,
                                                     query ? query->zone : QTimeZone::utc());
        return HttpResponse::json(200, historyAnswer(all, status, *state));
    });
    routes.add("PUT", u"/dashboard/trend-tracker/alert-settings"_s, [&sessions, state](const HttpRequest &request) {
        // The body as sent, so tests see the order of its members.
        QJsonObject record = requestRecord(request);
        record.insert(u"body"_s, QString::fromUtf8(request.body));
        state->record(record);
        const std::optional<SessionRecord> session = authenticate(request, sessions);
        if (!session)
            return notAuthenticated();
        QJsonObject body;
        if (!request.jsonObject(body))
            return HttpResponse::detail(400, u"the body must be a JSON object"_s);
        QJsonObject settings = settingsOf(*state, session->email);
        // Checked before anything is changed, so a refused body leaves the stored settings as they
        // were.
        if (const std::optional<QString> refusal = settingsRefusal(body, settings))
            return HttpResponse::detail(400, *refusal);
        settings.insert(u"enabled"_s, body.value(u"enabled"_s));
        settings.insert(u"lifecycles"_s, body.value(u"lifecycles"_s));
        settings.insert(u"cooldown_minutes"_s, body.value(u"cooldown_minutes"_s).toInteger());
        // Only the three editable members are copied in. The default choice lists are not frozen
        // into the account's entry, and other members already stored there stay.
        QJsonObject stored = state->alertSettings.value(session->email);
        for (const QString &key : {u"enabled"_s, u"lifecycles"_s, u"cooldown_minutes"_s})
            stored.insert(key, settings.value(key));
        state->alertSettings.insert(session->email, stored);
        // Taken and cleared in one step, so a prepared answer serves a single save. The settings
        // are already stored by now, whichever answer follows, and a refused save does not use it
        // up.
        const QString answer = std::exchange(state->nextSaveAnswer, QString());
        if (answer == u"empty")
            return HttpResponse::json(200, QJsonObject());
        if (answer == u"no_content") {
            // A 204 has no body, so the content type is cleared as well.
            HttpResponse none;
            none.status = 204;
            none.contentType.clear();
            return none;
        }
        return HttpResponse::json(200, settings);
    });
}

} // namespace vantorel::standin
