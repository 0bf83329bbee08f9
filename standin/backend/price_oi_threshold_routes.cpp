/*
 * Serves and edits the percentages by which a Price / OI move is labelled, kept in an in-memory
 * table that starts from built-in defaults. A read pairs each row with its defaults and with
 * guidance computed afresh from two days of synthetic BTCUSDT candles. A write checks the whole
 * list first, then sets the rows, records an audit entry and answers with the same document a read
 * gives. Both handlers share one table, so a saved change shows in the next read.
 */
#include "backend/price_oi_threshold_routes.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>

#include "backend/audit_events.h"
#include "backend/backend_context.h"
#include "backend/role_gate.h"
#include "backend/threshold_guidance.h"
#include "exchange/exchange_answers.h"
#include "exchange/page_window.h"
#include "http/http_request.h"
#include "http/route_table.h"
#include "market/market_derivatives.h"
#include "market/symbol_market.h"
#include "market/synthetic_market.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {
namespace {
const QString kPath = u"/settings/price-oi/thresholds"_s;
const QString kGuidanceSymbol = u"BTCUSDT"_s;
constexpr qint64 kMinuteMs = 60000;
// Two days hold 576 candles at 5m but just 12 at 4h, so the 4h guidance rests on few samples.
constexpr qint64 kGuidanceWindowMs = 2 * 24 * 60 * kMinuteMs;

struct TimeframeDefault
{
    const char16_t *timeframe;
    qint64 stepMs;
    double pricePct;
    double oiPct;
};
// The row order here becomes the order of the table and of the answer. Each default must lie
// within 0.01 to 5, or a client sending the defaults back would be refused.
constexpr TimeframeDefault kDefaults[] = {
    {u"5m", 5 * kMinuteMs, 0.3, 0.5},
    {u"15m", 15 * kMinuteMs, 0.5, 0.8},
    {u"1h", 60 * kMinuteMs, 1.0, 1.5},
    {u"4h", 240 * kMinuteMs, 2.0, 3.0},
};

// The closed candles of the last two days: each candle's close against its open, and the open
// interest at its close against that at its open.
ThresholdGuidance guidanceOf(SyntheticMarket &market, qint64 stepMs)
{
    SymbolMarket *symbol = market.futures(kGuidanceSymbol);
    if (!symbol)
        return {};
    const qint64 now = market.nowMs();
    // The candle still forming is left out: at 10:07 with a 5m step, end is 10:05 and the last
    // candle taken opens at 10:00.
    const qint64 end = alignDown(now, stepMs);
    QList<double> price;
    QList<double> oi;
    for (qint64 open = alignDown(now - kGuidanceWindowMs, stepMs); open + stepMs <= end; open += stepMs) {
        const std::optional<MarketCandle> candle = symbol->candle(open, stepMs, now);
        if (!candle || candle->open == 0)
            continue;
        const double oiOpen = openInterestAt(*symbol, open);
        // Skipping before either append keeps price and oi the same length, with equal indexes for
        // the same candle.
        if (oiOpen <= 0)
            continue;
        // An open of 200 and a close of 201 give 0.5, a percentage like the thresholds themselves;
        // a fall gives a negative number.
        price.append((double(candle->close) / double(candle->open) - 1.0) * 100.0);
        oi.append((openInterestAt(*symbol, open + stepMs) / oiOpen - 1.0) * 100.0);
    }
    return thresholdGuidance(price, oi);
}

QJsonObject answerOf(const PriceOiThresholdTable &table, SyntheticMarket &market, bool canEdit)
{
    QJsonArray rows;
    for (const PriceOiThreshold &row : table.rows()) {
        qint64 step = 0;
        // A table row carries no step, so it is looked up by name. A timeframe absent from
        // kDefaults would leave a step of 0, which guidanceOf cannot use; the constructor rules
        // that out by filling the table from kDefaults.
        for (const TimeframeDefault &fallback : kDefaults)
            step = row.timeframe == QStringView(fallback.timeframe) ? fallback.stepMs : step;
        const ThresholdGuidance guidance = guidanceOf(market, step);
        rows.append(QJsonObject{
            {u"timeframe"_s, row.timeframe},
            {u"price_threshold_pct"_s, row.pricePct},
            {u"oi_threshold_pct"_s, row.oiPct},
            {u"default_price_threshold_pct"_s, row.defaultPricePct},
            {u"default_oi_threshold_pct"_s, row.defaultOiPct},
            {u"customised"_s, row.pricePct != row.defaultPricePct || row.oiPct != row.defaultOiPct},
            {u"guidance"_s, QJsonObject{{u"samples"_s, guidance.samples},
                                        {u"price_median_pct"_s, guidance.priceMedianPct},
                                        {u"price_p80_pct"_s, guidance.priceP80Pct},
                                        {u"oi_median_pct"_s, guidance.oiMedianPct},
                                        {u"oi_p80_pct"_s, guidance.oiP80Pct}}},
        });
    }
    return {{u"timeframes"_s, rows},
            {u"can_edit"_s, canEdit},
            {u"min_pct"_s, kMinThresholdPct},
            {u"max_pct"_s, kMaxThresholdPct}};
}

HttpResponse invalid(const QString &message)
{
    return HttpResponse::error(422, u"validation_failed"_s, message, {{u"field"_s, u"thresholds"_s}});
}

// A number sent as text fails isDouble and is refused; both limits are themselves accepted.
bool inRange(const QJsonValue &value)
{
    return value.isDouble() && value.toDouble() >= kMinThresholdPct && value.toDouble() <= kMaxThresholdPct;
}

HttpResponse save(PriceOiThresholdTable &table, const HttpRequest &request, const QString &actor,
                  const AuditLogTable &audit, SyntheticMarket &market)
{
    QJsonObject body;
    if (!request.jsonObject(body) || !body.value(u"thresholds"_s).isArray())
        return invalid(u"thresholds must be a list"_s);
    QSet<QString> seen;
    QList<PriceOiThreshold> asked;
    for (const QJsonValue &item : body.value(u"thresholds"_s).toArray()) {
        const QJsonObject row = item.toObject();
        const QString timeframe = row.value(u"timeframe"_s).toString();
        // An item without a timeframe yields an empty string, which no row carries, so it is
        // refused here along with unknown and repeated names.
        if (!item.isObject() || !table.thresholdOf(timeframe) || seen.contains(timeframe))
            return invalid(u"Each timeframe must be listed once"_s);
        seen.insert(timeframe);
        if (!inRange(row.value(u"price_threshold_pct"_s)) || !inRange(row.value(u"oi_threshold_pct"_s)))
            return invalid(u"Thresholds must be between 0.01% and 5%"_s);
        asked.append({timeframe, row.value(u"price_threshold_pct"_s).toDouble(),
                      row.value(u"oi_threshold_pct"_s).toDouble()});
    }
    // The names are known and distinct by now, so equal counts prove the list complete: with four
    // rows, a list of three is refused.
    if (seen.size() != table.rows().size())
        return invalid(u"Each timeframe must be listed once"_s);
    QJsonArray changes;
    // Writing starts after the last check, so a refused request leaves all rows as they were.
    for (const PriceOiThreshold &row : asked) {
        table.set(row.timeframe, row.pricePct, row.oiPct);
        changes.append(QJsonObject{{u"timeframe"_s, row.timeframe},
                                   {u"price_threshold_pct"_s, row.pricePct},
                                   {u"oi_threshold_pct"_s, row.oiPct}});
    }
    recordAudit(audit, auditOriginOf(request), actor, u"price_oi_thresholds.changed"_s, {{u"thresholds"_s, changes}});
    return HttpResponse::json(200, answerOf(table, market, true));
}
} // namespace

