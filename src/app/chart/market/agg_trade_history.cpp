// The REST side of the aggregate-trade stream: history pages and the back-fill walk.
#include <algorithm>
#include <map>

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QPointer>

#include "chart/market/agg_trade_stream.h"
#include "chart/market/agg_trade_urls.h"
#include "chart/market/exchange_get.h"
#include "chart/market/exchange_rate_limit_error.h"
#include "chart/market/exchange_request_limiter.h"

namespace vantorel {
namespace {
// The step of the walk back equals the number of trades a request from an id returns, so
// neighbouring pages meet without a hole.
constexpr qint64 kPageIds = 1000;

// None means the body was not a JSON array; an empty array gives an empty list. Items that do not
// parse are left out without failing the page.
std::optional<QList<AggTrade>> tradesOfPage(const QByteArray &body)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    QList<AggTrade> trades;
    const QJsonArray items = document.array();
    trades.reserve(items.size());
    for (const QJsonValue &item : items) {
        if (std::optional<AggTrade> trade = parseAggTrade(item, false))
            trades.append(*trade);
    }
    // The walk takes the last trade as the newest and the first as the oldest, so the order must
    // not depend on the answer. Trades without an id count as 0 and come first.
    std::stable_sort(trades.begin(), trades.end(),
                     [](const AggTrade &a, const AggTrade &b) { return a.id.value_or(0) < b.id.value_or(0); });
    return trades;
}
} // namespace

QCoro::Task<std::optional<HttpResponse>> AggTradeStream::getHistory(QUrl url)
{
    if (m_historyGet) {
        QCoro::Task<std::optional<HttpResponse>> sending = m_historyGet(std::move(url));
        co_return co_await std::move(sending);
    }
    if (!m_ownClient)
        co_return std::nullopt;
    QCoro::Task<std::optional<HttpResponse>> sending = exchangeGet(m_ownClient.get(), std::move(url), kHistoryTimeout);
    co_return co_await std::move(sending);
}

QCoro::Task<std::optional<QList<AggTrade>>> AggTradeStream::fetchAggTrades(QString coin, std::optional<qint64> fromId)
{
    QPointer self(this);
    QUrl url = aggTradesUrl(coin, fromId, m_restBase);
    // The limiter is asked last, so a refused symbol or a disposed stream uses up none of its
    // allowance.
    if (url.isEmpty() || isDisposed() || !m_limiter.tryAcquire())
        co_return std::nullopt;
    QCoro::Task<std::optional<HttpResponse>> sending = getHistory(std::move(url));
    const std::optional<HttpResponse> answer = co_await std::move(sending);
    // The stream may be gone after the wait, and m_limiter is reached through it, so this check
    // comes before any use of a member.
    if (!self || !answer)
        co_return std::nullopt;
    // Recorded for failed answers as well, before the status is looked at.
    m_limiter.recordUsedWeight(*answer);
    if (answer->status == 200)
        co_return tradesOfPage(answer->body);
    if (isExchangeRateLimitStatus(answer->status))
        m_limiter.blockFor(exchangeRetryAfter(answer->status, answer->header("retry-after"), answer->body));
    co_return std::nullopt;
}

QCoro::Task<std::optional<QList<AggTrade>>> AggTradeStream::backfillAggTrades(QString coin,
                                                                              std::optional<qint64> lastKnownId,
                                                                              qint64 nowMs, qint64 startMs)
{
    QPointer self(this);
    // Cleared first, so the feed cannot take the stopping point of an earlier walk for this one's.
    m_backfillCoveredFrom.reset();
    if (startMs >= nowMs)
        co_return QList<AggTrade>{};
    QCoro::Task<std::optional<QList<AggTrade>>> asking = fetchAggTrades(coin, std::nullopt);
    const std::optional<QList<AggTrade>> newest = co_await std::move(asking);
    if (!self || !newest)
        co_return std::nullopt;
    if (newest->isEmpty() || !newest->constLast().id)
        co_return QList<AggTrade>{};

    // Keyed by id because pages can overlap when the last step is shorter than 1000; a trade read
    // twice is held once.
    std::map<qint64, AggTrade> collected;
    const auto collect = [&](const QList<AggTrade> &trades) {
        for (const AggTrade &trade : trades) {
            if (trade.id && trade.time >= startMs && trade.time <= nowMs && (!lastKnownId || *trade.id > *lastKnownId))
                collected.insert_or_assign(*trade.id, trade);
        }
    };
    collect(*newest);
    qint64 cursor = *newest->constLast().id;
    const qint64 floor = lastKnownId ? *lastKnownId + 1 : 0;
    bool complete = false;
    while (!complete) {
        // If the newest trade is the first unknown one, or already known, the first request has
        // brought all there is and no page is needed.
        if (lastKnownId && floor >= cursor) {
            complete = true;
            break;
        }
        // With newest id 10,500 and last known 8,200, the floor is 8,201 and the pages start at
        // 9,500, 8,500 and 8,201. The last step is cut to the floor, which ends the walk.
        cursor = std::max(cursor - kPageIds, floor);
        QCoro::Task<std::optional<QList<AggTrade>>> paging = fetchAggTrades(coin, cursor);
        const std::optional<QList<AggTrade>> page = co_await std::move(paging);
        if (!self)
            co_return std::nullopt;
        if (!page)
            break; // failed or refused: keep what was found
        collect(*page);
        // The page is sorted by id, so its first trade is its oldest; once that lies before
        // startMs, earlier pages could add nothing to the window.
        complete = page->isEmpty() || cursor == 0 || page->constFirst().time < startMs
                   || (lastKnownId && floor >= cursor);
    }

    QList<AggTrade> result;
    result.reserve(qsizetype(collected.size()));
    for (const auto &[id, trade] : collected)
        result.append(trade);
    // The map yields id order; the feed needs time order, and the line below reads the earliest
    // time from the front.
    std::stable_sort(result.begin(), result.end(), [](const AggTrade &a, const AggTrade &b) {
        return a.time != b.time ? a.time < b.time : a.id.value_or(0) < b.id.value_or(0);
    });
    // Set only for a walk cut short: if the oldest trade found is from 10:07, coverage begins at
    // 10:07. With nothing found it begins at nowMs, so no past time is claimed.
    if (!complete)
        m_backfillCoveredFrom = result.isEmpty() ? nowMs : result.constFirst().time;
    co_return result;
}

} // namespace vantorel
