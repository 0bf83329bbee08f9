#include "exchange/exchange_limits.h"

#include "exchange/exchange_answers.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {

ExchangeLimits::ExchangeLimits(Clock clock)
    : m_clock(std::move(clock))
{
}

std::deque<ExchangeLimits::Spent> &ExchangeLimits::window(const QString &server, const QString &client)
{
    std::deque<Spent> &spent = m_spent[server + u' ' + client];
    const qint64 now = m_clock();
    while (!spent.empty() && spent.front().atMs <= now - kWindowMs)
        spent.pop_front();
    return spent;
}

int ExchangeLimits::usedWeight(const QString &server, const QString &client)
{
    int total = 0;
    for (const Spent &spent : window(server, client))
        total += spent.weight;
    return total;
}

void ExchangeLimits::setUsedWeight(const QString &server, const QString &client, int weight)
{
    std::deque<Spent> &spent = window(server, client);
    spent.clear();
    spent.push_back(Spent{m_clock(), weight});
}

void ExchangeLimits::force(const ForcedLimit &limit)
{
    m_forced.push_back(limit);
}

void ExchangeLimits::reset()
{
    m_spent.clear();
    m_forced.clear();
}

std::optional<HttpResponse> ExchangeLimits::forcedAnswer(const QString &server, const QString &path)
{
    const qint64 now = m_clock();
    std::erase_if(m_forced, [now](const ForcedLimit &limit) { return limit.untilMs && *limit.untilMs <= now; });
    for (auto it = m_forced.begin(); it != m_forced.end(); ++it) {
        if ((it->server != u"any"_s && it->server != server) || (it->path != u"*"_s && it->path != path))
            continue;
        HttpResponse response = it->status == 418 ? exchangeError(418, -1003, u"Way too many requests; IP banned."_s)
                                                  : exchangeError(it->status, -1003, u"Too many requests."_s);
        if (it->retryAfterUntilEnd && it->untilMs)
            response.headers.append({"retry-after", QByteArray::number((*it->untilMs - now + 999) / 1000)});
        else if (it->retryAfter)
            response.headers.append({"retry-after", QByteArray::number(*it->retryAfter)});
        if (!it->untilMs && it->remaining > 0 && --it->remaining == 0)
            m_forced.erase(it);
        return response;
    }
    return std::nullopt;
}

ExchangeLimits::Verdict ExchangeLimits::admit(const QString &server, const QString &path, const QString &client,
                                              int weight)
{
    Verdict verdict;
    if (std::optional<HttpResponse> forced = forcedAnswer(server, path)) {
        verdict.usedWeight = usedWeight(server, client);
        verdict.refusal = std::move(forced);
        addUsedWeightHeader(*verdict.refusal, verdict.usedWeight);
        return verdict;
    }
    std::deque<Spent> &spent = window(server, client);
    spent.push_back(Spent{m_clock(), weight});
    verdict.usedWeight = usedWeight(server, client);
    if (verdict.usedWeight > kWeightLimit) {
        // Room comes back when the oldest weight leaves the window.
        const qint64 waitMs = spent.front().atMs + kWindowMs - m_clock();
        HttpResponse response
            = exchangeError(429, -1003, u"Too many requests; current limit of IP is 2400 requests per minute."_s);
        response.headers.append({"retry-after", QByteArray::number(qMax<qint64>(1, (waitMs + 999) / 1000))});
        addUsedWeightHeader(response, verdict.usedWeight);
        verdict.refusal = std::move(response);
    }
    return verdict;
}

void addUsedWeightHeader(HttpResponse &response, int usedWeight)
{
    response.headers.append({"x-mbx-used-weight-1m", QByteArray::number(usedWeight)});
    response.headers.append({"x-mbx-used-weight", QByteArray::number(usedWeight)});
}

} // namespace vantorel::standin
