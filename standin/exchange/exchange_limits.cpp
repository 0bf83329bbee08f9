/*
 * Decides for each request whether the exchange would take it, and builds the refusal if not.
 * admit() and admitData() first ask forcedAnswer() for a limit set by hand, and only without one
 * do they add the request to its sliding window and compare the total with the budget. Windows are
 * pruned when they are looked up, so no timer is needed. Two clocks are in play: one measures
 * windows and forced limits, the other only supplies the ban end quoted in a 418 body.
 */
#include "exchange/exchange_limits.h"

#include "exchange/exchange_answers.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {
namespace {
const QString kData = u"data"_s;
const QString kSpot = u"spot"_s;

int limitOf(const QString &server)
{
    if (server == kData)
        return ExchangeLimits::kDataRequestLimit;
    return server == kSpot ? ExchangeLimits::kSpotWeightLimit : ExchangeLimits::kFuturesWeightLimit;
}

qint64 windowOf(const QString &server)
{
    return server == kData ? ExchangeLimits::kDataWindowMs : ExchangeLimits::kWindowMs;
}
} // namespace

QString tooManyRequestsText(const QString &server)
{
    if (server == kSpot)
        return u"Too much request weight used; current limit is "_s + QString::number(limitOf(server))
            + u" request weight per 1 MINUTE. Please use WebSocket Streams for live updates to avoid polling the API."_s;
    const QString per = server == kData ? u"5 minutes"_s : u"minute"_s;
    return u"Too many requests; current limit is "_s + QString::number(limitOf(server)) + u" requests per "_s + per
        + u". Please use the websocket for live updates to avoid polling the API."_s;
}

QString bannedUntilText(const QString &server, qint64 untilMs)
{
    if (server == kSpot)
        return u"Way too much request weight used; IP banned until "_s + QString::number(untilMs)
            + u". Please use WebSocket Streams for live updates to avoid bans."_s;
    return u"Way too many requests; IP banned until "_s + QString::number(untilMs)
        + u". Please use the websocket for live updates to avoid bans."_s;
}

// The fallback copies m_clock and not the parameter, which has been moved from by then. This
// relies on m_clock being declared before m_exchangeClock, as members are initialized in that
// order.
ExchangeLimits::ExchangeLimits(Clock clock, Clock exchangeClock)
    : m_clock(std::move(clock))
    , m_exchangeClock(exchangeClock ? std::move(exchangeClock) : m_clock)
{
}

std::deque<ExchangeLimits::Spent> &ExchangeLimits::window(const QString &server, const QString &client)
{
    std::deque<Spent> &spent = m_spent[server + u' ' + client];
    const qint64 now = m_clock();
    // Entries are appended in time order, so pruning can stop at the first one still inside. A
    // request at 0 ms counts up to 59999 and is gone at 60000 in a one-minute window.
    while (!spent.empty() && spent.front().atMs <= now - windowOf(server))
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
    // One entry stands for the whole weight, so all of it expires at once when the window has
    // passed.
    spent.clear();
    spent.push_back(Spent{m_clock(), weight});
}

void ExchangeLimits::force(const ForcedLimit &limit)
{
    m_forced.push_back(limit);
    // Carries the time left over to the other clock: with 60000 ms to go and the exchange at
    // 1000000, the quoted end is 1060000. Being fixed here, it stays the same in every answer of
    // that ban.
    if (limit.untilMs)
        m_forced.back().bannedUntilMs = m_exchangeClock() + (*limit.untilMs - m_clock());
}

void ExchangeLimits::reset()
{
    m_spent.clear();
    m_forced.clear();
}

