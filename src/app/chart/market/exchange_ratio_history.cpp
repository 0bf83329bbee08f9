/*
 * Fetches ratio series from the exchange page by page and joins them into one ascending history. A
 * long/short request starts three histories at once, each walks backwards through pages, and each
 * page becomes one GET whose JSON body is parsed into points. A missing answer travels up as an
 * empty optional, while an exception from a request passes through the awaits to the caller. The
 * client may be destroyed during any await, so each coroutine holds a QPointer to it and tests
 * that before going on.
 */
#include <algorithm>
#include <exception>
#include <map>

#include <QPointer>

#include "chart/market/exchange_converters.h"
#include "chart/market/exchange_get.h"
#include "chart/market/exchange_market_client.h"
#include "chart/market/exchange_symbol.h"
#include "foundation/clock.h"
#include "foundation/net/body_text.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
constexpr int kPagesAtMost = 3;
// 499 periods of a minute, so that a page's 500 points fit one answer.
constexpr qint64 kPageMsPerPeriodMinute = 499LL * 60'000;

qint64 historyCutoff()
{
    return Clock::nowEpochMs() - ExchangeMarketClient::kRatioHistoryReachMs;
}

// Kinds are the exchange's own path names; anything else would change the path.
bool isRatioKind(const QString &kind)
{
    // Letters only, so a slash, dot or question mark is refused; the empty check is needed because
    // all_of is true for an empty text.
    return !kind.isEmpty() && std::all_of(kind.begin(), kind.end(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    });
}
} // namespace

QCoro::Task<std::optional<RatioHistory>> ExchangeMarketClient::fetchRatioPage(QString kind, ExchangeQuery parameters,
                                                                              QString period, RatioExtractor extractor,
                                                                              qint64 endMs, qint64 startMs)
{
    QPointer self(this);
    if (!isRatioKind(kind))
        co_return std::nullopt;
    const qint64 cutoff = historyCutoff();
    ExchangeQuery query = std::move(parameters);
    query.append({u"period"_s, period});
    query.append({u"limit"_s, u"500"_s});
    // Without the pair the exchange answers its latest points, all it has for an older end.
    if (cutoff < endMs) {
        // The start is raised to the cut-off, since the exchange serves nothing older.
        query.append({u"startTime"_s, QString::number(std::max(startMs, cutoff))});
        query.append({u"endTime"_s, QString::number(endMs)});
    }
    QCoro::Task<std::optional<HttpResponse>> request =
        get(exchangeUrl(m_options.futuresBase, u"/futures/data/"_s + kind, query), m_options.timeout, Weight::Ignore);
    const std::optional<HttpResponse> answer = co_await std::move(request);
    if (!self || !answer)
        co_return std::nullopt;
    const std::optional<QJsonValue> body = decodeJsonBody(*answer);
    co_return body ? parseRatioPoints(*body, extractor) : std::nullopt;
}

QCoro::Task<std::optional<RatioHistory>> ExchangeMarketClient::fetchRatioHistory(QString kind, ExchangeQuery parameters,
                                                                                 QString period, RatioExtractor extractor,
                                                                                 qint64 endMs, qint64 startMs)
{
    QPointer self(this);
    const qint64 minutes = ratioPeriodMinutes(period);
    // With an unknown period length no page span can be computed, and with an end at or before the
    // cut-off there is nothing to walk, so one page is asked for instead.
    if (minutes <= 0 || historyCutoff() >= endMs) {
        QCoro::Task<std::optional<RatioHistory>> single =
            fetchRatioPage(kind, std::move(parameters), period, std::move(extractor), endMs, startMs);
        std::optional<RatioHistory> page = co_await std::move(single);
        if (!self)
            co_return std::nullopt;
        co_return page;
    }

    // Pages arrive newest first; the map puts their points in ascending order and keeps one value
    // per time.
    std::map<qint64, double> merged;
    for (int pageIndex = 0; pageIndex < kPagesAtMost; ++pageIndex) {
        // Worked out again for each page because the cut-off moves on with the clock while earlier
        // pages are awaited.
        qint64 pageStart = std::max(startMs, historyCutoff());
        if (endMs < pageStart)
            break;
        // Limits the page to 499 periods, which is 500 points with both ends counted. For a 5
        // minute period that is 5 * 499 * 60,000 = 149,700,000 ms, about 41.6 hours, so three
        // pages reach back about 5.2 days.
        pageStart = std::max(pageStart, endMs - minutes * kPageMsPerPeriodMinute);
        QCoro::Task<std::optional<RatioHistory>> fetching =
            fetchRatioPage(kind, parameters, period, extractor, endMs, pageStart);
        const std::optional<RatioHistory> page = co_await std::move(fetching);
        if (!self)
            co_return std::nullopt;
        // Only an empty result is handled here: on the first page it fails the whole history,
        // later it ends the walk with what was merged. An exception leaves the coroutine and drops
        // the merged points.
        if (!page) {
            if (pageIndex == 0)
                co_return std::nullopt;
            break;
        }
        for (const RatioPoint &point : *page)
            merged[point.time] = point.value;
        // Ends the next page 1 ms before this one, so the ranges do not overlap; once the start is
        // reached, the check at the top of the loop stops the walk.
        endMs = pageStart - 1;
    }
    RatioHistory points;
    points.reserve(static_cast<qsizetype>(merged.size()));
    for (const auto &[time, value] : merged)
        points.append(RatioPoint{.time = time, .value = value});
    co_return points;
}

QCoro::Task<std::optional<LongShortRatioSet>> ExchangeMarketClient::fetchLongShortRatios(QString coin, QString period,
                                                                                         qint64 endMs, qint64 startMs)
{
    QPointer self(this);
    const std::optional<QString> symbol = exchangeSymbolOf(coin);
    if (!symbol)
        co_return std::nullopt;
    const ExchangeQuery parameters{{u"symbol"_s, *symbol}};
    // Started together; each runs on while the others are awaited.
    QCoro::Task<std::optional<RatioHistory>> global =
        fetchRatioHistory(u"globalLongShortAccountRatio"_s, parameters, period, &longShortRatioOf, endMs, startMs);
    QCoro::Task<std::optional<RatioHistory>> topAccounts =
        fetchRatioHistory(u"topLongShortAccountRatio"_s, parameters, period, &longShortRatioOf, endMs, startMs);
    QCoro::Task<std::optional<RatioHistory>> topPositions =
        fetchRatioHistory(u"topLongShortPositionRatio"_s, parameters, period, &longShortRatioOf, endMs, startMs);

    // Every one is awaited before a failure is passed on, so none is left running unowned.
    std::exception_ptr failure;
    std::optional<RatioHistory> histories[3];
    QCoro::Task<std::optional<RatioHistory>> *tasks[3] = {&global, &topAccounts, &topPositions};
    for (int i = 0; i < 3; ++i) {
        try {
            histories[i] = co_await std::move(*tasks[i]);
        } catch (...) {
            // Keeps the first failure in task order, not the first to happen.
            if (!failure)
                failure = std::current_exception();
        }
    }
    // Tested before the rethrow, so a destroyed client gives none even when a request failed.
    if (!self)
        co_return std::nullopt;
    if (failure)
        std::rethrow_exception(failure);
    if (!histories[0] || !histories[1] || !histories[2])
        co_return std::nullopt;
    co_return LongShortRatioSet{.globalAccounts = std::move(*histories[0]),
                                .topAccounts = std::move(*histories[1]),
                                .topPositions = std::move(*histories[2])};
}

} // namespace vantorel
