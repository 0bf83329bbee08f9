#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include <QHash>
#include <QString>

#include "http/http_response.h"

namespace vantorel::standin {

// A rate-limit answer the control listener asked for: for the next `remaining` requests
// (-1: until reset) or until untilMs, answer `status` instead.
struct ForcedLimit
{
    int status = 429;
    int remaining = 1;
    std::optional<qint64> untilMs;
    std::optional<int> retryAfter; // the header's value; none: no header
    bool retryAfterUntilEnd = false; // the header counts the seconds left of untilMs
    std::optional<qint64> bannedUntilMs; // untilMs on the exchange's clock, set when forced
    QString server = QStringLiteral("any");
    QString path = QStringLiteral("*");
};

// The exchange's request weight: per server and client, the weights of the last minute; a
// request that takes the total past the server's limit is answered 429 (and still counted).
// The "/futures/data/" routes weigh nothing there and count against their own budget ("data":
// requests in the last 5 minutes). Forced answers come first and are not counted.
class ExchangeLimits final
{
public:
    using Clock = std::function<qint64()>; // milliseconds that only go forward

    static constexpr int kFuturesWeightLimit = 2400;
    static constexpr int kSpotWeightLimit = 6000;
    static constexpr int kDataRequestLimit = 1000;
    static constexpr qint64 kWindowMs = 60000;
    static constexpr qint64 kDataWindowMs = 300000;
    // How long a forced 418 says the ban lasts when nothing else tells: the exchange's first ban.
    static constexpr qint64 kDefaultBanMs = 120000;

    // The ban's end in a 418 body is told on the exchange's own clock, the market's; without
    // one, on `clock`.
    explicit ExchangeLimits(Clock clock, Clock exchangeClock = {});

    qint64 nowMs() const { return m_clock(); }

    struct Verdict
    {
        int usedWeight = 0;
        std::optional<HttpResponse> refusal;
    };
    // A request of weight on "futures" or "spot".
    Verdict admit(const QString &server, const QString &path, const QString &client, int weight);
    // A request of the futures server's "/futures/data/" routes: weight 0, one of the data budget.
    Verdict admitData(const QString &path, const QString &client);

    // Weight on "futures" or "spot", requests on "data".
    int usedWeight(const QString &server, const QString &client);
    // Replaces what the client used on the server by one request of that weight, now.
    void setUsedWeight(const QString &server, const QString &client, int weight);
    void force(const ForcedLimit &limit);
    void reset();

private:
    struct Spent
    {
        qint64 atMs;
        int weight;
    };
    std::deque<Spent> &window(const QString &server, const QString &client);
    std::optional<HttpResponse> forcedAnswer(const QString &server, const QString &path);
    HttpResponse tooMany(const QString &server, const std::deque<Spent> &spent);

    Clock m_clock;
    Clock m_exchangeClock;
    QHash<QString, std::deque<Spent>> m_spent; // "server client" to its weights, oldest first
    std::vector<ForcedLimit> m_forced;
};

// The exchange's words for a refusal of the server ("futures", "spot" or "data"): over its limit
// (429), and banned until an epoch millisecond (418).
QString tooManyRequestsText(const QString &server);
QString bannedUntilText(const QString &server, qint64 untilMs);

// Adds the used-weight header the exchange sends with every answer.
void addUsedWeightHeader(HttpResponse &response, int usedWeight);

} // namespace vantorel::standin
