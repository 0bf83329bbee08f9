/*
 * Fetches the figures the derivatives panels show and stores them in the shared loads object.
 * Exchange requests go through guardedExchange, which turns exceptions into outcome flags, while
 * the price derivatives request catches its own. After the waits a QPointer tells whether the
 * loads object still exists, and results are stored through applyWithRedraw, which changes nothing
 * once the chart is detached. Loading flags are cleared before the redraw, because the redraw can
 * lead to the next request. Only the ratio and basis load arms the retry timer.
 */
#include "chart/chart_derivatives_loads.h"

#include <cmath>

#include <QPointer>
#include <QScopeGuard>

#include "chart/chart_exchange_loads.h"
#include "chart/market/exchange_market_client.h"
#include "chart/market/exchange_symbol.h"
#include "chart/price_derivatives_requests.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {

const QString kMarketStatsResult = u"market-stats"_s;
const QString kDerivativesResult = u"derivatives"_s;

// Accepts a JSON number or a number written as text, such as "0.5"; a missing or non-numeric value
// gives none rather than 0.
std::optional<double> decimalOf(const QJsonValue &value)
{
    bool ok = false;
    const double parsed = value.isDouble() ? value.toDouble() : value.toString().trimmed().toDouble(&ok);
    if (!value.isDouble() && !ok)
        return std::nullopt;
    return parsed;
}

// A basis of 25 on an index of 50000 gives 0.0005. A zero index gives none, as the division has no
// usable result.
std::optional<double> basisFractionOf(const QJsonObject &item)
{
    const std::optional<double> basis = decimalOf(item.value(u"basis"_s));
    const std::optional<double> index = decimalOf(item.value(u"indexPrice"_s));
    if (!basis || !index || *index == 0)
        return std::nullopt;
    return *basis / *index;
}

} // namespace

QCoro::Task<std::optional<RatioHistory>> fetchBasisHistory(ExchangeMarketClient &client, QString symbol, QString period,
                                                           qint64 endMs, qint64 startMs)
{
    const std::optional<QString> pair = exchangeSymbolOf(symbol);
    if (!pair)
        co_return std::nullopt;
    const ExchangeQuery parameters{{u"pair"_s, *pair}, {u"contractType"_s, u"PERPETUAL"_s}};
    co_return co_await client.fetchRatioHistory(u"basis"_s, parameters, period, &basisFractionOf, endMs, startMs);
}