PriceOiThresholdTable::PriceOiThresholdTable()
{
    for (const TimeframeDefault &row : kDefaults) {
        const QString timeframe = QString::fromUtf16(row.timeframe);
        m_rows.append({timeframe, row.pricePct, row.oiPct, row.pricePct, row.oiPct});
    }
}

// The pointer leads into the table's own list, so it must not outlive the table.
const PriceOiThreshold *PriceOiThresholdTable::thresholdOf(const QString &timeframe) const
{
    for (const PriceOiThreshold &row : m_rows) {
        if (row.timeframe == timeframe)
            return &row;
    }
    return nullptr;
}

// An unknown timeframe changes nothing. The range is not checked here; save does that before
// calling.
void PriceOiThresholdTable::set(const QString &timeframe, double pricePct, double oiPct)
{
    for (PriceOiThreshold &row : m_rows) {
        if (row.timeframe == timeframe) {
            row.pricePct = pricePct;
            row.oiPct = oiPct;
        }
    }
}

void registerPriceOiThresholdRoutes(RouteTable &routes, const BackendContext &context, SyntheticMarket &market,
                                    std::shared_ptr<PriceOiThresholdTable> thresholds)
{
    // The market is captured by reference and must outlive the routes, while the shared pointer
    // keeps the table alive.
    routes.add("GET", kPath, [context, &market, thresholds](const HttpRequest &request) {
        const GateOutcome gate = requireStaff(request, context.sessions, context.users);
        if (!gate)
            return gate.refusal;
        return HttpResponse::json(200, answerOf(*thresholds, market, gate.user->isAdmin));
    });
    routes.add("PUT", kPath, [context, &market, thresholds](const HttpRequest &request) {
        const GateOutcome gate = requireAdmin(request, context.sessions, context.users);
        if (!gate)
            return gate.refusal;
        return save(*thresholds, request, gate.user->email, context.audit, market);
    });
}

} // namespace vantorel::standin
