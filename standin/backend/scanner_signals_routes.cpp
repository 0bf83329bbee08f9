/*
 * Sums up the last 24 hours of readings into one row per coin, with counts by direction and an
 * overall trend. On a cache miss the handler asks for every coin and timeframe, and the
 * continuation stores the worked-out rows before it answers. The symbol filter and the test
 * overrides are applied after the cache, so one entry serves requests for different symbols.
 * asksOf and workedOut must agree on the order of the asks, coin by coin with all timeframes of a
 * coin together.
 */
#include "backend/scanner_signals_routes.h"

#include <algorithm>
#include <vector>

#include <QJsonArray>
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
// Width of a cache slot: requests within the same slot can share one worked-out result.
constexpr qint64 kSyncStepMs = 300000;
constexpr int kWindowHours = 24;
constexpr double kMixedShare = 0.4;
constexpr int kPriceDecimals = 8;

struct SignalsQuery
{
    // Either "ALL" or a listed exchange symbol; it narrows the answer only, not the readings asked
    // for.
    QString symbol = u"ALL"_s;
    QTimeZone zone;
    qint64 nowMs = 0;
    QStringList symbols;
};

// MIXED is tested first, since 45 bullish, 42 bearish and 13 neutral would otherwise read as
// BULLISH. Past that a side must beat both other counts outright: 50, 30 and 20 is BULLISH, while
// a tie such as 35, 35 and 30 falls through to NEUTRAL.
QString trendOf(int bullish, int bearish, int neutral)
{
    const int samples = bullish + bearish + neutral;
    if (samples > 0 && bullish >= kMixedShare * samples && bearish >= kMixedShare * samples)
        return u"MIXED"_s;
    if (bullish > bearish && bullish > neutral)
        return u"BULLISH"_s;
    if (bearish > bullish && bearish > neutral)
        return u"BEARISH"_s;
    return u"NEUTRAL"_s;
}

// One coin's row over the series of every timeframe; none without readings.
std::optional<QJsonObject> rowOf(const QString &symbol, const QList<ScannerSeries> &series, qint64 &newest)
{
    int bullish = 0, bearish = 0, neutral = 0, earlyLong = 0, earlyShort = 0, timeframes = 0;
    double confidence = 0;
    qint64 lastMs = 0;
    double price = 0;
    // Every reading weighs the same, whatever its timeframe. Over 24 hours 5m can bring 288
    // readings and 1d just one, so the short timeframes dominate both the trend and the mean
    // confidence.
    for (const ScannerSeries &one : series) {
        if (one.readings.empty())
            continue;
        ++timeframes;
        for (const ScannerReading &r : one.readings) {
            (r.direction == u"BULLISH" ? bullish : r.direction == u"BEARISH" ? bearish : neutral) += 1;
            earlyLong += r.earlyWarningDirection == u"LONG" ? 1 : 0;
            earlyShort += r.earlyWarningDirection == u"SHORT" ? 1 : 0;
            confidence += r.confidence;
        }
        const ScannerReading &last = one.readings.back();
        // Readings are oldest first, so the back is the newest. On equal close times the later
        // series wins, which is the longer timeframe in the order asked.
        if (last.closeMs >= lastMs) {
            lastMs = last.closeMs;
            price = last.close;
        }
    }
    const int samples = bullish + bearish + neutral;
    // Leaves the coin out and also keeps the mean below from dividing by zero.
    if (samples == 0)
        return std::nullopt;
    // Carried from coin to coin by the caller, so it ends as the newest close over all rows.
    newest = std::max(newest, lastMs);
    return QJsonObject{
        {u"symbol"_s, symbol},
        {u"trend"_s, trendOf(bullish, bearish, neutral)},
        {u"bullish_count"_s, bullish},
        {u"bearish_count"_s, bearish},
        {u"neutral_count"_s, neutral},
        {u"sample_count"_s, samples},
        {u"early_warning_long_count"_s, earlyLong},
        {u"early_warning_short_count"_s, earlyShort},
        {u"timeframe_count"_s, timeframes},
        {u"confidence_score"_s, roundedTo(confidence / samples, 1)},
        {u"price"_s, roundedTo(price, kPriceDecimals)},
    };
}

std::optional<SignalsQuery> readQuery(const HttpRequest &request, qint64 nowMs, HttpResponse &refusal)
{
    const auto value = [&request](const QString &name) {
        return request.query.queryItemValue(name, QUrl::FullyDecoded).trimmed();
    };
    SignalsQuery q;
    q.nowMs = nowMs;
    q.symbols = ScannerReadings::symbols(nowMs);
    const QString symbol = value(u"symbol"_s);
    // "ALL" in any letter case means the same as no symbol and leaves the default in place.
    if (!symbol.isEmpty() && symbol.compare(u"ALL"_s, Qt::CaseInsensitive) != 0) {
        q.symbol = exchangeSymbolOf(symbol);
        if (!q.symbols.contains(q.symbol)) {
            refusal = HttpResponse::detail(400, u"Unknown symbol"_s);
            return std::nullopt;
        }
    }
    q.zone = zoneOrUtc(value(u"timezone"_s));
    return q;
}

