#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QUrl>
#include <QUrlQuery>

#include <QCoroSignal>

#include "chart/market/agg_trade.h"
#include "chart/market/agg_trade_stream.h"
#include "foundation/net/http_response.h"

namespace vantorel::test {

using namespace Qt::StringLiterals;

// Lets a test hold history answers back until it opens the gate.
class HistoryGate final : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    void opened();
};

inline QCoro::Task<std::optional<HttpResponse>> answerNow(std::optional<HttpResponse> answer)
{
    co_return answer;
}

inline QCoro::Task<std::optional<HttpResponse>> answerAfter(HistoryGate *gate, std::optional<HttpResponse> answer)
{
    auto opened = qCoro(gate, &HistoryGate::opened);
    co_await std::move(opened);
    co_return answer;
}

inline QJsonObject tradeJson(const AggTrade &trade)
{
    QJsonObject item{{u"p"_s, QString::number(trade.price, 'f', 2)},
                     {u"q"_s, QString::number(trade.quantity, 'f', 3)},
                     {u"T"_s, trade.time},
                     {u"m"_s, !trade.isTakerBuy}};
    if (trade.id)
        item.insert(u"a"_s, *trade.id);
    return item;
}

inline QByteArray streamMessage(const AggTrade &trade)
{
    QJsonObject item = tradeJson(trade);
    item.insert(u"e"_s, u"aggTrade"_s);
    return QJsonDocument(item).toJson(QJsonDocument::Compact);
}

// The exchange's REST trade history of one symbol: consecutive ids from 0, answered at once
// unless gated, as the exchange pages them (the newest one, or 1000 from fromId on).
struct FakeTradeHistory
{
    std::vector<AggTrade> trades;
    QList<QUrl> asked;
    // Answers a request in place of the market when it gives one.
    std::function<std::optional<HttpResponse>(const QUrl &)> override;
    HistoryGate *gate = nullptr;

    // Trades every stepMs in [fromMs, toMs), continuing the ids.
    void trade(qint64 fromMs, qint64 toMs, qint64 stepMs)
    {
        for (qint64 at = fromMs; at < toMs; at += stepMs) {
            const qint64 id = qint64(trades.size());
            trades.push_back(AggTrade{.id = id, .time = at, .price = 100.0 + double(id % 7), .quantity = 1.5,
                                      .isTakerBuy = id % 3 != 0});
        }
    }

    std::optional<HttpResponse> answer(const QUrl &url) const
    {
        if (override) {
            if (std::optional<HttpResponse> given = override(url))
                return given;
        }
        const QUrlQuery query(url);
        QJsonArray page;
        if (!query.hasQueryItem(u"fromId"_s)) {
            if (!trades.empty())
                page.append(tradeJson(trades.back()));
        } else {
            const qint64 from = query.queryItemValue(u"fromId"_s).toLongLong();
            const qint64 limit = query.queryItemValue(u"limit"_s).toLongLong();
            for (qint64 id = from; id >= 0 && id < qint64(trades.size()) && id < from + limit; ++id)
                page.append(tradeJson(trades[std::size_t(id)]));
        }
        HttpResponse response;
        response.status = 200;
        response.url = url;
        response.body = QJsonDocument(page).toJson(QJsonDocument::Compact);
        return response;
    }

    AggTradeStream::HistoryGet get()
    {
        return [this](QUrl url) {
            asked.append(url);
            return gate ? answerAfter(gate, answer(url)) : answerNow(answer(url));
        };
    }
};

} // namespace vantorel::test
