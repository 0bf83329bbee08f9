#include "backend/forecast_routes.h"

#include <algorithm>
#include <cmath>

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>

#include "backend/backend_context.h"
#include "backend/bearer_session.h"
#include "exchange/exchange_answers.h"
#include "exchange/page_window.h"
#include "http/route_table.h"
#include "market/market_symbols.h"
#include "market/symbol_market.h"
#include "market/synthetic_market.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {
namespace {
constexpr qint64 kMinuteMs = 60000;
constexpr int kHorizons[] = {30, 60, 240};
constexpr int kHistoryBars = 96;
constexpr qint64 kDefaultPageSize = 10;
constexpr qint64 kMaxPageSize = 100;
const QString kQuote = u"USDT"_s;

struct ResearchOutcome
{
    QString quality = u"NO_EDGE"_s;
    bool driftWarning = false;
    QString reliability = u"NO_DEMONSTRATED_IMPROVEMENT"_s;
};

ResearchOutcome researchOutcome(const QString &symbol, int horizon)
{
    const ResearchOutcome promising{u"PROMISING"_s, false, u"MEASURED_IMPROVEMENT"_s};
    if (symbol == u"BTCUSDT")
        return promising;
    if (symbol == u"ETHUSDT" && horizon == 60)
        return promising;
    if (symbol == u"ETHUSDT" && horizon == 240)
        return {u"PROMISING"_s, false, u"UNFAMILIAR_CONDITIONS"_s};
    if (symbol == u"SOLUSDT" && horizon == 60)
        return {u"PROMISING"_s, true, u"MEASURED_IMPROVEMENT"_s};
    return {};
}

double rounded4(double value)
{
    return std::round(value * 10000.0) / 10000.0;
}

double priceOf(qint64 ticks, int decimals)
{
    return unitsText(ticks, decimals).toDouble();
}

// One symbol at one horizon, from its closed candles.
QJsonObject forecastRow(SymbolMarket &market, const QString &symbol, int horizon, qint64 now)
{
    const qint64 step = horizon * kMinuteMs;
    const qint64 newestOpen = alignDown(now, step) - step;
    QList<double> closes;
    for (qint64 open = newestOpen - (kHistoryBars - 1) * step; open <= newestOpen; open += step) {
        if (const std::optional<MarketCandle> candle = market.candle(open, step, now))
            closes.append(priceOf(candle->close, market.spec().priceDecimals));
    }
    QList<double> moves;
    for (qsizetype i = 1; i < closes.size(); ++i)
        moves.append(closes[i] / closes[i - 1] - 1.0);
    double mean = 0;
    for (double move : moves)
        mean += move;
    mean /= std::max<qsizetype>(1, moves.size());
    double variance = 0;
    for (double move : moves)
        variance += (move - mean) * (move - mean);
    const double deviation = std::sqrt(variance / std::max<qsizetype>(1, moves.size() - 1));
    const double band = 0.5 * deviation;

    int up = 0;
    int down = 0;
    for (double move : moves) {
        up += move > band ? 1 : 0;
        down += move < -band ? 1 : 0;
    }
    // Laplace-smoothed, so that no class is ever certain.
    const double total = static_cast<double>(moves.size()) + 3.0;
    const double baseUp = rounded4((up + 1) / total);
    const double baseDown = rounded4((down + 1) / total);
    const double baseSideways = rounded4(1.0 - baseUp - baseDown);

    double recent = 0;
    for (qsizetype i = std::max<qsizetype>(0, moves.size() - 3); i < moves.size(); ++i)
        recent += moves[i];
    const double z = deviation > 0 ? recent / (deviation * std::sqrt(3.0)) : 0.0;
    const double tilt = 0.08 * std::tanh(z);
    const double pUp = rounded4(std::clamp(baseUp + tilt, 0.05, 0.85));
    const double pDown = rounded4(std::clamp(baseDown - tilt, 0.05, 0.85));
    const double pSideways = rounded4(1.0 - pUp - pDown);

    const ResearchOutcome outcome = researchOutcome(symbol, horizon);
    const double reference = closes.isEmpty() ? 0.0 : closes.last();
    const double median = reference * (1.0 + (pUp - pDown) * band);
    const qint64 sourceAt = newestOpen + step;
    return QJsonObject{
        {u"symbol"_s, symbol},
        {u"horizon_minutes"_s, horizon},
        {u"status"_s, u"SHADOW"_s},
        {u"forecast_contract"_s, u"candle-forecast-v2"_s},
        {u"model_quality"_s, outcome.quality},
        {u"probabilities"_s, QJsonObject{{u"UP"_s, pUp}, {u"DOWN"_s, pDown}, {u"SIDEWAYS"_s, pSideways}}},
        {u"baseline_probabilities"_s,
         QJsonObject{{u"UP"_s, baseUp}, {u"DOWN"_s, baseDown}, {u"SIDEWAYS"_s, baseSideways}}},
        {u"reference_price"_s, reference},
        {u"price_range"_s, QJsonObject{{u"low"_s, reference * (1.0 - 2.0 * deviation)},
                                       {u"median"_s, median},
                                       {u"high"_s, reference * (1.0 + 2.0 * deviation)}}},
        {u"meaningful_move_threshold_pct"_s, band * 100.0},
        {u"source_at_ms"_s, sourceAt},
        {u"target_at_ms"_s, sourceAt + step},
        {u"computed_at_ms"_s, now},
        {u"model_trained_at_ms"_s, alignDown(now, 1440 * kMinuteMs)},
        {u"data_quality"_s, QJsonObject{{u"inputs"_s, u"CANDLES_WITH_ASOF_CONTEXT"_s},
                                        {u"source_age_seconds"_s, (now - sourceAt) / 1000.0},
                                        {u"closed_candles"_s, closes.size()}}},
        {u"drift"_s, QJsonObject{{u"warning"_s, outcome.driftWarning},
                                 {u"max_abs_z"_s, outcome.driftWarning ? 4.2 : std::min(std::abs(z), 2.5)}}},
        {u"reliability"_s, QJsonObject{{u"status"_s, outcome.reliability}, {u"reasons"_s, QJsonArray()}}},
    };
}

// "btc/usdt", "BTCUSDT" -> "BTCUSDT"; none when the text is no symbol.
std::optional<QString> symbolFilter(const QString &asked)
{
    static const QRegularExpression form(u"^[A-Z0-9]{1,20}USDT$"_s);
    QString plain = asked.trimmed().toUpper().remove(u'/');
    if (!form.match(plain).hasMatch())
        return std::nullopt;
    return plain;
}

HttpResponse summaryAnswer(const HttpRequest &request, SyntheticMarket &market)
{
    const QUrlQuery &query = request.query;
    HttpResponse refusal;
    std::optional<qint64> page;
    std::optional<qint64> pageSize;
    if (!readIntParameter(query, u"page"_s, page, refusal) || !readIntParameter(query, u"page_size"_s, pageSize, refusal))
        return HttpResponse::detail(422, u"page and page_size must be whole numbers"_s);
    if (page.value_or(1) < 1)
        return HttpResponse::detail(422, u"page must be at least 1"_s);
    if (pageSize.value_or(kDefaultPageSize) < 1 || pageSize.value_or(kDefaultPageSize) > kMaxPageSize)
        return HttpResponse::detail(422, u"page_size must be between 1 and 100"_s);

    const QString asked = query.queryItemValue(u"symbol"_s, QUrl::FullyDecoded).trimmed();
    std::optional<QString> only;
    if (!asked.isEmpty() && asked.toUpper() != u"ALL") {
        only = symbolFilter(asked);
        if (!only)
            return HttpResponse::detail(422, u"symbol must be a coin followed by USDT"_s);
    }

    const qint64 now = market.nowMs();
    QStringList listed;
    for (const MarketSymbolSpec &spec : marketSymbolSpecs()) {
        const QString name = QString::fromUtf16(spec.name);
        if (SymbolMarket *symbol = market.futures(name); symbol && symbol->listedAtMs() <= now)
            listed.append(name);
    }
    const QStringList chosen = only ? (listed.contains(*only) ? QStringList{*only} : QStringList{}) : listed;
    const qint64 size = pageSize.value_or(kDefaultPageSize);
    const qint64 first = (page.value_or(1) - 1) * size;
    QJsonArray rows;
    for (qint64 i = first; i < std::min<qint64>(chosen.size(), first + size); ++i) {
        SymbolMarket *symbol = market.futures(chosen[i]);
        for (int horizon : kHorizons)
            rows.append(forecastRow(*symbol, chosen[i], horizon, now));
    }
    return HttpResponse::json(
        200, QJsonObject{{u"status"_s, u"SHADOW"_s},
                         {u"data"_s, rows},
                         {u"facets"_s, QJsonObject{{u"symbols"_s, QJsonArray::fromStringList(listed)},
                                                   {u"books"_s, QJsonArray()},
                                                   {u"timeframes"_s, QJsonArray()}}},
                         {u"pagination"_s, QJsonObject{{u"page"_s, page.value_or(1)},
                                                       {u"page_size"_s, size},
                                                       {u"total_symbols"_s, chosen.size()}}},
                         {u"horizons"_s, QJsonArray{30, 60, 240}},
                         {u"validation_window_days"_s, 30}});
}
} // namespace

void registerForecastRoutes(RouteTable &routes, const BackendContext &context, SyntheticMarket &market)
{
    const SessionTable &sessions = context.sessions;
    routes.add("GET", u"/dashboard/market-forecast/summary"_s, [&sessions, &market](const HttpRequest &request) {
        if (!authenticate(request, sessions))
            return notAuthenticated();
        return summaryAnswer(request, market);
    });
}

} // namespace vantorel::standin