// Asks for every listed coin even when one symbol was requested, because the result is cached for
// all of them.
QList<ScannerSeriesAsk> asksOf(const SignalsQuery &q)
{
    QList<ScannerSeriesAsk> asks;
    for (const QString &symbol : q.symbols) {
        for (const QString &timeframe : ScannerReadings::timeframes())
            asks.append(ScannerSeriesAsk{symbol, timeframe, q.nowMs - kWindowHours * kHourMs, false});
    }
    return asks;
}

// Every coin's row and "last_updated", before the symbol narrows them.
QJsonObject workedOut(const SignalsQuery &q, const QList<ScannerSeries> &results)
{
    const qsizetype perSymbol = ScannerReadings::timeframes().size();
    QJsonArray rows;
    qint64 newest = 0;
    // Cuts out each coin's block of results: with ten timeframes, coin 2 owns results 20 to 29. A
    // change to the nesting in asksOf would mix up coins here without any error.
    for (qsizetype s = 0; s < q.symbols.size(); ++s) {
        if (std::optional<QJsonObject> row = rowOf(q.symbols[s], results.mid(s * perSymbol, perSymbol), newest))
            rows.append(*row);
    }
    return QJsonObject{{u"rows"_s, rows},
                       {u"last_updated"_s, newest > 0 ? QJsonValue(scannerTimeText(newest, q.zone)) : QJsonValue()}};
}

// available_symbols lists the coins that have a row, before the filter. A listed coin without
// readings is therefore missing there, and asking for it gives empty data rather than a refusal.
HttpResponse signalsAnswer(const SignalsQuery &q, const QJsonObject &parts, const QJsonObject &members)
{
    QJsonArray data;
    QStringList available;
    for (const QJsonValue &item : parts.value(u"rows"_s).toArray()) {
        const QString symbol = item[u"symbol"_s].toString();
        available.append(symbol);
        if (q.symbol == u"ALL" || symbol == q.symbol)
            data.append(item);
    }
    QJsonObject answer{
        {u"symbol"_s, q.symbol},
        {u"window_hours"_s, kWindowHours},
        {u"data"_s, data},
        {u"available_symbols"_s, QJsonArray::fromStringList(available)},
        {u"last_updated"_s, parts.value(u"last_updated"_s)},
    };
    // Overrides come last and replace whole top-level members; a null one removes the member.
    for (auto it = members.begin(); it != members.end(); ++it) {
        if (it.value().isNull())
            answer.remove(it.key());
        else
            answer.insert(it.key(), it.value());
    }
    return HttpResponse::json(200, answer);
}

// The zone is part of the key because last_updated is stored as finished text, and the coin list
// because a new listing changes the rows. The requested symbol is left out, as it is applied
// later. Times from 600000 to 899999 all fall in slot 2.
QString cacheKey(const SignalsQuery &q)
{
    return QStringList{QString::fromUtf8(q.zone.id()), QString::number(q.nowMs / kSyncStepMs), q.symbols.join(u',')}
        .join(u'|');
}
} // namespace

void registerScannerSignalsRoutes(RouteTable &routes, const BackendContext &context, SyntheticMarket &market,
                                  std::shared_ptr<ScannerReadings> readings,
                                  std::shared_ptr<ScannerIntelligenceState> state)
{
    const SessionTable &sessions = context.sessions;
    const UserTable &users = context.users;
    // Shared by the handler and its continuations, so it lives as long as any of them does.
    const auto cache = std::make_shared<ScannerAnswerCache>();
    routes.add("GET", u"/dashboard/scanner-signals-summary"_s,
               [&sessions, &users, &market, readings, state, cache](const HttpRequest &request) -> HttpReply {
                   state->record(scannerRequestRecord(request));
                   if (!signedInUser(request, sessions, users))
                       return notAuthenticated();
                   HttpResponse refusal;
                   const std::optional<SignalsQuery> query = readQuery(request, market.nowMs(), refusal);
                   if (!query)
                       return refusal;
                   // Read for each request and kept out of the cache, so changed overrides show up
                   // even on a cache hit.
                   const QJsonObject members = state->overrides.value(u"signals_members"_s).toObject();
                   const QString key = cacheKey(*query);
                   if (const std::optional<QJsonObject> parts = cache->find(key))
                       return signalsAnswer(*query, *parts, members);
                   return readings->seriesOf(asksOf(*query), query->nowMs)
                       .then([cache, key, q = *query, members](QFuture<ScannerSeries> done) {
                           const QJsonObject parts = workedOut(q, done.results());
                           cache->insert(key, parts);
                           return signalsAnswer(q, parts, members);
                       });
               });
}

} // namespace vantorel::standin