// "server" is the listener the request came to, "futures" for its data routes too.
std::optional<HttpResponse> ExchangeLimits::forcedAnswer(const QString &server, const QString &path)
{
    const qint64 now = m_clock();
    // Ended limits go first, so the loop cannot match one, and every end time left lies after now.
    std::erase_if(m_forced, [now](const ForcedLimit &limit) { return limit.untilMs && *limit.untilMs <= now; });
    // The first match wins, in the order the limits were forced, so an older limit hides a newer
    // one for the same requests until it ends.
    for (auto it = m_forced.begin(); it != m_forced.end(); ++it) {
        if ((it->server != u"any"_s && it->server != server) || (it->path != u"*"_s && it->path != path))
            continue;
        HttpResponse response;
        if (it->status == 418) {
            // Without an end time the ban is counted from this answer, by the retry-after seconds
            // if given and otherwise by the default, so each answer quotes a later end as the
            // clock moves on.
            const qint64 until = it->bannedUntilMs ? *it->bannedUntilMs
                                 : m_exchangeClock() + (it->retryAfter ? qint64(*it->retryAfter) * 1000 : kDefaultBanMs);
            response = exchangeError(418, -1003, bannedUntilText(server, until));
        } else {
            response = exchangeError(it->status, -1003, tooManyRequestsText(server));
        }
        // Rounded up so the client is not told to return early: 1500 ms left gives 2 seconds. As
        // ended limits are gone, the result is at least 1.
        if (it->retryAfterUntilEnd && it->untilMs)
            response.headers.append({"retry-after", QByteArray::number((*it->untilMs - now + 999) / 1000)});
        else if (it->retryAfter)
            response.headers.append({"retry-after", QByteArray::number(*it->retryAfter)});
        // Only limits without an end time are counted down, and -1 is left alone so it lasts until
        // reset. Erasing invalidates the iterator, so this comes after its last use and the
        // function returns right away.
        if (!it->untilMs && it->remaining > 0 && --it->remaining == 0)
            m_forced.erase(it);
        return response;
    }
    return std::nullopt;
}

// Room comes back when the oldest request leaves the window.
HttpResponse ExchangeLimits::tooMany(const QString &server, const std::deque<Spent> &spent)
{
    // The window must not be empty, as front() needs an entry; both callers have just added one.
    // With the oldest at 5000, now at 64500 and a one-minute window, 500 ms remain and the header
    // says 1.
    const qint64 waitMs = spent.front().atMs + windowOf(server) - m_clock();
    HttpResponse response = exchangeError(429, -1003, tooManyRequestsText(server));
    // The clock is read anew here and may have moved past the oldest entry's end, so the wait is
    // held at 1 second or more.
    response.headers.append({"retry-after", QByteArray::number(qMax<qint64>(1, (waitMs + 999) / 1000))});
    return response;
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
    // Counted before the comparison, so a refused request uses up weight too, and a client that
    // keeps retrying stays over the limit longer.
    spent.push_back(Spent{m_clock(), weight});
    // The lookup inside uses the same key, which already exists, so the hash does not grow and the
    // reference spent stays valid for tooMany().
    verdict.usedWeight = usedWeight(server, client);
    // Reaching the limit is still allowed: on "futures" a total of 2400 passes and 2401 is
    // refused. An admitted request gets no header here; the verdict carries the total for the
    // caller.
    if (verdict.usedWeight > limitOf(server)) {
        verdict.refusal = tooMany(server, spent);
        addUsedWeightHeader(*verdict.refusal, verdict.usedWeight);
    }
    return verdict;
}

ExchangeLimits::Verdict ExchangeLimits::admitData(const QString &path, const QString &client)
{
    const QString futures = u"futures"_s;
    Verdict verdict;
    // The total reported is that of "futures", which this request does not raise. It is taken
    // before the data window is opened, so no other key is looked up while that reference is held.
    verdict.usedWeight = usedWeight(futures, client);
    // Asked under "futures", so a limit forced for that server or for "any" covers the data routes
    // too, and such a refusal leaves the data budget untouched.
    if (std::optional<HttpResponse> forced = forcedAnswer(futures, path)) {
        verdict.refusal = std::move(forced);
    } else {
        std::deque<Spent> &spent = window(kData, client);
        spent.push_back(Spent{m_clock(), 1});
        // Each entry weighs 1, so the sum is the number of requests: the 1000th within the window
        // passes and the 1001st is refused.
        if (usedWeight(kData, client) > kDataRequestLimit)
            verdict.refusal = tooMany(kData, spent);
    }
    if (verdict.refusal)
        addUsedWeightHeader(*verdict.refusal, verdict.usedWeight);
    return verdict;
}

void addUsedWeightHeader(HttpResponse &response, int usedWeight)
{
    // The same total goes out under both header names.
    response.headers.append({"x-mbx-used-weight-1m", QByteArray::number(usedWeight)});
    response.headers.append({"x-mbx-used-weight", QByteArray::number(usedWeight)});
}

} // namespace vantorel::standin