QCoro::Task<> loadRatioAndBasis(ChartExchangeLoads *loads, RatioBasisRequest request)
{
    QPointer self(loads);
    ExchangeMarketClient &client = loads->exchange();
    // Both run together; each is awaited before anything is stored.
    QCoro::Task<ExchangeOutcome<LongShortRatioSet>> ratiosTask = loads->guardedExchange(
        request.wantRatios ? client.fetchLongShortRatios(request.symbol, request.period, request.endMs, request.startMs)
                           : []() -> QCoro::Task<std::optional<LongShortRatioSet>> { co_return std::nullopt; }());
    // A part that is not wanted gets a task that ends at once without a value, so its outcome
    // counts neither as failed nor as rate limited.
    QCoro::Task<ExchangeOutcome<RatioHistory>> basisTask = loads->guardedExchange(
        request.wantBasis ? fetchBasisHistory(client, request.symbol, request.period, request.endMs, request.startMs)
                          : []() -> QCoro::Task<std::optional<RatioHistory>> { co_return std::nullopt; }());
    const ExchangeOutcome<LongShortRatioSet> ratios = co_await std::move(ratiosTask);
    const ExchangeOutcome<RatioHistory> basis = co_await std::move(basisTask);
    if (!self)
        co_return;
    // Clears the flag on the detached and rate-limited exits below; without it marketStatsLoading
    // would stay set after them.
    const auto done = qScopeGuard([self] {
        if (self)
            self->marketStatsLoading = false;
    });
    if (!self->attached())
        co_return;
    // The cool-down is set; nothing else changes until it has passed.
    if (ratios.rateLimited || basis.rateLimited)
        co_return;
    // The redraws below build the panels at once: cleared first, so that a range that changed
    // during the load is asked for then.
    self->marketStatsLoading = false;
    // One failed request marks both wanted parts unavailable and leaves marketStats as it was,
    // even if the other request brought a value.
    if (ratios.failed || basis.failed) {
        self->applyWithRedraw(
            [&] {
                if (request.wantRatios)
                    self->ratioUnavailable = true;
                if (request.wantBasis)
                    self->basisUnavailable = true;
            },
            {});
        self->scheduleDerivativesRetry(true);
        co_return;
    }
    const bool missing = (request.wantRatios && !ratios.value) || (request.wantBasis && !basis.value);
    const QString forKey = ChartExchangeLoads::forKey(request.symbol, request.timeframe);
    std::optional<MarketStats> previous;
    // Only history with the same tag may be carried over; otherwise the ratios of one symbol or
    // timeframe could end up beside the basis of another.
    if (self->marketStats && self->marketStats->forKey == forKey)
        previous = self->marketStats;
    self->applyWithRedraw(
        [&] {
            if (request.wantRatios)
                self->ratioUnavailable = !ratios.value;
            if (request.wantBasis)
                self->basisUnavailable = !basis.value;
            MarketStats stats{.forKey = forKey, .ratios = ratios.value, .basis = basis.value};
            // A load for the basis alone has no ratios, so the earlier ones are kept; the same
            // goes for a wanted part that came back empty.
            if (!stats.ratios && previous)
                stats.ratios = previous->ratios;
            if (!stats.basis && previous)
                stats.basis = previous->basis;
            self->marketStats = std::move(stats);
        },
        {kMarketStatsResult});
    // A full answer resets the back-off, so a later failure starts again from the short delay.
    if (missing)
        self->scheduleDerivativesRetry(true);
    else
        self->exchangeRetryBackoff.reset();
}

QCoro::Task<> loadPremiumIndex(ChartExchangeLoads *loads, QString symbol)
{
    QPointer self(loads);
    const ExchangeOutcome<PremiumIndexReading> reading =
        co_await loads->guardedExchange(loads->exchange().fetchPremiumIndex(symbol));
    if (!self)
        co_return;
    // Cleared before the value is checked, so a failed load does not leave the flag set; the
    // earlier reading then stays.
    self->premiumIndexLoading = false;
    if (!reading.value)
        co_return;
    self->applyWithRedraw(
        [&] {
            self->premiumIndex = ChartPremiumIndex{.symbol = symbol,
                                                   .nextFundingTime = reading.value->nextFundingTime,
                                                   .lastFundingRate = reading.value->lastFundingRate};
        },
        {});
}

QCoro::Task<> loadPriceDerivatives(ChartExchangeLoads *loads, QString symbol, QString timeframe, qint64 startMs,
                                   qint64 endMs)
{
    QPointer self(loads);
    const QString token = loads->token();
    if (!loads->attached() || token.isEmpty()) {
        loads->derivativesLoading = false;
        co_return;
    }
    std::optional<QJsonObject> answer;
    try {
        answer = co_await fetchPriceDerivatives(loads->api(), token, symbol, timeframe, startMs, endMs);
    } catch (...) {
        // Quiet: the panels keep what they had, and the next bucket asks again.
    }
    if (!self)
        co_return;
    self->derivativesLoading = false;
    if (!answer)
        co_return;
    // The tag lets a reader tell which symbol and timeframe the answer belongs to after the chart
    // has moved on.
    answer->insert(u"_for"_s, ChartExchangeLoads::forKey(symbol, timeframe));
    self->applyWithRedraw([&] { self->derivativesData = std::move(answer); }, {kDerivativesResult});
}

} // namespace vantorel
