/*
 * Answers the long/short ratio and basis history requests of the futures exchange. A request first
 * passes dataRoute, which counts it against the limits; the handler then looks up the symbol and
 * has historyPage turn the period, limit and times into aligned timestamps. One row is computed
 * per timestamp from the symbol's market, so the rows depend on the market's clock and the request
 * alone, apart from the timestamp form in the settings. The handlers hold references to the
 * market, limits and settings, which must outlive the route table.
 */
#include "exchange/exchange_routes.h"

#include <array>

#include "exchange/exchange_answers.h"
#include "exchange/exchange_settings.h"
#include "exchange/page_window.h"
#include "exchange/weighed_route.h"
#include "http/route_table.h"
#include "market/market_derivatives.h"
#include "market/synthetic_market.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {
namespace {
const QString kServer = u"futures"_s;
// Rows sent when a request names no limit; only the ratio routes get this far without one, as
// basis insists on a limit.
constexpr qint64 kDefaultLimit = 30;
constexpr qint64 kMaxLimit = 500;
// The LL suffix matters: 30 * 86400000 is 2592000000, more than a 32-bit int holds.
constexpr qint64 kHistoryMs = 30LL * 86400000; // nothing older is served

// A period text a request may name, with its length in minutes.
struct Period
{
    const char16_t *name;
    qint64 minutes;
};
// The array's size is spelled out, so it has to change together with the entries.
constexpr std::array<Period, 9> kPeriods{{{u"5m", 5},
                                          {u"15m", 15},
                                          {u"30m", 30},
                                          {u"1h", 60},
                                          {u"2h", 120},
                                          {u"4h", 240},
                                          {u"6h", 360},
                                          {u"12h", 720},
                                          {u"1d", 1440}}};

// The period's length in milliseconds, so "1h" gives 60 * 60000 = 3600000. Any text outside the
// table gives 0, which must be turned away before it reaches the aligning functions, since they
// divide by it. The match is exact, so "1H" is unknown.
qint64 periodMs(const QString &text)
{
    for (const Period &period : kPeriods) {
        if (text == QStringView(period.name))
            return period.minutes * 60000;
    }
    return 0;
}

// The timestamps a history request gets, or an error answer.
struct HistoryPage
{
    std::optional<HttpResponse> refusal;
    std::vector<qint64> times;
};

// Checks run in a fixed order and the first failure decides the answer: period missing, period
// unknown, limit missing where required, unreadable numbers, limit out of range. Callers must look
// at refusal before times. Empty times without a refusal are a normal result and become an empty
// array.
HistoryPage historyPage(const HttpRequest &request, const SymbolMarket &symbol, qint64 now, bool limitRequired)
{
    HistoryPage page;
    const QUrlQuery &query = request.query;
    if (query.queryItemValue(u"period"_s).isEmpty()) {
        page.refusal = missingParameter(u"period"_s);
        return page;
    }
    const qint64 step = periodMs(query.queryItemValue(u"period"_s));
    if (step == 0) {
        page.refusal = exchangeError(400, -1120, u"Invalid period."_s);
        return page;
    }
    if (limitRequired && query.queryItemValue(u"limit"_s).isEmpty()) {
        page.refusal = missingParameter(u"limit"_s);
        return page;
    }
    // Kept apart from page.refusal, because merely holding a value there marks the page as failed.
    HttpResponse refusal;
    std::optional<qint64> limit;
    std::optional<qint64> startTime;
    std::optional<qint64> endTime;
    if (!readCountParameter(query, u"limit"_s, limit, refusal) || !readTimeRange(query, startTime, endTime, refusal)) {
        page.refusal = refusal;
        return page;
    }
    if (limit && (*limit < 1 || *limit > kMaxLimit)) {
        page.refusal = invalidLimit();
        return page;
    }
    // Rounding up keeps the first row from being older than the 30 days or the listing: a bound at
    // 10:20 with a "1h" period starts at 11:00. For a symbol listed less than a period ago this
    // can land after the newest row, and pageWindow then gives none.
    const qint64 earliest = alignUp(std::max(now - kHistoryMs, symbol.listedAtMs()), step);
    if (const std::optional<PageWindow> window
        = pageWindow(step, earliest, alignDown(now, step), limit.value_or(kDefaultLimit), startTime, endTime)) {
        // Both ends are included, so a window from 10:00 to 12:00 by the hour gives three rows.
        for (qint64 at = window->first; at <= window->last; at += step)
            page.times.push_back(at);
    }
    return page;
}

// The settings are read for each row, so a test's switch shows without registering the routes
// again.
QJsonValue timestampValue(qint64 at, const ExchangeSettings &settings)
{
    return settings.timestampsAsText ? QJsonValue(QString::number(at)) : QJsonValue(at);
}

QString symbolName(const SymbolMarket &symbol)
{
    return QString::fromUtf16(symbol.spec().name);
}

// Shared by the three ratio routes, which differ only in the kind handed to longShareAt. The limit
// is optional here.
HttpResponse ratioAnswer(const HttpRequest &request, SyntheticMarket &market, const ExchangeSettings &settings,
                         RatioKind kind)
{
    const QString name = request.query.queryItemValue(u"symbol"_s);
    if (name.isEmpty())
        return missingParameter(u"symbol"_s);
    SymbolMarket *symbol = market.futures(name);
    if (!symbol)
        return invalidSymbol();
    const HistoryPage page = historyPage(request, *symbol, market.nowMs(), false);
    if (page.refusal)
        return *page.refusal;
    QJsonArray out;
    for (const qint64 at : page.times) {
        // The ratio is taken from the unrounded shares: 0.6 long leaves 0.4 short and a ratio of
        // 1.5. The division relies on a long share below 1.
        const double longShare = longShareAt(*symbol, kind, at);
        const double shortShare = 1.0 - longShare;
        out.append(QJsonObject{{u"symbol"_s, symbolName(*symbol)},
                               {u"longShortRatio"_s, decimalText(longShare / shortShare, 4)},
                               {u"longAccount"_s, decimalText(longShare, 4)},
                               {u"shortAccount"_s, decimalText(shortShare, 4)},
                               {u"timestamp"_s, timestampValue(at, settings)}});
    }
    return HttpResponse::json(200, out);
}

// The pair is looked up as a futures symbol, and its checks come before those of contractType and
// the page.
HttpResponse basisAnswer(const HttpRequest &request, SyntheticMarket &market, const ExchangeSettings &settings)
{
    const QUrlQuery &query = request.query;
    if (query.queryItemValue(u"pair"_s).isEmpty())
        return missingParameter(u"pair"_s);
    SymbolMarket *symbol = market.futures(query.queryItemValue(u"pair"_s));
    if (!symbol)
        return invalidSymbol();
    const QString contract = query.queryItemValue(u"contractType"_s);
    if (contract.isEmpty())
        return missingParameter(u"contractType"_s);
    if (contract != u"PERPETUAL"_s)
        return exchangeError(400, -1116, u"Invalid contractType."_s);
    const HistoryPage page = historyPage(request, *symbol, market.nowMs(), true);
    if (page.refusal)
        return *page.refusal;
    QJsonArray out;
    const int decimals = symbol->spec().priceDecimals;
    for (const qint64 at : page.times) {
        // The price comes as a whole number of ticks. It is kept that way for futuresPrice and
        // turned into a double only for the index arithmetic.
        const qint64 ticks = symbol->priceAt(at);
        const double futures = double(ticks) * symbol->walk().tick();
        // The premium is relative to the index, so futures = index * (1 + premium) is solved for
        // the index. A futures price of 101 with a premium of 0.01 gives index 100, basis 1 and
        // rate 0.01.
        const double index = futures / (1.0 + premiumAt(*symbol, at));
        out.append(QJsonObject{{u"indexPrice"_s, decimalText(index, 8)},
                               {u"contractType"_s, contract},
                               {u"basisRate"_s, decimalText((futures - index) / index, 8)},
                               {u"futuresPrice"_s, unitsText(ticks, decimals)},
                               {u"annualizedBasisRate"_s, u""_s},
                               {u"basis"_s, decimalText(futures - index, 8)},
                               {u"pair"_s, symbolName(*symbol)},
                               {u"timestamp"_s, timestampValue(at, settings)}});
    }
    return HttpResponse::json(200, out);
}
} // namespace

// registerFuturesRoutes calls this itself, so registering those routes brings these along.
void registerFuturesDataRoutes(RouteTable &routes, const ExchangeContext &context)
{
    SyntheticMarket &market = context.market;
    const ExchangeSettings &settings = context.settings;
    const std::array<std::pair<QString, RatioKind>, 3> ratios{{
        {u"/futures/data/globalLongShortAccountRatio"_s, RatioKind::GlobalAccounts},
        {u"/futures/data/topLongShortAccountRatio"_s, RatioKind::TopAccounts},
        {u"/futures/data/topLongShortPositionRatio"_s, RatioKind::TopPositions},
    }};
    for (const auto &[path, kind] : ratios) {
        // The kind is copied because the loop variable is gone by the time a request arrives; the
        // market and settings are captured by reference so that requests see their current state.
        routes.add("GET", path, dataRoute(context.limits, [&market, &settings, kind](const HttpRequest &request) {
                       return ratioAnswer(request, market, settings, kind);
                   }));
    }
    routes.add("GET", u"/futures/data/basis"_s,
               dataRoute(context.limits, [&market, &settings](const HttpRequest &request) {
                   return basisAnswer(request, market, settings);
               }));
}

} // namespace vantorel::standin
