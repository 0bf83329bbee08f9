/*
 * Answers a GET with one coin's readings laid out on a 5-minute grid, one row per step and
 * timeframe. The handler records the request, checks the session and turns the query into an
 * AnalysisQuery or a refusal; a continuation builds the answer once the readings arrive. The order
 * of ScannerReadings::timeframes() ties the parts together: asksOf asks in it and workedOut reads
 * the results by the same index. Test overrides go on last, over the finished members.
 */
#include "backend/scanner_signal_analysis_routes.h"

#include <algorithm>
#include <optional>
#include <vector>

#include <QJsonArray>
#include <QJsonObject>
#include <QTimeZone>

#include "backend/backend_context.h"
#include "backend/bearer_session.h"
#include "backend/local_day.h"
#include "backend/scanner_intelligence_routes.h"
#include "backend/scanner_readings.h"
#include "backend/scanner_values.h"
#include "backend/symbol_forms.h"
#include "http/route_table.h"
#include "market/synthetic_market.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {
namespace {
constexpr qint64 kHourMs = 3600000;
constexpr qint64 kStepMs = 300000;
// Only decides has_more_history; a window further back is still answered.
constexpr qint64 kHistoryMs = 30LL * 24 * kHourMs;
// At this limit the grid has 168 * 12 = 2016 steps, so up to 20160 rows over ten timeframes. The
// refusal text in readQuery spells the number out and has to change with it.
constexpr int kMaxWindowHours = 168;
constexpr int kPriceDecimals = 8;

struct AnalysisQuery
{
    int windowHours = 4;
    QString symbol = u"BTCUSDT"_s;
    // Stays set after toMs is worked out, because its presence also selects the "older" overrides
    // in analysisAnswer.
    std::optional<qint64> beforeMs;
    qint64 nowMs = 0;
    qint64 fromMs = 0; // the window is (fromMs, toMs]
    qint64 toMs = 0;
    QTimeZone zone;
    QStringList symbols;
};

// Returns nothing exactly when it has filled refusal, so the caller may send refusal as it is.
// Absent or blank parameters take their defaults and are not refused.
std::optional<AnalysisQuery> readQuery(const HttpRequest &request, qint64 nowMs, HttpResponse &refusal)
{
    const auto value = [&request](const QString &name) {
        return request.query.queryItemValue(name, QUrl::FullyDecoded).trimmed();
    };
    AnalysisQuery q;
    q.nowMs = nowMs;
    const QString window = value(u"window_hours"_s);
    bool whole = true;
    // toInt clears whole for text such as "4.5"; an empty value leaves it true and takes the
    // default.
    q.windowHours = window.isEmpty() ? 4 : window.toInt(&whole);
    if (!whole || q.windowHours < 1 || q.windowHours > kMaxWindowHours) {
        refusal = HttpResponse::detail(400, u"window_hours must be a whole number from 1 to 168"_s);
        return std::nullopt;
    }
    q.symbols = ScannerReadings::symbols(nowMs);
    const QString symbol = value(u"symbol"_s);
    if (!symbol.isEmpty()) {
        q.symbol = exchangeSymbolOf(symbol);
        if (!q.symbols.contains(q.symbol)) {
            refusal = HttpResponse::detail(400, u"Unknown symbol"_s);
            return std::nullopt;
        }
    }
    const QString before = value(u"before_time_ms"_s);
    if (!before.isEmpty()) {
        bool number = false;
        const qint64 ms = before.toLongLong(&number);
        if (!number) {
            refusal = HttpResponse::detail(400, u"before_time_ms must be a whole number"_s);
            return std::nullopt;
        }
        q.beforeMs = ms;
    }
    // Steps on the 5-minute grid; a "before" time keeps only the steps strictly before it.
    const qint64 end = q.beforeMs ? std::min(*q.beforeMs - 1, nowMs) : nowMs;
    // Rounds down to the grid: an end of 1000000 has remainder 100000 and gives 900000. A "before"
    // of exactly 900000 makes the end 899999 and gives 600000, so that step is left out. Adding
    // kStepMs before the second remainder keeps times below zero rounding down too: -1 gives
    // -300000.
    q.toMs = end - ((end % kStepMs) + kStepMs) % kStepMs;
    q.fromMs = q.toMs - q.windowHours * kHourMs;
    q.zone = zoneOrUtc(value(u"timezone"_s));
    return q;
}

// The asks follow the order of timeframes(), which workedOut relies on when it reads results[t].
QList<ScannerSeriesAsk> asksOf(const AnalysisQuery &q)
{
    QList<ScannerSeriesAsk> asks;
    for (const QString &timeframe : ScannerReadings::timeframes()) {
        // One close before the window, so the first steps have a reading to carry.
        asks.append(ScannerSeriesAsk{q.symbol, timeframe, q.fromMs - ScannerReadings::timeframeMs(timeframe), false});
    }
    return asks;
}

// A missing level becomes JSON null, so it can't be taken for a price of 0.
QJsonValue levelOr(double value, bool present)
{
    return present ? QJsonValue(roundedTo(value, kPriceDecimals)) : QJsonValue();
}

// Derived from direction and confidence alone, no volume is read. Under the confidence formula in
// scanner_readings.h, 70 is reached when the close is 1.5 ATR14 from EMA50. A neutral reading
// leans by its close against EMA20 and is never strong.
QString obvTagOf(const ScannerReading &r)
{
    const bool strong = r.confidence >= 70;
    if (r.direction == u"BULLISH"_s)
        return strong ? u"OBV_STRONG_ACCUMULATION"_s : u"OBV_WEAK_ACCUMULATION"_s;
    if (r.direction == u"BEARISH"_s)
        return strong ? u"OBV_STRONG_DISTRIBUTION"_s : u"OBV_WEAK_DISTRIBUTION"_s;
    return r.close > r.ema20 ? u"OBV_WEAK_ACCUMULATION"_s : u"OBV_WEAK_DISTRIBUTION"_s;
}

// stepMs is the time of the grid step here, not a length. A 1h reading that closed at 10:00 is
// fresh in the 10:00 row and carried in the 10:05 row, where observed_at still says 10:00.
QJsonObject rowOf(const QString &timeframe, const ScannerReading &r, qint64 stepMs, const QStringList &aligned,
                  const QTimeZone &zone)
{
    const bool carried = r.closeMs < stepMs;
    const bool breakout = !r.status.isEmpty();
    // KDJ and BBI are told from the reading's own RSI and averages: the model keeps no more.
    const double k = r.rsi14;
    // With an RSI of 70, K is 70, D is 60 and J is 3 * 70 - 2 * 60 = 90. J is not clamped and can
    // leave 0 to 100.
    const double d = (r.rsi14 + 50) / 2;
    QJsonObject row{
        {u"timeframe"_s, timeframe},
        {u"timestamp_ms"_s, stepMs},
        {u"timestamp"_s, scannerTimeText(stepMs, zone)},
        {u"observed_at"_s, scannerTimeText(r.closeMs, zone)},
        {u"carried_forward"_s, carried},
        {u"trend"_s, r.direction},
        {u"confidence_score"_s, roundedTo(r.confidence, 1)},
        {u"price"_s, roundedTo(r.close, kPriceDecimals)},
        {u"rsi_value"_s, roundedTo(r.rsi14, 2)},
        {u"atr"_s, roundedTo(r.atr14, kPriceDecimals)},
        {u"ema_tag"_s, r.emaTag},
        {u"obv_tag"_s, obvTagOf(r)},
        {u"rsi_tag"_s, r.rsiTag},
        {u"macd_tag"_s, r.macdTag},
        {u"kdj_tag"_s, r.kdjTag},
        {u"kdj_k"_s, roundedTo(k, 2)},
        {u"kdj_d"_s, roundedTo(d, 2)},
        {u"kdj_j"_s, roundedTo(3 * k - 2 * d, 2)},
        {u"bbi_tag"_s, r.bbiTag},
        {u"bbi_value"_s, roundedTo((r.ema20 + r.ema50) / 2, kPriceDecimals)},
        {u"early_warning_direction"_s, r.earlyWarningDirection.isEmpty() ? QJsonValue() : QJsonValue(r.earlyWarningDirection)},
        {u"early_warning_reason"_s, r.earlyWarningDirection.isEmpty() ? QJsonValue() : QJsonValue(u"EMA20_CROSS_AGAINST_TREND"_s)},
        {u"vwap_above"_s, r.close > r.ema20},
        {u"breakout_status"_s, breakout ? QJsonValue(r.status) : QJsonValue()},
        {u"breakout_direction"_s, breakout ? QJsonValue(r.breakoutDirection) : QJsonValue()},
        {u"breakout_observed_at"_s, breakout ? QJsonValue(scannerTimeText(r.closeMs, zone)) : QJsonValue()},
        {u"breakout_level"_s, levelOr(r.breakoutLevel, breakout)},
        {u"support_level"_s, levelOr(r.support, r.support > 0)},
        {u"resistance_level"_s, levelOr(r.resistance, r.resistance > 0)},
        {u"breakout_volume_ratio"_s, breakout ? QJsonValue(roundedTo(r.volumeRatio, 2)) : QJsonValue()},
        {u"breakout_atr_ratio"_s, breakout ? QJsonValue(roundedTo(r.atrRatio, 2)) : QJsonValue()},
        {u"breakout_aligned_timeframes"_s, QJsonArray::fromStringList(aligned)},
    };
    return row;
}

QJsonObject workedOut(const AnalysisQuery &q, const QList<ScannerSeries> &results)
{
    const QStringList &timeframes = ScannerReadings::timeframes();
    // One cursor per timeframe that only moves forward, so each list is walked once over the whole
    // window. The pointers in shown point into results, which must stay unchanged until the rows
    // are built.
    std::vector<std::size_t> next(std::size_t(timeframes.size()), 0);
    std::vector<const ScannerReading *> shown(std::size_t(timeframes.size()), nullptr);
    QJsonArray data;
    QJsonObject latestByTimeframe;
    QJsonObject latest;
    qint64 newest = 0;
    for (qint64 step = q.fromMs + kStepMs; step <= q.toMs; step += kStepMs) {
        // All timeframes are brought up to this step before a row is built; otherwise the
        // alignment check would compare some readings with those of the step before. The loop also
        // skips over several closes at once and keeps the last.
        for (qsizetype t = 0; t < timeframes.size(); ++t) {
            const std::vector<ScannerReading> &list = results[t].readings;
            std::size_t &i = next[std::size_t(t)];
            while (i < list.size() && list[i].closeMs <= step)
                shown[std::size_t(t)] = &list[i++];
        }
        for (qsizetype t = 0; t < timeframes.size(); ++t) {
            const ScannerReading *r = shown[std::size_t(t)];
            if (!r)
                continue;
            QStringList aligned;
            // Aligned means the same status and the same direction at this step. With 5m and 15m
            // at BREAKOUT LONG and 1h at BREAKOUT SHORT, the 5m row names only 15m.
            if (!r->status.isEmpty()) {
                for (qsizetype o = 0; o < timeframes.size(); ++o) {
                    const ScannerReading *other = shown[std::size_t(o)];
                    if (o != t && other && other->status == r->status
                        && other->breakoutDirection == r->breakoutDirection)
                        aligned.append(timeframes[o]);
                }
            }
            const QJsonObject row = rowOf(timeframes[t], *r, step, aligned, q.zone);
            data.append(row);
            latestByTimeframe.insert(timeframes[t], row);
            // Index 0 is "5m", the first of timeframes(). Later steps overwrite it, so the newest
            // 5m row remains; without one the answer gets null.
            if (t == 0)
                latest = row;
            newest = std::max(newest, r->closeMs);
        }
    }
    return QJsonObject{
        {u"data"_s, data},
        {u"latest"_s, latest.isEmpty() ? QJsonValue() : QJsonValue(latest)},
        {u"latest_by_timeframe"_s, latestByTimeframe},
        {u"last_updated"_s, newest > 0 ? QJsonValue(scannerTimeText(newest, q.zone)) : QJsonValue()},
    };
}

// A null override removes the member instead of sending null. "older" is skipped because it holds
// overrides itself and must not appear in the answer.
void replaceMembers(QJsonObject &answer, const QJsonObject &members)
{
    for (auto it = members.begin(); it != members.end(); ++it) {
        if (it.key() == u"older"_s)
            continue;
        if (it.value().isNull())
            answer.remove(it.key());
        else
            answer.insert(it.key(), it.value());
    }
}

HttpResponse analysisAnswer(const AnalysisQuery &q, const QJsonObject &parts, const QJsonObject &members)
{
    QJsonObject answer = parts;
    answer.insert(u"symbol"_s, q.symbol);
    answer.insert(u"window_hours"_s, q.windowHours);
    answer.insert(u"available_symbols"_s, QJsonArray::fromStringList(q.symbols));
    answer.insert(u"available_timeframes"_s, QJsonArray::fromStringList(ScannerReadings::timeframes()));
    // Strict comparison: a window that starts exactly 30 days before the market's time reports no
    // more history.
    answer.insert(u"has_more_history"_s, q.fromMs > q.nowMs - kHistoryMs);
    replaceMembers(answer, members);
    // Applied second, so for a "before" request these win over a general override of the same
    // member.
    if (q.beforeMs)
        replaceMembers(answer, members.value(u"older"_s).toObject());
    return HttpResponse::json(200, answer);
}
} // namespace

void registerScannerSignalAnalysisRoutes(RouteTable &routes, const BackendContext &context, SyntheticMarket &market,
                                         std::shared_ptr<ScannerReadings> readings,
                                         std::shared_ptr<ScannerIntelligenceState> state)
{
    const SessionTable &sessions = context.sessions;
    routes.add("GET", u"/dashboard/scanner-signal-analysis"_s,
               [&sessions, &market, readings, state](const HttpRequest &request) -> HttpReply {
                   // Recorded ahead of the session check, so requests that end in 401 are recorded
                   // too.
                   state->record(scannerRequestRecord(request));
                   if (!authenticate(request, sessions))
                       return notAuthenticated();
                   HttpResponse refusal;
                   const std::optional<AnalysisQuery> query = readQuery(request, market.nowMs(), refusal);
                   if (!query)
                       return refusal;
                   // Taken now and carried into the continuation, so the answer uses the overrides
                   // as they stood when the request came in.
                   const QJsonObject members = state->overrides.value(u"analysis_members"_s).toObject();
                   // Asked at the market's time: the kept runs only grow; the steps stop at the window.
                   return readings->seriesOf(asksOf(*query), query->nowMs)
                       .then([readings, q = *query, members](QFuture<ScannerSeries> done) {
                           return analysisAnswer(q, workedOut(q, done.results()), members);
                       });
               });
}

} // namespace vantorel::standin
